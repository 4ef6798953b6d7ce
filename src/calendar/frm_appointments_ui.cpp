// Building the Appointment Calendar: menus, the cool bar, the grid, the quick
// scan panel, and the re-layout in twips.
#include "calendar_pictures.h"
#include "frm_appointments.h"
#include "grid_widgets.h"
#include "platform/ansi_qt.h"
#include "platform/launch.h"
#include "platform/window_services.h"
#include "store/dates.h"
#include "widgets/category_list.h"
#include "widgets/cool_bar.h"
#include "widgets/global_menu.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/pictures.h"
#include "widgets/status_panel.h"

#include <QActionGroup>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QResizeEvent>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

namespace kd {

using calendar_pictures::Tool;

namespace {

// Takes the picture last, unlike AddBarButton, so that a button without one can simply pass {} as
// the months do.
QAction* barButton(QToolBar* bar, int index, const QString& caption, const QString& tip,
                   const QIcon& picture) {
    return AddBarButton(bar, index, picture, caption, tip);
}

// Counted from 0, while months run from 1 to 12: month m reads entry m - 1.
const char* const kMonthShort[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                   "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

} // namespace

// The object names given here are also keys: setMenuPictures finds an item by its name, so a name
// changed here must change there too, or the item gets no picture.
void frmAppointments::buildMenus() {
    QMenuBar* bar = menuBar();
    GlobalMenuOptions g;
    g.caption = QStringLiteral("&Kestrelday");
    g.searchArea = 2;
    AddGlobalMenu(bar, shell_, g);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSavePrefs_ =
        MenuSwitch(options, "mnuSavePrefs", QStringLiteral("   Save preferences on exit"));
    mnuSavePrefs_->setChecked(true); // at every load, whatever it was before
    options->addSeparator();
    MenuItem(options, "mnuCloseCalendar", QStringLiteral("   Close Calendar widow"),
             [this] { CloseCalendar(); });

    QMenu* cal = bar->addMenu(QStringLiteral("&Calendar"));
    cal->setObjectName(QStringLiteral("mnuCalendar"));
    QMenu* newMenu = cal->addMenu(QStringLiteral("   NEW"));
    newMenu->setObjectName(QStringLiteral("mnuNew"));
    MenuItem(newMenu, "mnuNewItem", QStringLiteral("Add a NEW Schedule Item"),
             [this] { shell_.NewScheduleItem(); });
    cal->addSeparator();
    MenuItem(cal, "mnuClearHighlights", QStringLiteral("   Clear Highlights"),
             [this] { ClearHighlights(); });
    mnuQuickScan_ = MenuSwitch(cal, "mnuQuickScan", QStringLiteral("   Quick Scan dates"));
    // toggled also reports a change made in code, while setting a switch to the state it already
    // has emits nothing. So the menu item and the button can follow one another without going
    // round for ever.
    connect(mnuQuickScan_, &QAction::toggled, this, [this](bool on) { quickScanToggled(on); });
    mnuAutoHighlight_ = MenuSwitch(cal, "mnuAutoHighlight", QStringLiteral("   Auto Highlight"));
    connect(mnuAutoHighlight_, &QAction::toggled, this,
            [this](bool on) { autoHighlightToggled(on); });
    cal->addSeparator();
    MenuItem(cal, "mnuPrint", QStringLiteral("   Print Calendar"), [this] { PrintCalendar(); });

    AddHelpMenu(bar, shell_, this);
}

// Must run before buildBody, which uses coolBar_ and gives it its parent. Bands are added to row 0
// or row 1 in the order they are made.
void frmAppointments::buildCoolBar() {
    coolBar_ = new CoolBar;
    coolBar_->setAccessibleName(QStringLiteral("Tool bars"));

    QToolBar* t1 = BandToolBar("Toolbar1", QStringLiteral("Highlight"));
    autoButton_ = barButton(t1, 1, QStringLiteral("Auto Highlight "),
                            QStringLiteral("Highlight/Unhighlight dates with scheduled items"),
                            calendar_pictures::ToolPicture(Tool::AutoHighlight));
    autoButton_->setCheckable(true);
    connect(autoButton_, &QAction::toggled, this, [this](bool on) { autoHighlightToggled(on); });
    coolBar_->addBand(0, t1);

    filter_ = new QComboBox;
    filter_->setObjectName(QStringLiteral("cmbCategory"));
    filter_->setAccessibleName(QStringLiteral("Highlight dates with"));
    filter_->setToolTip(QStringLiteral("Highlight dates with"));
    // Comes before the completer and event filter calls because only an editable box has a line
    // edit for them to work on.
    filter_->setEditable(true);
    filter_->setInsertPolicy(QComboBox::NoInsert);
    filter_->setCompleter(nullptr); // the typing rules alone decide what the box holds
    // The width is set for 18 characters instead of the longest entry, so a long category name
    // cannot stretch the bar.
    filter_->setMinimumContentsLength(18);
    filter_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    filter_->setMaxVisibleItems(23);
    filter_->installEventFilter(this);
    // The line edit is a widget of its own: events sent straight to it, such as mouse presses,
    // would not pass through a filter on the box alone.
    filter_->lineEdit()->installEventFilter(this);
    // activated reports the user's choice only, even when the same entry is picked again. Setting
    // the index in code, as fillFilterBox does, starts no refresh.
    connect(filter_, &QComboBox::activated, this, [this] { RefreshCalendar(); });
    coolBar_->addBand(0, filter_);

    QToolBar* t3 = BandToolBar("Toolbar3", QStringLiteral("Quick Scan"));
    quickButton_ = barButton(t3, 1, QStringLiteral("Quick Scan "),
                             QStringLiteral("Show/Hide the quickscan window"),
                             calendar_pictures::ToolPicture(Tool::QuickScan));
    quickButton_->setCheckable(true);
    connect(quickButton_, &QAction::toggled, this, [this](bool on) { quickScanToggled(on); });
    coolBar_->addBand(0, t3);

    QToolBar* t4 = BandToolBar("Toolbar4", QStringLiteral("Close"));
    QAction* close = barButton(t4, 1, QStringLiteral("Close "),
                               QStringLiteral("Close Appointment Calendar window"),
                               calendar_pictures::ToolPicture(Tool::Close));
    connect(close, &QAction::triggered, this, [this] { CloseCalendar(); });
    coolBar_->addBand(0, t4);

    // Second row: the twelve months, exactly one pressed, and the year.
    QToolBar* t2 = BandToolBar("Toolbar2", QStringLiteral("Month"));
    // The month buttons get an empty picture, so text is all they have to show.
    t2->setToolButtonStyle(Qt::ToolButtonTextOnly);
    auto* group = new QActionGroup(this);
    group->setExclusive(true);
    for (int m = 1; m <= 12; ++m) {
        QAction* a =
            barButton(t2, m, QString::fromLatin1(kMonthShort[m - 1]), toQString(MonthName(m)), {});
        a->setCheckable(true);
        group->addAction(a);
        // A click, Space or a screen reader's toggle alike.
        connect(a, &QAction::toggled, this, [this, m](bool on) {
            // When another month is pressed, the group unchecks the old button after the new one
            // is already checked, so the test below finds one and does nothing. It finds none only
            // when the pressed button itself was switched off. Checking it again emits toggled
            // once more, so chooseMonth then runs for the same m.
            if (on)
                chooseMonth(m);
            else if (std::none_of(months_.begin() + 1, months_.end(),
                                  [](const QAction* a) { return a->isChecked(); }))
                months_[static_cast<std::size_t>(m)]->setChecked(true); // one stays pressed
        });
        // Entry 0 stays null, which is why the search above starts at begin() + 1. That search
        // reads all twelve entries, so no month may be checked before this loop has ended.
        months_[static_cast<std::size_t>(m)] = a;
    }
    coolBar_->addBand(1, t2);

    years_ = new QComboBox;
    years_->setObjectName(QStringLiteral("cmbYear"));
    years_->setAccessibleName(QStringLiteral("Year"));
    years_->setEditable(false);
    years_->setMaxVisibleItems(15);
    years_->installEventFilter(this);
    // Filling the box or setting its index in code does not emit activated, so chooseYear runs
    // only on the user's choice.
    connect(years_, &QComboBox::activated, this, [this](int i) { chooseYear(i); });
    coolBar_->addBand(1, years_, QStringLiteral("Year"));
}

// Builds the widgets without placing them: client_ gets no layout, and relayout sets the
// positions. A non-null client_ is what relayout takes as the sign that there is a body to place.
void frmAppointments::buildBody() {
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("centralBody"));
    coolBar_->setParent(client_);

    frame_ = new QFrame(client_);
    frame_->setObjectName(QStringLiteral("Frame2"));
    frame_->setAccessibleName(QStringLiteral("Month"));
    frame_->setFrameShape(QFrame::StyledPanel);
    frame_->setFrameShadow(QFrame::Sunken);
    // Qt sends a parent no Leave event when the mouse passes onto one of its children, so moving
    // between cells does not count as leaving the frame.
    frame_->installEventFilter(this); // the mouse leaving the grid

    // GridLabels holds references, so this call sets title_, headers_ and cells_ themselves. The
    // loop below relies on the cells it has made.
    MakeGridLabels(frame_, {title_, headers_, cells_}, palette().color(QPalette::Window));
    for (int c = 0; c < kCalendarCells; ++c) {
        QLabel* cell = cells_[static_cast<std::size_t>(c)];
        // Keeps the cell's number, 0 to 41, on the label, so that code holding only the widget can
        // tell which cell it is.
        cell->setProperty("cellIndex", c);
        // Without tracking, a label gets move events only while a mouse button is held down, and
        // hovering would go unnoticed.
        cell->setMouseTracking(true);
        cell->setAccessibleName(QStringLiteral("No date"));
        cell->setFocusPolicy(Qt::NoFocus);
        cell->installEventFilter(this);
        if (c == 0) cell->setCursor(Qt::PointingHandCursor);
    }

    // The quick scan panel, shown to the right of the grid.
    panel_ = new QFrame(client_);
    panel_->setObjectName(QStringLiteral("Frame11"));
    panel_->setAccessibleName(QStringLiteral("Quick scan"));
    panel_->setFrameShape(QFrame::StyledPanel);
    panel_->setFrameShadow(QFrame::Raised);
    // The Active group is named outright because the window need not be active while it is being
    // built, and the title would otherwise take the inactive colours.
    const QColor titleBack = palette().color(QPalette::Active, QPalette::Highlight);
    const QColor titleText = palette().color(QPalette::Active, QPalette::HighlightedText);
    panelPicture_ = new QLabel(panel_);
    panelPicture_->setObjectName(QStringLiteral("Image11"));
    panelPicture_->setAlignment(Qt::AlignCenter);
    FillWidget(panelPicture_, titleBack, titleText);
    panelTitle_ = new QLabel(panel_);
    panelTitle_->setObjectName(QStringLiteral("Label11"));
    panelTitle_->setFont(ArialBold(14.25));
    panelTitle_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FillWidget(panelTitle_, titleBack, titleText);
    panelBox_ = new QFrame(panel_);
    panelBox_->setObjectName(QStringLiteral("Picture11"));
    panelBox_->setAccessibleName(QStringLiteral("Quick scan items"));
    panelBox_->setFrameShape(QFrame::StyledPanel);
    panelBox_->setFrameShadow(QFrame::Sunken);
    FillWidget(panelBox_, Qt::white);
    events_ = new QPlainTextEdit(panelBox_);
    events_->setObjectName(QStringLiteral("events"));
    events_->setAccessibleName(QStringLiteral("Items of the date"));
    events_->setFrameShape(QFrame::NoFrame);
    events_->setFont(QFont(QStringLiteral("Arial"), 9));
    // Read and scrolled, never edited.
    events_->setReadOnly(true);
    // Has to follow setReadOnly, which sets interaction flags of its own and would overwrite
    // these.
    events_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    FillWidget(events_, Qt::white);
    // Stays hidden until relayout computes a layout with panelShown set.
    panel_->hide();

    // The window owns client_ from here on, and with it the cool bar, the grid and the panel as
    // its descendants.
    setCentralWidget(client_);

    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    status->setAccessibleName(QStringLiteral("Status bar"));
    statusTime_ = new QLabel;
    statusTime_->setObjectName(QStringLiteral("sbTime"));
    statusTime_->setAccessibleName(QStringLiteral("Time"));
    statusTime_->setFrameShape(QFrame::Panel);
    statusTime_->setFrameShadow(QFrame::Sunken);
    statusTime_->setContentsMargins(6, 0, 6, 0);
    // A permanent widget sits at the right end and is not covered by temporary status messages.
    status->addPermanentWidget(statusTime_);
    setStatusBar(status);
    // Started after statusTime_ exists, because the callback writes into that label.
    statusClock_ = StartMinuteClock(
        this, [this] { UpdateStatusClock(); }, QStringLiteral("tmrStatusClock"));
    setWindowIcon(calendar_pictures::WindowIcon());
}

// Uses the box itself as a work area: FillCategoryList fills it, the texts are read back, two
// special entries join them, and the sorted list replaces the contents. The previous choice is
// lost, so a caller that wants to keep it must save it first and set it again afterwards.
void frmAppointments::fillFilterBox() {
    // Holds back the box's signals to the end of the function, so that nothing connected to it
    // sees the half-built list.
    const QSignalBlocker block(filter_);
    filter_->setEditText(QString());
    FillCategoryList(filter_);
    QStringList entries;
    for (int i = 0; i < filter_->count(); ++i)
        entries << filter_->itemText(i);
    entries << QString::fromLatin1(kAllDatesWithItems) << QString::fromLatin1(kContainsEntry);
    // A list that sorts its entries: the two beginning with "_" come first.
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        // Ignoring case matters for the order: "_" is 95 and lower-case letters start at 97, so it
        // precedes every letter. Compared with case, "Z" at 90 would come before it.
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    filter_->clear();
    filter_->addItems(entries);
    // The entry is looked up by its text because its index depends on the sorting. It was added
    // above, so it is always found.
    filter_->setCurrentIndex(filter_->findText(QString::fromLatin1(kAllDatesWithItems)));
}

// Turns item names into the positions SetMenuPictures works with. It must run after buildMenus,
// and again if items are added or moved, since the positions are those of the moment.
void frmAppointments::setMenuPictures() {
    QMenuBar* bar = menuBar();
    const QList<QAction*> menus = bar->actions();
    std::vector<MenuPicture> entries;
    // Records the first item with the name and stops; a name found nowhere adds nothing. Positions
    // count separators too: in Options the separator is 1, so mnuCloseCalendar is 2. A submenu
    // such as mnuNew is matched by the name of its QMenu, but the items inside it are not
    // searched.
    const auto add = [&](const char* name, const QIcon& picture) {
        for (int m = 0; m < menus.size(); ++m) {
            const QMenu* menu = menus[m]->menu();
            // An entry without a menu is passed over but still counts in m, which is the position
            // on the whole bar.
            if (!menu) continue;
            const QList<QAction*> items = menu->actions();
            for (int i = 0; i < items.size(); ++i)
                if (items[i]->objectName() == QLatin1String(name) ||
                    (items[i]->menu() && items[i]->menu()->objectName() == QLatin1String(name))) {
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
    // The place in the array is also the picture's number, so the names cannot be reordered on
    // their own.
    for (int i = 0; i < 11; ++i)
        add(global[i], pictures::GlobalMenuIcon(i));
    const std::pair<const char*, int> own[] = {
        {"mnuCloseCalendar", 0}, {"mnuNew", 1}, {"mnuClearHighlights", 2},
        {"mnuvHelp", 3},         {"mnuWeb", 4}, {"mnuPrint", 5}};
    for (const auto& [name, picture] : own)
        add(name, calendar_pictures::MenuPicture(picture));
    kd::SetMenuPictures(bar, entries);
}

// Gathers the measurements in twips for ComputeCalendarLayout. Both coolBar_ and client_ must
// exist by now.
CalendarLayoutInput frmAppointments::layoutInput() const {
    CalendarLayoutInput in;
    in.windowWidth = PixelsToTwips(width(), this);
    in.windowHeight = PixelsToTwips(height(), this);
    in.statusBarHeight = statusBar() ? PixelsToTwips(statusBar()->height(), this) : 0;
    in.quickScan = quickScan();
    // Uses the height the bar asks for, not its present one, because relayout gives it that height
    // only afterwards. At 96 dots per inch a pixel is 15 twips: a bar of 50 pixels gives 750 + 60
    // = 810, a gap of 4 pixels.
    in.frameTop = PixelsToTwips(coolBar_->sizeHint().height(), this) + 60;
    in.clientBottom = PixelsToTwips(client_->height(), this);
    return in;
}

void frmAppointments::relayout() {
    // A resize can arrive before the body is built, and the size of a minimized window is no basis
    // for a layout.
    if (!client_ || isMinimized()) return;
    const CalendarLayout l = ComputeCalendarLayout(layoutInput());
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const auto place = [this](QWidget* w, const GridRect& r) { PlaceInTwips(w, r, this); };
    // Nothing is drawn half-moved.
    client_->setUpdatesEnabled(false);
    // A negative width means the bar keeps the geometry it has.
    if (l.coolBarWidth >= 0)
        coolBar_->setGeometry(0, 0, px(l.coolBarWidth), coolBar_->sizeHint().height());
    place(frame_, l.frame);
    PlaceGridLabels({title_, headers_, cells_}, l.grid, this);
    // Geometry is relative to the parent: the panel's to client_, the picture's, title's and box's
    // to the panel, and the text's to the box. While the panel is not shown its parts keep their
    // old places.
    if (l.panelShown) {
        place(panel_, l.panel);
        place(panelPicture_, l.panelPicture);
        place(panelTitle_, l.panelTitle);
        place(panelBox_, l.panelBox);
        place(events_, l.events);
        // Leaves 4 pixels free on each side, but never goes below 8: a height of 25 pixels gives
        // 17, and one of 12 gives 8 instead of 4.
        const int side = std::max(8, px(l.panelPicture.height) - 8);
        // The side is in logical pixels; the ratio makes the picture sharp on a scaled screen, so
        // 17 at a ratio of 2 is drawn with 34.
        panelPicture_->setPixmap(
            calendar_pictures::PanelPicture().pixmap(QSize(side, side), devicePixelRatioF()));
    }
    // Shown only after its parts are placed, so it does not appear at an old position first.
    panel_->setVisible(l.panelShown);
    // Must be reached on every path that switched updates off, or the body would stop repainting.
    client_->setUpdatesEnabled(true);
}

void frmAppointments::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    relayout();
}

void frmAppointments::UpdateStatusClock() {
    const DateTime t = clock().now();
    // Hours 0 and 12 both leave remainder 0 and show as 12: 0:05 becomes "12:05 AM", 12:05 "12:05
    // PM" and 13:05 "1:05 PM".
    const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
    SetPanelText(statusTime_, QStringLiteral("Time"),
                 QStringLiteral("%1:%2 %3")
                     .arg(h)
                     .arg(t.minute, 2, 10, QLatin1Char('0'))
                     .arg(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
}

} // namespace kd
