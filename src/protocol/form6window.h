#pragma once
// The "Auto Message" window: names the automatic set-up under way and shows its
// result. Created once and kept hidden; its own 500 ms timer runs the countdown
// that hides it again.
#include <QLabel>
#include <QTimer>
#include <QWidget>

#include "protocol/autosetup.h"

namespace scc {

class Form6Window : public QWidget, public AutoMessageView {
    Q_OBJECT
public:
    explicit Form6Window(AutoMessage &logic, QWidget *parent = nullptr);
    ~Form6Window() override;

    // AutoMessageView
    void showWindow() override;
    void hideWindow() override;
    void setLabel1(const std::string &text) override;
    void setLabel2(const std::string &text) override;
    void setTimerEnabled(bool on) override;

    QTimer &timer1() { return Timer1; }
    // Stops the countdown timer for good (shut-down).
    void stop() { Timer1.stop(); }

    QLabel *Label1 = nullptr;
    QLabel *Label2 = nullptr;

private:
    AutoMessage &logic_;
    QTimer Timer1;
};

}  // namespace scc
