// VQ_Fixwright: upgrades an installed Kestrelday from the update set in the
// current folder (its apd subfolder).
#include "frm_main.h"
#include "platform/services.h"

#include <QApplication>
#include <QDir>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("VQ_Fixwright"));
    kd::installQtServices();
    vqf::frmMain w(QDir::currentPath() + QStringLiteral("/apd"));
    w.show();
    return app.exec();
}
