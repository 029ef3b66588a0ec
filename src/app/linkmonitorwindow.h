#pragma once
// The "Link Monitor" window: a modeless view of the link monitor's record, with
// its counters, and buttons to pause, clear, copy and save it as text. The
// monitor is attached to the link only while the window is shown.
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace scc {

class Link;
class LinkMonitor;
class Notifier;

class LinkMonitorWindow : public QWidget {
    Q_OBJECT
public:
    LinkMonitorWindow(Link &link, LinkMonitor &monitor, Notifier &ui, QWidget *parent = nullptr);
    ~LinkMonitorWindow() override;

    // Brings the view up to date with the record (the refresh timer does this a
    // few times a second while the window is shown).
    void refresh();
    // The file Save As writes; tests replace the dialog ("" for cancel).
    std::function<QString()> chooseFile;

    QPlainTextEdit *History = nullptr;
    QLabel *Counters = nullptr;
    QPushButton *Pause = nullptr;
    QPushButton *Clear = nullptr;
    QPushButton *Copy = nullptr;
    QPushButton *SaveAs = nullptr;
    QTimer &refreshTimer() { return refresh_; }

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void saveAs();

    Link &link_;
    LinkMonitor &monitor_;
    Notifier &ui_;
    QTimer refresh_;
    std::uint64_t shown_ = 0;   // lines of the record shown so far
    std::uint64_t clears_ = 0;  // the record's clears when the view was built
    bool follow_ = true;        // the view keeps to the newest line
};

}  // namespace scc
