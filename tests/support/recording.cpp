/*
 * Replaces the program's outside services with recorders that note what they are asked and give
 * the answers a test has queued. RecordingServices puts pointers to its own members into the
 * global services() and restores the saved set when it goes, so it must outlive the code that uses
 * them.
 */
#include "recording.h"

#include "platform/process_end.h"

namespace kd {

void RecordingMessages::ok(QWidget*, const QString& text, const QString& title) {
    shown.push_back({text, title, false});
}

bool RecordingMessages::yesNo(QWidget*, const QString& text, const QString& title, MessageIcon icon,
                              SafeAnswer safe) {
    shown.push_back({text, title, true, icon == MessageIcon::Warning, safe == SafeAnswer::Yes});
    // With no answer queued the reply is no, even where safe is Yes.
    if (answers_.empty()) return false;
    bool a = answers_.front();
    answers_.pop_front();
    return a;
}

QStringList RecordingMessages::texts() const {
    QStringList out;
    for (const auto& s : shown)
        out << s.text;
    return out;
}

void RecordingPrinter::endDoc() {
    ++endDocs;
}

void RecordingPrinter::setFont(const QString& name, double points, bool bold, bool underline) {
    font_ = name;
    size_ = points;
    bold_ = bold;
    underline_ = underline;
}

void RecordingPrinter::printLine(const QString& text) {
    // Each line keeps the font set last and the count of documents ended so far, which tells the
    // lines of one document from those of the next.
    lines.push_back({text, font_, size_, bold_, underline_, scaleLeft_, endDocs});
}

std::optional<QString> RecordingFileDialogs::openFile(QWidget*, const QString& caption,
                                                      const QString& startFolder,
                                                      const QString& filter) {
    requests.push_back({caption, startFolder, filter});
    // Two cases give nullopt: no answer queued, and a queued nullopt, which plays a cancelled
    // dialog and is used up.
    if (answers_.empty()) return std::nullopt;
    // Moving the optional whole trips a false -Wmaybe-uninitialized in optimised builds.
    const bool cancelled = !answers_.front().has_value();
    QString a = cancelled ? QString() : std::move(*answers_.front());
    answers_.pop_front();
    if (cancelled) return std::nullopt;
    return a;
}

void RecordingProcessEnd::end(int code) {
    codes.push_back(code);
    if (endForReal) EndProcessNow(code);
}

quint32 RecordingNotifications::notify(const QString& summary, const QString& body,
                                       const QList<Action>& actions, Chosen chosen) {
    if (!available) return 0;
    sent.push_back({summary, body, actions, std::move(chosen)});
    // A handle is the place in sent counted from 1, so 0 is free to mean not shown. Withdrawing
    // only marks an entry, which keeps later handles right.
    return static_cast<quint32>(sent.size());
}

void RecordingNotifications::withdraw(quint32 handle) {
    if (handle >= 1 && handle <= sent.size()) sent[handle - 1].withdrawn = true;
}

void RecordingNotifications::choose(quint32 handle, const QString& key) {
    // Unlike withdraw, which ignores an unknown handle, at() throws for one; 0 wraps round to a
    // huge index and throws too.
    Sent& s = sent.at(handle - 1);
    if (s.withdrawn || !s.chosen) return;
    // Marked before the callback runs, so a second choice made from inside it does nothing.
    s.withdrawn = true;
    s.chosen(key);
}

RecordingServices::RecordingServices() : saved_(services()) {
    services() = Services{&messages,    &sound,      &launch,        &printer,
                          &fileDialogs, &processEnd, &notifications, &folderWatch};
}

RecordingServices::~RecordingServices() {
    services() = saved_;
}

} // namespace kd
