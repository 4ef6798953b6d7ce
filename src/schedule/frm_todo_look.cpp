// The "Schedule & Tasks" window's frame: the re-layout in twips, the text
// controls, the look and the preferences it keeps in \config.
#include "day_list_model.h"
#include "frm_schedule_config.h"
#include "frm_todo.h"
#include "platform/ansi_qt.h"
#include "platform/window_services.h"
#include "print_day.h"
#include "schedule_pictures.h"
#include "store/dates.h"
#include "widgets/cool_bar.h"
#include "widgets/limited_text_edit.h"
#include "widgets/navigator.h"
#include "widgets/pictures.h"
#include "widgets/status_panel.h"

#include <QComboBox>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QResizeEvent>
#include <QScreen>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>

namespace kd {

namespace {

// The header band's designed place; the list starts 45 below it.
constexpr int kHeaderTop = 900;
constexpr int kHeaderHeight = 435;
constexpr int kListTop = 1380;
constexpr int kGap = 15;       // between the cool bar and the header band
constexpr int kBottomGap = 60; // between a list shown alone and the status bar
// The designed window, used while slots 1 and 2 hold 0.
constexpr int kDesignWidth = 10065;
constexpr int kDesignHeight = 7005;
// The least stored size taken as it is; below it the window could not be
// seen or grabbed.
constexpr int kLeastWidth = 4000;
constexpr int kLeastHeight = 3000;

// Slot 1 or 2 as a size: 0 keeps the designed one, and so does a negative
// value, which no window has.
int storedSize(int stored, int design, int least) {
    return stored <= 0 ? design : std::max(stored, least);
}

constexpr int kWidthPercents[] = {20, 25, 33, 50};

bool lessNoCase(const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
}

} // namespace

// ---------------------------------------------------------------- layout

ScheduleLayoutInput frmToDo::layoutInput() const {
    ScheduleLayoutInput in;
    // W is the window's own width. The height formulas were made for an outer
    // height that also holds a title bar and border, which the window system
    // draws outside this window: H is therefore taken from the area the parts
    // really have, between the menu bar and the status bar, so that a list
    // shown alone ends kBottomGap above the status bar and the others where
    // the formulas put them relative to it. The stored size is the window's
    // own size.
    in.windowWidth = PixelsToTwips(width(), this);
    in.widthDivisor = settings_.widthDivisor();
    in.toDoShown = tb1_.at(5)->isChecked();
    in.notesShown = tb1_.at(6)->isChecked();
    in.alignLeft = settings_.alignLeft();
    // A cool bar taller than designed (large fonts) pushes the rest down
    // rather than covering it.
    const int headerTop =
        std::max(kHeaderTop, PixelsToTwips(coolBar_->sizeHint().height(), this) + kGap);
    in.listTop = in.panelTop = std::max(kListTop, headerTop + kHeaderHeight + 45);
    // The list alone is H - 2330 high from its top.
    in.windowHeight = PixelsToTwips(client_->height(), this) - kBottomGap + 2330 - in.listTop;
    in.noteLeft = 105;
    in.noteHeadingHeight = 330;
    in.panelHeadingLeft = -50;
    in.panelHeadingHeight = 330;
    in.entryTop = 360;
    in.doneMarkWidth = 330;
    return in;
}

void frmToDo::relayout() {
    if (!client_ || isMinimized()) return;
    const ScheduleLayoutInput in = layoutInput();
    const ScheduleLayout l = ComputeScheduleLayout(in);
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    // A size the window system cannot take (the window made very small) is
    // skipped; that part keeps its last place.
    const auto place = [&](QWidget* w, const TwipsRect& r) {
        if (r.usable()) w->setGeometry(px(r.left), px(r.top), px(r.width), px(r.height));
    };

    // Nothing is drawn half-moved; hiding the parts instead would take the
    // focus away from a box being typed in.
    client_->setUpdatesEnabled(false);
    const int barHeight = coolBar_->sizeHint().height();
    if (l.coolBarWidth >= 0) coolBar_->setGeometry(0, 0, px(l.coolBarWidth), barHeight);
    const int headerTop = in.listTop - 45 - kHeaderHeight;
    place(header_, {105, headerTop, l.headerWidth, kHeaderHeight});

    place(list_, l.list);
    if (l.listColumnWidth >= 0) list_->header()->resizeSection(0, px(l.listColumnWidth));
    if (l.panelVisible) {
        place(toDoFrame_, l.panel);
        place(toDoHeading_, l.panelHeading);
        for (std::size_t i = 0; i < 6; ++i) {
            place(toDo_[i], l.entries[i]);
            place(done_[i], l.doneMarks[i]);
        }
    }
    if (l.notesVisible) {
        place(noteHeading_, l.noteHeading);
        if (l.noteHeadingPictureWidth >= 0)
            noteHeadingText_->setGeometry(0, 0, px(l.noteHeadingPictureWidth),
                                          px(l.noteHeading.height));
        place(note_, l.noteBox);
    }
    toDoFrame_->setVisible(l.panelVisible);
    noteHeading_->setVisible(l.notesVisible);
    note_->setVisible(l.notesVisible);
    client_->setUpdatesEnabled(true);
}

void frmToDo::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    relayout();
}

void frmToDo::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    // Back from the task bar: the size may have changed while minimized.
    if (e->type() == QEvent::WindowStateChange) relayout();
}

// ------------------------------------------------------------ text controls

void frmToDo::applyTextFont() {
    QFont f(fontName_);
    f.setPointSize(settings_.textSize());
    f.setBold(tb5_.at(3)->isChecked());
    list_->setFont(f);
    note_->setFont(f);
    for (auto* b : toDo_)
        b->setFont(f);
}

void frmToDo::ChangeTextSize(TextSizeButton button) {
    settings_.setSlot(ScheduleSettings::TextSize,
                      static_cast<std::int16_t>(
                          NextTextSize(settings_.slot(ScheduleSettings::TextSize), button)));
    applyTextFont();
}

void frmToDo::ChangeAlignment() {
    // The check marks mirror slot 13, which was set before this choice.
    const bool left = FlipAlignment(settings_, settings_.alignLeft());
    mnuAlignLeft_->setChecked(left);
    mnuAlignRight_->setChecked(!left);
    relayout();
}

void frmToDo::ChangePanelWidth(int percent) {
    for (std::size_t i = 0; i < widthEntries_.size(); ++i)
        widthEntries_[i]->setChecked(kWidthPercents[i] == percent);
    settings_.setSlot(ScheduleSettings::WidthDivisor,
                      static_cast<std::int16_t>(DivisorOfWidthEntry(percent)));
    relayout();
}

void frmToDo::fillFontList() {
    QStringList families = QFontDatabase::families();
    std::sort(families.begin(), families.end(), lessNoCase);
    families.removeDuplicates();
    const QSignalBlocker block(fonts_);
    fonts_->clear();
    fonts_->addItems(families);
}

void frmToDo::showFontName(const QString& name) {
    int i = fonts_->findText(name);
    if (i < 0) {
        // A stored name the screen lacks (its substitute draws it) stays
        // the window's font, so a save keeps it.
        i = 0;
        while (i < fonts_->count() && lessNoCase(fonts_->itemText(i), name))
            ++i;
        fonts_->insertItem(i, name);
    }
    const QSignalBlocker block(fonts_);
    fonts_->setCurrentIndex(i);
}

// ---------------------------------------------------------------- the look

NoteLook frmToDo::currentNoteLook() const {
    NoteLook l;
    l.background = LookBackground(note_);
    l.text = LookText(note_);
    l.bold = note_->font().bold();
    l.pointSize = note_->font().pointSizeF();
    l.fontName = note_->font().family();
    return l;
}

void frmToDo::setDayListPicture(const QPixmap& picture) {
    SetBackgroundPicture(list_, picture);
}

void frmToDo::setScheduleColours(const QColor& background, const QColor& text) {
    for (auto* b : toDo_)
        SetLookColours(b, background, text);
    SetLookColours(note_, background, text);
    SetLookColours(list_, background, text);
    look_.background = ToRgb(background);
    look_.text = ToRgb(text);
}

frmScheduleConfig* frmToDo::configDialog() const {
    return config_.data();
}

void frmToDo::OpenScheduleConfig() {
    if (config_) {
        config_->raise();
        config_->activateWindow();
        return;
    }
    config_ = frmScheduleConfig::Open(*this, shell_.state().ProgramFolder, this);
}

// ------------------------------------------------------------ preferences

void frmToDo::loadPreferences() {
    const fs::path& folder = shell_.state().ProgramFolder;
    SetMenuPictures();
    fillFontList();
    settings_ = ReadScheduleSettings(folder);
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };

    // Top and left always; a place on no screen (one since removed) falls
    // back to the corner of the main one.
    QPoint at(px(settings_.slot(ScheduleSettings::Left)),
              px(settings_.slot(ScheduleSettings::Top)));
    if (!QGuiApplication::screenAt(at + QPoint(40, 10)))
        if (QScreen* s = QGuiApplication::primaryScreen()) at = s->availableGeometry().topLeft();
    move(at);

    tb5_.at(3)->setChecked(settings_.bold());
    {
        const QSignalBlocker b5(tb1_.at(5)), b6(tb1_.at(6));
        tb1_.at(5)->setChecked(settings_.toDoShown());
        tb1_.at(6)->setChecked(settings_.notesShown());
    }
    const bool left = settings_.alignLeft();
    settings_.setSlot(ScheduleSettings::AlignLeft, left ? 1 : 0);
    mnuAlignLeft_->setChecked(left);
    mnuAlignRight_->setChecked(!left);
    const int percent = PercentOfDivisor(settings_.widthDivisor());
    for (std::size_t i = 0; i < widthEntries_.size(); ++i)
        widthEntries_[i]->setChecked(kWidthPercents[i] == percent);
    resize(px(storedSize(settings_.slot(ScheduleSettings::Width), kDesignWidth, kLeastWidth)),
           px(storedSize(settings_.slot(ScheduleSettings::Height), kDesignHeight, kLeastHeight)));
    tb3_.at(1)->setChecked(settings_.showCategories());
    tb3_.at(2)->setChecked(settings_.showAlarms());
    tb3_.at(3)->setChecked(settings_.showExactTimes());

    // Without exactly one look record the window keeps its designed look,
    // black on white in Arial; that is what a later save then records.
    look_ = ScheduleLookRecord::decode(std::string(ScheduleLookRecord::kSize, '\0'));
    look_.background = {255, 255, 255};
    const auto stored = ReadScheduleLook(folder);
    if (stored) {
        look_ = *stored;
        setScheduleColours(ToQColor(stored->background), ToQColor(stored->text));
        if (settings_.stationeryShown())
            setDayListPicture(LoadStationery(folder, stored->stationeryName()));
        if (!stored->fontName().empty()) fontName_ = toQString(stored->fontName());
    }
    applyTextFont();
    showFontName(fontName_);
    relayout();
    SyncViewMenuChecks();
}

void frmToDo::savePreferences() {
    SchedulePreferences p;
    QRect g = geometry();
    QPoint at = pos();
    if (isMaximized() || isMinimized() || isFullScreen()) {
        // The place it goes back to, with the frame as it is now.
        at = normalGeometry().topLeft() - (g.topLeft() - pos());
        g = normalGeometry();
    }
    p.height = PixelsToTwips(g.height(), this);
    p.width = PixelsToTwips(g.width(), this);
    p.top = PixelsToTwips(at.y(), this);
    p.left = PixelsToTwips(at.x(), this);
    p.listHasPicture = HasBackgroundPicture(list_);
    p.showCategories = tb3_.at(1)->isChecked();
    p.showAlarms = tb3_.at(2)->isChecked();
    p.showExactTimes = tb3_.at(3)->isChecked();
    p.bold = tb5_.at(3)->isChecked();
    p.toDoShown = tb1_.at(5)->isChecked();
    p.notesShown = tb1_.at(6)->isChecked();
    // Failures are silent: the next leave tries again.
    SaveSchedulePreferences(shell_.state().ProgramFolder, settings_, p,
                            toAnsi(fonts_->currentText()), look_);
}

// ------------------------------------------------------- menus and status

void frmToDo::SetMenuPictures() {
    QMenuBar* bar = menuBar();
    const QList<QAction*> menus = bar->actions();
    std::vector<MenuPicture> entries;
    const auto add = [&](const char* name, const QIcon& picture) {
        for (int m = 0; m < menus.size(); ++m) {
            const QMenu* menu = menus[m]->menu();
            if (!menu) continue;
            const QList<QAction*> items = menu->actions();
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->objectName() == QLatin1String(name)) {
                    entries.push_back({m, i, picture});
                    return;
                }
        }
    };
    // GlobalMenuIcons beside the global menu.
    const char* global[] = {"mnuGlShowToolbar",    "mnuGlNewContact",   "mnuGlNewScheduleItem",
                            "mnuGlNewDeskslip",    "mnuGlViewCalendar", "mnuGlViewSchedule",
                            "mnuGlViewDeskslips",  "mnuGlGlobalTools",  "mnuGlSearch",
                            "mnuGlExitKestrelday", "mnuGlViewContacts"};
    for (int i = 0; i < 11; ++i)
        add(global[i], pictures::GlobalMenuIcon(i));
    // menuIcon(0) .. menuIcon(6) beside the window's own.
    const std::pair<const char*, int> own[] = {
        {"mnuCloseSchedule", 0}, {"mnuEdit", 1},  {"mnuDelete", 0}, {"mnuHours", 3},
        {"mnuPrint", 2},         {"mnuClear", 4}, {"mnuvHelp", 5},  {"mnuWeb", 6}};
    for (const auto& [name, picture] : own)
        add(name, schedule_pictures::MenuIcon(picture));
    kd::SetMenuPictures(bar, entries);
}

void frmToDo::UpdateStatusClock() {
    const DateTime t = clock().now();
    SetPanelText(statusDate_, QStringLiteral("Date"),
                 QStringLiteral("%1/%2/%3").arg(t.date.month).arg(t.date.day).arg(t.date.year));
    const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
    SetPanelText(statusTime_, QStringLiteral("Time"),
                 QStringLiteral("%1:%2 %3")
                     .arg(h)
                     .arg(t.minute, 2, 10, QLatin1Char('0'))
                     .arg(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
}

// ---------------------------------------------------------------- printing

void frmToDo::PrintDay() {
    DayPrintout day;
    day.caption = toAnsi(label1_->text());
    day.rows = model_->rows();
    for (std::size_t i = 0; i < 6; ++i)
        day.toDo[i] = toDo_[i]->storedText();
    day.note = note_->storedText();
    kd::PrintDay(day, shell_.state().SelectedDate);
}

} // namespace kd
