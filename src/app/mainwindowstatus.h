#pragma once
// The main window's status line: the port, the link mode, the packets waiting
// and the progress of a bulk transfer; a note when the types folders have no
// camera types; and, for a while, what a remote command would have shown in a
// box (it is the remote control's view).
#include <QTimer>
#include <string>

#include "link/linkstatus.h"
#include "remote/remoteview.h"

class QLabel;
class QStatusBar;

namespace scc {

class StatusField;

class StatusLine final : public RemoteView {
public:
    // How long a remote command's mistake stays in the status line.
    static constexpr int kRemoteMs = 20000;

    explicit StatusLine(QStatusBar &bar);

    // Each field is set only when its text changes.
    void show(const StatusTexts &texts);
    // Said once, where the eye goes, without a box.
    void showNote(const std::string &note);
    // The same for the settings that cannot be written.
    void showSettingsNote(const std::string &note);
    void showRemote(const std::string &line) override;

private:
    QStatusBar &bar_;
    // The fields whose texts change as the line works, each at the size of
    // its text: a new text as wide as the one before repaints that field
    // alone, where a label free to grow has the status line and the window
    // laid out again for every new text (four times a second in a transfer).
    StatusField *port_;
    StatusField *mode_;
    StatusField *waiting_;
    StatusField *progress_;
    QLabel *remote_;
    QTimer remoteClear_;
};

}  // namespace scc
