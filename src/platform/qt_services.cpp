/*
 * Supplies the Qt message boxes and a sound service loaded on demand, and fills the table that
 * services() returns. installQtServices builds the objects and puts their addresses in that table;
 * they stay alive after it returns, so callers may use the pointers without owning them. Before
 * that call the pointers are null.
 */
#include "file_dialog.h"
#include "folder_watch.h"
#include "launch_qt.h"
#include "modules.h"
#include "notifications_qt.h"
#include "printer_qt.h"
#include "process_end.h"
#include "services.h"
#include "time_zone.h"
#include "window_services.h"

#include <QMessageBox>

#include <memory>

namespace kd {

namespace {

QString titleOr(const QString& t) {
    return t.isEmpty() ? QStringLiteral("Kestrelday") : t;
}

// A message box grows as wide as its longest unbroken word (a pasted address,
// a row of dashes): give such runs places to wrap, invisible where unused.
QString wrappable(const QString& text) {
    constexpr int kRun = 40;
    QString out;
    // At most one mark is added per 40 characters, so this is enough room.
    out.reserve(text.size() + text.size() / kRun);
    int run = 0;
    for (const QChar c : text) {
        run = c.isSpace() ? 0 : run + 1;
        // A run of 100 characters gets two marks, before the 41st and the 81st; the count restarts
        // at 1 because the current character already belongs to the new piece.
        if (run > kRun) {
            out += QChar(0x200B); // zero-width space
            run = 1;
        }
        out += c;
    }
    return out;
}

class QtMessages final : public MessageService {
public:
    void ok(QWidget* parent, const QString& text, const QString& title) override {
        QMessageBox::information(parent, titleOr(title), wrappable(text), QMessageBox::Ok);
    }
    bool yesNo(QWidget* parent, const QString& text, const QString& title, MessageIcon icon,
               SafeAnswer safe) override {
        const auto buttons = QMessageBox::Yes | QMessageBox::No;
        // Only chooses the button that Return presses; the result below is true for Yes alone.
        const auto def = safe == SafeAnswer::Yes ? QMessageBox::Yes : QMessageBox::No;
        const auto answer =
            icon == MessageIcon::Warning
                ? QMessageBox::warning(parent, titleOr(title), wrappable(text), buttons, def)
                : QMessageBox::question(parent, titleOr(title), wrappable(text), buttons, def);
        return answer == QMessageBox::Yes;
    }
};

// Qt Multimedia and the sound server's libraries are loaded with the first
// sound (libkestrelday_sound.so, sound_qt.cpp).
class LoadedSound final : public SoundService {
public:
    bool play(const QString& path) override {
        SoundService* s = sound();
        return s && s->play(path);
    }
    void stop() override {
        // Does not load the module: with no sound played yet there is nothing to stop.
        if (sound_) sound_->stop();
    }

private:
    SoundService* sound() {
        // One attempt only: after a failure each play returns false at once and the warning is not
        // repeated.
        if (!sound_ && !failed_) {
            std::string why;
            // The cast is unchecked, so the module's function must keep exactly this signature: no
            // arguments, returning a SoundService that the unique_ptr then owns.
            auto* make = reinterpret_cast<SoundService* (*)()>(
                ModuleEntry("kestrelday_sound", "kd_make_sound_service", why));
            if (make) sound_.reset(make());
            failed_ = !sound_;
            if (failed_) qWarning("kestrelday: no sound: %s", why.c_str());
        }
        return sound_.get();
    }
    std::unique_ptr<SoundService> sound_;
    bool failed_ = false;
};

} // namespace

Services& services() {
    static Services s;
    return s;
}

void installQtServices() {
    static QtMessages messages;
    static LoadedSound sound;
    static QtPrinter printer;
    // Lives to the end of the process, past the application object.
    static auto* notifications = new QtNotifications(QDBusConnection::sessionBus());
    // Filled by position, so the order must follow the fields of Services. folderWatch is not in
    // the list and stays null until it is set below.
    services() =
        Services{&messages,           &sound,       &SystemLauncher(), &printer, &QtFileDialogs(),
                 &SystemProcessEnd(), notifications};
    static auto* folderWatch = new QtFolderWatch;
    services().folderWatch = folderWatch;
    InstallSystemClock();
    WatchSystemTimeZone();
    InstallWindowRoles();
}

} // namespace kd
