#include "app/setupdocument.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cstdlib>

#include "app/stationsettings.h"
#include "core/interfaces.h"
#include "files/filereplace.h"
#include "program/program.h"

namespace scc {

namespace {

constexpr const char *kUnsavedText = "The setup has unsaved changes.";
constexpr const char *kRecoveryText =
    "A setup with unsaved changes was kept when the program last ended.";
// Lines before the first section of the recovery copy: a setup file reader
// passes over them.
constexpr const char *kRecoveryFile = "File=";
constexpr const char *kRecoveryPartial = "Partial=";

// A name typed without an extension gets ".csd", so that the Open dialog's
// filter shows the file; a name with any extension is kept as typed.
QString withCsdExtension(const QString &path)
{
    const QFileInfo info(path);
    if (!info.suffix().isEmpty())
        return path;
    return path.endsWith('.') ? path + "csd" : path + ".csd";
}

}  // namespace

SetupDocument::SetupDocument(Program &program, Notifier &ui, Options options, QObject *parent)
    : QObject(parent),
      program_(program),
      ui_(ui),
      options_(std::move(options)),
      recent_(options_.recent),
      lastFolder_(options_.lastFolder)
{
    claimRecoveryPath();
    // No setup has been started or opened yet: nothing to mark.
    title_ = QString::fromStdString(setupTitle(file(), false));
    program_.setSaveAsHandler([this] { return saveAs(); });
    refresh_.setObjectName("DocumentTimer");
    refresh_.setInterval(kRefreshMs);
    connect(&refresh_, &QTimer::timeout, this, &SetupDocument::refresh);
    refresh_.start();
}

SetupDocument::~SetupDocument() { program_.setSaveAsHandler({}); }

QString SetupDocument::defaultRecoveryPath()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::homePath() + "/.local/state";
    return state + "/studiocam/recovery.csd";
#else
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + "/recovery.csd";
#endif
}

void SetupDocument::claimRecoveryPath()
{
    // Two programs at once must neither write over each other's copy nor
    // offer (and so perhaps discard) the copy of one that is still running:
    // each holds the lock of its own place while it runs. A lock left by a
    // program that ended without letting go is taken over (its process is
    // gone), and with it the copy that program left.
    const QString base = options_.recoveryPath;
    options_.recoveryPath.clear();
    if (base.isEmpty())
        return;
    QDir().mkpath(QFileInfo(base).absolutePath());
    const QFileInfo info(base);
    for (int k = 1; k <= kRecoverySlots; ++k) {
        const QString path = k == 1 ? base
                                    : info.path() + "/" + info.completeBaseName() + "-" +
                                          QString::number(k) + "." + info.suffix();
        auto lock = std::make_unique<QLockFile>(path + ".lock");
        lock->setStaleLockTime(0);  // held for as long as the program runs
        if (!lock->tryLock(0))
            continue;
        const bool leftBehind = QFileInfo::exists(path);
        if (leftBehind || !recoveryLock_) {
            recoveryLock_ = std::move(lock);
            options_.recoveryPath = path;
        }
        if (leftBehind)
            return;
    }
}

bool SetupDocument::changed() const { return program_.setupChanged(); }

const std::string &SetupDocument::file() const { return program_.csd().CsdFile; }

QString SetupDocument::dialogStart(bool save) const
{
    if (save && !file().empty())
        return QString::fromStdString(file());
    return lastFolder_;
}

void SetupDocument::rememberFolder(const std::string &path)
{
    lastFolder_ = QFileInfo(QString::fromStdString(path)).absolutePath();
}

void SetupDocument::addRecent(const std::string &path)
{
    recent_ = withRecent(recent_, QFileInfo(QString::fromStdString(path)).absoluteFilePath());
    if (onRemembered)
        onRemembered();
}

void SetupDocument::open()
{
    if (!settle("opening another setup file"))
        return;
    const QString path = chooseFile ? chooseFile(false) : QString();
    if (path.isEmpty())
        return;  // cancelled: nothing is read, reloaded or refreshed
    openFile(path.toStdString());
}

void SetupDocument::openFile(const std::string &path)
{
    rememberFolder(path);
    const CsdLoadResult result = program_.open(path);
    if (result.opened && result.recognised) {
        if (onOpened)
            onOpened();
        addRecent(path);
    } else if (onRemembered) {
        onRemembered();
    }
    refresh();
}

void SetupDocument::openRecent(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        // A file that has gone is said once and leaves the list.
        recent_.removeAll(path);
        if (onRemembered)
            onRemembered();
        ui_.message(Icon::Exclamation,
                    "The setup file " + path.toStdString() + " no longer exists.",
                    "It has been taken off File > Open Recent.");
        return;
    }
    if (!settle("opening another setup file"))
        return;
    openFile(path.toStdString());
}

bool SetupDocument::save()
{
    if (file().empty())
        return saveAs();
    const bool saved = program_.save();
    if (saved)
        addRecent(file());
    refresh();
    return saved;
}

bool SetupDocument::saveAs()
{
    const QString path = chooseFile ? chooseFile(true) : QString();
    if (path.isEmpty())
        return false;
    CsdState &csd = program_.csd();
    const std::string before = csd.CsdFile;
    const int partial = csd.partialLine;
    csd.CsdFile = withCsdExtension(path).toStdString();
    // A file chosen in Save As is replaced as the operator asked.
    csd.partialLine = 0;
    rememberFolder(csd.CsdFile);
    const bool saved = program_.save();
    if (saved)
        addRecent(csd.CsdFile);
    else if (csd.CsdFile == before)
        csd.partialLine = partial;  // the next Save still asks before replacing it
    refresh();
    return saved;
}

bool SetupDocument::settle(const std::string &before)
{
    if (!changed())
        return true;
    const std::string name =
        file().empty() ? std::string("a setup file")
                       : QFileInfo(QString::fromStdString(file())).fileName().toStdString();
    const int answer = ui_.choose(Icon::Exclamation, kUnsavedText,
                                  "Save them to " + name + " before " + before + "?",
                                  {"Save", "Discard", "Cancel"}, 0, 2);
    if (answer == 1) {
        // Discarded: no copy is kept of this setup, unless it changes again.
        removeRecovery();
        discarded_.markUnchanged(program_.store());
        discardedKept_ = true;
        return true;
    }
    if (answer != 0)
        return false;
    // Saved, or nothing goes on: a cancelled Save As or a failed save keeps the
    // setup and the program as they were.
    return save();
}

void SetupDocument::refresh()
{
    const bool now = changed();
    const QString title = QString::fromStdString(setupTitle(file(), now));
    if (title != title_) {
        title_ = title;
        if (onTitle)
            onTitle(title_);
    }
    if (options_.recoveryPath.isEmpty())
        return;
    if (!now) {
        discardedKept_ = false;
        removeRecovery();
        return;
    }
    if (discardedKept_) {
        if (!discarded_.changed(program_.store()))
            return;
        discardedKept_ = false;
    }
    // Written when the setup has moved on from the copy, at most every
    // kRecoveryMs while it goes on changing.
    if (recoveryKept_ && !recoveryHolds_.changed(program_.store()))
        return;
    if (recoveryKept_ && recoveryWritten_.isValid() && recoveryWritten_.elapsed() < kRecoveryMs)
        return;
    writeRecovery();
}

void SetupDocument::keepRecovery()
{
    if (options_.recoveryPath.isEmpty() || !changed())
        return;
    if (discardedKept_ && !discarded_.changed(program_.store()))
        return;
    if (recoveryKept_ && !recoveryHolds_.changed(program_.store()))
        return;
    writeRecovery();
}

void SetupDocument::writeRecovery()
{
    const Store &st = program_.store();
    const CsdState &csd = program_.csd();
    std::string text;
    // The file it is a change of, unless its name cannot be one line.
    if (csd.CsdFile.find_first_of("\r\n") == std::string::npos)
        text += kRecoveryFile + csd.CsdFile + "\r\n";
    if (csd.partialLine > 0)
        text += kRecoveryPartial + std::to_string(csd.partialLine) + "\r\n";
    text += csdText(st);
    QDir().mkpath(QFileInfo(options_.recoveryPath).absolutePath());
    // Written whole or not at all: a copy cut short by a power cut would be
    // worse than the one before it.
    if (!replaceFile(options_.recoveryPath.toStdString(), text).empty())
        return;
    recoveryHolds_.markUnchanged(st);
    recoveryKept_ = true;
    recoveryWritten_.start();
}

void SetupDocument::removeRecovery()
{
    if (options_.recoveryPath.isEmpty())
        return;
    if (recoveryKept_ || QFileInfo::exists(options_.recoveryPath))
        QFile::remove(options_.recoveryPath);
    recoveryKept_ = false;
}

bool SetupDocument::offerRecovery()
{
    const QString &path = options_.recoveryPath;
    if (path.isEmpty() || !QFileInfo::exists(path))
        return false;
    // The file it was a change of, from the lines before its first section.
    std::string original;
    int partial = 0;
    QFile copy(path);
    if (copy.open(QIODevice::ReadOnly)) {
        while (!copy.atEnd()) {
            const std::string line = copy.readLine().trimmed().toStdString();
            if (line.empty() || line[0] == '[')
                break;
            if (line.rfind(kRecoveryFile, 0) == 0)
                original = line.substr(std::string(kRecoveryFile).size());
            else if (line.rfind(kRecoveryPartial, 0) == 0)
                partial = std::atoi(line.c_str() + std::string(kRecoveryPartial).size());
        }
    }
    const std::string detail = (original.empty() ? std::string("It had not been saved to a file.")
                                                 : "It is a changed setup of " + original + ".") +
                               " Recover opens it as a changed setup; Discard deletes it.";
    const int answer =
        ui_.choose(Icon::Exclamation, kRecoveryText, detail, {"Recover", "Discard"}, 0, 0);
    if (answer != 0) {
        removeRecovery();
        return false;
    }
    const CsdLoadResult result = program_.open(path.toStdString());
    if (!result.opened || !result.recognised)
        return false;  // told; the copy stays for another try
    CsdState &csd = program_.csd();
    csd.CsdFile = original;
    csd.partialLine = partial > 0 ? partial : 0;
    csd.changes.markChanged();
    // The copy holds this setup already.
    recoveryHolds_.markUnchanged(program_.store());
    recoveryKept_ = true;
    recoveryWritten_.start();
    if (onOpened)
        onOpened();
    refresh();
    return true;
}

}  // namespace scc
