/*
 * Runs the tests under one QApplication, or acts as the read-only test's child when its
 * environment variable is set.
 */
#include <QApplication>
#include <QString>

#include <gtest/gtest.h>

int RunReadOnlyChild(const QString& folder);

int main(int argc, char** argv) {
    // The child of the read-only test, run as an ordinary user.
    if (const QString child = qEnvironmentVariable("VQF_READONLY_CHILD"); !child.isEmpty())
        return RunReadOnlyChild(child);
    // Must precede QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
