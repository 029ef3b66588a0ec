#include "form6window.h"

#include <QAccessible>
#include <QVBoxLayout>

#include "core/windowhelpers.h"
#include "core/modalgate.h"

namespace scc {

Form6Window::Form6Window(AutoMessage &logic, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint), logic_(logic)
{
    reportAs("scc::Form6Window", QAccessible::Window);
    setObjectName("Form6");
    setWindowTitle("Auto Message");
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont big = Label1->font();
    big.setBold(true);
    big.setPointSizeF(big.pointSizeF() * 1.3);
    Label1->setFont(big);
    Label1->setAccessibleDescription("Automatic set-up");
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setAlignment(Qt::AlignCenter);
    Label2->setAccessibleDescription("Automatic set-up state or result");
    Label2->setMinimumWidth(
        Label2->fontMetrics().horizontalAdvance("NG : CHANGE WHITE BALANCE SW TO MEMORY") + 24);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->setSpacing(10);
    layout->addWidget(Label1);
    layout->addWidget(Label2);

    Timer1.setInterval(kAutoMessageMs);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (!modalOpen())
            logic_.Timer1_Timer();
    });
    Timer1.start();
    logic_.setView(this);
}

Form6Window::~Form6Window() { logic_.setView(nullptr); }

void Form6Window::showWindow()
{
    show();
    raise();
}

void Form6Window::hideWindow() { hide(); }

void Form6Window::setLabel1(const std::string &text)
{
    Label1->setText(QString::fromStdString(text));
    Label1->setAccessibleName(Label1->text());
}

void Form6Window::setLabel2(const std::string &text)
{
    Label2->setText(QString::fromStdString(text));
    Label2->setAccessibleName(Label2->text());
}

void Form6Window::setTimerEnabled(bool on)
{
    if (on && !Timer1.isActive())
        Timer1.start();
    else if (!on)
        Timer1.stop();
}

}  // namespace scc
