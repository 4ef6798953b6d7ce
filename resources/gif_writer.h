#pragma once

#include <QImage>

#include <string>

// A GIF89a file of an image: up to 256 colours chosen from the picture itself,
// each pixel mapped to the nearest of them, LZW-coded. Qt reads GIF but has no
// writer for it.
std::string EncodeGif(const QImage& image);
