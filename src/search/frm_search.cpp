/*
 * Searches the user's data files for a text and shows the hits in a list from which they can be
 * opened. The constructor builds the controls and lists the data files; after that RunSearch reads
 * the text and the area from the controls, hands them to the search engine and puts the rows into
 * the list's model. The button, Enter, a window activation and a row found to be out of date lead
 * to RunSearch, so the list follows the files as they change. A header click sorts the rows at
 * hand and sets the column that later searches sort by. Places and sizes are reckoned in twips and
 * turned into pixels as they are applied.
 */
#include "frm_search.h"

#include "contacts/contacts_entry.h"
#include "deskslips/deskslips_entry.h"
#include "platform/ansi_qt.h"
#include "platform/file_problems.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "schedule/schedule_entry.h"
#include "search/contact_source.h"
#include "search/search_layout.h"
#include "search_model.h"
#include "search_pictures.h"
#include "store/dates.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/status_panel.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QApplication>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

namespace kd {

namespace {

// Qt stacks override cursors, so each one set needs one restore. Tying the pair to a scope gives
// the pointer back however RunSearch is left.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// Designed places inside the tab panel and of the list, in twips.
constexpr int kTabLeft = 105, kTabTop = 105, kTabHeight = 2040;
// Inside the tab's page; the boxes' and the button's right edges meet.
constexpr int kLabelLeft = 135, kBoxLeft = 1095, kRowHeight = 315;
// Each row starts 135 twips below the end of the one above: 270 + 315 = 585, then 720; 720 + 315 =
// 1035, then 1170.
constexpr int kTextTop = 270, kAreaTop = 720, kFindTop = 1170, kFindHeight = 375;
constexpr int kFindWidth = 1315, kButtonGap = 120;
// The tab panel ends at 105 + 2040 = 2145, which leaves 120 twips above the list.
constexpr int kListLeft = 105, kListTop = 2265;
// A sizable window's two borders, and its title bar with its borders.
constexpr int kBorderTwips = 120, kTitleAndBorderTwips = 510;

// The trailing spaces set the text apart from the note on unreadable or partial files that
// RunSearch may add in parentheses.
QString statusText(std::int64_t searched, int found) {
    return QStringLiteral("Searched: %1 Fields & Items, Found : %2   ").arg(searched).arg(found);
}

} // namespace

frmSearch::frmSearch(Navigator& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowTitle(QStringLiteral("Kestrelday -- Search"));
    // close() then deletes the window through the event loop, so it must live on the heap and no
    // pointer to it may be kept past closing.
    setAttribute(Qt::WA_DeleteOnClose);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9);
    setFont(f);
    // Must run before the lines below, which use list_ and where_.
    buildBody();

    // Loading: the schedule's look on the list, the areas with SearchArea
    // chosen, and the data files as they are now.
    ApplyScheduleLook(list_, shell_.state().ProgramFolder);
    where_->clear();
    for (int a = 1; a <= search::kAreaCount; ++a)
        where_->addItem(search_pictures::Picture(search::AreaPicture(a)),
                        QString::fromLatin1(search::AreaItemText(a)));
    // Areas count from 1 and the box's places from 0: a SearchArea of 3 chooses place 2, "To Do
    // Items". A number outside the areas becomes AllAreas.
    where_->setCurrentIndex(search::ChosenArea(shell_.state().SearchArea) - 1);
    sources_.programFolder = shell_.state().ProgramFolder;
    // Only the names are fixed here. Each search reads the contents again, but a schedule, to-do
    // or notes file created later is not among those this window looks into.
    sources_.dataFiles = search::ListDataFiles(shell_.state().dataFolder());

    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    // resize() sets the size without the frame, so the borders and the title bar are taken off the
    // designed outer size.
    resize(px(search::kSearchWindowWidth - kBorderTwips),
           px(search::kSearchWindowHeight - kTitleAndBorderTwips));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

frmSearch::~frmSearch() = default;

// Creates the controls and connects them. Only the labels get their final places here, as theirs
// do not depend on the window's size; relayout places the rest.
void frmSearch::buildBody() {
    auto* client = new QWidget;
    client->setObjectName(QStringLiteral("searchClient"));
    setCentralWidget(client);

    tab_ = new QTabWidget(client);
    tab_->setObjectName(QStringLiteral("SSTab1"));
    auto* page = new QWidget;
    // The tab widget takes ownership of the page, which is why it is made without a parent.
    tab_->addTab(page, QStringLiteral(" Search "));

    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    auto* forLabel = new QLabel(QStringLiteral("Search for "), page);
    forLabel->setObjectName(QStringLiteral("Label1"));
    text1_ = new QLineEdit(page);
    text1_->setObjectName(QStringLiteral("Text1"));
    text1_->setAccessibleName(QStringLiteral("Search for"));
    text1_->setDragEnabled(true);
    text1_->setAcceptDrops(true);
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    text1_->setFont(small);
    forLabel->setBuddy(text1_);

    auto* inLabel = new QLabel(QStringLiteral("Look in"), page);
    inLabel->setObjectName(QStringLiteral("Label2"));
    where_ = new QComboBox(page);
    where_->setObjectName(QStringLiteral("cmbSearchWhere"));
    where_->setAccessibleName(QStringLiteral("Look in"));
    where_->setEditable(false);
    where_->setIconSize(QSize(16, 16));
    where_->installEventFilter(this);
    inLabel->setBuddy(where_);

    find_ = new QPushButton(QStringLiteral("&Find Now"), page);
    find_->setObjectName(QStringLiteral("Command1"));
    // Qt lets a default button answer Enter by itself only in a dialog; in this main window
    // keyPressEvent does it.
    find_->setDefault(true);
    connect(find_, &QPushButton::clicked, this, [this] { RunSearch(); });
    close_ = new QPushButton(QStringLiteral("&Close"), page);
    close_->setObjectName(QStringLiteral("cmdClose"));
    close_->setAutoDefault(false);
    connect(close_, &QPushButton::clicked, this, [this] { close(); });

    // Labels stand left of their boxes, on the boxes' rows.
    forLabel->setGeometry(px(kLabelLeft), px(kTextTop), px(kBoxLeft - kLabelLeft), px(kRowHeight));
    inLabel->setGeometry(px(kLabelLeft), px(kAreaTop), px(kBoxLeft - kLabelLeft), px(kRowHeight));

    model_ = new SearchResultsModel(this);
    list_ = new QTreeView(client);
    list_->setObjectName(QStringLiteral("ListView1"));
    list_->setAccessibleName(QStringLiteral("Results"));
    list_->setModel(model_);
    list_->setRootIsDecorated(false);
    // The view takes the height from one row instead of measuring them all, which keeps a long
    // list quick to lay out.
    list_->setUniformRowHeights(true);
    list_->setItemsExpandable(false);
    list_->setAllColumnsShowFocus(true);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setIconSize(QSize(16, 16));
    // Mouse events arrive at the viewport and key events at the view itself, so both need the
    // filter.
    list_->viewport()->installEventFilter(this);
    list_->installEventFilter(this);
    QHeaderView* head = list_->header();
    // relayout sets the description's width itself; a stretched last section would override it.
    head->setStretchLastSection(false);
    head->setSectionsClickable(true);
    head->setSortIndicatorShown(true);
    // The arrow is only a mark, since the view's own sorting stays off and sortBy orders the rows.
    // Column 0 agrees with the starting value of sortColumn_.
    head->setSortIndicator(0, Qt::AscendingOrder);
    head->resizeSection(0, px(search::kItemTypeWidth));
    head->resizeSection(1, px(search::kDescriptionWidth));
    // recNum and filename: carried by every row, never shown.
    list_->setColumnHidden(2, true);
    list_->setColumnHidden(3, true);
    connect(head, &QHeaderView::sectionClicked, this, [this](int c) { sortBy(c); });

    QStatusBar* status = NewStatusBar();
    date_ = NewStatusPanel("StatusBar1.Date");
    time_ = NewStatusPanel("StatusBar1.Time");
    message_ = NewStatusPanel("StatusBar1.Message", QStringLiteral("Searched: 0   Found: 0    "));
    status->addWidget(date_);
    status->addWidget(time_);
    status->addWidget(message_, 1);
    setStatusBar(status);
    // Started last because updateClock writes to date_ and time_.
    clock_ = StartMinuteClock(this, [this] { updateClock(); });
}

void frmSearch::updateClock() {
    const DateTime t = clock().now();
    date_->setText(QStringLiteral("%1/%2/%3").arg(t.date.month).arg(t.date.day).arg(t.date.year));
    // Hours 0 and 12 both show as 12: 0:07 gives "12:07 AM" and 13:05 gives "1:05 PM".
    const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
    time_->setText(QStringLiteral("%1:%2 %3")
                       .arg(h)
                       .arg(t.minute, 2, 10, QLatin1Char('0'))
                       .arg(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
}

// Built from the text box at each call, so OpenSearchResult tests a row against the text as it
// stands at that moment.
search::Needle frmSearch::needle() const {
    // A character Windows-1252 lacks is in no stored text: the files are
    // still counted, and nothing is found.
    std::string text;
    if (!toAnsiExact(text1_->text(), text)) return search::Needle::Never();
    return search::Needle(search::SearchTextOf(text));
}

void frmSearch::RunSearch() {
    searched_ = 0;
    found_ = 0;
    // Blank text ends the run here: the counts are zero, while the rows and the status message
    // stay as they were.
    if (search::SearchTextOf(toAnsi(text1_->text())).empty()) return;
    BusyPointer busy;
    // The box's entries are padded with spaces, so "    Contacts    " must be trimmed before it
    // equals the area's name. An unknown text gives 0, for which the search returns no rows.
    const int area = search::AreaOfText(toAnsi(where_->currentText().trimmed()));
    if (area == search::AllAreas || area == search::Contacts)
        shell_.state().ContactFilePath = search::ContactFileOf(sources_.programFolder);
    // Sorting is part of the search because the comparison below goes by order as well: unchanged
    // files give equal rows only when both lists are sorted by the same column.
    search::Outcome out = search::SearchSorted(area, sources_, needle(), sortColumn_);
    // The same rows as shown stay as they are, with their selection.
    if (out.rows != model_->rows()) {
        model_->setRows(std::move(out.rows));
        listClicks_.rebuilt(false);
    }
    searched_ = out.searched;
    // out.rows may have been moved from by now; the model holds equal rows either way.
    found_ = model_->rowCount();
    QStringList notes;
    if (const std::size_t n = out.unreadable.size())
        notes << (n == 1 ? QStringLiteral("1 file could not be read")
                         : QStringLiteral("%1 files could not be read").arg(n));
    if (const std::size_t n = out.partial.size())
        notes << (n == 1 ? QStringLiteral("1 file ends in a partial record")
                         : QStringLiteral("%1 files end in a partial record").arg(n));
    QString msg = statusText(searched_, found_);
    // Both notes together read "(1 file could not be read, 2 files end in a partial record)".
    if (!notes.isEmpty()) msg += QStringLiteral("(") + notes.join(QStringLiteral(", ")) + ")";
    message_->setText(msg);
    // Each problem is told once a run, though every activation searches again.
    ShowFileProblems(this);
    text1_->setFocus();
}

// Reorders the rows at hand without reading a file. Rows with equal keys keep their order, so a
// click on the description and then on the type leaves each type ordered by description, until a
// later search sorts afresh by the one column.
void frmSearch::sortBy(int column) {
    if (column < 0 || column >= search::kColumnCount) return;
    sortColumn_ = column;
    // Ascending only: a second click keeps the order.
    list_->header()->setSortIndicator(column, Qt::AscendingOrder);
    std::vector<search::Row> rows = model_->rows();
    const QModelIndex cur = list_->currentIndex();
    const search::Row* selected = cur.isValid() ? model_->rowAt(cur.row()) : nullptr;
    // A copy, because setRows replaces the rows that selected points into. After that call the
    // pointer serves only as a yes or no.
    const search::Row keep = selected ? *selected : search::Row{};
    search::SortRows(rows, column);
    // Nothing moved, so the model is left alone and the selection stays.
    if (rows == model_->rows()) return;
    model_->setRows(std::move(rows));
    listClicks_.rebuilt(false);
    if (selected) {
        for (int r = 0; r < model_->rowCount(); ++r)
            if (*model_->rowAt(r) == keep) {
                list_->setCurrentIndex(model_->index(r, 0));
                break;
            }
    }
}

void frmSearch::OpenSearchResult() {
    if (model_->rowCount() == 0) return;
    const QModelIndex cur = list_->currentIndex();
    const search::Row* r = cur.isValid() ? model_->rowAt(cur.row()) : nullptr;
    if (!r) return;
    const search::Row row = *r; // the list may be rebuilt while the item opens
    // A record number is a place in its file: one changed since the search
    // would open another item.
    if (!search::StillFound(sources_, row, needle())) {
        services().messages->ok(this, QStringLiteral("This item has changed since the search. "
                                                     "The list is brought up to date."));
        RunSearch();
        return;
    }
    AppState& st = shell_.state();
    switch (row.kind) {
    case search::Kind::Contact: OpenContact(shell_, row.recNum); break;
    case search::Kind::ScheduledItem: EditItem(shell_, row.recNum, row.filename(), this); break;
    case search::Kind::ToDoItem:
    case search::Kind::DailyNote:
        // For these two kinds filename() gives the date field of the record, not a path.
        st.SelectedDate = row.filename();
        shell_.windows().show(win::Schedule);
        break;
    case search::Kind::Deskslip: OpenDeskslip(shell_, row.recNum, this); break;
    }
}

bool frmSearch::event(QEvent* e) {
    const bool handled = QMainWindow::event(e);
    if (e->type() == QEvent::WindowActivate) {
        // Coming back from a message box or another window is an activation too, so edits made
        // there show up in the list.
        RunSearch();
        // Needed besides the one in RunSearch, which returns before setting the focus when the
        // text is blank.
        text1_->setFocus();
    }
    return handled;
}

void frmSearch::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    // Enter anywhere else in the window presses the default button.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        find_->click();
        return;
    }
    QMainWindow::keyPressEvent(e);
}

bool frmSearch::eventFilter(QObject* watched, QEvent* e) {
    if (watched == where_ && e->type() == QEvent::KeyPress) {
        // A drop-down list: typed characters are discarded.
        auto* k = static_cast<QKeyEvent*>(e);
        // Letters, digits and the space are printable and stop here. Arrow keys carry no text and
        // Return carries a control character, so they pass.
        if (!k->text().isEmpty() && k->text().at(0).isPrint()) return true;
    }
    if (watched == list_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            OpenSearchResult();
            // Taken here, or Return would go on to keyPressEvent and start a search as well.
            return true;
        }
    }
    if (watched == list_->viewport()) {
        // Any button pressed and released over a row as drawn opens it; the
        // row is chosen before the item opens.
        const DrawnRowClicks::Click c = listClicks_.viewportEvent(*list_, e);
        if (c.swallow) return true;
        if (c.row >= 0) {
            // OpenSearchResult works on the current row, so a click has to set it first.
            list_->setCurrentIndex(model_->index(c.row, 0));
            OpenSearchResult();
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmSearch::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    relayout();
}

QSize frmSearch::outerSizeTwips() const {
    // The rules measure the window with its borders and title bar; without a
    // window manager to say how large those are, the usual ones are taken.
    const QRect frame = frameGeometry(), inner = geometry();
    int w = PixelsToTwips(frame.width(), this), h = PixelsToTwips(frame.height(), this);
    // Equal sizes mean that no frame is known: an inner size of 6000 by 4500 twips then counts as
    // 6120 by 5010.
    if (frame.size() == inner.size()) {
        w += kBorderTwips;
        h += kTitleAndBorderTwips;
    }
    return {w, h};
}

void frmSearch::relayout() {
    // A resize event may come before buildBody has made the list.
    if (!list_) return;
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const QSize outer = outerSizeTwips();
    const search::SearchLayout l = search::LayOutSearch(
        outer.width(), outer.height(), PixelsToTwips(list_->header()->sectionSize(0), this));
    // A size below zero is one the window system would refuse: that part
    // keeps its size.
    if (l.listWidth >= 0 && l.listHeight >= 0)
        list_->setGeometry(px(kListLeft), px(kListTop), px(l.listWidth), px(l.listHeight));
    // The width follows from the first column's present width, passed in above, so a column
    // dragged wider by the user is taken into account.
    if (l.descriptionWidth >= 0) list_->header()->resizeSection(1, px(l.descriptionWidth));
    if (l.tabWidth >= 0)
        tab_->setGeometry(px(kTabLeft), px(kTabTop), px(l.tabWidth), px(kTabHeight));
    if (l.boxWidth >= 0) {
        text1_->setGeometry(px(kBoxLeft), px(kTextTop), px(l.boxWidth), px(kRowHeight));
        // The extra 2 is in pixels, added after the conversion.
        where_->setGeometry(px(kBoxLeft), px(kAreaTop), px(l.boxWidth), px(kRowHeight) + 2);
    }
    // The buttons stand on the tab's page, so the tab's own left is taken off. With findLeft at
    // 4000, this button starts at 3895 and Close at 3895 - 1315 - 120 = 2460.
    find_->setGeometry(px(l.findLeft - kTabLeft), px(kFindTop), px(kFindWidth), px(kFindHeight));
    close_->setGeometry(px(l.findLeft - kTabLeft - kFindWidth - kButtonGap), px(kFindTop),
                        px(kFindWidth), px(kFindHeight));
}

} // namespace kd
