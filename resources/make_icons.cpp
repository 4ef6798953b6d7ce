// Renders the program's icon into the sizes of the desktop icon theme:
// <folder>/hicolor/<n>x<n>/apps/kestrelday.png.
#include "widgets/pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: kd_make_icons <folder>\n");
        return 2;
    }
    // Icons and their pixmaps need the application object, so it comes before AppIcon.
    QGuiApplication app(argc, argv);
    const QString root = QString::fromLocal8Bit(argv[1]);
    const QIcon icon = kd::pictures::AppIcon();
    for (int size : {16, 32, 48, 64, 128, 256}) {
        // %2 is filled in twice: size 48 gives hicolor/48x48/apps.
        const QString dir = QStringLiteral("%1/hicolor/%2x%2/apps").arg(root).arg(size);
        if (!QDir().mkpath(dir)) return 1;
        QImage img(size, size, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds uninitialised pixels, which would show through wherever the icon is
        // transparent.
        img.fill(Qt::transparent);
        QPainter p(&img);
        icon.paint(&p, img.rect());
        // Painting has to be finished before the image is saved.
        p.end();
        if (!img.save(dir + QStringLiteral("/kestrelday.png"))) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(dir));
            return 1;
        }
    }
    return 0;
}
