#pragma once
// Ends a mouse press that its control can no longer see through to the release.
//
// A control held down (a level bar's arrow, a function item's arrow) repeats
// while it waits for its release. When a modal window opens over it, when its
// window is hidden or loses the focus, the release goes elsewhere or never
// comes, and the control would go on stepping, and sending, by itself; when
// the logic changes what the control acts on (another camera, a scene
// recalled, a setup opened), its next step would land where the operator did
// not aim it. The guard watches every press of the program and, at any of
// those moments, gives each pressed control its release at once, outside
// itself, so that a button does not click: its repeat stops, and nothing steps
// again without a new press.
#include <QObject>
#include <QPointer>
#include <QWidget>

#include <vector>

#include "core/interfaces.h"

namespace scc {

class PressGuard final : public QObject, public Presses {
public:
    // Watches the whole application while it lives.
    explicit PressGuard(QObject *parent = nullptr);
    ~PressGuard() override;

    // Releases every control held down.
    void endPress();
    void endPresses() override { endPress(); }
    // The control the latest press still held is on, or nullptr.
    QWidget *pressed() const { return held_.empty() ? nullptr : held_.back().widget.data(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Held {
        QPointer<QWidget> widget;
        Qt::MouseButton button;
        quint64 timestamp;  // of the press, to know it again as it goes on to a parent
    };
    // Ends the presses for which `ends` holds.
    template <typename Ends> void endWhere(Ends ends);
    static void release(const Held &held, QObject *guard);

    // A press of one hand may still be held when the other presses elsewhere.
    std::vector<Held> held_;
};

}  // namespace scc
