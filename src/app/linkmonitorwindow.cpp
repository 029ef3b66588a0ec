#include "linkmonitorwindow.h"

#include <QAccessible>
#include <QClipboard>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QKeyEvent>
#include <QScrollBar>
#include <QVBoxLayout>

#include "core/windowhelpers.h"
#include "core/interfaces.h"
#include "core/modalgate.h"
#include "link/link.h"
#include "link/linkmonitor.h"

namespace scc {

LinkMonitorWindow::LinkMonitorWindow(Link &link, LinkMonitor &monitor, Notifier &ui,
                                     QWidget *parent)
    : QWidget(parent, Qt::Window), link_(link), monitor_(monitor), ui_(ui)
{
    reportAs("scc::LinkMonitorWindow", QAccessible::Window);
    setObjectName("LinkMonitor");
    setWindowTitle("Link Monitor");

    History = new QPlainTextEdit(this);
    History->setObjectName("History");
    History->setReadOnly(true);
    History->setLineWrapMode(QPlainTextEdit::NoWrap);
    History->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    History->setMaximumBlockCount(static_cast<int>(LinkMonitor::kDefaultLines));
    History->setAccessibleName("Line history");
    History->setAccessibleDescription(
        "Every write and read on the line: time, TX or RX, bytes in hex, what they are");

    // The view follows the line while it is at the bottom; scrolled back to
    // read, it stays where the operator put it. Following is a state of its
    // own, since the bottom moves away whenever the view's size or the text
    // changes before it is pinned again.
    QScrollBar *bar = History->verticalScrollBar();
    connect(bar, &QScrollBar::valueChanged, this,
            [this, bar](int value) { follow_ = value == bar->maximum(); });
    connect(bar, &QScrollBar::rangeChanged, this, [this, bar] {
        if (follow_)
            bar->setValue(bar->maximum());
    });

    Counters = new QLabel(this);
    Counters->setObjectName("Counters");
    Counters->setWordWrap(true);
    Counters->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Counters->setAccessibleDescription("Link counters");

    auto button = [this](QPushButton *&b, const char *name, const QString &caption,
                         const QString &what) {
        b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setToolTip(what);
        b->setAccessibleDescription(what);
        return b;
    };
    button(Pause, "Pause", "&Pause", "Stop recording the line for a while");
    Pause->setCheckable(true);
    button(Clear, "Clear", "C&lear", "Empty the history and start the counters from 0");
    button(Copy, "Copy", "&Copy", "Copy the history and counters to the clipboard");
    button(SaveAs, "SaveAs", "&Save As...", "Save the history and counters as a text file");

    connect(Pause, &QPushButton::toggled, this, [this](bool on) {
        monitor_.setPaused(on);
        Pause->setText(on ? "&Resume" : "&Pause");
        refresh();
    });
    connect(Clear, &QPushButton::clicked, this, [this] {
        monitor_.clear();
        refresh();
    });
    connect(Copy, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(monitor_.text()));
    });
    connect(SaveAs, &QPushButton::clicked, this, &LinkMonitorWindow::saveAs);

    auto *buttons = new QHBoxLayout;
    for (QPushButton *b : {Pause, Clear, Copy, SaveAs})
        buttons->addWidget(b);
    buttons->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(History, 1);
    layout->addWidget(Counters);
    layout->addLayout(buttons);

    refresh_.setObjectName("RefreshTimer");
    refresh_.setInterval(200);
    connect(&refresh_, &QTimer::timeout, this, &LinkMonitorWindow::refresh);
    resize(760, 420);
}

LinkMonitorWindow::~LinkMonitorWindow() { link_.unsubscribe(&monitor_); }

void LinkMonitorWindow::showEvent(QShowEvent *event)
{
    link_.subscribe(&monitor_);
    refresh();
    refresh_.start();
    QWidget::showEvent(event);
}

// Escape closes the window.
void LinkMonitorWindow::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

void LinkMonitorWindow::hideEvent(QHideEvent *event)
{
    refresh_.stop();
    // Closed, the monitor sees nothing and costs nothing. Minimized (hidden by
    // the window system) the window is still open: the monitor goes on
    // recording, so its history has no gap when the window comes back.
    if (!event->spontaneous())
        link_.unsubscribe(&monitor_);
    QWidget::hideEvent(event);
}

void LinkMonitorWindow::refresh()
{
    const auto &lines = monitor_.lines();
    if (monitor_.clears() != clears_ || monitor_.recorded() < shown_) {
        History->clear();
        clears_ = monitor_.clears();
        shown_ = 0;
    }
    std::uint64_t fresh = monitor_.recorded() - shown_;
    if (fresh > 0) {
        if (fresh > lines.size())
            fresh = lines.size();
        QString text;
        for (std::size_t i = lines.size() - static_cast<std::size_t>(fresh); i < lines.size();
             ++i) {
            if (!text.isEmpty())
                text += '\n';
            text += QString::fromStdString(lines[i]);
        }
        const bool follow = follow_;
        History->appendPlainText(text);
        shown_ = monitor_.recorded();
        // Follow the line unless the operator has scrolled back to read.
        if (follow) {
            QScrollBar *bar = History->verticalScrollBar();
            bar->setValue(bar->maximum());
        }
    }
    const QString counters = QString::fromStdString(monitor_.countersText());
    if (Counters->text() != counters) {
        Counters->setText(counters);
        Counters->setAccessibleName(counters);
    }
}

void LinkMonitorWindow::saveAs()
{
    QString path;
    if (chooseFile) {
        path = chooseFile();
    } else {
        ModalScope scope;
        path =
            QFileDialog::getSaveFileName(this, "Save As", "link-monitor.txt", "Text files (*.txt)");
    }
    if (path.isEmpty())
        return;
    QFile file(path);
    const QByteArray bytes = QByteArray::fromStdString(monitor_.text());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text) ||
        file.write(bytes) != bytes.size() || !file.flush()) {
        ui_.message(Icon::Exclamation,
                    "The link monitor could not be saved to " + path.toStdString() + ".",
                    file.errorString().toStdString());
    }
}

}  // namespace scc
