// Not a test: walks the upgrade wizard's four pages on the real services and
// saves a screenshot of each into the folder given, for a person to look at.
// Run it under xvfb-run from an update set's folder (one holding apd) with
// the folder to write into and an installation to upgrade (a copy: it is
// upgraded).
#include "frm_main.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <cstdio>

namespace {

void settle() {
    for (int i = 0; i < 20; ++i)
        QApplication::processEvents();
    QTest::qWait(200);
}

void shoot(QWidget* w, const QString& path) {
    settle();
    const QRect r = w->frameGeometry();
    QApplication::primaryScreen()->grabWindow(0, r.x(), r.y(), r.width(), r.height()).save(path);
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: fixwright_screens <out folder> <installation>\n");
        return 2;
    }
    kd::installQtServices();
    const QString out = QString::fromLocal8Bit(argv[1]);
    vqf::frmMain w(QDir::currentPath() + QStringLiteral("/apd"));
    w.show();
    auto* next = w.findChild<QPushButton*>(QStringLiteral("Command1"));
    shoot(&w, out + "/fixwright_1.png");
    QTest::mouseClick(next, Qt::LeftButton);
    w.findChild<QLineEdit*>(QStringLiteral("Text1"))->setText(QString::fromLocal8Bit(argv[2]));
    shoot(&w, out + "/fixwright_2.png");
    QTest::mouseClick(next, Qt::LeftButton);
    shoot(&w, out + "/fixwright_3.png");
    QTest::mouseClick(next, Qt::LeftButton);
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("Command5")), Qt::LeftButton);
    shoot(&w, out + "/fixwright_4.png");
    return 0;
}
