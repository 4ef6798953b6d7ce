// Not a test: shows the global tools window's three tabs and its folder
// picker on the real services and saves a screenshot of each into the folder
// given, for a person to look at. Run it under xvfb-run from a program folder
// (the built template).
#include "platform/services.h"
#include "tools/frm_global_tools.h"
#include "widgets/frm_browse.h"

#include <QApplication>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>

#include <filesystem>

using namespace kd;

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
    installQtServices();
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    frmGlobalTools w(std::filesystem::current_path());
    w.show();
    auto* tabs = w.findChild<QTabWidget*>(QStringLiteral("SSTab1"));
    const char* names[] = {"tools_options.png", "tools_backup.png", "tools_import.png"};
    for (int i = 0; i < 3; ++i) {
        tabs->setCurrentIndex(i);
        shoot(&w, out + "/" + names[i]);
    }
    QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("cmdBrowseImport")), Qt::LeftButton);
    QTest::qWait(1000); // the tree lists its folders in the background
    shoot(w.browser(), out + "/tools_browse.png");
    return 0;
}
