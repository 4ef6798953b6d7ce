#pragma once

#include <QFont>
#include <QList>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <string>

class QWidget;

namespace kd {

class FolderWatchService; // platform/folder_watch.h

enum class MessageIcon { Question, Warning };
// The button Return presses in a question: the answer that loses nothing (Yes
// to saving typed changes, No to deleting).
enum class SafeAnswer { No, Yes };

// OK boxes and Yes/No questions.
class MessageService {
public:
    virtual ~MessageService() = default;
    virtual void ok(QWidget* parent, const QString& text, const QString& title = {}) = 0;
    virtual bool yesNo(QWidget* parent, const QString& text, const QString& title = {},
                       MessageIcon icon = MessageIcon::Question,
                       SafeAnswer safe = SafeAnswer::No) = 0;
};

// Asynchronous sound: returns at once, a new sound stops the old one, a file
// that cannot be played gives silence.
class SoundService {
public:
    virtual ~SoundService() = default;
    // False when nothing can be heard at all: the system has no sound output
    // (no sound server).
    virtual bool play(const QString& path) = 0;
    virtual void stop() = 0;
};

// Hands a target to the system's default handler. False when the call itself
// could not be made; `failed` runs, maybe later, when the handler took the
// target and then reported an error (nothing opens it).
class LaunchService {
public:
    virtual ~LaunchService() = default;
    virtual bool open(const QUrl& target, QWidget* owner, std::function<void()> failed) = 0;
};

// The default printer, driven a line at a time. Positions and sizes in twips.
class PrinterService {
public:
    virtual ~PrinterService() = default;
    // Ends and sends an open document; with none open it does nothing. The
    // user is told where a document went that did not reach a printer.
    virtual void endDoc() = 0;
    // The next document's title ("Kestrelday -- Schedule & Tasks 12-22-2026"):
    // the print job's name, a PDF's title and file name. Set before its first
    // line; each document ended forgets it.
    virtual void setTitle(const QString& title) = 0;
    // -800 starts text 800 twips right of the printable area's left edge.
    virtual void setLeftMargin(int scaleLeft) = 0;
    virtual void setFont(const QString& name, double points, bool bold, bool underline) = 0;
    // Prints text at the current position and moves to the next line.
    virtual void printLine(const QString& text) = 0;
    virtual int pageWidth() = 0;
    virtual int pageHeight() = 0;
    // Prints the visible contents of a window as one page.
    virtual void printWindowImage(QWidget* window) = 0;
};

// A printout's title: "Kestrelday -- " + what + " " + the date key (today's
// when none is given), as in "Kestrelday -- Schedule & Tasks 12-22-2026".
QString PrintoutTitle(const QString& what, const std::string& dateKey = {});

// The system's file-open dialog.
class FileDialogService {
public:
    virtual ~FileDialogService() = default;
    // The chosen file's full path; nothing when the user cancelled.
    virtual std::optional<QString> openFile(QWidget* parent, const QString& caption,
                                            const QString& startFolder, const QString& filter) = 0;
};

// Desktop notifications with the program's icon and a few actions.
class NotificationService {
public:
    struct Action {
        QString key;
        QString label;
    };
    using Chosen = std::function<void(const QString& actionKey)>;
    virtual ~NotificationService() = default;
    // Shows a notification; `chosen` runs with the key of the action the user
    // picks on it. Returns its handle, 0 when it cannot be shown at all.
    virtual quint32 notify(const QString& summary, const QString& body,
                           const QList<Action>& actions, Chosen chosen) = 0;
    // Takes a notification back; its actions no longer run.
    virtual void withdraw(quint32 handle) = 0;
};

// The end of the process (platform/process_end.h: EndProcess).
class ProcessEndService {
public:
    virtual ~ProcessEndService() = default;
    virtual void end(int code) = 0;
};

struct Services {
    MessageService* messages = nullptr;
    SoundService* sound = nullptr;
    LaunchService* launch = nullptr;
    PrinterService* printer = nullptr;
    FileDialogService* fileDialogs = nullptr;
    ProcessEndService* processEnd = nullptr;
    NotificationService* notifications = nullptr;
    FolderWatchService* folderWatch = nullptr;
};

// The services in use: the one seam between the program and the system. The
// program installs the Qt ones and the system clock at start-up; tests install
// recorders (tests/support/recording.h) and a fake clock.
Services& services();
void installQtServices();

} // namespace kd
