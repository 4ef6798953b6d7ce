#pragma once

#include "platform/folder_watch.h"
#include "platform/services.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// Stand-ins for the platform services that record what the program asked of
// them and answer it as the test says.
namespace kd {

class RecordingMessages final : public MessageService {
public:
    struct Shown {
        QString text;
        QString title;
        bool question = false;
        bool warning = false;
        bool yesIsDefault = false; // Return answers Yes
    };
    void ok(QWidget*, const QString& text, const QString& title) override;
    bool yesNo(QWidget*, const QString& text, const QString& title, MessageIcon icon,
               SafeAnswer safe) override;
    // Answers for the next questions; an empty queue answers No.
    void answer(bool yes) { answers_.push_back(yes); }
    std::vector<Shown> shown;
    QStringList texts() const;

private:
    std::deque<bool> answers_;
};

class RecordingSound final : public SoundService {
public:
    bool play(const QString& path) override {
        played.push_back(path);
        return audible;
    }
    void stop() override { ++stops; }
    QStringList played;
    int stops = 0;
    bool audible = true; // false: a system without sound output
};

// Keeps every notification; a test picks an action on one as the user would.
class RecordingNotifications final : public NotificationService {
public:
    struct Sent {
        QString summary, body;
        QList<Action> actions;
        Chosen chosen;
        bool withdrawn = false;
    };
    quint32 notify(const QString& summary, const QString& body, const QList<Action>& actions,
                   Chosen chosen) override;
    void withdraw(quint32 handle) override;
    // The user picks an action on notification `handle` (1 for the first).
    void choose(quint32 handle, const QString& key);
    std::vector<Sent> sent;
    bool available = true;
};

class RecordingLaunch final : public LaunchService {
public:
    bool open(const QUrl& target, QWidget*, std::function<void()> failed) override {
        opened.push_back(target);
        if (succeed && handlerFails) failed();
        return succeed;
    }
    std::vector<QUrl> opened;
    bool succeed = true;       // false: the call cannot be made
    bool handlerFails = false; // true: the handler takes the target and reports an error
};

class RecordingPrinter final : public PrinterService {
public:
    struct Line {
        QString text;
        QString font;
        double size = 0;
        bool bold = false;
        bool underline = false;
        int scaleLeft = 0;
        int document = 0; // count of endDoc calls before this line
    };
    void endDoc() override;
    void setTitle(const QString& title) override { titles.push_back(title); }
    void setLeftMargin(int scaleLeft) override { scaleLeft_ = scaleLeft; }
    void setFont(const QString& name, double points, bool bold, bool underline) override;
    void printLine(const QString& text) override;
    int pageWidth() override { return width; }
    int pageHeight() override { return height; }
    void printWindowImage(QWidget* window) override {
        images.push_back(window);
        if (onImage) onImage(window);
    }

    std::vector<Line> lines;
    std::vector<QWidget*> images;
    QStringList titles; // every title set, in order
    // Called with the window while it is printed, for a look at what it held.
    std::function<void(QWidget*)> onImage;
    int endDocs = 0;
    int width = 12240 - 1440; // Letter less the usual margins
    int height = 15840 - 1440;

private:
    QString font_ = QStringLiteral("Arial");
    double size_ = 10;
    bool bold_ = false, underline_ = false;
    int scaleLeft_ = 0;
};

// Answers file-open dialogs from a queue (an empty queue cancels) and records
// each request.
class RecordingFileDialogs final : public FileDialogService {
public:
    std::optional<QString> openFile(QWidget*, const QString& caption, const QString& startFolder,
                                    const QString& filter) override;
    void answer(std::optional<QString> path) { answers_.push_back(std::move(path)); }

    struct Request {
        QString caption, startFolder, filter;
    };
    std::deque<Request> requests;

private:
    std::deque<std::optional<QString>> answers_;
};

// Records every end of the process instead of ending it; with endForReal set
// it records and then ends the process.
class RecordingProcessEnd final : public ProcessEndService {
public:
    void end(int code) override;
    std::vector<int> codes;
    bool endForReal = false;
};

// Keeps what is watched; a test tells of a change as the system would.
class RecordingFolderWatch final : public FolderWatchService {
public:
    void watch(const std::vector<std::filesystem::path>& folders, Changed changed) override {
        watched = folders;
        changed_ = std::move(changed);
    }
    // The system saw these files change.
    void change(const std::vector<std::filesystem::path>& files) {
        if (changed_) changed_(files);
    }
    std::vector<std::filesystem::path> watched;

private:
    Changed changed_;
};

// Installs fresh recorders as the services and restores the old ones when it
// goes out of scope.
class RecordingServices {
public:
    RecordingServices();
    ~RecordingServices();
    RecordingServices(const RecordingServices&) = delete;
    RecordingServices& operator=(const RecordingServices&) = delete;

    RecordingMessages messages;
    RecordingSound sound;
    RecordingLaunch launch;
    RecordingPrinter printer;
    RecordingFileDialogs fileDialogs;
    RecordingProcessEnd processEnd;
    RecordingNotifications notifications;
    RecordingFolderWatch folderWatch;

private:
    Services saved_;
};

} // namespace kd
