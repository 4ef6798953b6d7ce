// The build's GIF writer, read back by Qt's own GIF reader.
#include "gif_writer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Converted to RGB32 because a GIF is read as an indexed image, and comparing needs the same
// format on both sides. Data that cannot be read gives a null image, which the size checks catch.
QImage decode(const std::string& bytes) {
    QImage img;
    img.loadFromData(reinterpret_cast<const uchar*>(bytes.data()), static_cast<int>(bytes.size()),
                     "GIF");
    return img.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(GifWriter, FewColoursComeBackExactly) {
    // Enough pixels and changes for the code table to fill and start over.
    QImage img(301, 207, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb((x * 7 + y * 3) % 200, (x ^ y) % 180, (x * y) % 250 & 0xF0));
    // Going through Indexed8 leaves at most 256 colours, as many as a GIF table holds, so the
    // writer has no reason to change any and the result can be compared exactly.
    QImage few = img.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither)
                     .convertToFormat(QImage::Format_RGB32);
    const QImage back = decode(EncodeGif(few));
    ASSERT_EQ(back.size(), few.size());
    EXPECT_EQ(back, few);
}

TEST(GifWriter, ManyColoursComeBackClose) {
    QImage img(360, 250, QImage::Format_RGB32);
    // Red runs from 0 to 255 over the width and green over the height, far more colours than one
    // table holds.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(x * 255 / 359, y * 255 / 249, 128));
    QPainter p(&img);
    p.fillRect(20, 20, 100, 40, Qt::white);
    p.end();
    const QImage back = decode(EncodeGif(img));
    ASSERT_EQ(back.size(), img.size());
    // Lies inside the white rectangle; a large plain area must keep its exact colour.
    EXPECT_EQ(back.pixel(50, 30), qRgb(255, 255, 255));
    int worst = 0;
    for (int y = 0; y < img.height(); y += 7)
        for (int x = 0; x < img.width(); x += 7) {
            const QRgb a = img.pixel(x, y), b = back.pixel(x, y);
            // The largest difference in any one channel, not the sum of the three.
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    EXPECT_LE(worst, 40);
}
