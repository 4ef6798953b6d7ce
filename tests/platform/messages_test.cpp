// The system's message boxes as the user sees them.
#include "platform/services.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(MessageBoxes, ALongUnbrokenWordWrapsInsteadOfWideningTheBox) {
    const Services saved = services();
    installQtServices();
    const QString word(300, QChar('x'));
    QSize seen;
    QString shown;
    // Queued before the call below, which does not return while its box is open. The timer fires
    // inside the box's own event loop, takes the size and text, and closes it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        seen = box->size();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->text();
        box->accept();
    });
    services().messages->ok(nullptr, QStringLiteral("REMINDER.\n") + word,
                            QStringLiteral("Reminder"));
    // Restored before the first ASSERT can leave the test.
    services() = saved;
    ASSERT_TRUE(seen.isValid()) << "no message box was shown";
    EXPECT_LE(seen.width(), 640);
    // The wrapping may add zero-width spaces (U+200B) as places to break the word, so they are
    // removed before comparing.
    EXPECT_EQ(shown.remove(QChar(0x200B)), QStringLiteral("REMINDER.\n") + word)
        << "every character is still shown";
}

} // namespace
} // namespace kd
