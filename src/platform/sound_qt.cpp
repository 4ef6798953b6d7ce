// The sound service through Qt Multimedia, built as its own module
// (libkestrelday_sound.so) so that only a program that plays a sound loads
// Qt Multimedia and the sound server's libraries.
#include "services.h"

#include <QAudioDevice>
#include <QFileInfo>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QUrl>

#include <memory>

namespace kd {

namespace {

class QtSound final : public SoundService {
public:
    bool play(const QString& path) override {
        // A fresh effect per sound: the old one stops, and a file that fails
        // to load simply stays silent.
        effect_ = std::make_unique<QSoundEffect>();
        if (QMediaDevices::audioOutputs().isEmpty()) return false;
        if (!QFileInfo(path).isFile()) return true;
        effect_->setSource(QUrl::fromLocalFile(path));
        effect_->play();
        return true;
    }
    void stop() override {
        if (effect_) effect_->stop();
    }

private:
    std::unique_ptr<QSoundEffect> effect_;
};

} // namespace

} // namespace kd

extern "C" __attribute__((visibility("default"))) kd::SoundService* kd_make_sound_service() {
    return new kd::QtSound;
}
