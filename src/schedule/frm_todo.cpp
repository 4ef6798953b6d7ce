#include "frm_todo.h"

#include "alarms/alarms_entry.h"
#include "day_list_model.h"
#include "frm_hours.h"
#include "platform/ansi_qt.h"
#include "platform/file_problems.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "schedule/schedule_entry.h"
#include "store/dates.h"
#include "store/fields.h"
#include "store/hours_mask.h"
#include "store/problems.h"
#include "store/record_file.h"
#include "store/schedule_store.h"
#include "store/storage.h"
#include "store/tasks_notes.h"
#include "widgets/category_list.h"
#include "widgets/limited_text_edit.h"
#include "widgets/navigator.h"
#include "widgets/window_registry.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>

#include <algorithm>
#include <array>
#include <utility>

namespace kd {

namespace {

struct BusyPointer {
    BusyPointer() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyPointer() { QApplication::restoreOverrideCursor(); }
};

} // namespace

frmToDo::frmToDo(Navigator& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
    setObjectName(QStringLiteral("frmToDo"));
    setWindowTitle(QStringLiteral("Kestrelday -- SCHEDULE AND TASKS"));
    setAttribute(Qt::WA_DeleteOnClose);
    buildMenus();
    buildToolBars();
    buildBody();
    loadPreferences();
}

frmToDo::~frmToDo() = default;

ShowSwitches frmToDo::showSwitches() const {
    return {tb3_.at(1)->isChecked(), tb3_.at(2)->isChecked(), tb3_.at(3)->isChecked()};
}

bool frmToDo::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate && !leaving_) RefreshDayView();
    if (e->type() == QEvent::WindowDeactivate && !leaving_) SaveOnLeave();
    // Shown again while in front (the tray menu, the tool bar): follow the new
    // date or request now, keeping what was typed into the boxes.
    if (e->type() == ShownWhileActiveEvent() && !leaving_) refreshFromWindow();
    // Shown where nothing activates it (a session without a seat), it fills
    // itself all the same, unless an activation has done so meanwhile.
    if (e->type() == QEvent::Show && !leaving_)
        QTimer::singleShot(0, this, [this, built = listClicks_.builds()] {
            if (listClicks_.builds() == built && isVisible() && !leaving_) RefreshDayView();
        });
    return QMainWindow::event(e);
}

void frmToDo::closeEvent(QCloseEvent* e) {
    if (!leaving_) {
        SaveOnLeave();
        leaving_ = true;
    }
    e->accept();
}

bool frmToDo::eventFilter(QObject* watched, QEvent* e) {
    // The parts' area changes with the window, and with the menu or status
    // bar's height.
    if (watched == client_ && e->type() == QEvent::Resize) relayout();
    if (list_ && watched == list_->viewport()) {
        if (listMouseEvent(e)) return true;
    }
    // Typing into the display choice or the font list is ignored; only a
    // choice from the list counts.
    if ((watched == criteria_ || watched == fonts_) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        // Space still opens the list.
        if (k->key() != Qt::Key_Space && !k->text().isEmpty() && k->text().at(0).isPrint())
            return true;
    }
    return QMainWindow::eventFilter(watched, e);
}

bool frmToDo::listMouseEvent(QEvent* e) {
    const DrawnRowClicks::Click c = listClicks_.viewportEvent(*list_, e);
    if (c.row >= 0) {
        list_->selectionModel()->select(model_->index(c.row), QItemSelectionModel::ClearAndSelect);
        if (c.button == Qt::LeftButton)
            ToggleItemComplete();
        else
            openSelectedRow();
    }
    return c.swallow;
}

void frmToDo::SyncViewMenuChecks() {
    for (int i = 1; i <= 3; ++i)
        showMenu_.at(i)->setChecked(tb3_.at(i)->isChecked());
    mnuShowToDo_->setChecked(tb1_.at(5)->isChecked());
    mnuShowNotes_->setChecked(tb1_.at(6)->isChecked());
}

void frmToDo::showSwitchFromMenu(int i) {
    // The entry's check flipped as it was chosen: it now says what the
    // button should be.
    tb3_.at(i)->setChecked(showMenu_.at(i)->isChecked());
    refreshFromWindow();
    SyncViewMenuChecks();
}

void frmToDo::fillDisplayCriteria() {
    const QSignalBlocker block(criteria_);
    FillCategoryList(criteria_);
    QStringList entries;
    for (int i = 0; i < criteria_->count(); ++i)
        entries << criteria_->itemText(i);
    entries << QString::fromLatin1(kIncompleteItems) << QString::fromLatin1(kAllItems);
    std::sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        return QString::compare(a, b, Qt::CaseInsensitive) < 0;
    });
    criteria_->clear();
    criteria_->addItems(entries);
    criteria_->setCurrentIndex(criteria_->findText(QString::fromLatin1(kAllItems)));
}

void frmToDo::RefreshDayView() {
    AppState& st = shell_.state();
    std::shared_ptr<const DayFiles> files;
    std::array<std::pair<QString, int>, 7> boxCursors;
    {
        BusyPointer busy;
        applyTextFont();
        // Where the cursor was in each box: a box whose text comes back the
        // same keeps it, so a refresh does not move it under the typing.
        for (std::size_t i = 0; i < boxCursors.size(); ++i)
            boxCursors[i] = {box(static_cast<int>(i))->toPlainText(),
                             box(static_cast<int>(i))->textCursor().position()};
        loadedDate_.clear(); // the boxes hold no date's text until they are loaded again
        // What the user may be pointing at: the rows as last drawn, unscrolled.
        const bool shownAsBuilt =
            listClicks_.drawnAsBuilt() && list_->verticalScrollBar()->value() == 0;
        const DayRows shown = shownAsBuilt ? model_->rows() : DayRows{};
        model_->clear();
        for (int i = 0; i < 6; ++i) {
            toDo_[i]->clear();
            done_[i]->setChecked(false);
        }
        note_->clear();
        if (criteria_->count() < 2) fillDisplayCriteria();

        auto date = ParseDateKey(st.SelectedDate);
        if (!date) {
            st.SelectedDate = Navigator::TodayKey();
            date = ParseDateKey(st.SelectedDate);
        }
        label1_->setText(toQString(LongDateText(*date)));

        const std::string mask = ReadHoursMask(st.ProgramFolder);
        DayViewOptions o;
        o.criteria = toAnsi(criteria_->currentText());
        o.show = showSwitches();
        st.CurrentMonthFile = MonthFilePath(st.ProgramFolder, st.SelectedDate);
        files = dayFiles_.read(st.ProgramFolder, st.SelectedDate);
        model_->setRows(BuildDayRows(st.SelectedDate, mask, files, o));
        // The same rows in the same places count as drawn already.
        listClicks_.rebuilt(shownAsBuilt && model_->rows() == shown);
    }
    loadBoxes(st.SelectedDate);
    for (std::size_t i = 0; i < boxCursors.size(); ++i) {
        LimitedTextEdit* b = box(static_cast<int>(i));
        if (b->toPlainText() != boxCursors[i].first) continue;
        QTextCursor c = b->textCursor();
        c.setPosition(std::min(boxCursors[i].second, static_cast<int>(b->toPlainText().size())));
        b->setTextCursor(c);
    }
    // Files of this date that could not be read whole, told once per run.
    ShowFileProblems(this);
    if (st.NewItemRequested) {
        st.NewItemRequested = 0;
        Command2_Click();
    }
    // Only after a change since the last build, and from the bytes just read
    // when they are today's: a refresh reads each file once.
    BuildAlarmListIfStale(st, {files->monthFile, &files->month, &files->recurring});
}

void frmToDo::refreshFromWindow() {
    writeBoxes();
    RefreshDayView();
}

void frmToDo::loadBoxes(const std::string& date) {
    const fs::path& folder = shell_.state().ProgramFolder;
    note_->setStoredText(LoadDayNote(folder, date));
    const DayTasks t = LoadDayTasks(folder, date);
    for (int i = 0; i < 6; ++i) {
        toDo_[i]->setStoredText(t.entries[i]);
        done_[i]->setChecked(t.done[i]);
    }
    loadedDate_ = date;
    loadedNote_ = note_->storedText();
    loadedTasks_ = boxTasks();
}

DayTasks frmToDo::boxTasks() const {
    DayTasks t;
    for (int i = 0; i < 6; ++i) {
        t.entries[i] = toDo_[i]->storedText();
        t.done[i] = done_[i]->isChecked();
    }
    return t;
}

LimitedTextEdit* frmToDo::box(int i) const {
    return i < 6 ? toDo_[static_cast<std::size_t>(i)] : note_;
}

void frmToDo::writeBoxes() {
    if (loadedDate_.empty()) return;
    const fs::path& folder = shell_.state().ProgramFolder;
    // Only what was changed here since the boxes were loaded: another
    // program's change of the same file stays unless the user changed the box.
    // A save that fails is told once per file and reason: this runs on every
    // deactivation, and the message box itself deactivates the window.
    if (const std::string note = note_->storedText(); note != loadedNote_) {
        if (Status s = SaveDayNote(folder, loadedDate_, note); !s)
            ReportNotSaved(NoteFilePath(folder, loadedDate_), s, kChangeNotSaved);
        else
            loadedNote_ = note;
    }
    if (const DayTasks t = boxTasks(); !(t == loadedTasks_)) {
        if (Status s = SaveDayTasks(folder, loadedDate_, t); !s)
            ReportNotSaved(TaskFilePath(folder, loadedDate_), s, kChangeNotSaved);
        else
            loadedTasks_ = t;
    }
    ShowFileProblems(this);
}

void frmToDo::SaveDayTasksAndNote() {
    BuildAlarmListIfStale(shell_.state());
    writeBoxes();
}

void frmToDo::SaveOnLeave() {
    SaveDayTasksAndNote();
    if (mnuSavePrefs_->isChecked()) savePreferences();
}

void frmToDo::CloseScheduleWindow() {
    SaveOnLeave();
    leaving_ = true;
    close();
}

void frmToDo::ClearToDoList() {
    for (int i = 0; i < 6; ++i) {
        toDo_[i]->clear();
        done_[i]->setChecked(false);
    }
}

int frmToDo::selectedRow() const {
    const QModelIndexList sel = list_->selectionModel()->selectedIndexes();
    return sel.isEmpty() ? -1 : sel.first().row();
}

void frmToDo::Command2_Click() {
    newItem(false);
}

void frmToDo::newItem(bool fromRightClick) {
    AppState& st = shell_.state();
    int hour24 = clock().now().hour;
    if (st.SelectedDate.empty()) st.SelectedDate = Navigator::TodayKey();

    bool emptyRow = false;
    if (const DayRow* row = model_->row(selectedRow()); row && !NamesStoredItem(*row)) {
        const std::string text = trimRight(row->text());
        if (text.empty()) {
            emptyRow = true;
        } else if (text.rfind("To", 0) == 0) {
            hour24 = 0;
        } else if (row->kind == RowKind::Hour) {
            int h = 0;
            for (char c : text.substr(0, 2))
                if (c >= '0' && c <= '9') h = h * 10 + (c - '0');
            const bool pm = text.substr(text.size() - 2) == "PM";
            hour24 = pm ? (h == 12 ? 12 : h + 12) : (h == 12 ? 0 : h);
        }
    }
    // A right-click on an empty row opens nothing.
    if (fromRightClick && emptyRow) return;
    st.EditRecordNumber = 0;
    PrepareNewItem(shell_, {st.SelectedDate, hour24, true}, this);
}

void frmToDo::openSelectedRow() {
    const DayRow* row = model_->row(selectedRow());
    if (!row) return;
    if (NamesStoredItem(*row))
        EditSelectedItem();
    else
        newItem(true);
}

void frmToDo::EditSelectedItem() {
    const DayRow* row = model_->row(selectedRow());
    if (!row || !NamesStoredItem(*row)) return;
    // Opening an item takes it out of its file, so while the editor is open
    // the list's record numbers may name other items: open only the record
    // the row was built from, else show the files as they are now.
    if (!rowStillStored(*row)) {
        refreshFromWindow();
        return;
    }
    const std::string key = row->key();
    EditItem(shell_, KeyRecordValue(key), KeyFilePath(shell_.state().ProgramFolder, key), this);
}

bool frmToDo::rowStillStored(const DayRow& row) const {
    const std::string key = row.key();
    const fs::path path = KeyFilePath(shell_.state().ProgramFolder, key);
    const int n = KeyRecordValue(key);
    if (n < 1 || n > CountItems(path) || key.size() < ScheduleItem::kDateTagWidth) return false;
    const ScheduleItem stored = ReadItem(path, n);
    return padField(stored.DateTag, ScheduleItem::kDateTagWidth) ==
               key.substr(key.size() - ScheduleItem::kDateTagWidth) &&
           ItemRowText(stored, row.kind == RowKind::Recurring, showSwitches()) == row.text();
}

void frmToDo::DeleteSelectedItem() {
    const int selected = selectedRow();
    const DayRow* row = model_->row(selected);
    if (!row || !NamesStoredItem(*row)) {
        services().messages->ok(this, QStringLiteral("You can't delete the selected item."));
        return;
    }
    // The question lets other windows run: keep the rows it asks about.
    const DayRows asked = model_->rows();
    const DayRow& chosen = asked[static_cast<std::size_t>(selected)];
    const std::string key = chosen.key();
    const QString question = QStringLiteral("Delete this item\r\n\r\n") +
                             toQString(trim(chosen.text())) +
                             QStringLiteral("\r\n\r\nARE YOU SURE?");
    if (!services().messages->yesNo(this, question)) return;

    const fs::path& folder = shell_.state().ProgramFolder;
    if (!rowStillStored(chosen)) {
        // The files changed under the list: show them as they are now rather
        // than remove another record.
        refreshFromWindow();
        return;
    }
    Status why;
    const DeleteResult r =
        DeleteItemRecord(folder, KeyRecordValue(key), KeyFilePath(folder, key), &why);
    if (r != DeleteResult::Deleted) {
        // Say why when the file refused (read-only, unreadable, a full disk).
        QString text = QString::fromLatin1(kUnableToDelete);
        if (r == DeleteResult::Failed && !why.ok())
            text += QStringLiteral("\r\n\r\n") + toQString(why.error());
        services().messages->ok(this, text);
    }
    BuildAlarmList(shell_.state());
    refreshFromWindow();
}

void frmToDo::ToggleItemComplete() {
    const int r = selectedRow();
    const DayRow* row = model_->row(r);
    if (!row || !NamesStoredItem(*row)) return;
    if (!rowStillStored(*row)) {
        refreshFromWindow();
        return;
    }
    const std::string key = row->key();
    const fs::path path = KeyFilePath(shell_.state().ProgramFolder, key);
    const int n = KeyRecordValue(key);
    ScheduleItem item;
    Status s = ReadStoredItem(path, n, item);
    if (s) {
        item.Complete = item.Complete == "1" ? "0" : "1";
        s = WriteItem(path, n, item);
    }
    if (!s) {
        services().messages->ok(this,
                                QStringLiteral("Unable to Access.\r\n\r\n") + toQString(s.error()));
        return;
    }
    const RowPicture now = row->picture == RowPicture::Complete     ? RowPicture::Incomplete
                           : row->picture == RowPicture::Incomplete ? RowPicture::Complete
                                                                    : RowPicture::None;
    model_->setPicture(r, now);
}

void frmToDo::OpenDisplayHours() {
    if (hours_) {
        hours_->raise();
        hours_->activateWindow();
        return;
    }
    hours_ = new frmHours(shell_.state().ProgramFolder, this);
    connect(hours_, &QDialog::accepted, this, [this] { refreshFromWindow(); });
    hours_->show();
}

} // namespace kd
