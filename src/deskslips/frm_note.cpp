/*
 * Runs one note window from opening to saving. Both constructors enter the note in the program's
 * list of open notes, keep the id they get back and build the widgets; the stored-note one then
 * fills them from the record. The first show sets the defaults, the caption and the state that
 * Escape later compares with. The ticks in the options menu are the one place where colour and
 * text size are held, and painting, comparing and saving read them back. Mouse and key input on
 * the child widgets passes through eventFilter, and doSaveAndExit gathers the widgets' state into
 * a record for SaveDeskslip.
 */
#include "frm_note.h"

#include "deskslip_list.h"
#include "deskslip_pictures.h"
#include "note_place.h"
#include "note_text.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "store/dates.h"
#include "store/slot_file.h"
#include "widgets/limited_text_edit.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QActionGroup>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QStringList>
#include <QToolButton>

namespace kd {

namespace {

// Twips of the note's parts.
constexpr int kLabelLeft = 285;
constexpr int kLabelHeight = 240;
// A twip is 1/1440 inch, so 240 twips are 16 pixels at 96 dpi.
constexpr int kPictureSize = 240;
constexpr int kEdge = 75; // the border that resizes

const QColor kNavy(0, 0, 128);
const QString kNoteFont = QStringLiteral("Comic Sans MS");

// Turns a doubled ampersand into a single one; a caption without a pair comes back unchanged.
QString plainCaption(const char* caption) {
    return QString::fromUtf8(caption).replace(QStringLiteral("&&"), QStringLiteral("&"));
}

// Today as M/D/YYYY: a locale's short date may not fit the field ("15 Jan
// 2027" is 11 characters).
std::string shortDateToday() {
    return ShortDateText(clock().today());
}

} // namespace

// The new note gets a size but no position, so its place is left to the window system. isNew_
// keeps its default of true, which makes the first show tick colour 1.
frmNote::frmNote(Navigator& shell, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), shell_(shell) {
    // Record number 0 stands for a note that has no record yet.
    id_ = openDeskslips().track(0);
    build();
    resize(TwipsToPixels(kNoteDefaultWidth, this), TwipsToPixels(kNoteDefaultHeight, this));
}

// Takes the record twice: rec fills the widgets and stays in loaded_ for the caption, while the
// raw bytes go with the number into the list of open notes, which SaveDeskslip is later handed.
frmNote::frmNote(Navigator& shell, int n, const DeskslipRecord& rec, const std::string& raw,
                 QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), shell_(shell), isNew_(false),
      loaded_(rec) {
    id_ = openDeskslips().track(n, raw);
    // Must come before the setters below, which use the menu items and the text box created here.
    build();
    // A code outside 1..5 ticks no colour; the save writes that code back.
    if (IsNoteColour(rec.colour)) setColour(rec.colour);
    // A stored size that matches no menu item gives 0 and ticks nothing; the first show then ticks
    // item 2, Normal Text.
    if (const int item = TextSizeItem(rec.textSize)) setTextSize(item);
    placeFromRecord(rec);
    text_->setStoredText(NoteShownText(rec.text));
    text_->moveCursor(QTextCursor::End);
}

// Takes the id off the shared list, which would otherwise go on holding a note whose window is
// gone.
frmNote::~frmNote() {
    openDeskslips().untrack(id_);
}

// Asks the list on each call and keeps no copy, because deleting another note can change this
// one's number while the window is open.
int frmNote::recordNumber() const {
    return openDeskslips().record(id_);
}

// Creates the widgets, the menu and the shortcuts but gives the strip's parts and the text no
// place; relayout does that from the window's size.
void frmNote::build() {
    setObjectName(QStringLiteral("frmNote"));
    setWindowTitle(QStringLiteral("Deskslip"));
    setAccessibleName(QStringLiteral("Deskslip"));
    // Without tracking, move events come only while a button is held, and the cursor would not
    // change when the pointer passes over the resizing border.
    setMouseTracking(true);
    setAutoFillBackground(true);
    setMinimumSize(TwipsToPixels(kNoteLeastWidth, this), TwipsToPixels(kNoteLeastHeight, this));

    strip_ = new QFrame(this);
    strip_->setObjectName(QStringLiteral("picStrip"));
    strip_->setAccessibleName(QStringLiteral("Deskslip title strip"));
    strip_->setAutoFillBackground(true);
    strip_->installEventFilter(this);
    strip_->setCursor(Qt::SizeAllCursor);

    title_ = new QLabel(strip_);
    title_->setObjectName(QStringLiteral("lblTitle"));
    QFont tf(QStringLiteral("Comic Sans MS"));
    tf.setPointSizeF(8.25);
    title_->setFont(tf);
    // A child widget does not paint its own background by default, so the navy set below shows
    // only with this fill.
    title_->setAutoFillBackground(true);
    QPalette tp = title_->palette();
    tp.setColor(QPalette::Window, kNavy);
    tp.setColor(QPalette::WindowText, Qt::white);
    title_->setPalette(tp);
    title_->setIndent(2);
    title_->installEventFilter(this);
    title_->setCursor(Qt::SizeAllCursor);

    // Pictures that are buttons for the keyboard (Tab, Space) and screen
    // readers; the mouse keeps its press and release rules.
    auto picture = [this](const char* name, const QIcon& icon, const QString& tip) {
        auto* b = new QToolButton(strip_);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        b->setAccessibleName(tip.trimmed());
        const int px = TwipsToPixels(kPictureSize, this);
        b->setIcon(icon);
        b->setIconSize(QSize(px, px));
        b->setAutoRaise(true);
        // Reached with Tab but not focused by a click, so using a picture with the mouse leaves
        // the caret in the text.
        b->setFocusPolicy(Qt::TabFocus);
        b->setStyleSheet(QStringLiteral("QToolButton { border: none; padding: 0; }"
                                        "QToolButton:focus { border: 1px dotted white; }"));
        b->setCursor(Qt::PointingHandCursor);
        b->installEventFilter(this);
        return b;
    };
    options_ = picture("imgOptions", deskslip_pictures::OptionsPicture(),
                       QStringLiteral(" Click for Options "));
    // Serves Space and screen readers and opens the menu under the picture; a mouse press is taken
    // in eventFilter, which opens it at the pointer. menu_ is created further down, which works
    // because the lambda reads it when it runs.
    connect(options_, &QToolButton::clicked, this,
            [this] { menu_->popup(options_->mapToGlobal(options_->rect().bottomLeft())); });
    save_ =
        picture("imgSave", deskslip_pictures::SavePicture(), QStringLiteral("   Save & Close   "));
    // eventFilter swallows the mouse release on this picture, so a mouse click does not also
    // arrive here and save a second time.
    connect(save_, &QToolButton::clicked, this, [this] { doSaveAndExit(); });

    text_ = new LimitedTextEdit(kNoteEditLimit, this);
    text_->setObjectName(QStringLiteral("txtNote"));
    text_->setAccessibleName(QStringLiteral("Deskslip text"));
    text_->setFrameShape(QFrame::NoFrame);
    // Tab types a tab character in the text, so the keyboard needs another way out of it.
    text_->setTabChangesFocus(false);
    text_->installEventFilter(this); // Ctrl+Tab leaves it for the pictures
    QFont f(kNoteFont);
    f.setPointSize(10);
    text_->setFont(f);

    corner_ = new QLabel(this);
    corner_->setObjectName(QStringLiteral("imgCorner"));
    const int cpx = TwipsToPixels(kPictureSize, this);
    corner_->setPixmap(
        deskslip_pictures::CornerPicture().pixmap(QSize(cpx, cpx), devicePixelRatioF()));
    corner_->resize(cpx, cpx);

    menu_ = new QMenu(this);
    menu_->setObjectName(QStringLiteral("mnuNoteOptions"));
    for (const NoteColourInfo& c : NoteColours()) {
        QAction* a = menu_->addAction(QString::fromLatin1(c.menuItem));
        a->setObjectName(QStringLiteral("mnuColour(%1)").arg(c.code));
        a->setCheckable(true);
        const int code = c.code;
        // A click first flips the item's own tick. setColour then ticks this code and clears the
        // others, so choosing the colour already ticked leaves it ticked.
        connect(a, &QAction::triggered, this, [this, code] { setColour(code); });
        colourItems_.at(c.code) = a;
    }
    menu_->addSeparator();
    // The items count from 1, as in setTextSize, so place 0 is a filler that the loop skips.
    const char* sizes[] = {nullptr, " Small Text", " Normal Text", " Large Text"};
    for (int i = 1; i <= 3; ++i) {
        QAction* a = menu_->addAction(QString::fromLatin1(sizes[i]));
        a->setObjectName(QStringLiteral("mnuSize(%1)").arg(i));
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { setTextSize(i); });
        sizeItems_.at(i) = a;
    }
    menu_->addSeparator();
    QAction* print = menu_->addAction(QStringLiteral(" Print"));
    print->setObjectName(QStringLiteral("mnuPrint"));
    connect(print, &QAction::triggered, this, [this] { doPrint(); });
    menu_->addSeparator();
    QAction* exit = menu_->addAction(plainCaption(" Exit (no Save)"));
    exit->setObjectName(QStringLiteral("mnuExitNoSave"));
    connect(exit, &QAction::triggered, this, [this] { doExitNoSave(); });
    menu_->addSeparator();
    QAction* save = menu_->addAction(QStringLiteral(" Save && Exit"));
    save->setObjectName(QStringLiteral("mnuSaveExit"));
    connect(save, &QAction::triggered, this, [this] { doSaveAndExit(); });

    // The keyboard's way to the strip's two pictures.
    auto* saveKey = new QAction(this);
    saveKey->setObjectName(QStringLiteral("keySaveExit"));
    saveKey->setShortcut(QKeySequence::Save);
    connect(saveKey, &QAction::triggered, this, [this] { doSaveAndExit(); });
    auto* optionsKey = new QAction(this);
    optionsKey->setObjectName(QStringLiteral("keyOptions"));
    optionsKey->setShortcut(QKeySequence(Qt::ALT | Qt::Key_O));
    connect(optionsKey, &QAction::triggered, this,
            [this] { menu_->popup(options_->mapToGlobal(options_->rect().bottomLeft())); });
    // Escape closes as " Exit (no Save)" does, asking first about changes.
    auto* escapeKey = new QAction(this);
    escapeKey->setObjectName(QStringLiteral("keyEscape"));
    escapeKey->setShortcut(QKeySequence(Qt::Key_Escape));
    connect(escapeKey, &QAction::triggered, this, [this] { doEscape(); });
    // A shortcut works only once its action belongs to a widget; being a child object of the
    // window is not enough.
    addActions({saveKey, optionsKey, escapeKey});
}

// Compares the ticks with those at first show, so going from Blue to Yellow and back counts as no
// change. Moving or resizing the window does not count either.
bool frmNote::changedSinceShown() const {
    return text_->document()->isModified() || tickedColour() != shownColour_ ||
           tickedSize() != shownSize_;
}

// The question comes only when something changed. Answering no closes the window without writing.
void frmNote::doEscape() {
    if (changedSinceShown() &&
        services().messages->yesNo(
            this, QStringLiteral("Would you like to save the changes you have made?"), {},
            MessageIcon::Question, SafeAnswer::Yes)) {
        doSaveAndExit();
        // Leaves here instead of reaching close(), because a failed save must keep the window and
        // its text open.
        return;
    }
    close();
}

// Settles the size first, then converts twips to pixels, and then fits the rectangle to the
// screens that exist now, which may differ from those at the time of saving.
void frmNote::placeFromRecord(const DeskslipRecord& rec) {
    const int w = NoteStoredSize(rec.width, kNoteLeastWidth, kNoteDefaultWidth);
    const int h = NoteStoredSize(rec.height, kNoteLeastHeight, kNoteDefaultHeight);
    PlaceRect r{TwipsToPixels(rec.left, this), TwipsToPixels(rec.top, this), TwipsToPixels(w, this),
                TwipsToPixels(h, this)};
    std::vector<PlaceRect> screens;
    for (QScreen* s : QGuiApplication::screens()) {
        // The available area leaves out task bars and docks, so a note is not placed beneath them.
        const QRect a = s->availableGeometry();
        screens.push_back({a.x(), a.y(), a.width(), a.height()});
    }
    r = PlaceOnScreens(r, screens, TwipsToPixels(kNoteStripHeight, this),
                       TwipsToPixels(kNoteLeastWidth / 2, this));
    // The fitted rectangle may come back smaller than the window's minimum, so the minimum wins.
    resize(std::max(r.w, minimumWidth()), std::max(r.h, minimumHeight()));
    move(r.x, r.y);
}

// Ignores a code outside 1..5 and leaves the ticks as they were. Otherwise exactly one item ends
// up ticked, and that has to happen before applyColour, which reads the tick.
void frmNote::setColour(int code) {
    if (!IsNoteColour(code)) return;
    for (int i = 1; i <= 5; ++i)
        colourItems_.at(i)->setChecked(i == code);
    applyColour();
}

void frmNote::setTextSize(int item) {
    if (item < 1 || item > 3) return;
    for (int i = 1; i <= 3; ++i)
        sizeItems_.at(i)->setChecked(i == item);
    // Changes a copy of the current font so that the family stays and only the size differs; it
    // applies to the whole text.
    QFont f = text_->font();
    f.setPointSize(TextSizePoints(item));
    text_->setFont(f);
}

int frmNote::tickedColour() const {
    for (int i = 1; i <= 5; ++i)
        if (colourItems_.at(i)->isChecked()) return i;
    return 0;
}

int frmNote::tickedSize() const {
    for (int i = 1; i <= 3; ++i)
        if (sizeItems_.at(i)->isChecked()) return i;
    return 0;
}

void frmNote::applyColour() {
    // With no colour ticked (a stored code outside 1..5) the sheet shows Blue.
    const QColor c = deskslip_pictures::NoteColour(tickedColour());
    for (QWidget* w : {static_cast<QWidget*>(this), static_cast<QWidget*>(strip_)}) {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, c);
        w->setPalette(p);
    }
    // The text box paints its background from Base, not Window, so it needs its own change. Black
    // is set outright because a dark system theme could supply light text, unreadable on the
    // sheet.
    QPalette p = text_->palette();
    p.setColor(QPalette::Base, c);
    p.setColor(QPalette::Text, Qt::black);
    text_->setPalette(p);
}

// Empty until the window is first shown, since showEvent sets the label.
QString frmNote::caption() const {
    return title_->text();
}

// The setup runs once. Hiding and showing the note again keeps the caption and the state that
// changes are measured against.
void frmNote::showEvent(QShowEvent* e) {
    if (!firstShown_) {
        firstShown_ = true;
        if (isNew_) setColour(1);
        if (!tickedSize()) setTextSize(2);
        // Needed even after the setters: a stored note with a code outside 1..5 never went through
        // setColour and has not been coloured yet.
        applyColour();
        title_->setText(toQString(
            NoteCaption(isNew_, loaded_.text, loaded_.lastAccessed, DateKey(clock().today()))));
        relayout();
        text_->setFocus();
        // Comes after the default ticks above, so that those defaults and the loaded text do not
        // count as the user's changes.
        text_->document()->setModified(false);
        shownColour_ = tickedColour();
        shownSize_ = tickedSize();
    }
    QWidget::showEvent(e);
}

bool frmNote::event(QEvent* e) {
    if (e->type() == QEvent::WindowActivate) {
        applyColour();
        relayout();
    }
    return QWidget::event(e);
}

void frmNote::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    relayout();
}

// Works in twips from the window's size. At 3000 wide the label gets 2295 and ends at 2580, and
// the save picture runs from 2610 to 2850. The text keeps 90 free on both sides and 270 below. The
// max calls stop a very small window from giving negative sizes.
void frmNote::relayout() {
    const auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    const int w = PixelsToTwips(width(), this);
    const int h = PixelsToTwips(height(), this);
    const int labelWidth = std::max(0, w - 705);
    strip_->setGeometry(0, 0, width(), px(kNoteStripHeight));
    title_->setGeometry(px(kLabelLeft), px(15), px(labelWidth), px(kLabelHeight));
    options_->setGeometry(px(15), px(15), px(kPictureSize), px(kPictureSize));
    save_->setGeometry(px(labelWidth + 315), px(15), px(kPictureSize), px(kPictureSize));
    text_->setGeometry(px(90), px(330), px(std::max(0, w - 180)), px(std::max(0, h - 600)));
    // Created after the text box, so it is drawn on top where the two overlap.
    corner_->move(px(60), height() - corner_->height() - px(125));
}

bool frmNote::eventFilter(QObject* watched, QEvent* e) {
    if (watched == text_ && e->type() == QEvent::KeyPress) {
        const auto* k = static_cast<QKeyEvent*>(e);
        if ((k->key() == Qt::Key_Tab || k->key() == Qt::Key_Backtab) &&
            (k->modifiers() & Qt::ControlModifier)) {
            // Moves forward for Ctrl+Tab and backward with Shift, which can arrive as Backtab or
            // as Tab with the Shift modifier.
            focusNextPrevChild(k->key() == Qt::Key_Tab && !(k->modifiers() & Qt::ShiftModifier));
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonPress && watched == save_) return true;
    if (e->type() == QEvent::MouseButtonPress) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (watched == options_) {
            menu_->popup(me->globalPosition().toPoint());
            return true;
        }
        if (watched == strip_ || watched == title_) {
            DragWindow(this, me->globalPosition().toPoint());
            return true;
        }
    }
    if (e->type() == QEvent::MouseButtonRelease && watched == save_) {
        // The release goes to the picture that was pressed even when the pointer has left it, so
        // pressing, sliding off and letting go saves nothing.
        if (save_->rect().contains(static_cast<QMouseEvent*>(e)->position().toPoint()))
            doSaveAndExit();
        return true;
    }
    return QWidget::eventFilter(watched, e);
}

// At 96 dpi the border is 5 pixels: in a window 200 wide, x from 0 to 4 is the left edge and 195
// to 199 the right. A corner sets two flags. The top is never reported, as the strip lies there.
Qt::Edges frmNote::edgesAt(QPoint p) const {
    const int m = TwipsToPixels(kEdge, this);
    Qt::Edges edges;
    if (p.x() < m) edges |= Qt::LeftEdge;
    if (p.x() >= width() - m) edges |= Qt::RightEdge;
    if (p.y() >= height() - m) edges |= Qt::BottomEdge;
    return edges;
}

// The text starts 90 twips in, outside the 75-twip border, so presses on the side edges reach the
// window and not the text box.
void frmNote::mousePressEvent(QMouseEvent* e) {
    if (const Qt::Edges edges = edgesAt(e->position().toPoint()))
        ResizeWindow(this, edges, e->globalPosition().toPoint());
    QWidget::mousePressEvent(e);
}

void frmNote::mouseMoveEvent(QMouseEvent* e) {
    const Qt::Edges edges = edgesAt(e->position().toPoint());
    // The corners are tested first because they contain the bottom flag too and would otherwise
    // show the vertical arrow.
    if (edges == (Qt::LeftEdge | Qt::BottomEdge))
        setCursor(Qt::SizeBDiagCursor);
    else if (edges == (Qt::RightEdge | Qt::BottomEdge))
        setCursor(Qt::SizeFDiagCursor);
    else if (edges & Qt::BottomEdge)
        setCursor(Qt::SizeVerCursor);
    else if (edges)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
    QWidget::mouseMoveEvent(e);
}

void frmNote::doSaveAndExit() {
    DeskslipRecord rec;
    rec.colour = static_cast<std::int16_t>(tickedColour());
    rec.textSize = static_cast<std::int16_t>(TextSizePoints(tickedSize()));
    // Only a save moves this date on; closing without one writes nothing.
    rec.lastAccessed = shortDateToday();
    // The window has no frame, so geometry() gives both its size and the position that move()
    // takes when the note is reopened.
    const QRect g = geometry();
    rec.height = ToSlot(PixelsToTwips(g.height(), this));
    rec.width = ToSlot(PixelsToTwips(g.width(), this));
    rec.top = ToSlot(PixelsToTwips(g.y(), this));
    rec.left = ToSlot(PixelsToTwips(g.x(), this));
    rec.text = NoteTextForRecord(text_->storedText());

    // Passes the id and not a record number, so the record is found through the list even if its
    // number changed while the note was open.
    const SaveResult r = SaveDeskslip(shell_.state().ProgramFolder, openDeskslips(), id_, rec);
    if (r.kind == SaveKind::Failed) {
        services().messages->ok(
            this,
            QStringLiteral("The Deskslip could not be saved (%1).").arg(toQString(r.why.error())));
        return;
    }
    if (r.kind == SaveKind::SavedAsNew)
        services().messages->ok(this, QStringLiteral("The Deskslip this note was opened from is "
                                                     "no longer stored, so the note was saved as "
                                                     "a new Deskslip."));
    close();
}

// Closes without asking, even with unsaved changes, unlike Escape.
void frmNote::doExitNoSave() {
    close();
}

// Prints what the window shows now, unsaved edits included, in the size ticked. Without a printer
// service it does nothing.
void frmNote::doPrint() {
    PrinterService* p = services().printer;
    if (!p) return;
    p->endDoc();
    p->setTitle(PrintoutTitle(QStringLiteral("Deskslip")));
    p->setLeftMargin(-800);
    p->setFont(text_->font().family(), text_->font().pointSizeF(), false, false);
    p->printLine(QString());
    p->printLine(QString());
    // Empty parts are kept, so blank lines print as blank lines: "a", an empty line and "b" make
    // three printed lines.
    const QStringList lines = text_->toPlainText().split(QChar('\n'));
    for (const QString& line : lines)
        p->printLine(line);
    p->endDoc();
}

} // namespace kd
