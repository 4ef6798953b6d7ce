/*
 * Shows the stored notes as a list, with a colour filter, in a details view or as large icons.
 * RefreshDeskslipList reads the whole file again when the window opens or is activated, when the
 * filter changes and after a delete, and it rebuilds the model only if the rows differ. Both views
 * share that model and one selection. Each row carries a key with its record number, which opening
 * and deleting use. Place and look are read in the constructor and written back in closeEvent.
 */
#include "frm_notes.h"

#include "deskslip_list.h"
#include "deskslip_pictures.h"
#include "deskslips_entry.h"
#include "note_place.h"
#include "open_notes.h"
#include "platform/ansi_qt.h"
#include "platform/launch.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "schedule/schedule_entry.h"
#include "store/dates.h"
#include "store/notes_settings.h"
#include "store/slot_file.h"
#include "widgets/cool_bar.h"
#include "widgets/global_menu.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/window_registry.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace kd {

namespace {

using deskslip_pictures::Tool;
// The item data role that holds a row's key, apart from the title the user sees.
constexpr int kKeyRole = frmNotes::KeyRole;

QAction* toolButton(QToolBar* bar, int index, const QString& caption, const QString& tip,
                    Tool picture) {
    return AddBarButton(bar, index, deskslip_pictures::ToolPicture(picture), caption, tip);
}

} // namespace

// Menus and body are built first, because the settings are applied to their widgets and to the
// tick of the schedule look.
frmNotes::frmNotes(Navigator& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
    setObjectName(QStringLiteral("frmNotes"));
    setWindowTitle(QStringLiteral("Kestrelday -- DESKSLIPS"));
    // Closing deletes the window, so closeEvent is where its state is saved, and the object has to
    // be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    buildBody();

    const NotesSettings s = ReadNotesSettings(shell_.state().ProgramFolder);
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    // A stored width under 3000 twips, say 1200, is replaced by the default width, not raised to
    // 3000; the height works the same way with 2250.
    const int w = NoteStoredSize(s.width, 3000, NotesSettings::kDefaultWidth);
    const int h = NoteStoredSize(s.height, 2250, NotesSettings::kDefaultHeight);
    resize(px(w), px(h));
    // Without stored settings the window is not moved, and the window system chooses its place.
    if (s.stored) {
        // A place that lies on no screen is brought onto one.
        std::vector<PlaceRect> screens;
        for (QScreen* sc : QGuiApplication::screens()) {
            const QRect a = sc->availableGeometry();
            screens.push_back({a.x(), a.y(), a.width(), a.height()});
        }
        // Left and top still need converting from twips, while width() and height() are already
        // pixels after the resize above.
        const PlaceRect r =
            PlaceOnScreens({px(s.left), px(s.top), width(), height()}, screens, 30, 60);
        resize(r.w, r.h);
        move(r.x, r.y);
    }
    // Has to precede applyLook, which reads this tick to choose the look.
    mnuUseSchPrefs_->setChecked(s.useScheduleLook);
    applyLook();
    RefreshDeskslipList();
}

frmNotes::~frmNotes() = default;

// The order of the menus and their items matters: the pictures at the end are assigned by
// position.
void frmNotes::buildMenus() {
    QMenuBar* bar = menuBar();
    GlobalMenuOptions g;
    g.caption = QStringLiteral("Kestrelday");
    g.searchArea = 6;
    AddGlobalMenu(bar, shell_, g);

    QMenu* options = bar->addMenu(QStringLiteral("Options"));
    options->setObjectName(QStringLiteral("mnuOptions"));
    mnuSavePrefs_ =
        MenuSwitch(options, "mnuSavePrefs", QStringLiteral("   Save preferences on exit"));
    // Ticked anew in every window; the tick is not among the settings that closeEvent writes, so
    // clearing it holds for this window only.
    mnuSavePrefs_->setChecked(true);
    options->addSeparator();
    MenuItem(options, "mnuCloseNotes", "   Close Notes window", [this] { close(); });

    QMenu* notes = bar->addMenu(QStringLiteral("Notes"));
    notes->setObjectName(QStringLiteral("mnuNotes"));
    // A new note has no record until it is saved, so the list is not refreshed here; the row
    // appears at a later activation.
    MenuItem(notes, "mnuNewNote", "   New Deskslip", [this] { shell_.NewDeskslip(); });
    MenuItem(notes, "mnuViewNote", "   View/Edit Deskslip", [this] { OpenSelected(); });
    MenuItem(notes, "mnuDeleteNote", "   Delete Deskslip", [this] { DeleteDeskslip(); });
    notes->addSeparator();
    mnuUseSchPrefs_ =
        MenuItem(notes, "mnuUseSchPrefs", "   Use Colors && Stationery from Schedule && Tasks",
                 [this] { ToggleScheduleLook(); });
    mnuUseSchPrefs_->setCheckable(true);
    mnuLargeIcons_ =
        MenuItem(notes, "mnuLargeIcons", "   View Large Icons", [this] { ToggleLargeIcons(); });
    mnuLargeIcons_->setCheckable(true);

    AddHelpMenu(bar, shell_, this, {.caption = QStringLiteral("Help")});

    // Options is menu 1, Notes 2, Help 3; "Delete" shares the close picture.
    const QIcon close = deskslip_pictures::ToolPicture(Tool::Delete);
    // Positions count from 0 and separators count too: Close Notes window is entry 2 of Options,
    // after the switch (0) and the separator (1).
    SetMenuPictures(bar, {{1, 2, close},
                          {2, 0, deskslip_pictures::ToolPicture(Tool::New)},
                          {2, 1, deskslip_pictures::ToolPicture(Tool::View)},
                          {2, 2, close},
                          {3, 0, deskslip_pictures::ToolPicture(Tool::Help)},
                          {3, 1, deskslip_pictures::ToolPicture(Tool::Web)}});
}

void frmNotes::buildBody() {
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("notesClient"));
    client->installEventFilter(this); // laid out when it has its size
    setCentralWidget(client);

    coolBar_ = new CoolBar(client);
    coolBar_->setAccessibleName(QStringLiteral("Tool bars"));
    QToolBar* t1 = BandToolBar("Toolbar1", QStringLiteral("Deskslips"));
    QAction* nw =
        toolButton(t1, 1, QStringLiteral("New "), QStringLiteral("New Deskslip"), Tool::New);
    connect(nw, &QAction::triggered, this, [this] { shell_.NewDeskslip(); });
    QAction* view = toolButton(t1, 2, QStringLiteral("View "), QStringLiteral("View/Edit Deskslip"),
                               Tool::View);
    connect(view, &QAction::triggered, this, [this] { OpenSelected(); });
    QAction* del = toolButton(t1, 3, QStringLiteral(" Delete"), QStringLiteral("Delete Deskslip"),
                              Tool::Delete);
    connect(del, &QAction::triggered, this, [this] { DeleteDeskslip(); });
    coolBar_->addBand(0, t1);

    view_ = new QComboBox;
    view_->setObjectName(QStringLiteral("cmbView"));
    view_->setAccessibleName(QStringLiteral("Show"));
    // The entries are added in colour-code order after "All Notes", so the box's index can be
    // passed to BuildDeskslipList as the filter.
    for (int i = 0; i < kFilterEntries; ++i)
        view_->addItem(toQString(FilterEntry(i)));
    view_->setCurrentIndex(0);
    view_->installEventFilter(this);
    // Connected only after the entries are in and the first is chosen. Those steps change the
    // index too and would start a refresh while model_ does not exist yet.
    connect(view_, &QComboBox::currentIndexChanged, this, [this] { RefreshDeskslipList(); });
    coolBar_->addBand(0, view_);

    QToolBar* t2 = BandToolBar("Toolbar2", QStringLiteral("Close"));
    QAction* close = toolButton(t2, 1, QStringLiteral("Close "),
                                QStringLiteral("Close Notes window"), Tool::Delete);
    connect(close, &QAction::triggered, this, [this] { this->close(); });
    coolBar_->addBand(0, t2);

    model_ = new QStandardItemModel(this);
    model_->setHorizontalHeaderLabels({QStringLiteral("Deskslip Title")});

    list_ = new QStackedWidget(client);
    list_->setObjectName(QStringLiteral("ListView1"));
    details_ = new QTreeView;
    details_->setObjectName(QStringLiteral("lvwDetails"));
    details_->setAccessibleName(QStringLiteral("Deskslips"));
    details_->setModel(model_);
    details_->setRootIsDecorated(false);
    details_->setUniformRowHeights(true);
    details_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    details_->setIconSize(QSize(16, 16));
    icons_ = new QListView;
    icons_->setObjectName(QStringLiteral("lvwIcons"));
    icons_->setAccessibleName(QStringLiteral("Deskslips"));
    icons_->setModel(model_);
    // One selection for both views, so the chosen note stays chosen when the user switches between
    // them. Both need the same model before this call.
    icons_->setSelectionModel(details_->selectionModel());
    icons_->setViewMode(QListView::IconMode);
    icons_->setIconSize(QSize(32, 32));
    icons_->setGridSize(QSize(96, 72));
    icons_->setResizeMode(QListView::Adjust);
    // The icons stay in their grid and cannot be dragged about.
    icons_->setMovement(QListView::Static);
    icons_->setWordWrap(true);
    icons_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        connect(v, &QAbstractItemView::doubleClicked, this, [this] { OpenSelected(); });
        v->installEventFilter(this); // Return opens the chosen note too
        list_->addWidget(v);
    }

    clock_ = new QLabel;
    clock_->setObjectName(QStringLiteral("StatusBar1.Time"));
    statusBar()->addPermanentWidget(clock_);
    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    statusBar()->setAccessibleName(QStringLiteral("Status bar"));
    clockTimer_ = StartMinuteClock(
        this,
        [this] {
            const DateTime t = clock().now();
            // Full hours lose their minutes: "3:00 PM" becomes "3 PM", while "3:05 PM" stays as it
            // is.
            clock_->setText(
                QString::fromStdString(TimeText(t.hour, t.minute)).replace(":00 ", " "));
        },
        QStringLiteral("tmrStatusClock"));
}

QWidget* frmNotes::currentView() const {
    return list_->currentWidget();
}

// Styles both views, the hidden one included, so that switching between them needs no further
// call. The plain branch sets the font as well, because the schedule look may have left another
// one.
void frmNotes::applyLook() {
    for (QAbstractItemView* v :
         {static_cast<QAbstractItemView*>(details_), static_cast<QAbstractItemView*>(icons_)}) {
        if (mnuUseSchPrefs_->isChecked()) {
            ApplyScheduleLook(v, shell_.state().ProgramFolder);
        } else {
            // DefaultNotesLook.
            SetPlainListLook(v, 0xFFFFFF, 0x000000);
            QFont f(QStringLiteral("Arial"));
            f.setPointSize(9);
            v->setFont(f);
        }
    }
}

void frmNotes::ToggleScheduleLook() {
    // The action's own tick has flipped already.
    applyLook();
}

// Only the visible page changes; both views draw from the same model, so nothing is refilled.
void frmNotes::ToggleLargeIcons() {
    list_->setCurrentWidget(mnuLargeIcons_->isChecked() ? static_cast<QWidget*>(icons_)
                                                        : static_cast<QWidget*>(details_));
}

// On a failed read the list is emptied together with shown_, so the next good read is compared
// with an empty list and fills it again.
void frmNotes::RefreshDeskslipList() {
    std::vector<DeskslipRecord> records;
    if (Status s = ReadAllDeskslips(shell_.state().ProgramFolder, records); !s) {
        model_->removeRows(0, model_->rowCount());
        shown_.clear();
        // Told once: the box would otherwise come back with every activation.
        if (!reportedUnreadable_) {
            // Set before the box opens, because closing the box activates this window, and that
            // runs this method again.
            reportedUnreadable_ = true;
            services().messages->ok(this, QStringLiteral("The Deskslip file could not be read "
                                                         "(%1).")
                                              .arg(toQString(s.error())));
        }
        return;
    }
    // A good read resets the flag, so a later failure is told again.
    reportedUnreadable_ = false;
    // Rows compare by key, title and picture, so an edit that leaves a note's first line and
    // colour alone rebuilds nothing.
    std::vector<NoteListRow> rows = BuildDeskslipList(records, view_->currentIndex());
    // The same rows as shown: the list is left as it is, so a click that
    // activated the window keeps its row.
    if (rows == shown_ && model_->rowCount() == static_cast<int>(rows.size())) return;

    // The chosen key is taken before the rows go. Since keys are record numbers, after deleting
    // record 2 the former record 3 carries "r2" and becomes the chosen row.
    const QModelIndex cur = details_->currentIndex();
    const std::string selected =
        cur.isValid() ? model_->data(cur, kKeyRole).toString().toStdString() : std::string();
    model_->removeRows(0, model_->rowCount());
    for (const NoteListRow& r : rows) {
        auto* item = new QStandardItem(toQString(r.title));
        item->setData(QString::fromStdString(r.key), kKeyRole);
        item->setIcon(r.picture ? deskslip_pictures::ColourPicture(r.picture)
                                : deskslip_pictures::UnknownColourPicture());
        item->setToolTip(toQString(r.title));
        model_->appendRow(item);
    }
    shown_ = std::move(rows);
    selectKey(selected);
}

// Falls back to the first row when the key is empty or no longer listed, for instance because the
// filter hides that note. An empty list is left without a choice.
void frmNotes::selectKey(const std::string& key) {
    const QString k = QString::fromStdString(key);
    for (int row = 0; row < model_->rowCount(); ++row) {
        const QModelIndex i = model_->index(row, 0);
        if (model_->data(i, kKeyRole).toString() == k || (k.isEmpty() && row == 0)) {
            details_->setCurrentIndex(i);
            return;
        }
    }
    if (model_->rowCount() > 0) details_->setCurrentIndex(model_->index(0, 0));
}

// Gives 0 when nothing is chosen. A row can be current without being selected, after a Ctrl+click
// that deselects it, hence the second test. The key "r12" gives 12.
int frmNotes::selectedRecord() const {
    const QModelIndex cur = details_->currentIndex();
    if (!cur.isValid() || !details_->selectionModel()->isSelected(cur)) return 0;
    return KeyRecordNumber(model_->data(cur, kKeyRole).toString().toStdString());
}

void frmNotes::OpenSelected() {
    if (const int n = selectedRecord()) OpenDeskslip(shell_, n, this);
}

// Asks, deletes from the file, renumbers the open notes and refreshes, in that order; a refusal or
// a failure stops the steps after it.
void frmNotes::DeleteDeskslip() {
    if (!services().messages->yesNo(this,
                                    QStringLiteral("Are you sure you want to Delete this note?")))
        return;
    // Read after the question, since closing the box activates the window and may rebuild the
    // list; a number taken earlier could by then belong to another record.
    const int n = selectedRecord();
    if (n == 0) return;
    // The qualifier is needed because this method has the same name and hides the free function.
    if (Status s = kd::DeleteDeskslip(shell_.state().ProgramFolder, n); !s) {
        services().messages->ok(
            this,
            QStringLiteral("The Deskslip could not be deleted (%1).").arg(toQString(s.error())));
        return;
    }
    // Only after the file has changed: a note open on record 5 becomes record 4 when record 3 is
    // deleted, and after a failed delete the numbers must stay.
    openDeskslips().deleted(n);
    RefreshDeskslipList();
}

bool frmNotes::event(QEvent* e) {
    // Note windows do not report their saves to this window, so coming back to it is when new and
    // edited notes show up.
    if (e->type() == QEvent::WindowActivate) RefreshDeskslipList();
    return QMainWindow::event(e);
}

bool frmNotes::eventFilter(QObject* watched, QEvent* e) {
    // Only the six entries can be chosen: typed characters are dropped.
    if (watched == centralWidget() && e->type() == QEvent::Resize) relayout();
    // Covers the main Return key and Enter on the number pad, and does the same as a double click.
    if ((watched == details_ || watched == icons_) && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            OpenSelected();
            return true;
        }
    }
    if (watched == view_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Typed letters would otherwise make the box jump to a matching entry. Arrow keys, Tab and
        // Escape carry no printable text and pass through.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmNotes::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    relayout();
}

void frmNotes::relayout() {
    QWidget* client = centralWidget();
    // A resize can arrive before the body is built.
    if (!client || !coolBar_) return;
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const int barHeight = coolBar_->sizeHint().height();
    coolBar_->setGeometry(0, 0, client->width(), barHeight);
    // In twips from the window: as wide less 105, as high less the status
    // bar less 1100; never beyond the room the window has below the band.
    const int wantW = std::max(0, width() - px(105));
    // Taken together, 1100 less 300 is 800 twips, about 53 pixels at 96 dpi, on top of the status
    // bar.
    const int wantH = std::max(0, height() - statusBar()->height() - px(1100) +
                                      px(300) /* the title bar, outside this window */);
    const int top = barHeight + px(15);
    // The inner max keeps the upper bound from going below 0 in a very low window, as std::clamp
    // needs its bounds in order.
    const int h = std::clamp(wantH, 0, std::max(0, client->height() - top));
    // At 96 dpi the list starts 3 pixels in and is 7 narrower than the window, so 4 remain free on
    // the right.
    list_->setGeometry(px(45), top, wantW, h);
    // Stretches the single column over the list, less the frame on both sides, so that no sideways
    // scrolling is needed for it.
    details_->header()->resizeSection(0, std::max(0, wantW - details_->frameWidth() * 2));
}

// With the switch off, nothing is written. A failed write is told, but the window closes all the
// same.
void frmNotes::closeEvent(QCloseEvent* e) {
    if (mnuSavePrefs_->isChecked()) {
        // A minimised or maximised window stores its last normal place; a
        // value beyond the 16-bit slot is held at its end.
        const bool normal = !isMinimized() && !isMaximized();
        const QRect g = normal ? geometry() : normalGeometry();
        // The constructor's move() places the frame, while normalGeometry() describes the area
        // inside it, so the frame's offset is added. With the frame 8 pixels left of and 31 above
        // the inside, a normal place of 208, 231 is stored as 200, 200.
        const QPoint at =
            normal ? pos() : g.topLeft() + (frameGeometry().topLeft() - geometry().topLeft());
        NotesSettings s;
        s.top = ToSlot(PixelsToTwips(at.y(), this));
        s.left = ToSlot(PixelsToTwips(at.x(), this));
        s.height = ToSlot(PixelsToTwips(g.height(), this));
        s.width = ToSlot(PixelsToTwips(g.width(), this));
        s.useScheduleLook = mnuUseSchPrefs_->isChecked();
        if (Status st = WriteNotesSettings(shell_.state().ProgramFolder, s); !st)
            services().messages->ok(this, QStringLiteral("The notes window's settings could not "
                                                         "be saved (%1).")
                                              .arg(toQString(st.error())));
    }
    QMainWindow::closeEvent(e);
}

} // namespace kd
