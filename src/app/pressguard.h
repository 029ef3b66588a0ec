#pragma once
// Ends a mouse press that its control can no longer see through to the release.
//
// A control held down (a level bar's arrow, a function item's arrow) repeats
// while it waits for its release. When a modal window opens over it, when its
// window is hidden or loses the focus, the release goes elsewhere or never
// comes, and the control would go on stepping, and sending, by itself. The
// guard watches every press of the program and, at any of those moments,
// gives the pressed control its release at once, outside itself, so that a
// button does not click: its repeat stops, and nothing steps again without a
// new press.
#include <QObject>
#include <QPointer>
#include <QWidget>

namespace scc {

class PressGuard final : public QObject {
public:
    // Watches the whole application while it lives.
    explicit PressGuard(QObject *parent = nullptr);
    ~PressGuard() override;

    // Releases the control held down, if any.
    void endPress();
    // The control a press is held on, or nullptr.
    QWidget *pressed() const { return pressed_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPointer<QWidget> pressed_;
    Qt::MouseButton button_ = Qt::NoButton;
};

} // namespace scc
