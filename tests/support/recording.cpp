#include "recording.h"

namespace kd {

void RecordingMessages::ok(QWidget*, const QString& text, const QString& title) {
    shown.push_back({text, title, false});
}

bool RecordingMessages::yesNo(QWidget*, const QString& text, const QString& title) {
    shown.push_back({text, title, true});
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
    lines.push_back({text, font_, size_, bold_, underline_, scaleLeft_, endDocs});
}

RecordingServices::RecordingServices() : saved_(services()) {
    services() = Services{&messages, &sound, &launch, &printer};
}

RecordingServices::~RecordingServices() {
    services() = saved_;
}

} // namespace kd
