// Building the "Schedule & Tasks" window: menus, tool bars and the body.
#include "day_list_model.h"
#include "frm_todo.h"
#include "platform/limited_text_edit.h"
#include "platform/launch.h"
#include "platform/window_services.h"
#include "schedule_pictures.h"
#include "shell/global_menu.h"
#include "shell/shell.h"
#include "tasks_notes.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace kd {

using schedule_pictures::Tool;

namespace {

QAction* menuItem(QMenu* m, const char* name, const QString& caption, std::function<void()> act) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    QObject::connect(a, &QAction::triggered, m, [act = std::move(act)] { act(); });
    return a;
}

QAction* menuSwitch(QMenu* m, const char* name, const QString& caption) {
    QAction* a = m->addAction(caption);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(true);
    return a;
}

QToolBar* band(QMainWindow* w, const char* name, const QString& title) {
    auto* t = new QToolBar(title, w);
    t->setObjectName(QString::fromLatin1(name));
    t->setFloatable(false);
    t->setIconSize(QSize(16, 16));
    w->addToolBar(Qt::TopToolBarArea, t);
    return t;
}

// A heading bar over a panel (tb10(0), tb11).
QLabel* headingBar(const char* name, const QString& text) {
    auto* l = new QLabel(text);
    l->setObjectName(QString::fromLatin1(name));
    l->setAutoFillBackground(true);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(true);
    l->setFont(f);
    l->setContentsMargins(2, 2, 2, 2);
    return l;
}

void whiteBox(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, Qt::white);
    p.setColor(QPalette::Text, Qt::black);
    w->setPalette(p);
}

} // namespace

QAction* frmToDo::toolButton(QToolBar* bar, int index, const QString& caption, const QString& tip,
                             int picture) {
    QAction* a =
        bar->addAction(schedule_pictures::ToolPicture(static_cast<Tool>(picture)), caption);
    a->setObjectName(QStringLiteral("%1(%2)").arg(bar->objectName()).arg(index));
    a->setToolTip(tip);
    return a;
}

void frmToDo::buildMenus() {
    QMenuBar* bar = menuBar();
    GlobalMenuOptions g;
    g.caption = QStringLiteral("Kestrelday");
    g.searchArea = 2;
    g.newScheduleItem = [this] { Command2_Click(); };
    QMenu* global = AddGlobalMenu(bar, shell_, g);
    // Showing today here while this window is already in front gives no
    // activation, so follow the new date at once.
    if (auto* view = global->findChild<QAction*>(QStringLiteral("mnuGlViewSchedule")))
        connect(view, &QAction::triggered, this, [this] {
            if (isActiveWindow()) refreshFromWindow();
        });

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSavePrefs_ =
        menuSwitch(options, "mnuSavePrefs", QStringLiteral("   Save preferences on close"));
    mnuSavePrefs_->setChecked(true);
    options->addSeparator();
    QAction* close =
        menuItem(options, "mnuCloseSchedule", QStringLiteral("   Close Schedule and Tasks"),
                 [this] { CloseScheduleWindow(); });
    close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_X));
    close->setIcon(schedule_pictures::ToolPicture(Tool::Close));

    QMenu* sched = bar->addMenu(QStringLiteral("Schedule"));
    sched->setObjectName(QStringLiteral("mnuSchedule"));
    QMenu* newMenu = sched->addMenu(QStringLiteral("   NEW"));
    newMenu->setObjectName(QStringLiteral("mnuNew"));
    newMenu->setIcon(schedule_pictures::ToolPicture(Tool::New));
    menuItem(newMenu, "mnuNewItem", QStringLiteral("Add a NEW schedule item"),
             [this] { Command2_Click(); });
    menuItem(sched, "mnuEdit", QStringLiteral("   Edit selected item"), [this] {
        EditSelectedItem();
    })->setIcon(schedule_pictures::ToolPicture(Tool::Edit));
    menuItem(sched, "mnuDelete", QStringLiteral("   Delete selected item"), [this] {
        DeleteSelectedItem();
    })->setIcon(schedule_pictures::ToolPicture(Tool::Delete));
    sched->addSeparator();
    menuItem(sched, "mnuHours", QStringLiteral("   Set up display hours"), [this] {
        OpenDisplayHours();
    })->setIcon(schedule_pictures::ToolPicture(Tool::Hours));
    sched->addSeparator();
    showMenu_[1] =
        menuSwitch(sched, "mnuShowCategories", QStringLiteral("   Show Item categories"));
    showMenu_[2] = menuSwitch(sched, "mnuShowAlarms",
                              QStringLiteral("   Show \"Alarm\" for items with alarms"));
    showMenu_[3] = menuSwitch(sched, "mnuShowTimes", QStringLiteral("   Show Item exact times"));
    for (int i = 1; i <= 3; ++i)
        connect(showMenu_[i], &QAction::triggered, this, [this, i] { showSwitchFromMenu(i); });

    QMenu* todo = bar->addMenu(QStringLiteral("To-Do List"));
    todo->setObjectName(QStringLiteral("mnuToDoList"));
    mnuShowToDo_ = menuSwitch(todo, "mnuShowToDo", QStringLiteral("   Show To-Do list"));
    connect(mnuShowToDo_, &QAction::triggered, this,
            [this] { tb1_[5]->setChecked(mnuShowToDo_->isChecked()); });
    todo->addSeparator();
    menuItem(todo, "mnuClear", QStringLiteral("   Clear List"), [this] { ClearToDoList(); });

    QMenu* notes = bar->addMenu(QStringLiteral("Notes"));
    notes->setObjectName(QStringLiteral("mnuNotes"));
    mnuShowNotes_ = menuSwitch(notes, "mnuShowNotes", QStringLiteral("   Show Notes"));
    connect(mnuShowNotes_, &QAction::triggered, this,
            [this] { tb1_[6]->setChecked(mnuShowNotes_->isChecked()); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    help->setObjectName(QStringLiteral("mnuHelp"));
    menuItem(help, "mnuvHelp", QStringLiteral("   Help using Kestrelday"),
             [this] { OpenLocalHelp(this); });
    menuItem(help, "mnuWeb", QStringLiteral("   Kestrelday Help on the Web"),
             [this] { OpenOnlineHelp(this); });
    help->addSeparator();
    menuItem(help, "mnuAbout", QStringLiteral("   About Kestrelday 4.0"),
             [this] { shell_.ShowAbout(); });
}

void frmToDo::buildToolBars() {
    QToolBar* t1 = band(this, "Toolbar1", QStringLiteral("Schedule"));
    t1->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    tb1_[1] = toolButton(t1, 1, QStringLiteral("New "), QStringLiteral("Add a NEW schedule item"),
                         static_cast<int>(Tool::New));
    auto* newDrop = new QMenu(this);
    newDrop->setObjectName(QStringLiteral("mnuNewDrop"));
    menuItem(newDrop, "mnuNewDropItem", QStringLiteral("Add a NEW schedule item"),
             [this] { Command2_Click(); });
    tb1_[1]->setMenu(newDrop);
    if (auto* b = qobject_cast<QToolButton*>(t1->widgetForAction(tb1_[1])))
        b->setPopupMode(QToolButton::MenuButtonPopup);
    connect(tb1_[1], &QAction::triggered, this, [this] { Command2_Click(); });
    tb1_[2] = toolButton(t1, 2, QStringLiteral("Edit "), QStringLiteral("Edit selected item"),
                         static_cast<int>(Tool::Edit));
    connect(tb1_[2], &QAction::triggered, this, [this] { EditSelectedItem(); });
    tb1_[3] = toolButton(t1, 3, QStringLiteral("Delete "), QStringLiteral("Delete selected item"),
                         static_cast<int>(Tool::Delete));
    connect(tb1_[3], &QAction::triggered, this, [this] { DeleteSelectedItem(); });
    tb1_[4] = t1->addSeparator();
    tb1_[5] = toolButton(t1, 5, QStringLiteral("To Do "), QStringLiteral("Show/Hide To Do list"),
                         static_cast<int>(Tool::ToDo));
    tb1_[6] = toolButton(t1, 6, QStringLiteral("Notes "), QStringLiteral("Show/Hide notes"),
                         static_cast<int>(Tool::Notes));
    for (int i : {5, 6}) {
        tb1_[i]->setCheckable(true);
        tb1_[i]->setChecked(true);
        connect(tb1_[i], &QAction::toggled, this, [this] {
            relayout();
            SyncViewMenuChecks();
        });
    }

    QToolBar* t2 = band(this, "Toolbar2", QStringLiteral("Hours"));
    t2->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    hoursButton_ =
        toolButton(t2, 1, QStringLiteral("Hours "), QStringLiteral("Set up display hours"),
                   static_cast<int>(Tool::Hours));
    connect(hoursButton_, &QAction::triggered, this, [this] { OpenDisplayHours(); });

    QToolBar* t4 = band(this, "Toolbar4", QStringLiteral("Close"));
    t4->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QAction* close = toolButton(t4, 2, QStringLiteral("Close "),
                                QStringLiteral("Close Schedule and Tasks window"),
                                static_cast<int>(Tool::Close));
    connect(close, &QAction::triggered, this, [this] { CloseScheduleWindow(); });

    addToolBarBreak(Qt::TopToolBarArea);
    QToolBar* display = band(this, "bandDisplay", QStringLiteral("Display"));
    auto* label = new QLabel(QStringLiteral("Display "));
    display->addWidget(label);
    criteria_ = new QComboBox;
    criteria_->setObjectName(QStringLiteral("cmbDisplayCriteria"));
    criteria_->setToolTip(QStringLiteral("Current view"));
    criteria_->setAccessibleName(QStringLiteral("Display"));
    criteria_->setMinimumContentsLength(18);
    criteria_->setMaxVisibleItems(22);
    criteria_->installEventFilter(this);
    label->setBuddy(criteria_);
    display->addWidget(criteria_);
    connect(criteria_, &QComboBox::activated, this, [this] { refreshFromWindow(); });

    QToolBar* t3 = band(this, "Toolbar3", QStringLiteral("Show"));
    t3->setToolButtonStyle(Qt::ToolButtonIconOnly);
    tb3_[1] = toolButton(t3, 1, QStringLiteral("Categories"),
                         QStringLiteral("Show/Hide each items category"),
                         static_cast<int>(Tool::Categories));
    tb3_[2] = toolButton(t3, 2, QStringLiteral("Alarms"),
                         QStringLiteral("Show/Hide \"Alarm\" for items with alarms"),
                         static_cast<int>(Tool::Alarms));
    tb3_[3] = toolButton(t3, 3, QStringLiteral("Exact times"),
                         QStringLiteral("Show/Hide each items exact time"),
                         static_cast<int>(Tool::Times));
    for (int i = 1; i <= 3; ++i) {
        tb3_[i]->setCheckable(true);
        tb3_[i]->setChecked(true);
        connect(tb3_[i], &QAction::triggered, this, [this] {
            refreshFromWindow();
            SyncViewMenuChecks();
        });
    }
}

void frmToDo::buildBody() {
    auto* central = new QWidget;
    central->setObjectName(QStringLiteral("centralBody"));
    auto* v = new QVBoxLayout(central);
    v->setContentsMargins(TwipsToPixels(105, this), TwipsToPixels(60, this),
                          TwipsToPixels(105, this), TwipsToPixels(60, this));
    v->setSpacing(TwipsToPixels(50, this));

    // The header band: the date caption and the calendar button.
    auto* header = new QFrame;
    header->setObjectName(QStringLiteral("Label2"));
    header->setAutoFillBackground(true);
    QPalette hp = header->palette();
    hp.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    hp.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    header->setPalette(hp);
    auto* hl = new QHBoxLayout(header);
    hl->setContentsMargins(TwipsToPixels(90, this), 2, 2, 2);
    label1_ = new QLabel;
    label1_->setObjectName(QStringLiteral("Label1"));
    QFont lf(QStringLiteral("Arial"));
    lf.setPointSizeF(14.25);
    lf.setBold(true);
    label1_->setFont(lf);
    label1_->setPalette(hp);
    hl->addWidget(label1_, 1);
    auto* t7 = new QToolBar;
    t7->setObjectName(QStringLiteral("Toolbar7"));
    t7->setIconSize(QSize(24, 24));
    QAction* cal = toolButton(t7, 1, QStringLiteral("Calendar"),
                              QStringLiteral("Select date from monthly calendar"),
                              static_cast<int>(Tool::Calendar));
    connect(cal, &QAction::triggered, this, [this] {
        SaveDayTasksAndNote();
        shell_.ViewCalendar();
    });
    hl->addWidget(t7);
    v->addWidget(header);

    // The day list beside the To-Do panel.
    auto* middle = new QWidget;
    middle->setObjectName(QStringLiteral("middle"));
    auto* ml = new QHBoxLayout(middle);
    ml->setContentsMargins(0, 0, 0, 0);
    ml->setSpacing(TwipsToPixels(45, this));

    list_ = new QTreeView;
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Day schedule"));
    model_ = new DayListModel(this);
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setUniformRowHeights(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setTextElideMode(Qt::ElideRight);
    list_->setIconSize(QSize(16, 16));
    list_->header()->setStretchLastSection(true);
    list_->header()->setSectionsClickable(false);
    list_->viewport()->installEventFilter(this);
    whiteBox(list_);

    toDoFrame_ = new QFrame;
    toDoFrame_->setObjectName(QStringLiteral("ToDoFrame"));
    toDoFrame_->setFrameShape(QFrame::StyledPanel);
    auto* tl = new QVBoxLayout(toDoFrame_);
    tl->setContentsMargins(TwipsToPixels(30, this), TwipsToPixels(30, this),
                           TwipsToPixels(30, this), TwipsToPixels(30, this));
    tl->setSpacing(TwipsToPixels(30, this));
    tl->addWidget(headingBar("tb10(0)", QStringLiteral("  Today's TO DO List")));
    auto* grid = new QGridLayout;
    grid->setSpacing(TwipsToPixels(30, this));
    for (int i = 1; i <= 6; ++i) {
        auto* box = new LimitedTextEdit(static_cast<int>(kToDoEntryMax));
        box->setObjectName(QStringLiteral("txtToDo(%1)").arg(i));
        box->setAccessibleName(QStringLiteral("To-Do entry %1").arg(i));
        box->setTabChangesFocus(true);
        box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        whiteBox(box);
        auto* mark = new QToolButton;
        mark->setObjectName(QStringLiteral("toDoCheck(%1)").arg(i));
        mark->setAccessibleName(QStringLiteral("Done mark %1").arg(i));
        mark->setToolTip(QStringLiteral("Done"));
        mark->setCheckable(true);
        mark->setAutoRaise(true);
        // The picture alone says done or not; no pressed look.
        mark->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; }"));
        mark->setIcon(schedule_pictures::DoneMark());
        mark->setIconSize(QSize(20, 20));
        toDo_[i - 1] = box;
        done_[i - 1] = mark;
        grid->addWidget(box, i - 1, 0);
        grid->addWidget(mark, i - 1, 1, Qt::AlignTop);
        grid->setRowStretch(i - 1, 1);
    }
    tl->addLayout(grid, 1);
    ml->addWidget(list_);
    ml->addWidget(toDoFrame_);
    v->addWidget(middle, 1);

    // The note area under both.
    notesArea_ = new QWidget;
    notesArea_->setObjectName(QStringLiteral("notesArea"));
    auto* nl = new QVBoxLayout(notesArea_);
    nl->setContentsMargins(0, 0, 0, 0);
    nl->setSpacing(TwipsToPixels(15, this));
    nl->addWidget(headingBar("tb11", QStringLiteral("   Notes")));
    note_ = new LimitedTextEdit(static_cast<int>(kNoteMax));
    note_->setObjectName(QStringLiteral("txtNote"));
    note_->setAccessibleName(QStringLiteral("Note"));
    note_->setTabChangesFocus(true);
    note_->setFixedHeight(TwipsToPixels(1140, this));
    whiteBox(note_);
    nl->addWidget(note_);
    v->addWidget(notesArea_);

    setCentralWidget(central);
    auto* status = new QStatusBar;
    status->setObjectName(QStringLiteral("StatusBar1"));
    setStatusBar(status);
}

} // namespace kd
