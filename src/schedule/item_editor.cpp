/*
 * Runs the window in which one schedule item is entered or changed, and moves that item between
 * the controls and the schedule files. Editing takes the item out of its file and holds it; its
 * values travel as an ItemForm through setForm into the controls, and form() reads them back for
 * saving. Saving writes the result in place of the held item, while cancelling, closing or loading
 * another item first puts the held one back and stops if that fails. Whenever one of these steps
 * changes the files, the alarm list is rebuilt. The spinners hold the date and time; the read-only
 * boxes beside them just show the values.
 */
#include "item_editor.h"

#include "alarm_setup.h"
#include "alarms/alarms_entry.h"
#include "platform/ansi_qt.h"
#include "platform/launch.h"
#include "platform/services.h"
#include "platform/title_bar.h"
#include "platform/window_services.h"
#include "spinner.h"
#include "store/dates.h"
#include "store/held_item.h"
#include "store/schedule_store.h"
#include "store/text.h"
#include "widgets/category_list.h"
#include "widgets/dialog_keys.h"
#include "widgets/limited_text_edit.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>

namespace kd {

namespace {

// In twips, as are the numbers given to place(). At 96 dpi 15 twips make one pixel, so the window
// is 508 by 312 pixels.
constexpr int kWidth = 7620, kHeight = 4680;
// More than a caption: as the tool tip of butTest_ it means that no sound file is chosen.
// doPrepareNewItem writes the same word into the form, so the two spellings must stay equal.
const QString kNone = QStringLiteral("NONE");

// Takes twips relative to the parent of w, so controls inside the alarm group count from the
// corner of the group, not of the window.
void place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(TwipsToPixels(x, w), TwipsToPixels(y, w), TwipsToPixels(width, w),
                   TwipsToPixels(height, w));
}

// Pads with a zero to two places: 7 gives "07", 12 stays "12". A longer number is not cut.
QString twoDigits(int v) {
    return QStringLiteral("%1").arg(v, 2, 10, QChar('0'));
}

// The buddy gets the focus when the letter marked with "&" in the text is pressed together with
// Alt.
QLabel* caption(QWidget* parent, const QString& text, QWidget* buddy, int x, int y, int w) {
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    place(l, x, y, w, 315);
    return l;
}

} // namespace

// Builds the controls first, since the rest of the constructor writes into them. The signals are
// connected by then, so filling the lists already runs the handlers, which touch the date fields.
// The form set at the end starts from the ItemForm defaults with today's date.
frmAddToDoItem::frmAddToDoItem(Navigator& shell, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell) {
    setObjectName(QStringLiteral("frmAddToDoItem"));
    AskForNoTitleBarButtons(this);
    setWindowTitle(QStringLiteral("Kestrelday -- SCHEDULE ITEM"));
    setAccessibleName(windowTitle());
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);
    build();
    setFixedSize(TwipsToPixels(kWidth, this), TwipsToPixels(kHeight, this));

    // A freshly opened editor: "Once", the category list filled.
    for (const std::string& c : RecurrenceChoices())
        cmbRecur_->addItem(toQString(c));
    cmbRecur_->setCurrentIndex(0);
    fillCategories();
    ItemForm fresh;
    const Date today = clock().today();
    fresh.month = today.month;
    fresh.day = today.day;
    // The year spinner runs from kYearFirst to kYearLast; a system clock outside that range must
    // not hand it a year it cannot hold.
    fresh.year = std::clamp(today.year, kYearFirst, kYearLast);
    fresh.category = "To-Do Item";
    setForm(fresh);
}

// Built in the order the Tab key goes through the controls.
void frmAddToDoItem::build() {
    buildTitle();
    buildWhen();
    buildWhat();
    buildAlarm();
    buildButtons();

    // Carried through unseen: it lies below the window's lower edge.
    chkComplete_ = new QCheckBox(QStringLiteral("Mark item as \"Complete\""), this);
    chkComplete_->setObjectName(QStringLiteral("chkComplete"));
    chkComplete_->setAccessibleName(QStringLiteral("Mark item as Complete"));
    // The box cannot be seen, so Tab must not stop on it. setForm fills it and form() reads it,
    // which is how the mark survives an edit. It lies at 4680 + 600 = 5280 twips, below the
    // window's height of 4680.
    chkComplete_->setFocusPolicy(Qt::NoFocus);
    place(chkComplete_, 120, kHeight + 600, 3000, 300);
}

// The item's first line, above everything.
void frmAddToDoItem::buildTitle() {
    lblTitle_ = new QLabel(this);
    lblTitle_->setObjectName(QStringLiteral("lblTitle"));
    // Unnamed, so a screen reader says its text (the item's first line).
    lblTitle_->setAccessibleDescription(QStringLiteral("Title"));
    QFont tf(QStringLiteral("Arial"));
    tf.setPointSizeF(12);
    tf.setBold(true);
    lblTitle_->setFont(tf);
    lblTitle_->setStyleSheet(QStringLiteral("color: rgb(0, 0, 128);"));
    // Without this a description that starts like HTML would be recognised as rich text and shown
    // formatted instead of as typed.
    lblTitle_->setTextFormat(Qt::PlainText);
    place(lblTitle_, 120, 90, kWidth - 240, 420);
}

// Occurs, the date and the time.
void frmAddToDoItem::buildWhen() {
    // The event filter passes key presses in the box to its spinner, as the box itself accepts no
    // typing.
    auto makeBox = [this](const char* name, const QString& accessible) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        e->setAccessibleName(accessible);
        e->setReadOnly(true); // changed only through its spinner
        e->setAlignment(Qt::AlignCenter);
        e->installEventFilter(this);
        return e;
    };
    auto makeSpinner = [this](const char* name, int lo, int hi, const QString& what) {
        auto* s = new Spinner(lo, hi, QStringLiteral("Change ") + what.toLower(), this);
        s->setObjectName(QLatin1String(name));
        return s;
    };

    // Occurs.
    cmbRecur_ = new QComboBox(this);
    cmbRecur_->setObjectName(QStringLiteral("cmbRecur"));
    cmbRecur_->setAccessibleName(QStringLiteral("Occurs"));
    cmbRecur_->installEventFilter(this);
    caption(this, QStringLiteral("&Occurs:"), cmbRecur_, 120, 660, 1000);
    place(cmbRecur_, 1140, 630, 2520, 330);

    // The date and time rows: each field a read-only box changed by the
    // spinner at its right.
    struct Field {
        // References to the member pointers, so that the loop below can store the new widgets into
        // the members through a const Field: the const covers the reference, not the pointer it
        // refers to.
        QLineEdit*& box;
        Spinner*& spinner;
        const char* boxName;
        const char* spinnerName;
        const char* what;
        int lo, hi, width;
    };
    const struct {
        QString caption;
        int y;
        Field fields[3];
    } rows[] = {
        {QStringLiteral("&Date:"),
         1110,
         {{txtMonth_, scrMonth_, "txtMonth", "scrMonth", "Month", 1, 12, 420},
          {txtDay_, scrDay_, "txtDay", "scrDay", "Day", 1, 31, 420},
          {txtYear_, scrYear_, "txtYear", "scrYear", "Year", kYearFirst, kYearLast, 720}}},
        {QStringLiteral("&Time:"),
         1590,
         {{txtHour_, scrHour_, "txtHour", "scrHour", "Hour", 1, 12, 420},
          {txtMinute_, scrMinute_, "txtMinute", "scrMinute", "Minute", 0, 59, 420},
          {txtAmPm_, scrAmPm_, "txtAmPm", "scrAmPm", "AM or PM", 0, 1, 720}}},
    };
    for (const auto& row : rows) {
        // Worked through for the date: the month box starts at 1140, its spinner at 1140 + 420 =
        // 1560 and ends at 1800, and the next box starts at 1920. The day's spinner ends at 2580.
        // The separators further down are placed by hand at 1800 and 2580, so a changed width here
        // means moving them too.
        int x = 1140;
        for (const Field& f : row.fields) {
            f.box = makeBox(f.boxName, QLatin1String(f.what));
            f.spinner = makeSpinner(f.spinnerName, f.lo, f.hi, QLatin1String(f.what));
            place(f.box, x, row.y, f.width, 330);
            place(f.spinner, x + f.width, row.y, 240, 330);
            x += f.width + 240 + 120; // the gap holds the separator
        }
        // The first box of the row is the buddy, so Alt+D goes to the month and Alt+T to the hour.
        caption(this, row.caption, row.fields[0].box, 120, row.y + 30, 1000);
    }
    weekday_ = new QLabel(this);
    weekday_->setObjectName(QStringLiteral("Label7(3)"));
    weekday_->setAccessibleName(QStringLiteral("Weekday"));
    place(weekday_, 3780, 1140, 1500, 315);
    lblAlarmTime_ = new QLabel(this);
    lblAlarmTime_->setObjectName(QStringLiteral("lblAlarmTime"));
    lblAlarmTime_->setAccessibleName(QStringLiteral("Time of the item"));
    place(lblAlarmTime_, 3780, 1620, 1500, 315);
    const struct {
        const char* text;
        int x, y;
    } separators[] = {{"-", 1800, 1140}, {"-", 2580, 1140}, {":", 1800, 1620}};
    for (const auto& sep : separators) {
        auto* l = new QLabel(QLatin1String(sep.text), this);
        l->setAlignment(Qt::AlignCenter);
        place(l, sep.x, sep.y, 120, 315);
    }

    // The date spinners share a handler that may correct the day as well. The time spinners need
    // no such check and just redraw; the minute spinner alone passes true, as AlarmTimeText is
    // told when the minute was what changed.
    connect(scrMonth_, &Spinner::valueChanged, this, &frmAddToDoItem::dateChanged);
    connect(scrDay_, &Spinner::valueChanged, this, &frmAddToDoItem::dateChanged);
    connect(scrYear_, &Spinner::valueChanged, this, &frmAddToDoItem::dateChanged);
    connect(scrHour_, &Spinner::valueChanged, this, [this] {
        showNumbers();
        updateAlarmTime();
    });
    connect(scrAmPm_, &Spinner::valueChanged, this, [this] {
        showNumbers();
        updateAlarmTime();
    });
    connect(scrMinute_, &Spinner::valueChanged, this, [this] {
        showNumbers();
        updateAlarmTime(true);
    });
    connect(cmbRecur_, &QComboBox::currentIndexChanged, this, &frmAddToDoItem::recurrenceChosen);
}

// Category and description.
void frmAddToDoItem::buildWhat() {
    // Category.
    Combo1_ = new QComboBox(this);
    Combo1_->setObjectName(QStringLiteral("Combo1"));
    Combo1_->setAccessibleName(QStringLiteral("Category"));
    Combo1_->installEventFilter(this);
    caption(this, QStringLiteral("C&ategory:"), Combo1_, 120, 2100, 1000);
    place(Combo1_, 1140, 2070, 2520, 330);

    // Description.
    txtDescription_ = new LimitedTextEdit(static_cast<int>(kDescriptionLimit), this);
    txtDescription_->setObjectName(QStringLiteral("txtDescription"));
    txtDescription_->setAccessibleName(QStringLiteral("Description"));
    caption(this, QStringLiteral("Descr&iption:"), txtDescription_, 120, 2520, 1400);
    place(txtDescription_, 120, 2820, 5460, 1740);

    // Keeps the title in step with typing. The text goes through the ANSI conversion, as it does
    // in form(), so the title shows characters the way they will be carried, not the way they were
    // typed.
    connect(txtDescription_, &QPlainTextEdit::textChanged, this, [this] {
        lblTitle_->setText(toQString(FirstLine(toAnsi(txtDescription_->toPlainText()))));
    });
}

// The tool tip of butTest_ is the one place where the chosen sound file is kept: soundFile() reads
// it, and setForm, setAlarmSetup and alarmSwitched write it. Changing the tip for display alone
// would change the item.
void frmAddToDoItem::buildAlarm() {
    // Alarm.
    auto* alarm = new QGroupBox(QStringLiteral("Alarm"), this);
    alarm->setObjectName(QStringLiteral("fraAlarm"));
    place(alarm, 5760, 540, 1740, 1620);
    chkAlarmOn_ = new QCheckBox(QStringLiteral("On/Off"), alarm);
    chkAlarmOn_->setObjectName(QStringLiteral("chkAlarmOn"));
    chkAlarmOn_->setToolTip(QStringLiteral("Turn Alarm ON/OFF"));
    chkAlarmOn_->setAccessibleName(QStringLiteral("Alarm On/Off"));
    place(chkAlarmOn_, 180, 300, 1380, 300);
    butAlarmSetUp_ = new QPushButton(QStringLiteral("Setup"), alarm);
    butAlarmSetUp_->setObjectName(QStringLiteral("butAlarmSetUp"));
    butAlarmSetUp_->setToolTip(QStringLiteral("Set up Alarm Properties for this Item"));
    butAlarmSetUp_->setAccessibleName(QStringLiteral("Setup"));
    place(butAlarmSetUp_, 180, 690, 1380, 360);
    butTest_ = new QPushButton(QStringLiteral("Test"), alarm);
    butTest_->setObjectName(QStringLiteral("butTest"));
    butTest_->setAccessibleName(QStringLiteral("Test"));
    butTest_->setToolTip(kNone);
    place(butTest_, 180, 1110, 1380, 360);

    connect(chkAlarmOn_, &QCheckBox::toggled, this, &frmAddToDoItem::alarmSwitched);
    connect(butTest_, &QPushButton::clicked, this, &frmAddToDoItem::testSound);
    connect(butAlarmSetUp_, &QPushButton::clicked, this, &frmAddToDoItem::openSetup);
}

void frmAddToDoItem::buildButtons() {
    // Buttons.
    struct Btn {
        const char* name;
        QString text;
        QString tip;
        int y;
    };
    // The order fixes the indexes used with made[] below: 0 applies and continues, 1 applies and
    // closes, 2 cancels, 3 opens help. Tops are 450 twips apart and a button is 390 high, so 60
    // remain between two; the last ends at 4560, inside the window.
    const Btn buttons[] = {
        {"Command3", QStringLiteral("Apply/Continue"),
         QStringLiteral(
             "Applies this item and keeps this window open for entry of additional items"),
         2820},
        {"Command2", QStringLiteral("Apply/Done"),
         QStringLiteral("Applies this Item and exits this window"), 3270},
        {"Command1", QStringLiteral("&Cancel"), QString(), 3720},
        {"Command4", QStringLiteral("&Help"), QString(), 4170},
    };
    QPushButton* made[4] = {};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(buttons[i].text, this);
        b->setObjectName(QLatin1String(buttons[i].name));
        b->setToolTip(buttons[i].tip);
        // Drops the mnemonic sign, so a screen reader gets "Cancel" and not "&Cancel".
        b->setAccessibleName(QString(buttons[i].text).remove(QChar('&')));
        b->setAutoDefault(false);
        place(b, 5760, buttons[i].y, 1740, 390);
        made[i] = b;
    }

    // Escape as "&Cancel"; Enter on the focused button (no default: Enter in a
    // field applies nothing by surprise).
    BindDialogKeys(this, nullptr, made[2]);

    // The result is not needed: SaveItem reports a failure itself, and the window stays open
    // either way.
    connect(made[0], &QPushButton::clicked, this, [this] { SaveItem(); });
    connect(made[1], &QPushButton::clicked, this, &frmAddToDoItem::doApplyDone);
    connect(made[2], &QPushButton::clicked, this, &frmAddToDoItem::doCancel);
    connect(made[3], &QPushButton::clicked, this, [this] { OpenLocalHelp(this); });
}

// ---- shown values -----------------------------------------------------------

void frmAddToDoItem::showNumbers() {
    txtMonth_->setText(twoDigits(scrMonth_->value()));
    txtDay_->setText(twoDigits(scrDay_->value()));
    txtYear_->setText(QString::number(scrYear_->value()));
    txtHour_->setText(QString::number(scrHour_->value()));
    txtMinute_->setText(twoDigits(scrMinute_->value()));
    txtAmPm_->setText(scrAmPm_->value() ? QStringLiteral("PM") : QStringLiteral("AM"));
}

void frmAddToDoItem::updateAlarmTime(bool minuteChanged) {
    lblAlarmTime_->setText(toQString(
        AlarmTimeText(scrHour_->value(), scrMinute_->value(), scrAmPm_->value(), minuteChanged)));
}

// FoldDay gives a day that fits the month and year, which matters when, say, the month moves to
// April while the day stands at 31. The corrected day is set quietly, so the spinner does not call
// back into this method. Boxes and weekday come after that and so show the corrected date.
void frmAddToDoItem::ShowWeekday() {
    const int month = scrMonth_->value(), year = scrYear_->value();
    const int day = FoldDay(month, scrDay_->value(), year);
    if (day != scrDay_->value()) scrDay_->setValueQuietly(day);
    showNumbers();
    weekday_->setText(toQString(WeekdayName(weekdayNumber({year, month, day}))));
}

void frmAddToDoItem::dateChanged() {
    ShowWeekday();
}

// Index 0 is "Once"; -1, no choice, counts as the same here and in form(). For the other choices
// the date fields are greyed out but keep their values, and form() still returns them.
void frmAddToDoItem::recurrenceChosen() {
    const bool once = cmbRecur_->currentIndex() <= 0;
    for (QWidget* w : std::initializer_list<QWidget*>{txtMonth_, txtDay_, txtYear_, scrMonth_,
                                                      scrDay_, scrYear_})
        w->setEnabled(once);
}

// Refilling loses the selection, so the shown name is remembered and looked up again afterwards.
// If there was none, the entry that is current after sorting is taken. A remembered name that is
// no longer in the list leaves nothing selected.
void frmAddToDoItem::fillCategories() {
    const QString keep = Combo1_->currentText();
    FillCategoryList(Combo1_);
    Combo1_->model()->sort(0);
    selectCategory(keep.isEmpty() ? Combo1_->currentText() : keep);
}

void frmAddToDoItem::selectCategory(const QString& name) {
    // Only a name of the list can be chosen; anything else leaves no choice,
    // and saving then asks for one.
    Combo1_->setCurrentIndex(Combo1_->findText(name));
}

// Runs when a form is set, when the editor is shown and on each activation of the window, so it
// must stay harmless to repeat. It works out the shown texts again from the spinners and the
// description. Fewer than two categories counts as a list not yet filled.
void frmAddToDoItem::refreshShownValues() {
    showNumbers();
    if (Combo1_->count() < 2) fillCategories();
    lblTitle_->setText(toQString(FirstLine(toAnsi(txtDescription_->toPlainText()))));
    updateAlarmTime();
    ShowWeekday();
}

// ---- the form as values -----------------------------------------------------

ItemForm frmAddToDoItem::form() const {
    ItemForm f;
    f.month = scrMonth_->value();
    f.day = scrDay_->value();
    f.year = scrYear_->value();
    f.hour = scrHour_->value();
    f.minute = scrMinute_->value();
    f.pm = scrAmPm_->value();
    f.recurrence = std::max(0, cmbRecur_->currentIndex());
    f.category = toAnsi(Combo1_->currentText());
    f.description = toAnsi(LimitedTextEdit::toStored(txtDescription_->toPlainText()));
    f.soundFile = toAnsi(soundFile());
    f.alarmOn = chkAlarmOn_->isChecked();
    f.playSound = playSound_;
    f.popup = popup_;
    f.complete = chkComplete_->isChecked();
    return f;
}

void frmAddToDoItem::setForm(const ItemForm& f) {
    // Month, day and year together, so no passing combination is folded.
    scrMonth_->setValueQuietly(f.month);
    scrDay_->setValueQuietly(f.day);
    scrYear_->setValueQuietly(f.year);
    scrHour_->setValueQuietly(f.hour);
    scrMinute_->setValueQuietly(f.minute);
    scrAmPm_->setValueQuietly(f.pm);
    // The one fold happens here, on the finished date.
    ShowWeekday();
    cmbRecur_->setCurrentIndex(f.recurrence);
    // Setting an index that is already current emits no signal, so the date fields are switched by
    // a direct call that works in both cases.
    recurrenceChosen();
    if (Combo1_->count() < 2) fillCategories();
    selectCategory(toQString(f.category));
    txtDescription_->setPlainText(LimitedTextEdit::fromStored(toQString(f.description)));
    {
        // Keeps alarmSwitched out while the form is loaded. What it would do follows by hand:
        // Setup is enabled to match, and the file comes from the form if the alarm is on and is
        // NONE otherwise.
        const QSignalBlocker block(chkAlarmOn_);
        chkAlarmOn_->setChecked(f.alarmOn);
    }
    butAlarmSetUp_->setEnabled(f.alarmOn);
    butTest_->setToolTip(f.alarmOn ? toQString(f.soundFile) : kNone);
    playSound_ = f.playSound;
    popup_ = f.popup;
    chkComplete_->setChecked(f.complete);
    refreshShownValues();
}

QString frmAddToDoItem::alarmTimeText() const {
    return lblAlarmTime_->text();
}
// Joins the boxes as shown, month first: 7 March 2024 gives "03-07-2024".
QString frmAddToDoItem::dateText() const {
    return txtMonth_->text() + QChar('-') + txtDay_->text() + QChar('-') + txtYear_->text();
}
QString frmAddToDoItem::descriptionText() const {
    return txtDescription_->toPlainText();
}
QString frmAddToDoItem::soundFile() const {
    return butTest_->toolTip();
}

// The way back from the setup dialog, taking the same three values that openSetup hands out. The
// file is kept as given; an empty name is not turned into NONE, which is why testSound checks for
// both.
void frmAddToDoItem::setAlarmSetup(const QString& file, bool play, bool pop) {
    butTest_->setToolTip(file);
    playSound_ = play;
    popup_ = pop;
}

// ---- alarm controls ---------------------------------------------------------

void frmAddToDoItem::alarmSwitched() {
    const bool on = chkAlarmOn_->isChecked();
    butAlarmSetUp_->setEnabled(on);
    if (!on) butTest_->setToolTip(kNone); // forgets the chosen file
}

void frmAddToDoItem::testSound() {
    const QString file = soundFile();
    if (file != kNone && !file.isEmpty()) services().sound->play(file);
}

void frmAddToDoItem::openSetup() {
    auto* dlg = shell_.windows().instanceAs<frmAlarm>(win::AlarmSetup);
    if (!dlg) return;
    // The dialog gets an empty name in place of the NONE marker. It is prepared before it is
    // shown, so it does not appear with the values of an earlier item.
    dlg->prepare(soundFile() != kNone ? soundFile() : QString(), playSound_, popup_);
    shell_.windows().show(win::AlarmSetup);
    dlg->refreshFromEditor();
}

// ---- ways in ----------------------------------------------------------------

bool frmAddToDoItem::putBackHeld(QWidget* parent) {
    AppState& st = shell_.state();
    bool back = false;
    if (Status s = PutBackHeldItem(st.ProgramFolder, &back); !s) {
        services().messages->ok(parent ? parent : this,
                                QStringLiteral("The item being edited could not be put back into "
                                               "its file (%1). It is kept and will be put back "
                                               "when Kestrelday starts again.")
                                    .arg(toQString(s.error())));
        return false;
    }
    if (back) BuildAlarmList(st);
    return true;
}

// The dialog belongs to the item it was opened for.
void frmAddToDoItem::hideSetup() {
    if (QWidget* dlg = shell_.windows().existing(win::AlarmSetup)) dlg->hide();
}

void frmAddToDoItem::showEditor(QWidget* caller) {
    // Remembers the window to return to. A call from within the editor itself leaves the earlier
    // one in place; a null caller clears it.
    if (!caller || caller->window() != this) caller_ = caller ? caller->window() : nullptr;
    // show() alone would leave a minimised window minimised.
    if (isMinimized()) showNormal();
    show();
    raise();
    activateWindow();
    refreshShownValues();
}

// For callers that have already saved the item or put it back. closing_ tells closeEvent to accept
// without another attempt, and it is cleared at once so that a later close by the system takes the
// full path.
void frmAddToDoItem::closeEditor() {
    hideSetup();
    closing_ = true;
    close();
    closing_ = false;
    // Back to the window the item came from (the day view then lists what was
    // saved); the window system would otherwise pick any window, or none.
    if (QWidget* back = caller_.data(); back && back->isVisible() && !back->isMinimized())
        back->activateWindow();
    caller_.clear();
}

// n counts from 1: with three items in the file, 1 to 3 are accepted. On success the item is out
// of its file and lives in the editor until it is saved or put back, and EditRecordNumber holds n.
bool frmAddToDoItem::doEditItem(int n, const std::filesystem::path& file, QWidget* caller) {
    AppState& st = shell_.state();
    QWidget* parent = caller ? caller : this;
    // n is checked before a held item goes back: that only appends, so it
    // cannot make n valid, and a refused call then changes nothing.
    if (st.SelectedDate.empty() || n < 1 || n > CountItems(file)) {
        services().messages->ok(parent, QStringLiteral("Unable to Access."));
        return false;
    }
    // The editor holds one item at a time: the one it holds goes home first.
    if (!putBackHeld(parent)) {
        showEditor(caller);
        return false;
    }
    ScheduleItem item;
    if (Status s = TakeOutItem(st.ProgramFolder, n, file, &item); !s) {
        services().messages->ok(parent,
                                QStringLiteral("Unable to Access.\r\n\r\n") + toQString(s.error()));
        return false;
    }
    // The item is in no schedule file now; the alarm list must not see it.
    BuildAlarmList(st);
    // A setup dialog still open belongs to the previous item and would hand its choices to the new
    // one.
    hideSetup();
    setForm(FormOfItem(item, st.SelectedDate, form()));
    st.EditRecordNumber = n;
    showEditor(caller);
    return true;
}

// Returns false and leaves the form alone if the editor is open and show is false, or if a held
// item cannot go back. hour24 is expected to be 0 to 23.
bool frmAddToDoItem::doPrepareNewItem(const std::string& dateKey, int hour24, bool show,
                                      QWidget* caller) {
    // Preparing without showing must not wipe what the open editor holds.
    if (!show && isVisible()) return false;
    if (!putBackHeld(caller)) {
        showEditor(caller);
        return false;
    }
    AppState& st = shell_.state();
    if (st.SelectedDate.empty()) st.SelectedDate = DateKey(clock().today());
    // Starts from the current form so that the recurrence is kept; the other fields are
    // overwritten one by one below.
    ItemForm f = form();
    // An empty key means the selected date, which is set to today just above if there was none. A
    // key that cannot be parsed falls back to today too.
    const auto d = ParseDateKey(dateKey.empty() ? st.SelectedDate : dateKey);
    const Date date = d ? *d : clock().today();
    f.month = date.month;
    f.day = date.day;
    f.year = std::clamp(date.year, kYearFirst, kYearLast);
    // Turns the 24-hour value into the 12-hour spinners: 0 gives 12 AM, 9 gives 9 AM, 12 gives 12
    // PM and 15 gives 3 PM. The test for 0 is needed because the hour spinner starts at 1.
    f.hour = hour24 % 12 == 0 ? 12 : hour24 % 12;
    f.minute = 0;
    f.pm = hour24 >= 12 ? 1 : 0;
    f.description.clear();
    f.alarmOn = false;
    f.soundFile = "NONE";
    // Both are on although the alarm is off, so switching the alarm on has an effect without a
    // visit to Setup.
    f.playSound = f.popup = true;
    f.category = "To-Do Item";
    f.complete = false;
    hideSetup();
    setForm(f); // the recurrence choice stays as shown
    st.EditRecordNumber = 0;
    // A new item starts with its description, not with the "Occurs" list,
    // which ignores typed text.
    txtDescription_->setFocus();
    if (show) showEditor(caller);
    return true;
}

// ---- saving and leaving -----------------------------------------------------

bool frmAddToDoItem::SaveItem() {
    if (Combo1_->currentText().isEmpty()) {
        services().messages->ok(this, QStringLiteral("Please specify a category."));
        return false;
    }
    if (txtDescription_->toPlainText().isEmpty()) {
        services().messages->ok(this, QStringLiteral("Please enter a description."));
        return false;
    }
    AppState& st = shell_.state();
    const ScheduleItem item = BuildItem(form());
    // The leading date tag of the encoded item decides the file. An edited item whose tag has
    // changed therefore goes to another file than the one it was taken from.
    const std::filesystem::path target =
        KeyFilePath(st.ProgramFolder, item.encode().substr(0, ScheduleItem::kDateTagWidth));
    if (Status s = SaveInPlaceOfHeldItem(st.ProgramFolder, target, item); !s) {
        services().messages->ok(
            this, QStringLiteral("The item could not be saved (%1).").arg(toQString(s.error())));
        return false;
    }
    BuildAlarmList(st);
    return true;
}

void frmAddToDoItem::doApplyDone() {
    if (SaveItem()) closeEditor();
}

// If the held item cannot go back, the window stays open with its contents, so the entry can still
// be saved or cancelled again.
void frmAddToDoItem::doCancel() {
    if (!putBackHeld(this)) return;
    closeEditor();
}

bool frmAddToDoItem::event(QEvent* e) {
    // Brings the shown values up to date when the user returns from another window. The event
    // still goes on to QWidget.
    if (e->type() == QEvent::WindowActivate) refreshShownValues();
    return QWidget::event(e);
}

// Two ways lead here. From closeEditor the item is already dealt with, so the close is accepted at
// once; any other close must first put the held item back, and is refused if that fails.
void frmAddToDoItem::closeEvent(QCloseEvent* e) {
    if (closing_) {
        e->accept();
        return;
    }
    // The editor has no close box; a close asked for by the system is a
    // cancel, so a held item is never left behind.
    if (!putBackHeld(this)) {
        e->ignore();
        return;
    }
    hideSetup();
    e->accept();
}

bool frmAddToDoItem::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() != QEvent::KeyPress) return QWidget::eventFilter(watched, e);
    auto* k = static_cast<QKeyEvent*>(e);
    // Returning true swallows the key. "a" is printable and is dropped; an arrow key has no text
    // and Enter carries a control character, so both still reach the list.
    if (watched == cmbRecur_ || watched == Combo1_) {
        // Only a choice from the list counts: typed characters are dropped
        // (the space bar still opens the list).
        return !k->text().isEmpty() && k->text().at(0).isPrint() && k->key() != Qt::Key_Space;
    }
    // Ties each read-only box to its spinner. The result of handleKey decides the rest: true ends
    // the key press here, false lets the box have it, so Tab can still move on if the spinner does
    // not take it.
    const std::pair<QObject*, Spinner*> pairs[] = {{txtMonth_, scrMonth_},   {txtDay_, scrDay_},
                                                   {txtYear_, scrYear_},     {txtHour_, scrHour_},
                                                   {txtMinute_, scrMinute_}, {txtAmPm_, scrAmPm_}};
    for (const auto& [box, spin] : pairs)
        if (watched == box) return spin->handleKey(k->key());
    return QWidget::eventFilter(watched, e);
}

// ---- registry ---------------------------------------------------------------

frmAddToDoItem* ItemEditorWindow(Navigator& shell) {
    return shell.windows().instanceAs<frmAddToDoItem>(win::ItemEditor);
}

} // namespace kd
