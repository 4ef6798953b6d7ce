// Building the contact book window: menus, the band bar, the header band, the
// tab strip with its list and the status bar.
#include "contact_list_model.h"
#include "contact_pictures.h"
#include "contact_rows.h"
#include "frm_address_book.h"
#include "platform/ansi_qt.h"
#include "platform/launch.h"
#include "platform/window_services.h"
#include "store/contact_store.h"
#include "store/dates.h"
#include "widgets/cool_bar.h"
#include "widgets/global_menu.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/status_panel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace kd {

using contact_pictures::Tool;

namespace {

// The index goes into AddBarButton along with the picture and texts. On Toolbar3 it runs 1, 3, 5,
// because the separators between the buttons take up positions 2 and 4.
QAction* button(QToolBar* bar, int index, const char* caption, const char* tip, Tool picture) {
    return AddBarButton(bar, index, contact_pictures::ToolPicture(picture),
                        QString::fromLatin1(caption), QString::fromLatin1(tip));
}

} // namespace

// Fills the menu bar in a fixed order: the global menu, Options, Contact Book, Help.
// SetMenuPictures finds entries by menu and item position, counting separators, so moving, adding
// or removing an entry here means changing the numbers there as well.
void frmAddressBook::buildMenus() {
    QMenuBar* bar = menuBar();
    GlobalMenuOptions g;
    g.caption = QStringLiteral("&Kestrelday");
    g.searchArea = 5;
    QMenu* global = AddGlobalMenu(bar, shell_, g);
    // Here a new contact is this window's own command.
    if (auto* a = global->findChild<QAction*>(QStringLiteral("mnuGlNewContact"))) {
        // Null receiver and slot drop every connection of triggered, so one click does not also
        // run the global menu's own handler. This must come before the connect below, or it would
        // remove that connection too.
        QObject::disconnect(a, &QAction::triggered, nullptr, nullptr);
        connect(a, &QAction::triggered, this, [this] { doClickNew(); });
    }

    QMenu* options = bar->addMenu(QStringLiteral("&Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSavePrefs_ =
        MenuSwitch(options, "mnuSavePrefs", QStringLiteral("   Save preferences on exit"));
    mnuSavePrefs_->setChecked(true);
    options->addSeparator();
    MenuItem(options, "mnuClose", "   Close Contact Book", [this] { CloseContactBook(); });

    QMenu* book = bar->addMenu(QStringLiteral("Contact Book"));
    book->setObjectName(QStringLiteral("mnuContactBook"));
    MenuItem(book, "mnuNewEntry", "   New Entry", [this] { doClickNew(); });
    QAction* save = MenuItem(book, "mnuSave", "   Save Entry", [] {});
    save->setEnabled(false);
    book->addSeparator();
    MenuItem(book, "mnuClear", "   Delete all Address Books and Entries",
             [this] { DeleteAllContacts(); });
    book->addSeparator();
    MenuItem(book, "mnuDelete", "   Delete Currently selected entry",
             [this] { DeleteCurrentContact(); });
    book->addSeparator();
    // The doubled "&&" shows as one ampersand; a single one would be taken as the mark of a
    // keyboard mnemonic.
    mnuUseSchPrefs_ =
        MenuItem(book, "mnuUseSchPrefs", "   Use Colors && Stationery from Schedule && Tasks",
                 [this] { ToggleScheduleLook(); });
    mnuUseSchPrefs_->setCheckable(true);
    mnuUseSchPrefs_->setChecked(true);
    book->addSeparator();
    MenuItem(book, "mnuPrint", "   Print Contacts", [this] { PrintContactList(); });

    AddHelpMenu(
        bar, shell_, this,
        {.caption = QStringLiteral("Help"), .menu = "mnuUpHelp", .web = "mnuWWW", .about = "mnuA"});
}

void frmAddressBook::SetMenuPictures() {
    // Each entry is menu position, item position, picture, both counted from 0. For example {1, 2}
    // is Options, then past the preferences switch (0) and the separator (1) to Close. {2, 9} is
    // Print Contacts, since the four separators above it count as items.
    const QIcon closeDelete = contact_pictures::ToolPicture(Tool::Close);
    kd::SetMenuPictures(menuBar(), {{1, 2, closeDelete},
                                    {2, 0, contact_pictures::ToolPicture(Tool::New)},
                                    {2, 1, contact_pictures::ToolPicture(Tool::Save)},
                                    {2, 3, closeDelete},
                                    {2, 5, closeDelete},
                                    {2, 9, contact_pictures::ToolPicture(Tool::Print)},
                                    {3, 0, contact_pictures::ToolPicture(Tool::Help)},
                                    {3, 1, contact_pictures::ToolPicture(Tool::Web)}});
}

// Creates coolBar_ with three bands: contact buttons, book chooser, close button. It has to run
// before buildBody, which gives the bar its parent through coolBar_.
void frmAddressBook::buildToolBars() {
    coolBar_ = new CoolBar;
    coolBar_->setAccessibleName(QStringLiteral("Tool bars"));
    QToolBar* t3 = BandToolBar("Toolbar3", QStringLiteral("Contacts"));
    QAction* add = button(t3, 1, "New ", "Add a NEW Contact", Tool::New);
    connect(add, &QAction::triggered, this, [this] { doClickNew(); });
    t3->addSeparator();
    // Saves the contact open on the card; without one there is nothing to save.
    saveButton_ = button(t3, 3, "Save ", "Save New or Changed Contact Information", Tool::Save);
    saveButton_->setEnabled(false);
    connect(saveButton_, &QAction::triggered, this, [this] {
        if (card_) card_->SaveContact();
    });
    t3->addSeparator();
    QAction* del = button(t3, 5, "Delete ", "Delete Selected Contact", Tool::Delete);
    connect(del, &QAction::triggered, this, [this] { DeleteCurrentContact(); });
    // Widths are in twips, 1440 to the inch, so they follow the screen's resolution: 3195 twips
    // come to 213 pixels at 96 dots per inch.
    t3->setMinimumWidth(TwipsToPixels(3195, this));
    coolBar_->addBand(0, t3);

    cmbAddressBook_ = new QComboBox;
    cmbAddressBook_->setObjectName(QStringLiteral("cmbAddressBook"));
    cmbAddressBook_->setAccessibleName(QStringLiteral("Contact Book"));
    cmbAddressBook_->setEditable(false);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    cmbAddressBook_->setFont(small);
    cmbAddressBook_->addItem(QString::fromLatin1(kMainBook));
    cmbAddressBook_->setMinimumWidth(TwipsToPixels(1500, this));
    cmbAddressBook_->setFixedWidth(TwipsToPixels(2600, this));
    cmbAddressBook_->installEventFilter(this);
    // The signal activated comes only from a choice by the user, even of the book already shown,
    // so picking the same book again refills the list. Code that sets the book has to refresh the
    // list itself.
    connect(cmbAddressBook_, &QComboBox::activated, this, [this] {
        RefreshContactList();
        setTitle();
    });
    // Unlike activated, this also fires when code changes the text, so the title follows either
    // way. Both connections are made after the first addItem, so adding the main book does not
    // call setTitle while the window is half built.
    connect(cmbAddressBook_, &QComboBox::currentTextChanged, this, [this] { setTitle(); });
    coolBar_->addBand(0, cmbAddressBook_, QStringLiteral("Contact Book"));

    QToolBar* t1 = BandToolBar("Toolbar1", QStringLiteral("Close"));
    QAction* close = button(t1, 1, "Close ", "Close Contact Book window", Tool::Close);
    connect(close, &QAction::triggered, this, [this] { CloseContactBook(); });
    t1->setMinimumWidth(TwipsToPixels(1005, this));
    coolBar_->addBand(0, t1);
}

// Builds the central widget and the status bar. client_ and tabFrame_ get no layout, so Qt does
// not place the bar, header, tabs and list by itself; their geometry has to be set explicitly.
void frmAddressBook::buildBody() {
    client_ = new QWidget;
    client_->setObjectName(QStringLiteral("centralBody"));
    coolBar_->setParent(client_);

    header_ = new QFrame(client_);
    header_->setObjectName(QStringLiteral("picHeader"));
    header_->setAccessibleName(QStringLiteral("Contact Book heading"));
    header_->setAutoFillBackground(true);
    QPalette hp = header_->palette();
    // The colours are read from the Active group but set without naming a group, which applies
    // them to all groups. The header therefore looks the same when the window loses focus.
    hp.setColor(QPalette::Window, palette().color(QPalette::Active, QPalette::Highlight));
    hp.setColor(QPalette::WindowText, palette().color(QPalette::Active, QPalette::HighlightedText));
    header_->setPalette(hp);
    auto* hl = new QHBoxLayout(header_);
    hl->setContentsMargins(TwipsToPixels(90, this), 0, 4, 0);
    auto* picture = new QLabel;
    picture->setObjectName(QStringLiteral("imgBook"));
    picture->setPixmap(contact_pictures::BookIcon().pixmap(22, 22));
    hl->addWidget(picture);
    lblBook_ = new QLabel(QStringLiteral("Contacts In Main"));
    lblBook_->setObjectName(QStringLiteral("lblBook"));
    QFont bf(QStringLiteral("Arial"));
    bf.setPointSizeF(14.25);
    bf.setBold(true);
    lblBook_->setFont(bf);
    lblBook_->setPalette(hp);
    hl->addWidget(lblBook_, 1);

    tabFrame_ = new QFrame(client_);
    tabFrame_->setObjectName(QStringLiteral("TabStripFrame"));
    tabFrame_->setAccessibleName(QStringLiteral("Address books"));
    tabFrame_->setFrameShape(QFrame::StyledPanel);
    tabs_ = new QTabBar(tabFrame_);
    tabs_->setObjectName(QStringLiteral("TabStrip1"));
    tabs_->setExpanding(false);
    tabs_->setUsesScrollButtons(true);
    tabs_->setDrawBase(false);
    tabs_->setStyleSheet(QStringLiteral(
        "QTabBar::tab { min-width: 12px; padding: 2px 5px; margin-right: 1px;"
        " border: 1px solid #a7b0bf; border-bottom: none; border-top-left-radius: 3px;"
        " border-top-right-radius: 3px; background: #e4e8ef; }"
        "QTabBar::tab:selected { background: white; font-weight: bold; margin-top: -1px; }"
        "QTabBar::tab:hover:!selected { background: #f0f3f8; }"));
    // The tabs are added before the signals are connected. The first addTab makes tab 0 current
    // and emits currentChanged, which would otherwise call RefreshContactList before list_ and
    // model_ exist.
    for (int t = 0; t < kTabCount; ++t)
        tabs_->addTab(toQString(TabCaption(t)));
    tabs_->setCurrentIndex(0);
    // Chosen by a click, the arrow keys or a screen reader alike; a click on
    // the tab already chosen refreshes too.
    connect(tabs_, &QTabBar::currentChanged, this, [this] { RefreshContactList(); });
    // tabBarClicked arrives before the current tab changes. With tab 0 current, a click on tab 3
    // fails the comparison here and is refreshed once, by currentChanged; a click on tab 0 is
    // refreshed here. A click that misses the tabs gives -1.
    connect(tabs_, &QTabBar::tabBarClicked, this, [this](int t) {
        if (t >= 0 && t == tabs_->currentIndex()) RefreshContactList();
    });

    list_ = new QTreeView(tabFrame_);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Contacts"));
    model_ = new ContactListModel(this);
    // Setting the model gives the view a new selection model, so the selectionChanged connection
    // below has to come after it. A later setModel would leave that connection on the old
    // selection model.
    list_->setModel(model_);
    // The row chosen by a click or the keys is the contact a refill keeps
    // chosen (the window's return from a question or another window).
    connect(list_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& chosen) {
                // The argument holds just the newly selected cells. It is empty when a selection
                // is merely cleared, and the remembered record number then stays as it was.
                if (chosen.isEmpty()) return;
                if (const int n = model_->recordNumberAt(chosen.indexes().first().row()); n > 0)
                    shell_.state().CurrentContactRecord = n;
            });
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    // All rows are one icon or text line high, so the view can take one height for all instead of
    // measuring each row.
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setIconSize(QSize(16, 16));
    list_->setTextElideMode(Qt::ElideRight);
    QHeaderView* h = list_->header();
    h->setStretchLastSection(false);
    h->setSectionsMovable(true);
    h->setSectionsClickable(true);
    h->setSortIndicatorShown(true);
    h->setSortIndicator(2, Qt::AscendingOrder);
    h->setMinimumSectionSize(4);
    // The record number column ties each row to its record; nobody reads it.
    h->setSectionHidden(ContactRows::kRecordColumn, true);
    // The header turns its own arrow round when the same column is clicked again. Sorting here is
    // ascending every time, so the arrow is set back to match the order of the rows.
    connect(h, &QHeaderView::sectionClicked, this, [this](int logical) {
        model_->sort(logical, Qt::AscendingOrder);
        list_->header()->setSortIndicator(logical, Qt::AscendingOrder);
    });
    // The press has already changed the selection by the time clicked arrives on release, so
    // CurrentContactRecord names the clicked row before the card is opened.
    connect(list_, &QTreeView::clicked, this, [this](const QModelIndex& i) {
        if (i.isValid()) OpenContactCard();
    });
    list_->installEventFilter(this); // Return and Space open the contact, Delete deletes it
    setCentralWidget(client_);

    QStatusBar* status = NewStatusBar();
    statusDate_ = NewStatusPanel("sbDate");
    statusTime_ = NewStatusPanel("sbTime");
    statusMessage_ = NewStatusPanel("sbMessage");
    status->addWidget(statusDate_);
    status->addWidget(statusTime_);
    status->addWidget(statusMessage_, 1);
    setStatusBar(status);
    // Writes date and time as month/day/year and a 12-hour clock. The hour modulo 12 is shown,
    // with 0 replaced by 12: hour 0 gives 12 AM, 12 gives 12 PM, 13 gives 1 PM. Minutes are padded
    // to two digits, so 9:05 does not read 9:5.
    auto updateClock = [this] {
        const DateTime t = clock().now();
        statusDate_->setText(
            QStringLiteral("%1/%2/%3").arg(t.date.month).arg(t.date.day).arg(t.date.year));
        const int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
        statusTime_->setText(QStringLiteral("%1:%2 %3")
                                 .arg(hour)
                                 .arg(t.minute, 2, 10, QLatin1Char('0'))
                                 .arg(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
    };
    // The clock calls back into the two panels, so they must exist before it starts.
    StartMinuteClock(this, updateClock, QStringLiteral("tmrStatusClock"));
    // No contacts have been loaded yet, so the message starts from a count of zero.
    statusMessage_->setText(toQString(EntriesText(0)));
}

} // namespace kd
