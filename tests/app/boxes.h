#pragma once
// The main window on the demo line with the sample setup, and an operator of
// the test who answers every modal message box the program opens.
#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <memory>

#include "testwindow.h"

namespace scc::test {

// The program on the demo line with the sample setup, its message boxes shown
// for real; timers: the link driver's (Qt's when none).
inline std::unique_ptr<TestWindow> demoWindow(bool quiet, TimerSource *timers = nullptr)
{
    TestWindow::Options options;
    options.timers = timers;
    options.port = "demo";
    options.typesFolder = SCC_SOURCE_DIR "/data/types";
    options.quietMessages = quiet;
    auto w = std::make_unique<TestWindow>(options);
    w->openSetupFile(SCC_SOURCE_DIR "/data/types/demo.csd");
    w->show();
    return w;
}

// Presses the button whose caption starts with `caption` on every modal message
// box that opens, and keeps what the boxes said.
class BoxClicker {
public:
    explicit BoxClicker(const QString &caption) : caption_(caption)
    {
        timer_.setInterval(10);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            texts << box->text();
            QStringList captions;
            for (QAbstractButton *b : box->buttons())
                captions << b->text();
            buttons << captions;
            for (QAbstractButton *b : box->buttons())
                if (b->text().startsWith(caption_)) {
                    ++clicks;
                    b->click();
                    return;
                }
            box->accept();
        });
        timer_.start();
    }
    QStringList texts;
    QList<QStringList> buttons;
    int clicks = 0;

private:
    QString caption_;
    QTimer timer_;
};

}  // namespace scc::test
