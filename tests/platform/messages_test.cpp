// The system's message boxes as the user sees them.
#include "platform/services.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kd {
namespace {

TEST(MessageBoxes, ALongUnbrokenWordWrapsInsteadOfWideningTheBox) {
    // installQtServices changes the services of the whole process, so the earlier set is kept and
    // put back before the ASSERT that could end the test.
    const Services saved = services();
    installQtServices();
    const QString word(300, QChar('x'));
    QSize seen;
    QString shown;
    // ok() does not return until the box is closed. The timer is queued beforehand and fires
    // inside the event loop the box runs, where it can measure and close it.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box, seen keeps its default size, which is invalid, and the isValid() check
        // reports it.
        if (!box) return;
        seen = box->size();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label")))
            shown = label->text();
        box->accept();
    });
    services().messages->ok(nullptr, QStringLiteral("REMINDER.\n") + word,
                            QStringLiteral("Reminder"));
    services() = saved;
    ASSERT_TRUE(seen.isValid()) << "no message box was shown";
    EXPECT_LE(seen.width(), 640);
    // Zero-width spaces (U+200B) give the long word places to break; they are removed before the
    // texts are compared.
    EXPECT_EQ(shown.remove(QChar(0x200B)), QStringLiteral("REMINDER.\n") + word)
        << "every character is still shown";
}

// Return at a question gives the answer that loses nothing.
TEST(MessageBoxes, ReturnAtAQuestionGivesItsSafeAnswer) {
    const Services saved = services();
    installQtServices();
    // Both icons are paired with both safe answers, which shows that the default button follows
    // SafeAnswer and not the icon.
    struct Case {
        MessageIcon icon;
        SafeAnswer safe;
        bool yes;
    };
    for (const Case c : {Case{MessageIcon::Question, SafeAnswer::Yes, true},
                         Case{MessageIcon::Question, SafeAnswer::No, false},
                         Case{MessageIcon::Warning, SafeAnswer::Yes, true},
                         Case{MessageIcon::Warning, SafeAnswer::No, false}}) {
        bool shown = false;
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (!box) return;
            shown = true;
            // Return presses the default button, which also ends yesNo().
            QTest::keyClick(box, Qt::Key_Return);
        });
        const bool answer = services().messages->yesNo(
            nullptr, QStringLiteral("Would you like to save the changes you have made?"), {},
            c.icon, c.safe);
        EXPECT_TRUE(shown);
        EXPECT_EQ(answer, c.yes) << "safe answer " << (c.safe == SafeAnswer::Yes ? "Yes" : "No");
    }
    services() = saved;
}

} // namespace
} // namespace kd
