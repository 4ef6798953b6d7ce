/*
 * Checks the life of the start-up splash and the About box, which are both reached through
 * shell().splash(). The fixture runs the start-up, so each test begins with the splash up and the
 * tool bar's timer active. Tests call SplashTick() themselves instead of waiting for the timer,
 * and the third tick closes the splash. Closing only schedules the deletion, so processEvents()
 * has to run before a QPointer turns null. The close picture is shown only when the window was
 * opened as the About box.
 */
#include "fake_windows.h"
#include "shell/option_bar.h"
#include "shell/splash.h"
#include "shell/startup.h"
#include "support/gui_fixture.h"
#include "widgets/window_names.h"

#include <QCloseEvent>
#include <QImage>
#include <QPointer>
#include <QTest>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

namespace kd::test {
namespace {

class Splash : public GuiTest {
protected:
    // The fake windows are in place before RunStartup, which may open one of them, and the bar
    // must exist because RunStartup takes it by reference.
    Splash() : fakes(shell()) {
        shell().windows().registerSingle(win::OptionBar,
                                         [this] { return new frmOptionBar(shell()); });
        bar = shell().windows().instanceAs<frmOptionBar>(win::OptionBar);
        RunStartup(shell(), *bar, folder());
    }

    // Null when there is no splash or it has no such button, so callers test the result before
    // using it.
    static QToolButton* closePicture(QWidget* splash) {
        return splash ? splash->findChild<QToolButton*>(QStringLiteral("imgClose")) : nullptr;
    }
    bool splashUp() const { return shell_->splash() && shell_->splash()->isVisible(); }

    FakeWindows fakes;
    frmOptionBar* bar = nullptr;
};

TEST_F(Splash, TheStartupSplashClosesAtTheThirdTickWithoutAClosePicture) {
    // QPointer becomes null when the widget is deleted, which tells a deleted splash from a hidden
    // one.
    QPointer<QWidget> s = shell().splash();
    ASSERT_TRUE(s);
    EXPECT_TRUE(s->isVisible());
    EXPECT_EQ(s->objectName(), QStringLiteral("frmSplash"));
    ASSERT_TRUE(closePicture(s));
    // The button exists but stays hidden during start-up.
    EXPECT_FALSE(closePicture(s)->isVisible());
    EXPECT_TRUE(bar->splashTimer()->isActive());
    EXPECT_EQ(bar->splashTimer()->interval(), 1000);

    // Two ticks must leave the splash up; at 1000 ms each, the third comes about three seconds
    // after the start.
    bar->SplashTick();
    bar->SplashTick();
    processEvents();
    EXPECT_TRUE(s && s->isVisible());
    bar->SplashTick();
    processEvents();
    EXPECT_FALSE(s) << "the splash was not closed and deleted";
    EXPECT_FALSE(shell().splash());
    EXPECT_FALSE(bar->splashTimer()->isActive());
}

TEST_F(Splash, AboutAfterwardsShowsANewSplashThatStaysUntilItsClosePictureIsClicked) {
    // Uses up the start-up splash first, so that About has to make a new window.
    for (int i = 0; i < 3; ++i)
        bar->SplashTick();
    processEvents();
    ASSERT_FALSE(shell().splash());

    shell().ShowAbout();
    QPointer<QWidget> about = shell().splash();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    ASSERT_TRUE(closePicture(about));
    EXPECT_TRUE(closePicture(about)->isVisible());

    // Further ticks (the timer has stopped anyway) leave it up.
    for (int i = 0; i < 3; ++i)
        bar->SplashTick();
    processEvents();
    ASSERT_TRUE(about);
    EXPECT_TRUE(about->isVisible());
    // A second About shows the same window.
    shell().ShowAbout();
    EXPECT_EQ(shell().splash(), about.data());

    // A click anywhere else does not close it.
    QTest::mouseClick(about, Qt::LeftButton, {}, QPoint(20, 100));
    processEvents();
    ASSERT_TRUE(about);
    QTest::mouseClick(closePicture(about), Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(about);
    EXPECT_FALSE(shell().splash());
}

TEST_F(Splash, AboutWhileTheStartupSplashIsUpShowsThatWindow) {
    QPointer<QWidget> s = shell().splash();
    // About neither restarts nor stops the countdown: one tick before it and two after still make
    // three.
    bar->SplashTick();
    shell().ShowAbout();
    EXPECT_EQ(shell().splash(), s.data());
    EXPECT_FALSE(closePicture(s)->isVisible());
    bar->SplashTick();
    bar->SplashTick();
    processEvents();
    EXPECT_FALSE(s);
}

TEST_F(Splash, AboutRightAfterTheTimerClosedTheSplashStillShowsOne) {
    for (int i = 0; i < 3; ++i)
        bar->SplashTick();
    // The closed splash waits for its deferred delete; About must not bring
    // back that dying window.
    shell().ShowAbout();
    // The old splash's pending delete runs now, and the new window must outlive it.
    processEvents();
    ASSERT_TRUE(splashUp());
    EXPECT_TRUE(closePicture(shell().splash())->isVisible());
}

// The close request a window manager sends (Alt+F4, a close button), as the
// window system hands it to Qt.
void askTheSystemToClose(QWidget* w) {
    // A widget has a window handle only after its native window was created, so callers pass one
    // that has been shown. A failed ASSERT leaves just this helper, not the calling test.
    ASSERT_TRUE(w->windowHandle());
    QCloseEvent e;
    QCoreApplication::sendEvent(w->windowHandle(), &e);
}

TEST_F(Splash, ASystemCloseRequestClosesNeitherTheSplashNorTheAboutBox) {
    QPointer<QWidget> s = shell().splash();
    askTheSystemToClose(s);
    processEvents();
    ASSERT_TRUE(s && s->isVisible()) << "only the splash timer closes the start-up splash";
    // The refused close request must not disturb the countdown either; three ticks still close the
    // splash.
    for (int i = 0; i < 3; ++i)
        bar->SplashTick();
    processEvents();
    EXPECT_FALSE(s);

    shell().ShowAbout();
    QPointer<QWidget> about = shell().splash();
    askTheSystemToClose(about);
    processEvents();
    ASSERT_TRUE(about && about->isVisible()) << "only its close picture closes the About box";
    QTest::mouseClick(closePicture(about), Qt::LeftButton);
    processEvents();
    EXPECT_FALSE(about);
}

// Counts exact matches only, so blended edges of smoothed text are left out. QRect's bottom() and
// right() lie inside the rectangle, hence <=.
int countColour(const QImage& img, QColor c, QRect in) {
    int n = 0;
    for (int y = in.top(); y <= in.bottom(); ++y)
        for (int x = in.left(); x <= in.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

TEST_F(Splash, IsPaintedAsTheProgramsCard) {
    QWidget* s = shell().splash();
    ASSERT_TRUE(s);
    // At 15 twips to a pixel, 4620 / 15 = 308 and 3270 / 15 = 218.
    EXPECT_EQ(s->size(), QSize(308, 218)); // 4620 x 3270 twips
    const QImage img = s->grab().toImage();
    // Measured on the image, which can be larger than the widget on a scaled screen. At 218 rows
    // the top covers rows 0 to 144 and the band 145 to 216; rounding leaves out the last row.
    const QRect band(0, img.height() * 2 / 3, img.width(), img.height() / 3);
    const QRect top(0, 0, img.width(), img.height() * 2 / 3);
    EXPECT_GT(countColour(img, QColor(255, 255, 255), top), top.width() * top.height() / 2);
    EXPECT_GT(countColour(img, QColor(255, 255, 204), band), band.width() * band.height() / 3);
    EXPECT_GT(countColour(img, QColor(0, 0, 192), top), 60) << "no dark blue title";
    EXPECT_GT(countColour(img, QColor(0, 0, 0), top), 30) << "no black shadow";
    EXPECT_GT(countColour(img, QColor(192, 0, 0), top), 10) << "no red release line";
    EXPECT_EQ(countColour(img, QColor(192, 0, 0), band), 0);
}

} // namespace
} // namespace kd::test
