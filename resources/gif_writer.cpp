/*
 * Turns an image into the bytes of a single-picture GIF. EncodeGif takes 256 colours from
 * paletteOf, maps each pixel to an index, then appends header, colour table and LZW codes to one
 * string. The codes pass through BitWriter, which packs them low bit first and cuts them into
 * length-prefixed blocks. finish has to follow the last put, or the bits and bytes still held back
 * are lost.
 */
#include "gif_writer.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <vector>

namespace {

// The 256 colours that cover most pixels: a histogram of 5-bit-per-channel
// cells, the fullest cells, each the average of its pixels.
std::vector<QRgb> paletteOf(const QImage& img) {
    struct Cell {
        long long r = 0, g = 0, b = 0, n = 0;
    };
    std::map<int, Cell> cells;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x];
            // Dropping the low 3 bits gives 32 steps a channel: (200, 100, 50) becomes 25, 12, 6
            // and so key 25990.
            Cell& cell = cells[((qRed(c) >> 3) << 10) | ((qGreen(c) >> 3) << 5) | (qBlue(c) >> 3)];
            cell.r += qRed(c);
            cell.g += qGreen(c);
            cell.b += qBlue(c);
            ++cell.n;
        }
    }
    std::vector<Cell> sorted;
    for (const auto& [key, cell] : cells)
        sorted.push_back(cell);
    std::sort(sorted.begin(), sorted.end(), [](const Cell& a, const Cell& b) { return a.n > b.n; });
    std::vector<QRgb> pal;
    for (std::size_t i = 0; i < sorted.size() && i < 256; ++i) {
        const Cell& c = sorted[i];
        // n is at least 1, as a cell comes into being only when a pixel falls in it.
        pal.push_back(qRgb(int(c.r / c.n), int(c.g / c.n), int(c.b / c.n)));
    }
    // The header announces 256 entries and the nearest-colour loop reads them all, so a picture
    // with fewer cells is padded with black.
    while (pal.size() < 256)
        pal.push_back(qRgb(0, 0, 0));
    return pal;
}

class BitWriter {
public:
    explicit BitWriter(std::string& out) : out_(out) {}
    void put(int code, int size) {
        // Fewer than 8 bits are left over from the last put, so a 12-bit code fills acc_ to 19
        // bits at most.
        acc_ |= static_cast<std::uint32_t>(code) << bits_;
        bits_ += size;
        while (bits_ >= 8) {
            byte(static_cast<char>(acc_ & 0xFF));
            acc_ >>= 8;
            bits_ -= 8;
        }
    }
    void finish() {
        if (bits_ > 0) byte(static_cast<char>(acc_ & 0xFF));
        flush();
        out_ += '\0'; // block terminator
    }

private:
    void byte(char c) {
        block_ += c;
        // The length in front of a block is one byte, so 255 is the most it can hold.
        if (block_.size() == 255) flush();
    }
    void flush() {
        // A block of length zero would end the image data early.
        if (block_.empty()) return;
        out_ += static_cast<char>(block_.size());
        out_ += block_;
        block_.clear();
    }
    std::string& out_;
    std::string block_;
    std::uint32_t acc_ = 0;
    int bits_ = 0;
};

void le16(std::string& s, int v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}

} // namespace

std::string EncodeGif(const QImage& source) {
    const QImage img = source.convertToFormat(QImage::Format_RGB32);
    const std::vector<QRgb> pal = paletteOf(img);

    std::vector<std::uint8_t> px(static_cast<std::size_t>(img.width()) * img.height());
    // Remembers the answer for each distinct colour, so the 256 comparisons are not repeated for
    // every pixel.
    std::map<QRgb, std::uint8_t> nearest;
    for (int y = 0; y < img.height(); ++y) {
        const QRgb* line = reinterpret_cast<const QRgb*>(img.constScanLine(y));
        for (int x = 0; x < img.width(); ++x) {
            const QRgb c = line[x] | 0xFF000000u;
            auto it = nearest.find(c);
            if (it == nearest.end()) {
                int best = 0;
                long long bestD = -1;
                for (int i = 0; i < 256; ++i) {
                    const long long dr = qRed(c) - qRed(pal[i]), dg = qGreen(c) - qGreen(pal[i]),
                                    db = qBlue(c) - qBlue(pal[i]);
                    // Green differences weigh most and blue least: 10 steps off costs 400 in green
                    // but 200 in blue.
                    const long long d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
                    if (bestD < 0 || d < bestD) {
                        bestD = d;
                        best = i;
                    }
                }
                it = nearest.emplace(c, static_cast<std::uint8_t>(best)).first;
            }
            px[static_cast<std::size_t>(y) * img.width() + x] = it->second;
        }
    }

    std::string out = "GIF89a";
    le16(out, img.width());
    le16(out, img.height());
    out += static_cast<char>(0xF7); // global colour table of 256 entries
    out += '\0';
    out += '\0';
    for (QRgb c : pal) {
        out += static_cast<char>(qRed(c));
        out += static_cast<char>(qGreen(c));
        out += static_cast<char>(qBlue(c));
    }
    out += ',';
    le16(out, 0);
    le16(out, 0);
    le16(out, img.width());
    le16(out, img.height());
    out += '\0';

    constexpr int minCode = 8, clear = 1 << minCode, eoi = clear + 1;
    out += static_cast<char>(minCode);
    BitWriter bits(out);
    // The code table as a tree: child[code * 256 + byte] is the longer string's code.
    std::vector<std::int16_t> child(4096 * 256, -1);
    int codeSize = minCode + 1, maxCode = eoi;
    bits.put(clear, codeSize);
    // -1 marks an image without pixels; the loop is then skipped and no pixel code is written.
    int cur = px.empty() ? -1 : px[0];
    for (std::size_t i = 1; i < px.size(); ++i) {
        const int k = px[i];
        const std::int16_t next = child[static_cast<std::size_t>(cur) * 256 + k];
        if (next >= 0) {
            cur = next;
            continue;
        }
        bits.put(cur, codeSize);
        child[static_cast<std::size_t>(cur) * 256 + k] = static_cast<std::int16_t>(++maxCode);
        // Code 512 is the first that needs 10 bits. The decoder's table runs one entry behind, and
        // it widens at this same point.
        if (maxCode >= (1 << codeSize)) ++codeSize;
        if (maxCode == 4095) {
            // The decoder still reads at the old width until it meets the clear code, so codeSize
            // is reset only afterwards.
            bits.put(clear, codeSize);
            std::fill(child.begin(), child.end(), -1);
            codeSize = minCode + 1;
            maxCode = eoi;
        }
        cur = k;
    }
    if (cur >= 0) bits.put(cur, codeSize);
    bits.put(clear, codeSize);
    // The clear just before it puts the decoder back to 9 bits.
    bits.put(eoi, minCode + 1);
    bits.finish();
    out += ';';
    return out;
}
