// Writes a fresh program folder: the settings a new user starts with, the help
// pages, the default alarm sound and the empty data folders.
#include "store/initial_settings.h"

#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace kd;

namespace {

void writeBytes(const fs::path& p, const std::string& bytes) {
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A short two-tone chime, 16-bit mono PCM.
std::string alarmSound() {
    const int rate = 22050;
    std::vector<std::int16_t> pcm;
    auto tone = [&](double hz, double secs, double gap) {
        const int n = static_cast<int>(rate * secs);
        for (int i = 0; i < n; ++i) {
            const double t = static_cast<double>(i) / rate;
            // The level rises from zero over the first 12.5 ms, which avoids a click, and then
            // dies away exponentially.
            const double env = std::min(1.0, t * 80) * std::exp(-3.5 * t);
            // The two sines together stay within 1.35, so a sample stays within 12150 and fits 16
            // bits.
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
    // Writes the low byte first by shifting, as WAV requires, whatever the byte order of the
    // machine.
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            d += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    auto u16 = [&](std::uint16_t v) {
        d += static_cast<char>(v & 0xFF);
        d += static_cast<char>(v >> 8);
    };
    const std::uint32_t dataBytes = static_cast<std::uint32_t>(pcm.size() * 2);
    d += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for WAVE, 24 for the format chunk
    // and 8 for the data header make 36.
    u32(36 + dataBytes);
    d += "WAVEfmt ";
    u32(16);
    // Format 1 is plain PCM, followed by one channel, the sample rate, bytes per second, bytes per
    // sample frame and bits per sample.
    u16(1);
    u16(1);
    u32(rate);
    u32(rate * 2);
    u16(2);
    u16(16);
    d += "data";
    u32(dataBytes);
    for (std::int16_t s : pcm)
        u16(static_cast<std::uint16_t>(s));
    return d;
}

// Periodic value noise in 0..1: a lattice of cells random values that wraps
// at the tile's edges, so a picture made of it repeats without seams.
class TileNoise {
public:
    TileNoise(int cells, unsigned seed) : TileNoise(cells, cells, seed) {}
    // The seed fixes the lattice, so the same arguments give the same pattern on each run. Both
    // cell counts must be above zero, because at() takes remainders by them.
    TileNoise(int cellsX, int cellsY, unsigned seed)
        : cx_(cellsX), cy_(cellsY), v_(static_cast<std::size_t>(cellsX * cellsY)) {
        std::mt19937 gen(seed);
        std::uniform_real_distribution<double> d(0.0, 1.0);
        for (double& x : v_)
            x = d(gen);
    }
    // u, v in 0..1 across the tile.
    double at(double u, double v) const {
        const double x = u * cx_, y = v * cy_;
        const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
        const double fx = smooth(x - x0), fy = smooth(y - y0);
        // Wraps in both directions: with 4 cells, index 4 reads cell 0 and index -1 reads cell 3.
        // This joins the last column to the first.
        auto g = [&](int i, int j) {
            i = ((i % cx_) + cx_) % cx_;
            j = ((j % cy_) + cy_) % cy_;
            return v_[static_cast<std::size_t>(j * cx_ + i)];
        };
        // Blends along x on the two neighbouring lattice rows, then between those results along y.
        const double a = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx;
        const double b = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx;
        return a + (b - a) * fy;
    }

private:
    // The slope is zero at 0 and 1, so neighbouring cells meet without a visible crease; 0.25
    // gives about 0.16.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    int cx_, cy_;
    std::vector<double> v_;
};

QRgb shade(double r, double g, double b) {
    // Noise can push a channel out of range: a red of 250 + 8 is held at 255.
    auto c = [](double x) { return std::clamp(static_cast<int>(std::lround(x)), 0, 255); };
    return qRgb(c(r), c(g), c(b));
}

// The stationery a fresh installation offers: light papers that repeat
// behind a list without seams and keep dark text easy to read.
void paintStationery(const fs::path& folder) {
    const int n = 256;
    // One generator serves several papers in turn, so drawing more or fewer numbers for one
    // changes the grain of those after it.
    std::mt19937 grain(7);
    std::normal_distribution<double> speck(0.0, 1.0);

    // Parchment: warm cream, mottled, with a fine grain.
    {
        QImage img(n, n, QImage::Format_RGB32);
        TileNoise big(4, 11), mid(8, 12), fine(32, 13);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const double u = double(x) / n, v = double(y) / n;
                // The weights add up to 1, so m stays in 0..1 and the mottling below moves by at
                // most 13 either way before the grain is added.
                const double m = 0.55 * big.at(u, v) + 0.3 * mid.at(u, v) + 0.15 * fine.at(u, v);
                const double k = (m - 0.5) * 26 + speck(grain) * 2.2;
                // Blue follows k most and red least, so darker patches turn yellower: k = -10
                // gives 244, 230, 201.
                img.setPixel(x, y, shade(250 + k * 0.6, 240 + k, 214 + k * 1.3));
            }
        img.save(QString::fromStdString((folder / "Parchment.jpg").string()), "JPG", 92);
    }
    // Ruled notebook paper: pale lines on a faintly blue white.
    {
        // 240 is ten times the 24-row spacing. The last row is a ruled line and row 0 its soft
        // lower edge, so the pattern runs on across the seam.
        QImage img(n, 240, QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < n; ++x) {
                const double k = speck(grain) * 1.2;
                QRgb c = shade(250 + k, 251 + k, 255 + k);
                if (y % 24 == 23) c = shade(168 + k, 198 + k, 236 + k);
                if (y % 24 == 22 || y % 24 == 0) c = shade(226 + k, 236 + k, 250 + k);
                img.setPixel(x, y, c);
            }
        img.save(QString::fromStdString((folder / "Blue Lines.bmp").string()), "BMP");
    }
    // Graph paper: a green grid, stronger every fifth line.
    {
        QImage img(240, 240, QImage::Format_RGB32);
        img.fill(qRgb(250, 253, 247));
        QPainter p(&img);
        // The size is a multiple of both 12 and 60, so strong lines at 0, 60, 120 and 180 keep
        // their rhythm in the next tile.
        for (int i = 0; i < 240; i += 12) {
            const bool major = i % 60 == 0;
            p.setPen(QPen(major ? QColor(150, 200, 160) : QColor(206, 232, 210), 1));
            p.drawLine(i, 0, i, 239);
            p.drawLine(0, i, 239, i);
        }
        p.end();
        img.save(QString::fromStdString((folder / "Graph Paper.png").string()), "PNG");
    }
    // Linen: soft grey-blue threads crossing.
    {
        QImage img(n, n, QImage::Format_RGB32);
        // Threads: noise fine across and long along each direction.
        TileNoise warp(128, 8, 21), weft(8, 128, 22), cloud(4, 23);
        for (int y = 0; y < n; ++y)
            for (int x = 0; x < n; ++x) {
                const double u = double(x) / n, v = double(y) / n;
                const double a = warp.at(u, v);
                const double b = weft.at(u, v);
                // a and b each average about 0.5, so taking away 1 centres the threads on the base
                // colour.
                const double k =
                    (a + b - 1.0) * 12 + (cloud.at(u, v) - 0.5) * 10 + speck(grain) * 1.5;
                img.setPixel(x, y, shade(236 + k, 239 + k, 242 + k));
            }
        img.save(QString::fromStdString((folder / "Linen.jpg").string()), "JPG", 92);
    }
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
    // Comes first because opening a file for writing does not create its folder.
    for (const char* sub : {"config", "data", "backup", "stationery", "vqhelp"})
        fs::create_directories(root / sub);

    writeBytes(root / "config" / "glob.vqc", InitialHoursFile());
    writeBytes(root / "config" / "tbar.vqc", SlotFileBytes(InitialToolbarSlots()));
    writeBytes(root / "config" / "schcfg.vqc", ScheduleSettingsBytes(InitialScheduleSlots()));
    writeBytes(root / "config" / "schcfg2.vqc", InitialScheduleLook());
    writeBytes(root / "config" / "calcfg.vqc", InitialCalendarFile());
    writeBytes(root / "config" / "gcon.vqc", InitialGlobalConfig().encode());

    writeBytes(root / "vqhelp" / "default.wav", alarmSound());
    paintStationery(root / "stationery");
    // Takes only the files directly in the help folder, not those in subfolders. Existing files
    // are overwritten, so the tool can run again on the same folder; a help file named default.wav
    // would replace the chime.
    for (const auto& e : fs::directory_iterator(help))
        if (e.is_regular_file())
            fs::copy_file(e.path(), root / "vqhelp" / e.path().filename(),
                          fs::copy_options::overwrite_existing);
    return 0;
}
