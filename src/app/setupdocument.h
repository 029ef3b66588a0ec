#pragma once
// The setup as a document: Open, Save, Save As and Open Recent, the change
// mark and the title, the question before a changed setup is lost, and the
// recovery copy kept while the setup has unsaved changes. No widgets: the
// question goes to the notifier and the file dialog is a function the window
// gives, so a station without a window has the same document.
#include <QElapsedTimer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <string>

#include "files/csdfile.h"

namespace scc {

class Notifier;
class Program;

class SetupDocument : public QObject {
public:
    struct Options {
        // Where the recovery copy is kept; empty: none is kept. Each running
        // program has a copy of its own: this path, or beside it "-2", "-3",
        // ... before its extension (see recoveryPath()).
        QString recoveryPath;
        // File > Open Recent and the folder the dialogs start in, as remembered.
        QStringList recent;
        QString lastFolder;
    };

    // How often the title and the recovery copy are brought up to date, and
    // the least time between two writes of the copy.
    static constexpr int kRefreshMs = 250;
    static constexpr int kRecoveryMs = 2000;

    SetupDocument(Program &program, Notifier &ui, Options options, QObject *parent = nullptr);
    ~SetupDocument() override;

    // The file dialog: Save As (save) or Open; the chosen path, or "" for a
    // cancel. None set: every dialog is a cancel.
    std::function<QString(bool save)> chooseFile;
    // Called when the title text changes, when the recent list or the last
    // folder changes, and after a file has been opened (the store as the file
    // left it).
    std::function<void(const QString &title)> onTitle;
    std::function<void()> onRemembered;
    std::function<void()> onOpened;

    // File > Open: asks before a changed setup is lost, then the dialog.
    void open();
    // Opens a file chosen beforehand (the command line, a recovered copy's
    // question answered): no question.
    void openFile(const std::string &path);
    // File > Open Recent: a file that has gone is said and leaves the list.
    void openRecent(const QString &path);
    // Save: to the current file, else as Save As. True when saved.
    bool save();
    // Save As: the dialog, then the save. True when saved.
    bool saveAs();

    // The question before a change is lost: when the setup has changed, asks
    // whether to save it before `before` ("quitting", "opening another setup
    // file"). True when the action may go on (saved, discarded, or nothing to
    // ask); false on Cancel or a save that did not happen.
    bool settle(const std::string &before);

    bool changed() const;
    const std::string &file() const;
    // "studio.csd* - Camera Control"; "Camera Control" with no file and no change.
    const QString &title() const { return title_; }
    const QStringList &recent() const { return recent_; }
    const QString &lastFolder() const { return lastFolder_; }
    // Where the Open (save false) or Save As dialog starts: Save As offers the
    // current file; otherwise the folder used last, else the working folder ("").
    QString dialogStart(bool save) const;

    // Brings the title and the recovery copy up to date now; the document's
    // timer does it every kRefreshMs.
    void refresh();
    // Writes the recovery copy at once when the setup has unsaved changes (the
    // program is being ended by a signal).
    void keepRecovery();
    // At start: a recovery copy that an earlier run left is offered: Recover
    // opens it as a changed setup (of the file it was a change of), Discard
    // deletes it. True when recovered.
    bool offerRecovery();
    // The copy this program keeps: the first of the places whose lock no
    // running program holds, one that holds a copy left behind before an empty
    // one; empty when none is kept.
    const QString &recoveryPath() const { return options_.recoveryPath; }
    static constexpr int kRecoverySlots = 16;

    // The recovery copy's usual place: "studiocam/recovery.csd" in the user's
    // state folder ($XDG_STATE_HOME, else ~/.local/state; elsewhere the
    // program's local data folder).
    static QString defaultRecoveryPath();

private:
    void addRecent(const std::string &path);
    void rememberFolder(const std::string &path);
    void claimRecoveryPath();
    void writeRecovery();
    void removeRecovery();

    Program &program_;
    Notifier &ui_;
    Options options_;
    QStringList recent_;
    QString lastFolder_;
    QString title_;
    QTimer refresh_;
    // The setup as the recovery copy last held it, and when that was written.
    CsdChanges recoveryHolds_;
    std::unique_ptr<QLockFile> recoveryLock_;  // held while the program runs
    bool recoveryKept_ = false;
    QElapsedTimer recoveryWritten_;
    // A discarded setup needs no copy until it changes again.
    CsdChanges discarded_;
    bool discardedKept_ = false;
};

}  // namespace scc
