/*
 * Runs menu pictures, window dragging and twip conversion against real Qt widgets. Icons are plain
 * colour squares, so one pixel tells which picture an action received. The drag tests send mouse
 * events to a frameless window whose press handler calls DragWindow, then compare window positions
 * while the button is down and after it is up. The conversion table holds at 96 dots per inch,
 * which is checked first.
 */
#include "platform/window_services.h"

#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace kd {
namespace {

QIcon swatch(QColor c) {
    QPixmap pm(16, 16);
    pm.fill(c);
    return QIcon(pm);
}

// A null icon gives an invalid colour, which equals none of the swatches.
QColor centre(const QIcon& icon) {
    if (icon.isNull()) return {};
    return icon.pixmap(16, 16).toImage().pixelColor(8, 8);
}

TEST(MenuPictures, PositionsCountFromZeroWithSeparatorsAndBadEntriesAreSkipped) {
    QMenuBar bar;
    QMenu* file = bar.addMenu(QStringLiteral("File"));
    file->addAction(QStringLiteral("   Open"));
    bar.addMenu(QStringLiteral("Edit"))->addAction(QStringLiteral("   Copy"));
    QMenu* third = bar.addMenu(QStringLiteral("View"));
    QAction* sep = third->addSeparator();
    QAction* item = third->addAction(QStringLiteral("   Large Icons"));
    QAction* last = third->addAction(QStringLiteral("   Small Icons"));
    bar.addAction(QStringLiteral("Plain")); // an entry of the bar without a menu

    // Each entry is menu, position in the menu, picture. Position 1 of menu 2 is Large Icons
    // because the separator takes position 0. Position 3 is one past the end, and menu 3 is the
    // Plain entry.
    SetMenuPictures(&bar, {
                              {2, 1, swatch(Qt::red)},
                              {2, 0, swatch(Qt::green)}, // the separator itself
                              {9, 0, swatch(Qt::blue)},
                              {-1, 0, swatch(Qt::blue)},
                              {2, 3, swatch(Qt::blue)},
                              {2, -1, swatch(Qt::blue)},
                              {3, 0, swatch(Qt::blue)},
                              {0, 0, swatch(Qt::yellow)},
                          });

    EXPECT_EQ(centre(item->icon()), QColor(Qt::red));
    EXPECT_TRUE(item->isIconVisibleInMenu());
    EXPECT_TRUE(sep->icon().isNull());
    EXPECT_TRUE(last->icon().isNull());
    EXPECT_EQ(centre(file->actions()[0]->icon()), QColor(Qt::yellow));
    EXPECT_TRUE(bar.actions()[1]->menu()->actions()[0]->icon().isNull());
    // The caption keeps its room for the picture.
    EXPECT_EQ(item->text(), QStringLiteral("   Large Icons"));

    SetMenuPictures(nullptr, {{0, 0, swatch(Qt::red)}}); // nothing to do, no crash
}

class Strip final : public QWidget {
public:
    Strip() : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint) { resize(200, 60); }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        if (e->button() == Qt::LeftButton) DragWindow(this, e->globalPosition().toPoint());
    }
};

TEST(DragWindow, PressingAndMovingMovesTheWindowUntilRelease) {
    Strip w;
    w.move(100, 100);
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    const QPoint start = w.pos();

    QTest::mousePress(&w, Qt::LeftButton, {}, QPoint(20, 10));
    // Without a frame the window's position is also its client origin, so local (20, 10) is this
    // global point.
    const QPoint pressGlobal = start + QPoint(20, 10);
    QTest::mouseMove(&w, w.mapFromGlobal(pressGlobal + QPoint(50, 30)));
    QApplication::processEvents();
    EXPECT_EQ(w.pos(), start + QPoint(50, 30));
    // mouseMove takes local coordinates and the window has already moved by (50, 30), so this
    // target is local (50, 25).
    QTest::mouseMove(&w, w.mapFromGlobal(pressGlobal + QPoint(80, 45)));
    QApplication::processEvents();
    EXPECT_EQ(w.pos(), start + QPoint(80, 45));

    QTest::mouseRelease(&w, Qt::LeftButton, {}, w.mapFromGlobal(pressGlobal + QPoint(80, 45)));
    QApplication::processEvents();
    const QPoint dropped = w.pos();
    QTest::mouseMove(&w, w.mapFromGlobal(pressGlobal + QPoint(150, 120)));
    QApplication::processEvents();
    EXPECT_EQ(w.pos(), dropped);
}

TEST(DragWindow, AWindowGoneDuringTheMoveEndsItQuietly) {
    auto* w = new Strip;
    w->move(50, 50);
    w->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(w));
    QTest::mousePress(w, Qt::LeftButton, {}, QPoint(5, 5));
    // The window goes while the button is still down; the events sent to other must not reach the
    // deleted one.
    delete w;
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    QTest::mouseMove(&other, QPoint(30, 30));
    QTest::mouseRelease(&other, Qt::LeftButton, {}, QPoint(30, 30));
    QApplication::processEvents();
    DragWindow(nullptr, QPoint());
}

TEST(Twips, FifteenTwipsPerPixelAtTheOffscreenResolution) {
    QWidget w;
    ASSERT_EQ(LogicalDpi(&w), 96.0);
    ASSERT_EQ(LogicalDpi(), 96.0);
    struct Case {
        int twips, pixels;
    };
    // An inch is 1440 twips, so 1440 / 96 gives 15 to a pixel. Results round to the nearest pixel:
    // 7 / 15 is 0.47 and gives 0, 8 / 15 is 0.53 and gives 1.
    const Case cases[] = {{0, 0}, {15, 1}, {1440, 96}, {4620, 308}, {3270, 218},
                          {7, 0}, {8, 1},  {-15, -1},  {285, 19},   {4455, 297}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.twips);
        EXPECT_EQ(TwipsToPixels(c.twips, &w), c.pixels);
        EXPECT_EQ(TwipsToPixels(c.twips), c.pixels);
    }
    EXPECT_EQ(PixelsToTwips(308, &w), 4620);
    EXPECT_EQ(PixelsToTwips(1), 15);
    EXPECT_EQ(PixelsToTwips(-2), -30);
}

} // namespace
} // namespace kd
