// A program start as far as the one-copy check, for the single-instance
// tests: instance_probe <folder> [--hold] [arguments...]. Prints "first" or
// "handed-over"; the first copy with --hold then serves later starts and
// prints each command line handed to it as "got <folder>|<arg>|<arg>...".
#include "platform/single_instance.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2) return 2;
    const bool hold = args.size() > 2 && args[2] == QStringLiteral("--hold");
    kd::SingleInstance instance(args[1].toStdString());
    switch (instance.start(args.mid(hold ? 3 : 2))) {
    case kd::SingleInstance::Role::HandedOver: std::puts("handed-over"); return 3;
    case kd::SingleInstance::Role::Failed: std::puts("failed"); return 4;
    case kd::SingleInstance::Role::First: break;
    }
    std::puts("first");
    std::fflush(stdout);
    if (!hold) return 0;
    QObject::connect(&instance, &kd::SingleInstance::commandLine,
                     [](const QStringList& line, const QString& cwd) {
                         std::printf("got %s\n",
                                     qPrintable((QStringList{cwd} + line).join(QChar(0x7c))));
                         std::fflush(stdout);
                     });
    return QCoreApplication::exec();
}
