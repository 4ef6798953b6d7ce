// Building the "Schedule & Tasks" window: menus, tool bars and the body.
#include "day_list_model.h"
#include "frm_todo.h"
#include "platform/launch.h"
#include "platform/window_services.h"
#include "schedule_pictures.h"
#include "store/tasks_notes.h"
#include "widgets/cool_bar.h"
#include "widgets/global_menu.h"
#include "widgets/limited_text_edit.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/status_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kd {

using schedule_pictures::Tool;

namespace {

// The face of a heading bar over a panel (tb10(0), tb11): a soft raised strip.
const QString kHeadingFace = QStringLiteral(
    "background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #f7f9fc, stop:1 #d8dfea);"
    "border: 1px solid #aab4c4; border-radius: 2px;");

// Returns a label with no parent, so the caller has to hand it one with setParent; until then no
// other object deletes it. buildBody does so for both headings it makes. The name is Latin-1 text
// and becomes the object name.
QLabel* headingText(const char* name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(true);
    l->setFont(f);
    l->setContentsMargins(2, 0, 2, 0);
    return l;
}

} // namespace

// Adds one button through AddBarButton and returns its action. The picture comes as an int and is
// cast back to Tool unchecked, so pass the value of a real Tool enumerator, as the callers do with
// static_cast. In Toolbar1, Toolbar3 and Toolbar5 the index equals the button's slot in tb1_, tb3_
// or tb5_.
QAction* frmToDo::toolButton(QToolBar* bar, int index, const QString& caption, const QString& tip,
                             int picture) {
    return AddBarButton(bar, index, schedule_pictures::ToolPicture(static_cast<Tool>(picture)),
                        caption, tip);
}

// Several handlers reach into tb1_ for the matching tool button. They look it up when the entry is
// chosen, not while the menu is built, so the buttons need not exist yet here, but they must exist
// before the user can open a menu.
void frmToDo::buildMenus() {
    QMenuBar* bar = menuBar();
    GlobalMenuOptions g;
    g.caption = QStringLiteral("Kestrelday");
    g.searchArea = 2;
    // The same handler serves the Schedule menu entry, the New button and its drop-down, so a new
    // item starts the same way from each of them.
    g.newScheduleItem = [this] { Command2_Click(); };
    AddGlobalMenu(bar, shell_, g);

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSavePrefs_ =
        MenuSwitch(options, "mnuSavePrefs", QStringLiteral("   Save preferences on close"));
    mnuSavePrefs_->setChecked(true);
    options->addSeparator();
    QAction* close =
        MenuItem(options, "mnuCloseSchedule", QStringLiteral("   Close Schedule and Tasks"),
                 [this] { CloseScheduleWindow(); });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));

    QMenu* sched = bar->addMenu(QStringLiteral("Schedule"));
    sched->setObjectName(QStringLiteral("mnuSchedule"));
    QMenu* newMenu = sched->addMenu(QStringLiteral("   NEW"));
    newMenu->setObjectName(QStringLiteral("mnuNew"));
    newMenu->setIcon(schedule_pictures::ToolPicture(Tool::New));
    MenuItem(newMenu, "mnuNewItem", QStringLiteral("Add a NEW schedule item"),
             [this] { Command2_Click(); });
    MenuItem(sched, "mnuEdit", QStringLiteral("   Edit selected item"),
             [this] { EditSelectedItem(); });
    MenuItem(sched, "mnuDelete", QStringLiteral("   Delete selected item"),
             [this] { DeleteSelectedItem(); });
    sched->addSeparator();
    MenuItem(sched, "mnuHours", QStringLiteral("   Set up display hours"),
             [this] { OpenDisplayHours(); });
    sched->addSeparator();
    // Slots 1 to 3 follow the order of the buttons in tb3_: categories, alarms, exact times. The
    // number is also what showSwitchFromMenu receives, so a new switch needs the same position in
    // both places.
    showMenu_.at(1) =
        MenuSwitch(sched, "mnuShowCategories", QStringLiteral("   Show Item categories"));
    showMenu_.at(2) = MenuSwitch(sched, "mnuShowAlarms",
                                 QStringLiteral("   Show \"Alarm\" for items with alarms"));
    showMenu_.at(3) = MenuSwitch(sched, "mnuShowTimes", QStringLiteral("   Show Item exact times"));
    // Uses triggered, which a user's choice emits but setChecked does not, so code can correct a
    // tick without running the handler. i is captured by value because the loop variable is gone
    // by the time the entry is chosen.
    for (int i = 1; i <= 3; ++i)
        connect(showMenu_.at(i), &QAction::triggered, this, [this, i] { showSwitchFromMenu(i); });
    sched->addSeparator();
    // The doubled ampersand shows as a single "&"; one alone would mark the next character as a
    // keyboard mnemonic.
    MenuItem(sched, "mnuPrint", QStringLiteral("   Print Schedule && Tasks"),
             [this] { PrintDay(); });

    QMenu* todo = bar->addMenu(QStringLiteral("To-Do List"));
    todo->setObjectName(QStringLiteral("mnuToDoList"));
    mnuShowToDo_ = MenuSwitch(todo, "mnuShowToDo", QStringLiteral("   Show To-Do list"));
    // The tick has already flipped when triggered arrives, so isChecked() is the new state.
    // Copying it to tool button 5 emits that button's toggled signal, and the handler connected in
    // buildToolBars then lays the window out again. The menu entry itself changes nothing in the
    // window.
    connect(mnuShowToDo_, &QAction::triggered, this,
            [this] { tb1_.at(5)->setChecked(mnuShowToDo_->isChecked()); });
    todo->addSeparator();
    // Both entries flip the panel to the other side, whichever is chosen.
    mnuAlignLeft_ = MenuSwitch(todo, "mnuAlignLeft", QStringLiteral("   Align to left"));
    mnuAlignRight_ = MenuSwitch(todo, "mnuAlignRight", QStringLiteral("   Align to right"));
    for (QAction* a : {mnuAlignLeft_, mnuAlignRight_})
        connect(a, &QAction::triggered, this, [this] { ChangeAlignment(); });
    todo->addSeparator();
    const int percents[] = {20, 25, 33, 50};
    const char* widthNames[] = {"mnuWidth20", "mnuWidth25", "mnuWidth33", "mnuWidth50"};
    // The two arrays run in parallel and widthEntries_ keeps their order, so entry 2 is the 33
    // percent one. In the caption, arg() replaces just the "%1": 33 gives "33% width", the second
    // percent sign staying as text. A further width means extending both arrays, the bound and
    // widthEntries_.
    for (std::size_t i = 0; i < 4; ++i) {
        const int percent = percents[i];
        widthEntries_[i] =
            MenuSwitch(todo, widthNames[i], QStringLiteral("   %1% width").arg(percent));
        connect(widthEntries_[i], &QAction::triggered, this,
                [this, percent] { ChangePanelWidth(percent); });
    }
    todo->addSeparator();
    MenuItem(todo, "mnuClear", QStringLiteral("   Clear List"), [this] { ClearToDoList(); });

    QMenu* notes = bar->addMenu(QStringLiteral("Notes"));
    notes->setObjectName(QStringLiteral("mnuNotes"));
    mnuShowNotes_ = MenuSwitch(notes, "mnuShowNotes", QStringLiteral("   Show Notes"));
    // Works as the To-Do entry does, through tool button 6.
    connect(mnuShowNotes_, &QAction::triggered, this,
            [this] { tb1_.at(6)->setChecked(mnuShowNotes_->isChecked()); });

    AddHelpMenu(bar, shell_, this);
}

// Makes coolBar_ without a parent; buildBody later puts it into the client area, so this has to
// run before buildBody. Bands go to row 0 or row 1 in the order they are added here.
void frmToDo::buildToolBars() {
    coolBar_ = new CoolBar;
    coolBar_->setAccessibleName(QStringLiteral("Tool bars"));

    // First row: the main tool bar, the hours button, colours and close.
    QToolBar* t1 = BandToolBar("Toolbar1", QStringLiteral("Schedule"), true);
    tb1_.at(1) = toolButton(t1, 1, QStringLiteral("New "),
                            QStringLiteral("Add a NEW schedule item"), static_cast<int>(Tool::New));
    auto* newDrop = new QMenu(this);
    newDrop->setObjectName(QStringLiteral("mnuNewDrop"));
    MenuItem(newDrop, "mnuNewDropItem", QStringLiteral("Add a NEW schedule item"),
             [this] { Command2_Click(); });
    tb1_.at(1)->setMenu(newDrop);
    // MenuButtonPopup splits the button: its face adds an item at once and the arrow beside it
    // opens the menu. With the default mode the menu would appear only after holding the button
    // down. The button is looked up through its action, since the tool bar makes the widget
    // itself.
    if (auto* b = qobject_cast<QToolButton*>(t1->widgetForAction(tb1_.at(1))))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    connect(tb1_.at(1), &QAction::triggered, this, [this] { Command2_Click(); });
    tb1_.at(2) = toolButton(t1, 2, QStringLiteral("Edit "), QStringLiteral("Edit selected item"),
                            static_cast<int>(Tool::Edit));
    connect(tb1_.at(2), &QAction::triggered, this, [this] { EditSelectedItem(); });
    tb1_.at(3) = toolButton(t1, 3, QStringLiteral("Delete "),
                            QStringLiteral("Delete selected item"), static_cast<int>(Tool::Delete));
    connect(tb1_.at(3), &QAction::triggered, this, [this] { DeleteSelectedItem(); });
    // The separator takes slot 4, which is why the two panel switches are 5 and 6, the numbers the
    // To-Do List and Notes menus use.
    tb1_.at(4) = t1->addSeparator();
    tb1_.at(5) = toolButton(t1, 5, QStringLiteral("To Do "), QStringLiteral("Show/Hide To Do list"),
                            static_cast<int>(Tool::ToDo));
    tb1_.at(6) = toolButton(t1, 6, QStringLiteral("Notes "), QStringLiteral("Show/Hide notes"),
                            static_cast<int>(Tool::Notes));
    // These two use toggled where the other buttons use triggered, because the menu entries switch
    // them with setChecked, which emits no triggered. Setting a state they already have emits
    // nothing. Any other change from code also runs relayout(), so it needs the body to be in
    // place.
    for (int i : {5, 6}) {
        tb1_.at(i)->setCheckable(true);
        connect(tb1_.at(i), &QAction::toggled, this, [this] {
            relayout();
            SyncViewMenuChecks();
        });
    }
    coolBar_->addBand(0, t1);

    QToolBar* t2 = BandToolBar("Toolbar2", QStringLiteral("Hours"), true);
    hoursButton_ =
        toolButton(t2, 1, QStringLiteral("Hours "), QStringLiteral("Set up display hours"),
                   static_cast<int>(Tool::Hours));
    connect(hoursButton_, &QAction::triggered, this, [this] { OpenDisplayHours(); });
    coolBar_->addBand(0, t2);

    QToolBar* t4 = BandToolBar("Toolbar4", QStringLiteral("Colors and close"), true);
    QAction* colors = toolButton(t4, 1, QStringLiteral("Colors "),
                                 QStringLiteral("Configure Colors and Stationery settings"),
                                 static_cast<int>(Tool::Colors));
    connect(colors, &QAction::triggered, this, [this] { OpenScheduleConfig(); });
    QAction* close = toolButton(t4, 2, QStringLiteral("Close "),
                                QStringLiteral("Close Schedule and Tasks window"),
                                static_cast<int>(Tool::Close));
    connect(close, &QAction::triggered, this, [this] { CloseScheduleWindow(); });
    coolBar_->addBand(0, t4);

    // Second row: "Display", the show switches, the text size and "Font Style".
    criteria_ = new QComboBox;
    criteria_->setObjectName(QStringLiteral("cmbDisplayCriteria"));
    criteria_->setToolTip(QStringLiteral("Current view"));
    criteria_->setAccessibleName(QStringLiteral("Display"));
    // Together with the size policy below, this fixes the width at about 13 characters, so long
    // entries do not stretch the band.
    criteria_->setMinimumContentsLength(13);
    criteria_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    criteria_->setMaxVisibleItems(22);
    criteria_->installEventFilter(this);
    // activated comes from a choice by the user, not from setCurrentIndex or from filling the
    // list, so code can fill or set the box without starting a refresh.
    connect(criteria_, &QComboBox::activated, this, [this] { refreshFromWindow(); });
    coolBar_->addBand(1, criteria_, QStringLiteral("Display"));

    QToolBar* t3 = BandToolBar("Toolbar3", QStringLiteral("Show"), false);
    tb3_.at(1) = toolButton(t3, 1, QStringLiteral("Categories"),
                            QStringLiteral("Show/Hide each items category"),
                            static_cast<int>(Tool::Categories));
    tb3_.at(2) = toolButton(t3, 2, QStringLiteral("Alarms"),
                            QStringLiteral("Show/Hide \"Alarm\" for items with alarms"),
                            static_cast<int>(Tool::Alarms));
    tb3_.at(3) = toolButton(t3, 3, QStringLiteral("Exact times"),
                            QStringLiteral("Show/Hide each items exact time"),
                            static_cast<int>(Tool::Times));
    // Here triggered is wanted: setting these switches from code, as happens just below while the
    // day list does not exist yet, must not start refreshFromWindow(). Code that changes them
    // later has to refresh the view itself.
    for (int i = 1; i <= 3; ++i) {
        tb3_.at(i)->setCheckable(true);
        connect(tb3_.at(i), &QAction::triggered, this, [this] {
            refreshFromWindow();
            SyncViewMenuChecks();
        });
    }
    // Before the saved switches apply: categories and alarms hidden, exact
    // times shown, so that every stored value gives back what was saved.
    tb3_.at(3)->setChecked(true);
    coolBar_->addBand(1, t3);

    QToolBar* t5 = BandToolBar("Toolbar5", QStringLiteral("Text size"), false);
    tb5_.at(1) = toolButton(t5, 1, QStringLiteral("Bigger"), QStringLiteral("Increase font size"),
                            static_cast<int>(Tool::Bigger));
    tb5_.at(2) = toolButton(t5, 2, QStringLiteral("Smaller"), QStringLiteral("Decrease font size"),
                            static_cast<int>(Tool::Smaller));
    tb5_.at(3) = toolButton(t5, 3, QStringLiteral("Bold"), QStringLiteral("Set/Unset text to BOLD"),
                            static_cast<int>(Tool::Bold));
    tb5_.at(3)->setCheckable(true);
    // The slot number is cast straight to TextSizeButton, so its values 1, 2 and 3 have to stand
    // for bigger, smaller and bold in this order.
    for (int i = 1; i <= 3; ++i)
        connect(tb5_.at(i), &QAction::triggered, this,
                [this, i] { ChangeTextSize(static_cast<TextSizeButton>(i)); });
    coolBar_->addBand(1, t5);

    fonts_ = new QComboBox;
    fonts_->setObjectName(QStringLiteral("cmbFonts"));
    fonts_->setAccessibleName(QStringLiteral("Font Style"));
    fonts_->setToolTip(QStringLiteral("Font Style"));
    fonts_->setEditable(false);
    fonts_->setMinimumContentsLength(10);
    fonts_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    fonts_->installEventFilter(this);
    // Keeps the chosen name in fontName_ before applying it. As with the display box, selecting a
    // font from code does not come through here, so such code has to set fontName_ and call
    // applyTextFont() itself.
    connect(fonts_, &QComboBox::activated, this, [this] {
        fontName_ = fonts_->currentText();
        applyTextFont();
    });
    coolBar_->addBand(1, fonts_, QStringLiteral("Font Style"));
}

// Needs coolBar_ from buildToolBars. The widgets placed straight in client_ get no layout and no
// geometry here; relayout() places them. Just the header band has a layout of its own.
void frmToDo::buildBody() {
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("centralBody"));
    // From here client_ owns the bars and deletes them with itself.
    coolBar_->setParent(client_);

    // The header band: the date caption and the calendar button.
    header_ = new QFrame(client_);
    header_->setObjectName(QStringLiteral("Label2"));
    header_->setAccessibleName(QStringLiteral("Date heading"));
    // A plain frame does not paint its palette's window colour by itself; without this the
    // highlight colour set below would not show.
    header_->setAutoFillBackground(true);
    QPalette hp = header_->palette();
    // Reads the highlight from the active group, but setColor without a group writes it to all of
    // them. The band therefore keeps its strong colour when the window loses the focus.
    hp.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    hp.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    header_->setPalette(hp);
    auto* hl = new QHBoxLayout(header_);
    // A twip is 1/1440 inch, so 90 twips are 1/16 inch, which is 6 pixels at 96 dpi.
    hl->setContentsMargins(TwipsToPixels(90, this), 0, 2, 0);
    label1_ = new QLabel;
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont lf(QStringLiteral("Arial"));
    lf.setPointSizeF(14.25);
    lf.setBold(true);
    label1_->setFont(lf);
    label1_->setPalette(hp);
    // The stretch of 1 gives the caption the spare width and so pushes the calendar button to the
    // right edge.
    hl->addWidget(label1_, 1);
    auto* t7 = new QToolBar;
    t7->setObjectName(QStringLiteral("Toolbar7"));
    t7->setAccessibleName(QStringLiteral("Schedule tool bar"));
    t7->setIconSize(QSize(22, 22));
    t7->setStyleSheet(QStringLiteral("QToolBar { border: none; background: transparent; }"));
    NameOverflowButton(t7);
    QAction* cal = toolButton(t7, 1, QStringLiteral("Calendar"),
                              QStringLiteral("Select date from monthly calendar"),
                              static_cast<int>(Tool::Calendar));
    // Saves first, so that the To-Do entries and the note typed for the shown day are stored
    // before the calendar comes up and another date can be picked.
    connect(cal, &QAction::triggered, this, [this] {
        SaveDayTasksAndNote();
        shell_.ViewCalendar();
    });
    hl->addWidget(t7);

    // The day list beside the To-Do panel; the re-layout places them.
    list_ = new QTreeView(client_);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Day schedule"));
    // A view does not own its model, so the window is made its parent and deletes it.
    model_ = new DayListModel(this);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    // Lets the view measure one row and use that height for the rest. It holds as long as the rows
    // are equally high; a taller row would be drawn wrongly.
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setIconSize(QSize(16, 16));
    list_->header()->setStretchLastSection(false);
    list_->header()->setSectionsClickable(false);
    // Mouse events of an item view arrive at its viewport, not at the view, so the filter has to
    // sit there.
    list_->viewport()->installEventFilter(this);

    toDoFrame_ = new QFrame(client_);
    toDoFrame_->setObjectName(QStringLiteral("ToDoFrame"));
    toDoFrame_->setAccessibleName(QStringLiteral("To-Do list"));
    toDoFrame_->setFrameShape(QFrame::StyledPanel);
    toDoHeading_ = headingText("tb10(0)", QStringLiteral("  Today's TO DO List"));
    // kHeadingFace ends with a semicolon, so the text colour can follow it directly as one more
    // declaration.
    toDoHeading_->setStyleSheet(QStringLiteral("QLabel { %1 color: #1e2a3c; }").arg(kHeadingFace));
    toDoHeading_->setParent(toDoFrame_);
    for (int i = 1; i <= 6; ++i) {
        auto* box = new LimitedTextEdit(static_cast<int>(kToDoEntryMax), toDoFrame_);
        box->setObjectName(QStringLiteral("txtToDo(%1)").arg(i));
        box->setAccessibleName(QStringLiteral("To-Do entry %1").arg(i));
        // Tab would otherwise be typed into the entry as a character and the keyboard could not
        // leave the box.
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        // A thin inner margin, as a text box has: one line of large bold text
        // fits the box, so a short entry shows no scroll arrows.
        box->document()->setDocumentMargin(2);
        auto* mark = new QToolButton(toDoFrame_);
        mark->setObjectName(QStringLiteral("toDoCheck(%1)").arg(i));
        mark->setAccessibleName(QStringLiteral("Done mark %1").arg(i));
        mark->setToolTip(QStringLiteral("Done"));
        mark->setCheckable(true);
        mark->setAutoRaise(true);
        // The picture alone says done or not; no pressed look.
        mark->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; }"));
        mark->setIcon(schedule_pictures::DoneMark());
        mark->setIconSize(QSize(18, 18));
        toDo_[i - 1] = box;
        done_[i - 1] = mark;
    }

    // The note area under both.
    noteHeading_ = new QFrame(client_);
    noteHeading_->setObjectName(QStringLiteral("tb11"));
    noteHeading_->setAccessibleName(QStringLiteral("Notes heading"));
    // The rule names tb11 because a QLabel is itself a QFrame: a plain "QFrame" rule would draw
    // the border and strip a second time around the heading text inside.
    noteHeading_->setStyleSheet(QStringLiteral("QFrame#tb11 { %1 }").arg(kHeadingFace));
    noteHeadingText_ = headingText("picNotes", QStringLiteral("   Notes"));
    noteHeadingText_->setStyleSheet(
        QStringLiteral("QLabel { color: #1e2a3c; background: transparent; }"));
    noteHeadingText_->setParent(noteHeading_);
    note_ = new LimitedTextEdit(static_cast<int>(kNoteMax), client_);
    note_->setObjectName(QStringLiteral("txtNote"));
    note_->setAccessibleName(QStringLiteral("Note"));
    note_->setTabChangesFocus(true);

    // Designed look until the saved one is read: black on white.
    SetLookColours(list_, Qt::white, Qt::black);
    SetLookColours(note_, Qt::white, Qt::black);
    for (auto* b : toDo_)
        SetLookColours(b, Qt::white, Qt::black);
    setCentralWidget(client_);
    // From here the window's eventFilter sees the events of client_; the header, day list, To-Do
    // panel and note it may have to deal with exist by now.
    client_->installEventFilter(this);

    // Permanent widgets sit at the right end of the status bar and are not covered by temporary
    // messages. The clock starts after both panels are made, so a tick finds them.
    QStatusBar* status = NewStatusBar();
    statusDate_ = NewStatusPanel("sbDate");
    statusTime_ = NewStatusPanel("sbTime");
    for (QLabel* l : {statusDate_, statusTime_})
        status->addPermanentWidget(l);
    statusDate_->setAccessibleName(QStringLiteral("Date"));
    statusTime_->setAccessibleName(QStringLiteral("Time"));
    setStatusBar(status);
    statusClock_ = StartMinuteClock(
        this, [this] { UpdateStatusClock(); }, QStringLiteral("tmrStatusClock"));
}

} // namespace kd
