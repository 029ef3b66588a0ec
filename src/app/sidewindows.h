#pragma once
// Where the main window's side windows go: the first time one is shown it is
// put where the operator left it in an earlier run, else over the middle of
// the main window, and kept inside the screen; after that it stays where the
// operator leaves it.
class QSettings;
class QWidget;

namespace scc {

class SideWindows {
public:
    // settings: where the places of earlier runs are kept; may be null.
    SideWindows(QWidget &main, QSettings *settings) : main_(main), settings_(settings) {}

    // Places the window the first time, then shows, raises and activates it.
    void show(QWidget *window);
    // Places a window that shows itself; true when this was its first time.
    bool place(QWidget *window);
    // Once shown, the window system has added its frame: the whole of it
    // stays inside the screen.
    void keepOnScreen(QWidget *window);
    // Whether the window has a place in this run (worth remembering).
    static bool placed(const QWidget *window);

private:
    QWidget &main_;
    QSettings *settings_;
};

}  // namespace scc
