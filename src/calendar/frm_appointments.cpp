/*
 * Shows a month of appointments and turns mouse, keyboard, menu and filter input into changes of
 * calendar_, which holds the month, the 42 cells and the panel text. A new month, year, filter or
 * highlight setting goes through RefreshCalendar, which has calendar_ work the month out again and
 * copies the result into the controls; hovering takes a shorter way and redraws just the cells and
 * the panel. Controls set from code can signal back, so handlers either block those signals or
 * return once the values agree. Shared AppState carries the chosen date and the current month file
 * to other windows.
 */
#include "frm_appointments.h"

#include "frm_printer.h"
#include "platform/ansi_qt.h"
#include "platform/file_problems.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "store/calendar_settings.h"
#include "store/problems.h"
#include "store/record_file.h"
#include "store/slot_file.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScreen>

#include <algorithm>

namespace kd {

namespace {

// Override cursors are stacked, so each one set must be taken off again; the destructor does this
// on every way out of the block.
struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

// The space at the end parts the fixed word from what the user types. The filter box takes typing
// only while its text starts with this.
const QString kContainsSpace = QStringLiteral("_Contains ");

// The least stored size taken as it is; below it the window could not be
// seen or grabbed.
constexpr int kLeastWidth = 4500;
constexpr int kLeastHeight = 3600;

// Zero or less counts as no stored size and gives the design size; a small one is raised. With a
// least of 4500, a stored 3000 becomes 4500 and 9000 stays.
int storedSize(int stored, int design, int least) {
    return stored <= 0 ? design : std::max(stored, least);
}

QString shown(const std::string& ansi) {
    // Line breaks as the labels draw them.
    return toQString(ansi).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

} // namespace

frmAppointments::frmAppointments(Navigator& shell, CalendarMemory& memory, QWidget* parent)
    : QMainWindow(parent), shell_(shell), memory_(memory),
      calendar_(memory, shell.state().ProgramFolder) {
    setObjectName(QStringLiteral("frmAppointments"));
    setWindowTitle(QStringLiteral("Kestrelday -- APPOINTMENT CALENDAR"));
    // Each close deletes the window, so whatever should still be there when it is opened again has
    // to live in memory_ or in the stored settings.
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    buildCoolBar();
    buildBody();
    // Loading: the filter box and the stored settings, then the pictures.
    fillFilterBox();
    // The controls must be built by now: switching on a stored setting runs its handler, which
    // refreshes or lays out the window.
    loadSettings();
    setMenuPictures();
    for (QLabel* c : cells_)
        c->setCursor(cells_[0]->cursor());
    relayout();
}

frmAppointments::~frmAppointments() = default;

// The tool button is read as the state of the switch; autoHighlightToggled keeps the menu item
// equal to it.
bool frmAppointments::autoHighlight() const {
    return autoButton_->isChecked();
}

bool frmAppointments::quickScan() const {
    return quickButton_->isChecked();
}

QColor frmAppointments::colourOf(CellColour c) const {
    switch (c) {
    case CellColour::Face: return palette().color(QPalette::Window);
    case CellColour::White: return Qt::white;
    case CellColour::Today: return {255, 255, 192};
    case CellColour::Highlight: return {0, 180, 240};
    case CellColour::Hover: return {255, 255, 0};
    }
    return Qt::white;
}

// Refreshing on each activation picks up items changed in other windows meanwhile. The second
// event type covers a window that is shown without being activated anew, and closing_ keeps a late
// activation from starting a refresh during the close.
bool frmAppointments::event(QEvent* e) {
    if ((e->type() == QEvent::WindowActivate || e->type() == ShownWhileActiveEvent()) && !closing_)
        RefreshCalendar();
    return QMainWindow::event(e);
}

void frmAppointments::closeEvent(QCloseEvent* e) {
    // A second close event finds closing_ set and does not save again.
    if (!closing_) {
        closing_ = true;
        if (mnuSavePrefs_->isChecked()) saveSettings();
    }
    e->accept();
}

void frmAppointments::CloseCalendar() {
    close();
}

// ------------------------------------------------------------- the refresh

void frmAppointments::fillYears() {
    // The first item added to an empty combo box becomes the current one. Unblocked, that signal
    // would reach chooseYear and move the calendar to the first year.
    const QSignalBlocker block(years_);
    years_->clear();
    for (int y = kCalendarFirstYear; y <= kCalendarLastYear; ++y)
        years_->addItem(QString::number(y));
}

void frmAppointments::RefreshCalendar() {
    {
        // The inner block ends before reportReadFailure, so the wait pointer is gone by the time a
        // message can appear.
        BusyPointer busy;
        // The list is filled on the first refresh and left as it is afterwards.
        if (years_->count() < 2) fillYears();
        calendar_.refresh(toAnsi(filter_->currentText()), autoHighlight(), clock().today());
        shell_.state().CurrentMonthFile = calendar_.currentMonthFile();
        {
            // chooseYear does not compare the year with the one shown, so an unblocked change here
            // would start another refresh from within this one.
            const QSignalBlocker block(years_);
            years_->setCurrentIndex(calendar_.year() - kCalendarFirstYear);
        }
        // Months run from 1 to 12 and are used as the index directly. The signal this may send
        // ends in chooseMonth, which sees the same month and returns.
        months_[static_cast<std::size_t>(calendar_.month())]->setChecked(true);
        title_->setText(toQString(calendar_.title()));
        const int days = daysInMonth(calendar_.year(), calendar_.month());
        const Date today = clock().today();
        // 0 means that no day has been picked yet: today if its month is shown, otherwise the 1st.
        if (focusDay_ == 0)
            focusDay_ =
                today.month == calendar_.month() && today.year == calendar_.year() ? today.day : 1;
        // Going from the 31st to a month of 30 days gives the 30th. The shorter day is kept, so
        // moving on to a longer month does not bring the 31st back.
        focusDay_ = std::min(focusDay_, days);
        drawCells();
        drawPanel();
        placeFocusCell();
    }
    reportReadFailure();
}

// Runs at each change of the hovered cell, so a label's text and palette are set only where they
// differ, which spares the other cells a repaint.
void frmAppointments::drawCells() {
    const CalendarCells& cells = calendar_.cells();
    for (std::size_t c = 0; c < cells.size(); ++c) {
        QLabel* l = cells_[c];
        const CalendarCell& cell = cells[c];
        const QString text = shown(cell.caption);
        if (l->text() != text) l->setText(text);
        const QString key = toQString(cell.dateKey);
        l->setToolTip(key);
        const auto date = ParseDateKey(cell.dateKey);
        l->setAccessibleName(date ? toQString(LongDateText(*date)) : QStringLiteral("No date"));
        // Puts into words for screen readers what the cell otherwise tells by colour alone.
        l->setAccessibleDescription(cell.colour == CellColour::Highlight
                                        ? QStringLiteral("Has items")
                                    : cell.colour == CellColour::Today ? QStringLiteral("Today")
                                                                       : QString());
        const QColor colour = colourOf(cell.colour);
        QPalette p = l->palette();
        if (p.color(QPalette::Window) != colour) {
            p.setColor(QPalette::Window, colour);
            l->setPalette(p);
        }
    }
}

void frmAppointments::drawPanel() {
    panelTitle_->setText(toQString(calendar_.panelTitle()));
    events_->setPlainText(shown(calendar_.panelText()));
}

void frmAppointments::reportReadFailure() {
    ShowFileProblems(this);
}

void frmAppointments::ClearHighlights() {
    calendar_.clearHighlights(clock().today());
    drawCells();
}

// -------------------------------------------------------------- navigation

void frmAppointments::chooseMonth(int month) {
    if (month == calendar_.month()) return; // the refresh pressing its button
    calendar_.setMonth(month);
    RefreshCalendar();
}

void frmAppointments::chooseYear(int index) {
    // A combo box reports -1 when nothing is selected, for instance after being cleared.
    if (index < 0) return;
    calendar_.setYear(kCalendarFirstYear + index);
    RefreshCalendar();
}

// A cell outside the month has an empty key. Clicking it still empties SelectedDate but opens no
// schedule.
void frmAppointments::openDate(int cell) {
    const std::string key = calendar_.cells()[static_cast<std::size_t>(cell)].dateKey;
    shell_.state().SelectedDate = key;
    if (!key.empty()) shell_.windows().show(win::Schedule);
}

// Mouse moves arrive in a stream; when hover reports no change nothing is redrawn. Otherwise the
// month file is passed on to the shared state, and a failed read is reported after the drawing.
void frmAppointments::followMouse(int cell) {
    if (!calendar_.hover(cell)) return;
    shell_.state().CurrentMonthFile = calendar_.currentMonthFile();
    drawCells();
    drawPanel();
    reportReadFailure();
}

void frmAppointments::leaveGrid() {
    if (!calendar_.unhover()) return;
    drawCells();
    drawPanel();
}

// -------------------------------------------------------------- the keyboard

int frmAppointments::focusCell() const {
    // The cell has to be searched for, since the column of the 1st differs from month to month.
    // Cells without a date do not parse and are passed over; -1 means that no cell carries the
    // day.
    const CalendarCells& cells = calendar_.cells();
    for (std::size_t c = 0; c < cells.size(); ++c)
        if (const auto d = ParseDateKey(cells[c].dateKey); d && d->day == focusDay_)
            return static_cast<int>(c);
    return -1;
}

// Only the cell of focusDay_ accepts the focus, so Tab stops once in the grid and not 42 times.
// The focus itself moves only if a cell already had it; otherwise a refresh while the user types
// in the filter box would pull it away. setFocus leads back here through eventFilter, and that
// pass ends because the cell then has the focus.
void frmAppointments::placeFocusCell() {
    const int f = focusCell();
    const bool had =
        std::any_of(cells_.begin(), cells_.end(), [](const QLabel* l) { return l->hasFocus(); });
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        QLabel* l = cells_[c];
        const bool on = static_cast<int>(c) == f;
        l->setFocusPolicy(on ? Qt::StrongFocus : Qt::NoFocus);
        l->setLineWidth(on && had ? 3 : 1);
    }
    if (had && f >= 0) cells_[static_cast<std::size_t>(f)]->setFocus(Qt::OtherFocusReason);
}

// Walks day by day, so each month end is met with that month's own length. Seven days back from 3
// January go over 2, 1, then 31 December, and end on 27 December. With 0 days the loop does not
// run.
void frmAppointments::moveFocusDay(int days) {
    Date d{calendar_.year(), calendar_.month(), focusDay_};
    const int step = days < 0 ? -1 : 1;
    for (int i = 0; i != days; i += step) {
        d.day += step;
        if (d.day < 1) {
            d.month = d.month == 1 ? 12 : d.month - 1;
            // Tests the month already changed above: 12 now means that January was left, so the
            // year goes down. The forward case tests for 1 in the same way.
            d.year -= d.month == 12 ? 1 : 0;
            d.day = daysInMonth(d.year, d.month);
        } else if (d.day > daysInMonth(d.year, d.month)) {
            d.day = 1;
            d.month = d.month == 12 ? 1 : d.month + 1;
            d.year += d.month == 1 ? 1 : 0;
        }
    }
    // A move past the first or last year is dropped whole, with focusDay_ still unchanged.
    if (d.year < kCalendarFirstYear || d.year > kCalendarLastYear) return;
    focusDay_ = d.day;
    if (d.month != calendar_.month() || d.year != calendar_.year()) {
        calendar_.setYear(d.year);
        calendar_.setMonth(d.month);
        RefreshCalendar();
    } else {
        placeFocusCell();
    }
    // The keyboard's day is hovered like the mouse's, so the panel follows it.
    if (const int f = focusCell(); f >= 0) followMouse(f);
}

void frmAppointments::moveFocusMonth(int months) {
    // Counts months from zero so that the year carries by itself: December 2024 plus one is 2024 *
    // 12 + 11 + 1 = 24300, which divides into year 2025 and remainder 0, January. The day is
    // fitted to the new month by RefreshCalendar.
    const int index = calendar_.year() * 12 + calendar_.month() - 1 + months;
    const int year = index / 12, month = index % 12 + 1;
    if (year < kCalendarFirstYear || year > kCalendarLastYear) return;
    calendar_.setYear(year);
    calendar_.setMonth(month);
    RefreshCalendar();
    if (const int f = focusCell(); f >= 0) followMouse(f);
}

bool frmAppointments::gridKeyPress(QKeyEvent* k) {
    // Qt marks keys of the number pad with a modifier of their own, which is allowed. With Ctrl,
    // Shift or Alt held the key is left to others.
    if (k->modifiers() & ~Qt::KeypadModifier) return false;
    switch (k->key()) {
    case Qt::Key_Left: moveFocusDay(-1); return true;
    case Qt::Key_Right: moveFocusDay(1); return true;
    case Qt::Key_Up: moveFocusDay(-7); return true;
    case Qt::Key_Down: moveFocusDay(7); return true;
    // Home and End are turned into distances: from the 17th of a 30-day month they are -16 and 13,
    // so neither leaves the month.
    case Qt::Key_Home: moveFocusDay(1 - focusDay_); return true;
    case Qt::Key_End:
        moveFocusDay(daysInMonth(calendar_.year(), calendar_.month()) - focusDay_);
        return true;
    case Qt::Key_PageUp: moveFocusMonth(-1); return true;
    case Qt::Key_PageDown: moveFocusMonth(1); return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (const int f = focusCell(); f >= 0) openDate(f);
        return true;
    default: return false;
    }
}

// ---------------------------------------------------------------- switches

void frmAppointments::autoHighlightToggled(bool on) {
    // Clicking the button finds the menu item still different. Setting it sends its own toggle,
    // and that inner call finds both equal and refreshes; the outer call then returns, so one
    // click makes one refresh.
    if (autoButton_->isChecked() != on || mnuAutoHighlight_->isChecked() != on) {
        // The other one's own toggle comes back here with both in step.
        autoButton_->setChecked(on);
        mnuAutoHighlight_->setChecked(on);
        return;
    }
    RefreshCalendar();
}

void frmAppointments::quickScanToggled(bool on) {
    if (quickButton_->isChecked() != on || mnuQuickScan_->isChecked() != on) {
        quickButton_->setChecked(on);
        mnuQuickScan_->setChecked(on);
        return;
    }
    // The panel only takes room from the grid, so a new layout is enough and the month is not
    // worked out again.
    relayout();
}

// ------------------------------------------------------------ the filter box

bool frmAppointments::filterKeyPress(QKeyEvent* k) {
    // Returns true to swallow the key. Tab, Backtab, Delete and Escape have a control character as
    // their text and are therefore excluded by name; arrows have none and pass.
    const bool typed =
        (!k->text().isEmpty() && k->key() != Qt::Key_Tab && k->key() != Qt::Key_Backtab &&
         k->key() != Qt::Key_Delete && k->key() != Qt::Key_Escape) ||
        k->key() == Qt::Key_Backspace || k->matches(QKeySequence::Paste) ||
        k->matches(QKeySequence::Cut) || k->matches(QKeySequence::Undo) ||
        k->matches(QKeySequence::Redo);
    if (!typed) return false;
    QLineEdit* edit = filter_->lineEdit();
    // The first key typed on the bare word adds the space and goes in behind it: "d" gives
    // "_Contains d". On another filter choice typed keys are dropped.
    if (edit->text() == QStringLiteral("_Contains")) {
        edit->setText(kContainsSpace);
        edit->setCursorPosition(static_cast<int>(edit->text().size()));
    }
    return !edit->text().startsWith(kContainsSpace);
}

bool frmAppointments::eventFilter(QObject* watched, QEvent* e) {
    // Only the cells carry this property; any other watched object gives an invalid value and
    // falls through to the tests below.
    const QVariant index = watched->property("cellIndex");
    if (index.isValid()) {
        const int c = index.toInt();
        if (e->type() == QEvent::MouseMove) followMouse(c);
        if (e->type() == QEvent::KeyPress && gridKeyPress(static_cast<QKeyEvent*>(e))) return true;
        if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
            // Both gaining and losing the focus change the width of the cell's border.
            placeFocusCell();
            if (e->type() == QEvent::FocusIn) followMouse(c);
        }
        if (e->type() == QEvent::MouseButtonRelease) {
            auto* m = static_cast<QMouseEvent*>(e);
            // A press dragged off the cell before the button is let go opens nothing.
            if (m->button() == Qt::LeftButton &&
                cells_[static_cast<std::size_t>(c)]->rect().contains(m->position().toPoint()))
                openDate(c);
        }
        return QMainWindow::eventFilter(watched, e);
    }
    // Watched on the frame and not on the cells, so crossing from one cell to the next does not
    // clear the panel in between.
    if (watched == frame_ && e->type() == QEvent::Leave) leaveGrid();
    if (watched == filter_ || (filter_ && watched == filter_->lineEdit())) {
        if (e->type() == QEvent::KeyPress && filterKeyPress(static_cast<QKeyEvent*>(e)))
            return true;
        // Done on release because the box has taken the character by then; at the press its text
        // would still be the old one.
        if (e->type() == QEvent::KeyRelease && filter_->currentText().startsWith(kContainsSpace))
            RefreshCalendar();
    }
    if (watched == years_ && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Typed keys are dropped; the list still opens and the arrows still choose.
        if (!k->text().isEmpty() && k->key() != Qt::Key_Space && k->key() != Qt::Key_Tab &&
            k->key() != Qt::Key_Backtab)
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

// ----------------------------------------------------------------- settings

void frmAppointments::loadSettings() {
    const fs::path& folder = shell_.state().ProgramFolder;
    const CalendarSettingsRead r = ReadCalendarSettings(folder);
    const CalendarSettings& s = r.settings;
    const CalendarSettings design = DefaultCalendarSettings();
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };

    // A place on no screen (one since removed) falls back to the main one's corner.
    QPoint at(px(s.Left), px(s.Top));
    // Tests a point just inside the corner, so a window slightly off the edge stays put: a corner
    // at (-20, 5) is tested at (20, 15).
    if (!QGuiApplication::screenAt(at + QPoint(40, 10)))
        if (QScreen* sc = QGuiApplication::primaryScreen()) at = sc->availableGeometry().topLeft();
    move(at);
    resize(px(storedSize(s.Width, design.Width, kLeastWidth)),
           px(storedSize(s.Height, design.Height, kLeastHeight)));

    // Each stored switch that is on toggles its control, as a click would.
    if (s.QuickScan) quickButton_->setChecked(true);
    if (s.AutoHighlight) autoButton_->setChecked(true);
    if (r.source == CalendarSettingsSource::Unreadable)
        ReportUnreadable(CalendarSettingsPath(folder), r.status, kDefaultsUsed);
}

void frmAppointments::saveSettings() {
    // pos includes the window frame and geometry does not. That matches loadSettings, where move
    // places the frame and resize sets the inside.
    QRect g = geometry();
    QPoint at = pos();
    if (isMaximized() || isMinimized() || isFullScreen()) {
        // The place it goes back to, with the frame as it is now.
        at = normalGeometry().topLeft() - (g.topLeft() - pos());
        g = normalGeometry();
    }
    // Twips per pixel, 15 at 96 dots per inch; the inverse of the conversion made on loading.
    const double perPixel = 1440.0 / LogicalDpi(this);
    CalendarSettings s;
    s.Top = ToSlot(at.y() * perPixel);
    s.Left = ToSlot(at.x() * perPixel);
    s.Height = ToSlot(g.height() * perPixel);
    s.Width = ToSlot(g.width() * perPixel);
    s.QuickScan = mnuQuickScan_->isChecked();
    s.AutoHighlight = mnuAutoHighlight_->isChecked();
    const fs::path& folder = shell_.state().ProgramFolder;
    if (Status st = WriteCalendarSettings(folder, s); !st) {
        ReportNotSaved(CalendarSettingsPath(folder), st, kNotChanged);
        ShowFileProblems(this);
    }
}

// ----------------------------------------------------------------- printing

void frmAppointments::PrintCalendar() {
    PrinterService* printer = services().printer;
    if (!printer) return;
    const PrintPageSize size = PrintPageFromPrinter(printer->pageWidth(), printer->pageHeight());
    // No page size (not even a PDF's): nothing happens.
    if (size.width <= 0 || size.height <= 0) return;

    CalendarPage content;
    content.title = title_->text();
    // Copies the labels as they stand, so the page shows what the screen shows, current colours
    // included.
    for (std::size_t c = 0; c < cells_.size(); ++c) {
        content.captions[c] = cells_[c]->text();
        content.colours[c] = cells_[c]->palette().color(QPalette::Window);
    }
    auto* page = new frmPrinter(content);
    page->resize(TwipsToPixels(size.width, page), TwipsToPixels(size.height, page));
    // Qt holds back the resize event of a widget that is not shown, so the layout for the new size
    // is asked for directly before the image is taken.
    page->LayoutPage();
    printer->endDoc();
    printer->setTitle(PrintoutTitle(QStringLiteral("Calendar ") + title_->text()));
    printer->printWindowImage(page);
    printer->endDoc();
    page->close();
    // The page has no parent to delete it, so it is released here once control is back in the
    // event loop.
    page->deleteLater();
}

} // namespace kd
