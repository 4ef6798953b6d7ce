// Writes a fresh program folder: the settings a new user starts with, the help
// pages, the default alarm sound and the empty data folders.
#include "store/fields.h"
#include "store/record_file.h"
#include "store/schedule_item.h"
#include "store/slot_file.h"
#include "tools/global_config.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kd;

namespace {

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string slotBytes(const std::vector<std::int16_t>& v) {
    std::string s;
    for (std::size_t i = 0; i < v.size(); ++i) putLe16(s, i * 2, v[i]);
    return s;
}

// Records 1 to 3 reserved; record 4 holds the hours mask: "Today's Events"
// and 9 AM to 5 PM.
std::string hoursFile() {
    std::string bytes(4 * ScheduleItem::kSize, '\0');
    putField(bytes, 3 * ScheduleItem::kSize, 25, "100000000111111111000000");
    return bytes;
}

std::string toolbarFile() {
    std::vector<std::int16_t> v(19, 0);
    v[12] = 600;  // top
    v[13] = 900;  // left
    v[14] = 690;  // height of "1 x 12"
    v[15] = 4455; // width
    v[16] = 1;    // shown on start-up
    v[17] = 0;    // not always on top
    v[18] = 1;    // "1 x 12"
    return slotBytes(v);
}

std::string scheduleSettings() {
    std::vector<std::int16_t> v(30, 0);
    v[2] = 0;  // plain background
    v[3] = 1;  // category shown
    v[4] = 1;  // "Alarm" shown
    v[5] = 1;  // exact times shown
    v[6] = 9;  // font size
    v[7] = 1200;
    v[8] = 1800;
    v[9] = 0;  // not bold
    v[10] = 1; // To-Do list shown
    v[11] = 1; // note shown
    v[12] = 0; // panel on the right
    v[14] = 3; // 33% width
    return slotBytes(v);
}

std::string scheduleLook() {
    std::string r(174, '\0');
    // black text on white
    putLe16(r, 6, 255);
    putLe16(r, 8, 255);
    putLe16(r, 10, 255);
    putField(r, 12, 30, "Arial");
    putField(r, 42, 30, "");
    return r;
}

// A short two-tone chime, 16-bit mono PCM.
std::string alarmSound() {
    const int rate = 22050;
    std::vector<std::int16_t> pcm;
    auto tone = [&](double hz, double secs, double gap) {
        const int n = static_cast<int>(rate * secs);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            const double env = std::min(1.0, t * 80) * std::exp(-3.5 * t);
            const double s = std::sin(2 * M_PI * hz * t) + 0.35 * std::sin(4 * M_PI * hz * t);
            pcm.push_back(static_cast<std::int16_t>(9000 * env * s));
        }
        pcm.insert(pcm.end(), static_cast<std::size_t>(rate * gap), 0);
    };
    for (int k = 0; k < 2; ++k) {
        tone(880, 0.22, 0.04);
        tone(1318.5, 0.32, 0.18);
    }
    std::string d;
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) d += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        d += static_cast<char>(v & 0xFF);
        d += static_cast<char>(v >> 8);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    d += "RIFF";
    u32(36 + dataBytes);
    d += "WAVEfmt ";
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(dataBytes);
    for (std::int16_t s : pcm) u16(static_cast<std::uint16_t>(s));
    return d;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: kd_make_template <folder> <help pages>\n");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const fs::path root = argv[1];
    const fs::path help = argv[2];
    for (const char* sub : {"config", "data", "backup", "stationery", "vqhelp"})
        fs::create_directories(root / sub);

    writeBytes(root / "config" / "glob.vqc", hoursFile());
    writeBytes(root / "config" / "tbar.vqc", toolbarFile());
    writeBytes(root / "config" / "schcfg.vqc", scheduleSettings());
    writeBytes(root / "config" / "schcfg2.vqc", scheduleLook());
    GlobalConfig g;
    g.AutoBackup = 0;
    g.StartupScreen = 1; // Schedule & Tasks
    writeBytes(root / "config" / "gcon.vqc", g.encode());

    writeBytes(root / "vqhelp" / "default.wav", alarmSound());
    for (const auto& e : fs::directory_iterator(help))
        if (e.is_regular_file())
            fs::copy_file(e.path(), root / "vqhelp" / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    return 0;
}
