// The colours and stationery dialog against a stand-in schedule window, and
// ApplyScheduleLook on another window's list.
#include "platform/launch.h"
#include "schedule/frm_schedule_config.h"
#include "store/fields.h"
#include "store/initial_settings.h"
#include "support/faulty_storage.h"
#include "support/gui_fixture.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using namespace kd;
using kd::test::readFile;
using kd::test::writeFile;

namespace {

// Stands in for the schedule window.
class FakeSchedule final : public ScheduleLookTarget {
public:
    // What the dialog gets as the current note look; a test may change it before opening the
    // dialog.
    NoteLook look;
    // One entry per call, in order, so a test can tell "not called" from "called with a null
    // picture", which means that the picture is removed.
    std::vector<QPixmap> pictures;
    std::vector<std::pair<QColor, QColor>> colours; // background, text
    NoteLook currentNoteLook() const override { return look; }
    void setDayListPicture(const QPixmap& p) override { pictures.push_back(p); }
    void setScheduleColours(const QColor& back, const QColor& text) override {
        colours.emplace_back(back, text);
    }
};

// The picture has one colour throughout, so a single pixel is enough to tell which file is on
// show.
void writePicture(const fs::path& file, QColor c, const char* format = "PNG") {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(c);
    ASSERT_TRUE(img.save(QString::fromStdString(file.string()), format));
}

std::string lookRecord(Rgb text, Rgb back, const std::string& font, const std::string& stationery) {
    ScheduleLookRecord r;
    r.text = text;
    r.background = back;
    r.FontName = font;
    r.StationeryName = stationery;
    // The reserved bytes are filled with a visible letter and not with blanks or zeros, so a save
    // that fails to carry them over gives a different record.
    r.reserved = std::string(102, 'R');
    return r.encode();
}

QColor pixelOfBase(QWidget* w) {
    // A brush with a picture is judged by its top left pixel, a plain one by its colour. The same
    // check therefore works with and without stationery.
    const QBrush b = w->palette().brush(QPalette::Base);
    if (!b.texture().isNull()) return b.texture().toImage().pixelColor(0, 0);
    return b.color();
}

class ScheduleConfigTest : public kd::test::GuiTest {
protected:
    ScheduleConfigTest() {
        // The six colour components all differ, so a slider tied to the wrong one would show a
        // wrong value.
        target.look.text = QColor(10, 20, 30);
        target.look.background = QColor(200, 210, 220);
        target.look.bold = true;
        target.look.pointSize = 12;
        target.look.fontName = QStringLiteral("Liberation Serif");
        st = folder() / "stationery";
        writePicture(st / "Blue.png", QColor(0, 0, 255));
        writePicture(st / "Green.bmp", QColor(0, 255, 0), "BMP");
        // The folder also holds a file that is no picture. The list shows it all the same, and the
        // tests use it to check that a failed load changes nothing.
        writeFile(st / "readme.txt", "not a picture");
    }
    // The test owns this dialog through the unique_ptr, unlike one made by
    // frmScheduleConfig::Open, which deletes itself. Events are processed so that the layout is
    // done before a click is aimed.
    std::unique_ptr<frmScheduleConfig> open() {
        auto d = std::make_unique<frmScheduleConfig>(target, folder());
        d->show();
        kd::test::processEvents();
        return d;
    }
    template <class T> static T* child(QWidget* w, const char* name) {
        T* c = w->findChild<T*>(QString::fromLatin1(name));
        // An EXPECT and not an ASSERT, because ASSERT needs a function returning void. A wrong
        // name is therefore reported here and a null pointer goes back to the caller.
        EXPECT_TRUE(c) << name;
        return c;
    }
    static void clickFile(QWidget* d, const QString& name) {
        auto* files = child<QListWidget>(d, "File1");
        const auto found = files->findItems(name, Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << name.toStdString();
        // A real click on the row goes the way a user's does. visualItemRect is in viewport
        // coordinates, so the click must go to the viewport and not to the list.
        QTest::mouseClick(files->viewport(), Qt::LeftButton, {},
                          files->visualItemRect(found.first()).center());
    }
    // On the box itself: the check box is wider than its caption.
    static void tick(QWidget* d) {
        auto* box = child<QCheckBox>(d, "Check2");
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    }
    static void click(QWidget* d, const char* button) {
        QTest::mouseClick(child<QPushButton>(d, button), Qt::LeftButton);
    }

    // A member of the fixture, so it outlives the dialogs, which are locals of the test bodies and
    // use it until they are gone.
    FakeSchedule target;
    fs::path st;
};

} // namespace

TEST_F(ScheduleConfigTest, OpensOnTheNoteLookWithNothingSelectedAndStationeryTicked) {
    // Slot 3 is 0 in this file, which would mean no stationery. The box must come up ticked
    // regardless, so the dialog does not take its state from the file.
    writeFile(folder() / "config" / "schcfg.vqc", SlotFileBytes(std::vector<std::int16_t>(30, 0)));
    auto d = open();
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Schedule & Tasks Configuration"));
    auto* tabs = child<QTabWidget>(d.get(), "SSTab1");
    ASSERT_EQ(tabs->count(), 2);
    // The two trailing blanks belong to the caption.
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Stationery  "));
    EXPECT_EQ(tabs->tabText(1), QStringLiteral("Colors  "));

    auto* files = child<QListWidget>(d.get(), "File1");
    QStringList names;
    for (int i = 0; i < files->count(); ++i)
        names << files->item(i)->text();
    EXPECT_EQ(names, (QStringList{"Blue.png", "Green.bmp", "readme.txt"}));
    EXPECT_TRUE(files->selectedItems().isEmpty());
    EXPECT_TRUE(child<QCheckBox>(d.get(), "Check2")->isChecked()); // whatever slot 3 holds

    // The text colour comes first and then the background, each as red, green and blue, in the
    // same order as the slider names below.
    const int want[] = {10, 20, 30, 200, 210, 220};
    const char* sliders[] = {"SliderTred", "SliderTgreen", "SliderTblue",
                             "SliderBred", "SliderBgreen", "SliderBblue"};
    for (int i = 0; i < 6; ++i) {
        auto* s = child<QSlider>(d.get(), sliders[i]);
        EXPECT_EQ(s->minimum(), 0);
        EXPECT_EQ(s->maximum(), 255);
        EXPECT_EQ(s->value(), want[i]) << sliders[i];
    }
    auto* text = child<QLabel>(d.get(), "lblText");
    EXPECT_EQ(text->text(), QStringLiteral("This is what the text will look like on the To-Do text "
                                           "fields and the Notes field."));
    EXPECT_EQ(text->palette().color(QPalette::WindowText), QColor(10, 20, 30));
    EXPECT_EQ(text->font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_TRUE(text->font().bold());
    EXPECT_EQ(text->font().pointSizeF(), 12);
    EXPECT_EQ(child<QWidget>(d.get(), "lblBackcolor")->palette().color(QPalette::Window),
              QColor(200, 210, 220));
    auto* sample = child<QListWidget>(d.get(), "picSample");
    // Three rows, the first of them empty.
    ASSERT_EQ(sample->count(), 3);
    EXPECT_EQ(sample->item(0)->text(), QString());
    EXPECT_EQ(sample->item(1)->text(), QStringLiteral("  This is what your Schedule"));
    EXPECT_EQ(sample->item(2)->text(), QStringLiteral("  will look like."));
    EXPECT_EQ(pixelOfBase(sample), QColor(200, 210, 220));
    EXPECT_EQ(sample->palette().color(QPalette::Text), QColor(10, 20, 30));
    EXPECT_EQ(sample->font().family(), QStringLiteral("Liberation Serif"));
    // Opening and filling the dialog must not touch the schedule window; that is left to Apply and
    // Done.
    EXPECT_TRUE(target.pictures.empty());
    EXPECT_TRUE(target.colours.empty());
}

TEST_F(ScheduleConfigTest, SlidersColourTheSampleAndEachSwatchShowsItsComponentAlone) {
    auto d = open();
    // Tab 1 is Colors. It is brought to the front before the sliders are given the focus and the
    // keys.
    child<QTabWidget>(d.get(), "SSTab1")->setCurrentIndex(1);
    auto key = [&](const char* slider, Qt::Key k) {
        auto* s = child<QSlider>(d.get(), slider);
        s->setFocus();
        QTest::keyClick(s, k);
    };
    // End takes a slider to 255 and Home to 0, so the text colour goes from 10, 20, 30 to 255, 0,
    // 0.
    key("SliderTred", Qt::Key_End);
    key("SliderTgreen", Qt::Key_Home);
    key("SliderTblue", Qt::Key_Home);
    EXPECT_EQ(d->sampleText(), QColor(255, 0, 0));
    EXPECT_EQ(child<QLabel>(d.get(), "lblText")->palette().color(QPalette::WindowText),
              QColor(255, 0, 0));
    EXPECT_EQ(child<QListWidget>(d.get(), "picSample")->palette().color(QPalette::Text),
              QColor(255, 0, 0));
    // A swatch shows its own component with the other two at 0: red at 255 gives pure red, and
    // green at 0 gives black.
    EXPECT_EQ(child<QLabel>(d.get(), "SwatchTred")->palette().color(QPalette::Window),
              QColor(255, 0, 0));
    EXPECT_EQ(child<QLabel>(d.get(), "SwatchTgreen")->palette().color(QPalette::Window),
              QColor(0, 0, 0));

    // Only green moves, from 210 to 255. Red 200 and blue 220 must stay, both in the mixed colour
    // and in their own swatches.
    key("SliderBgreen", Qt::Key_End);
    EXPECT_EQ(d->sampleBackground(), QColor(200, 255, 220));
    EXPECT_EQ(child<QWidget>(d.get(), "lblBackcolor")->palette().color(QPalette::Window),
              QColor(200, 255, 220));
    EXPECT_EQ(pixelOfBase(child<QListWidget>(d.get(), "picSample")), QColor(200, 255, 220));
    EXPECT_EQ(child<QLabel>(d.get(), "SwatchBgreen")->palette().color(QPalette::Window),
              QColor(0, 255, 0));
    EXPECT_EQ(child<QLabel>(d.get(), "SwatchBred")->palette().color(QPalette::Window),
              QColor(200, 0, 0));
    EXPECT_EQ(child<QLabel>(d.get(), "SwatchBblue")->palette().color(QPalette::Window),
              QColor(0, 0, 220));
}

TEST_F(ScheduleConfigTest, AFileClickedShowsBehindTheSampleUnlessItIsNoPicture) {
    auto d = open();
    auto* sample = child<QListWidget>(d.get(), "picSample");
    clickFile(d.get(), QStringLiteral("Blue.png"));
    EXPECT_TRUE(HasBackgroundPicture(sample));
    EXPECT_EQ(pixelOfBase(sample), QColor(0, 0, 255));
    // The text file does become the selected row, but as it cannot be loaded the sample keeps the
    // blue picture.
    clickFile(d.get(), QStringLiteral("readme.txt"));
    EXPECT_EQ(pixelOfBase(sample), QColor(0, 0, 255)); // left as it was
    clickFile(d.get(), QStringLiteral("Green.bmp"));
    EXPECT_EQ(pixelOfBase(sample), QColor(0, 255, 0));
}

TEST_F(ScheduleConfigTest, ApplyChangesTheWindowAndWritesNothing) {
    auto d = open();
    auto* use = child<QCheckBox>(d.get(), "Check2");
    click(d.get(), "cmdApply"); // ticked, nothing selected: the picture stays
    EXPECT_TRUE(target.pictures.empty());
    // The colours are passed on by each Apply, whether or not there is a picture to go with them.
    ASSERT_EQ(target.colours.size(), 1u);
    EXPECT_EQ(target.colours[0], std::make_pair(QColor(200, 210, 220), QColor(10, 20, 30)));

    clickFile(d.get(), QStringLiteral("Blue.png"));
    click(d.get(), "cmdApply");
    ASSERT_EQ(target.pictures.size(), 1u);
    EXPECT_EQ(target.pictures[0].toImage().pixelColor(0, 0), QColor(0, 0, 255));

    clickFile(d.get(), QStringLiteral("readme.txt"));
    click(d.get(), "cmdApply"); // an unreadable picture changes nothing
    // Three clicks on Apply so far have given three colour calls but one picture call, the one for
    // Blue.png.
    EXPECT_EQ(target.pictures.size(), 1u);
    EXPECT_EQ(target.colours.size(), 3u);

    tick(d.get());
    EXPECT_FALSE(use->isChecked());
    click(d.get(), "cmdApply");
    ASSERT_EQ(target.pictures.size(), 2u);
    // Unticking the box removes the picture although a file is still selected: the target gets a
    // null pixmap.
    EXPECT_TRUE(target.pictures[1].isNull()); // removed

    click(d.get(), "cmdCancel");
    EXPECT_FALSE(d->isVisible());
    // Neither file existed before, so one appearing now would mean that Apply or Cancel had saved
    // something.
    EXPECT_FALSE(fs::exists(folder() / "config" / "schcfg.vqc"));
    EXPECT_FALSE(fs::exists(folder() / "config" / "schcfg2.vqc"));
}

TEST_F(ScheduleConfigTest, DoneStoresSlot3AndTheColoursAndStationeryOfRecordOne) {
    ScheduleSettings slotValues;
    // Each slot starts at 7, so a save that changes any other than slot 3, or resets the rest,
    // shows up in the comparison of bytes.
    slotValues.values.fill(7);
    writeFile(folder() / "config" / "schcfg.vqc", ScheduleSettingsBytes(slotValues));
    // Font, colours and picture all differ from what the dialog shows, which makes it clear which
    // parts of the record are replaced and which are kept.
    const std::string before = lookRecord({1, 1, 1}, {2, 2, 2}, "Arial", "Old.png");
    writeFile(folder() / "config" / "schcfg2.vqc", before);

    auto d = open();
    clickFile(d.get(), QStringLiteral("Green.bmp"));
    auto* red = child<QSlider>(d.get(), "SliderTred");
    red->setFocus();
    // Red goes from 10 to 255 while green and blue keep the values of the note look, hence 255,
    // 20, 30 in the saved record.
    QTest::keyClick(red, Qt::Key_End);
    click(d.get(), "cmdDone");

    slotValues.setSlot(ScheduleSettings::Stationery, 1);
    EXPECT_EQ(readFile(folder() / "config" / "schcfg.vqc"), ScheduleSettingsBytes(slotValues));
    // Colours and stationery are new; the font stays Arial and does not become the Liberation
    // Serif of the note look. The reserved bytes are kept too.
    EXPECT_EQ(readFile(folder() / "config" / "schcfg2.vqc"),
              lookRecord({255, 20, 30}, {200, 210, 220}, "Arial", "Green.bmp"));
    EXPECT_FALSE(d->isVisible());
    ASSERT_EQ(target.pictures.size(), 1u); // and everything Apply does
    EXPECT_EQ(target.pictures[0].toImage().pixelColor(0, 0), QColor(0, 255, 0));
    ASSERT_EQ(target.colours.size(), 1u);
    EXPECT_EQ(target.colours[0].second, QColor(255, 20, 30));
}

TEST_F(ScheduleConfigTest, DoneWithoutSelectionStoresNoStationeryAndBorrowersShowNone) {
    // The record names Blue.png, but the dialog opens with no file selected. Done saves what is
    // selected, so the old name is replaced by an empty one.
    writeFile(folder() / "config" / "schcfg2.vqc",
              lookRecord({0, 0, 0}, {9, 9, 9}, "Arial", "Blue.png"));
    auto d = open();
    click(d.get(), "cmdDone");
    const ScheduleLookRecord r = ReadScheduleLookOrEmpty(folder());
    EXPECT_EQ(r.stationeryName(), "");
    // The box is still ticked, so slot 3 says 1 even though no picture is named. Whoever reads the
    // settings must cope with the two disagreeing.
    EXPECT_EQ(ReadScheduleSlot(folder(), ScheduleSettings::Stationery), 1);
    QListWidget borrower;
    ApplyScheduleLook(&borrower, folder());
    EXPECT_FALSE(HasBackgroundPicture(&borrower));
    // Without a picture the base is the plain background that Done has just saved, 200, 210, 220
    // from the note look and not the earlier 9, 9, 9.
    EXPECT_EQ(pixelOfBase(&borrower), QColor(200, 210, 220));
}

TEST_F(ScheduleConfigTest, ApplyThenCancelLeavesBothFilesUnchanged) {
    const std::string slotValues = SlotFileBytes(std::vector<std::int16_t>(30, 3));
    const std::string look = lookRecord({1, 2, 3}, {4, 5, 6}, "Arial", "Blue.png");
    writeFile(folder() / "config" / "schcfg.vqc", slotValues);
    writeFile(folder() / "config" / "schcfg2.vqc", look);
    auto d = open();
    clickFile(d.get(), QStringLiteral("Green.bmp"));
    // Selection and box both differ from their opening state, so Apply has real changes to make
    // before Cancel is pressed.
    tick(d.get());
    ASSERT_FALSE(child<QCheckBox>(d.get(), "Check2")->isChecked());
    click(d.get(), "cmdApply");
    click(d.get(), "cmdCancel");
    // Compared as raw bytes: cancelling must not even rewrite the files in another form.
    EXPECT_EQ(readFile(folder() / "config" / "schcfg.vqc"), slotValues);
    EXPECT_EQ(readFile(folder() / "config" / "schcfg2.vqc"), look);
}

TEST_F(ScheduleConfigTest, AFailedSaveIsToldAndTheDialogStays) {
    const std::string look = lookRecord({1, 2, 3}, {4, 5, 6}, "Arial", "Blue.png");
    writeFile(folder() / "config" / "schcfg2.vqc", look);
    auto d = open();
    {
        // The fault lasts only for this block, so the checks after it read the file through normal
        // storage.
        kd::test::FaultyStorage faulty(2); // slot 3 is written, the record is not
        click(d.get(), "cmdDone");
    }
    // The failed write must leave the old record whole, neither cut short nor half replaced.
    EXPECT_EQ(readFile(folder() / "config" / "schcfg2.vqc"), look);
    ASSERT_EQ(rec.messages.shown.size(), 1u);
    EXPECT_EQ(rec.messages.shown[0].text,
              QStringLiteral("Unable to save the colors and stationery settings."));
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(target.colours.size(), 1u); // what it could do is on screen
}

TEST_F(ScheduleConfigTest, TheWebButtonOpensTheOnlineHelp) {
    auto d = open();
    auto* web = child<QToolButton>(d.get(), "Command2");
    EXPECT_EQ(web->toolTip(), QStringLiteral("Check for new Stationery libraries at our Web Site"));
    QTest::mouseClick(web, Qt::LeftButton);
    ASSERT_EQ(rec.launch.opened.size(), 1u);
    EXPECT_EQ(rec.launch.opened[0], OnlineHelpUrl());
}

TEST_F(ScheduleConfigTest, OpenCentresAModelessDialogThatDeletesItselfWhenClosed) {
    // The dialog owns itself, so the test keeps a QPointer, which turns null by itself once the
    // object is deleted.
    QPointer<frmScheduleConfig> d = frmScheduleConfig::Open(target, folder(), nullptr);
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->isVisible());
    EXPECT_FALSE(d->isModal());
    EXPECT_EQ(d->minimumSize(), d->maximumSize()); // fixed size
    d->close();
    // Deletion on close is queued by Qt and not done inside close(), so events have to run before
    // the pointer is checked.
    kd::test::processEvents();
    EXPECT_FALSE(d);
}

// No dialog and no ready-made stationery here: each test writes the files that it needs and calls
// ApplyScheduleLook directly.
class ApplyScheduleLookTest : public kd::test::GuiTest {};

TEST_F(ApplyScheduleLookTest, TheListTakesBoldSizeColoursStationeryAndFont) {
    ScheduleSettings slotValues;
    // The look is put together from two files: size, bold and the stationery switch come from the
    // slots, while colours, font name and picture name come from the record.
    slotValues.setSlot(ScheduleSettings::Stationery, 1);
    slotValues.setSlot(ScheduleSettings::TextSize, 14);
    slotValues.setSlot(ScheduleSettings::Bold, 1);
    writeFile(folder() / "config" / "schcfg.vqc", ScheduleSettingsBytes(slotValues));
    writePicture(folder() / "stationery" / "Paper One.png", QColor(250, 240, 200));
    writeFile(folder() / "config" / "schcfg2.vqc",
              lookRecord({0, 0, 128}, {255, 255, 224}, "Liberation Serif", "Paper One.png"));
    QListWidget list;
    ApplyScheduleLook(&list, folder());
    EXPECT_TRUE(list.font().bold());
    EXPECT_EQ(list.font().pointSize(), 14);
    EXPECT_EQ(list.font().family(), QStringLiteral("Liberation Serif"));
    EXPECT_EQ(list.palette().color(QPalette::Text), QColor(0, 0, 128));
    // The background colour can still be read while the picture covers it. LookBackground gives
    // the colour, and pixelOfBase gives the picture's own pixel.
    EXPECT_EQ(LookBackground(&list), QColor(255, 255, 224));
    ASSERT_TRUE(HasBackgroundPicture(&list));
    EXPECT_EQ(pixelOfBase(&list), QColor(250, 240, 200));
}

TEST_F(ApplyScheduleLookTest, ZeroSizeUnreadableStationeryAndNoRecordLeaveTheListAlone) {
    QListWidget list;
    // The list starts with a font unlike any in the files, so each property that is left alone can
    // be told from one that was set.
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPointSize(11);
    f.setBold(true);
    list.setFont(f);
    const QColor ownText = list.palette().color(QPalette::Text);

    ScheduleSettings slotValues;
    slotValues.setSlot(ScheduleSettings::Stationery, 1);
    writeFile(folder() / "config" / "schcfg.vqc", ScheduleSettingsBytes(slotValues));
    // Two records: not used at all.
    const std::string r = lookRecord({255, 0, 0}, {0, 0, 0}, "Arial", "Blue.png");
    // Blue.png exists and slot 3 asks for stationery, so the doubled record is the one reason why
    // colours, font and picture are not applied.
    writeFile(folder() / "config" / "schcfg2.vqc", r + r);
    writePicture(folder() / "stationery" / "Blue.png", Qt::blue);
    ApplyScheduleLook(&list, folder());
    EXPECT_FALSE(list.font().bold()); // slot 10 not 1
    // Text size was not set in the slots; such a size leaves the list's own 11 points in place,
    // whereas bold is switched off.
    EXPECT_EQ(list.font().pointSize(), 11);
    EXPECT_EQ(list.font().family(), QStringLiteral("Liberation Mono"));
    EXPECT_EQ(list.palette().color(QPalette::Text), ownText);
    EXPECT_FALSE(HasBackgroundPicture(&list));

    // A missing picture, or a name reaching outside the stationery folder.
    writePicture(folder() / "outside.png", Qt::red);
    // outside.png is a real picture, so "../outside.png" would load if the path were simply
    // followed. The name made of blanks counts as no name. In each case the colours still apply: a
    // bad picture does not spoil the rest.
    for (const char* name : {"Missing.png", "../outside.png", "  "}) {
        writeFile(folder() / "config" / "schcfg2.vqc", lookRecord({1, 2, 3}, {4, 5, 6}, "", name));
        QListWidget other;
        other.setFont(f);
        ApplyScheduleLook(&other, folder());
        EXPECT_FALSE(HasBackgroundPicture(&other)) << name;
        EXPECT_EQ(LookBackground(&other), QColor(4, 5, 6)) << name;
        EXPECT_EQ(other.font().family(), QStringLiteral("Liberation Mono")) << name; // empty name
    }
    // There is nothing to check afterwards; the call only has to return when given no list.
    ApplyScheduleLook(nullptr, folder());
}

TEST_F(ApplyScheduleLookTest, ColoursOutsideTheirRangeAreBroughtIntoIt) {
    writeFile(folder() / "config" / "schcfg2.vqc",
              lookRecord({300, -5, 128}, {-1, 999, 0}, "", ""));
    QListWidget list;
    ApplyScheduleLook(&list, folder());
    EXPECT_EQ(list.palette().color(QPalette::Text), QColor(255, 0, 128));
    EXPECT_EQ(LookBackground(&list), QColor(0, 255, 0));
}
