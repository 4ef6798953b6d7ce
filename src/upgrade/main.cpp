// VQ_Fixwright: upgrades an installed Kestrelday from the update set in the
// current folder (its apd subfolder).
#include "frm_main.h"
#include "platform/display.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    const auto app = kd::OpenApplication(argc, argv, "vq_fixwright");
    if (!app) return 1;
    QApplication::setApplicationName(QStringLiteral("VQ_Fixwright"));
    kd::installQtServices();
    vqf::frmMain w(QDir::currentPath() + QStringLiteral("/apd"));
    w.show();
    return QApplication::exec();
}
