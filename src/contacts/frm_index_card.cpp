/*
 * Shows one contact as an index card with General, Internet and Notes tabs, and saves, prints or
 * mails from it. A caller fills the card with fillStored or fillNew; typing then passes through
 * the rules wired in watchTyping, which tidy the text and set ContactCardChanged in the shared
 * application state. Saving collects the boxes into a ContactRecord and either rewrites the
 * numbered record or appends a new one. Record number 0 means the contact is not stored yet, and
 * stored_ keeps the record text the card was filled from so that a change made elsewhere is
 * noticed. Every way out ends in closeEvent, which asks about unsaved changes unless quietClose_
 * is set.
 */
#include "frm_index_card.h"

#include "contact_pictures.h"
#include "platform/ansi_qt.h"
#include "platform/launch.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "print_contacts.h"
#include "store/ansi.h"
#include "store/contact_store.h"
#include "store/dates.h"
#include "store/fields.h"
#include "widgets/cool_bar.h"
#include "widgets/limited_text_edit.h"
#include "widgets/minute_clock.h"
#include "widgets/navigator.h"
#include "widgets/status_panel.h"
#include "widgets/storable_text.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDropEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace kd {

using F = ContactRecord::Field;
using contact_pictures::Tool;

namespace {

// In twips, 1440 to the inch: 566 by 366 pixels at 96 dots per inch.
constexpr int kCardWidth = 8490, kCardHeight = 5490;

QFont boxFont() {
    QFont f(QStringLiteral("Arial"), 9);
    f.setBold(true);
    return f;
}

// The buddy ties the caption to its box, which also lets assistive tools name the box. The label
// has no parent here; the layout it is added to hands it to the page.
QLabel* caption(const QString& text, QWidget* buddy) {
    auto* l = new QLabel(text);
    l->setBuddy(buddy);
    return l;
}

// A character as the record holds it, upper-cased by the code page's table.
QString upperAnsi(const QString& s) {
    return toQString(ansi::upper(toAnsi(s)));
}

bool zipKey(QChar c) {
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

// Drops the characters a zip code cannot hold and keeps the order of the rest: "12 345-A" becomes
// "12345-". Text with nothing usable gives an empty string.
QString zipText(const QString& text) {
    QString kept;
    for (QChar c : text)
        if (zipKey(c)) kept += c;
    return kept;
}

// The name banner: a soft card-coloured band behind the icon and the name.
class Banner final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    // Paints a left-to-right gradient, then two ruled lines measured from the bottom edge, so they
    // stay in place at any height. The uppermost lies 5 pixels up, and the banner layout's bottom
    // margin of 7 keeps the icon and name clear of it.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        QLinearGradient g(0, 0, width(), 0);
        g.setColorAt(0, QColor(255, 250, 228));
        g.setColorAt(1, QColor(236, 226, 190));
        p.fillRect(rect(), g);
        p.setPen(QColor(200, 80, 70));
        p.drawLine(0, height() - 2, width(), height() - 2);
        p.setPen(QColor(150, 170, 210));
        p.drawLine(0, height() - 5, width(), height() - 5);
    }
};

} // namespace

// Builds the whole card, empty. The order matters: the name label and all three tabs must exist
// before watchTyping connects to their widgets, and the change flag is cleared at the very end.
frmIndexCard::frmIndexCard(Navigator& shell, QWidget* parent) : QMainWindow(parent), shell_(shell) {
    setObjectName(QStringLiteral("frmIndexCard"));
    // The card deletes itself after an accepted close, so a pointer held elsewhere must be dropped
    // by then; the closed signal gives notice.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setWindowTitle(QStringLiteral("New Contact"));
    setWindowIcon(contact_pictures::ContactIcon());
    buildToolBars();

    auto* body = new QWidget;
    auto* v = new QVBoxLayout(body);
    v->setContentsMargins(4, 2, 4, 2);
    v->setSpacing(4);

    auto* banner = new Banner;
    banner->setObjectName(QStringLiteral("picBanner"));
    auto* bl = new QHBoxLayout(banner);
    bl->setContentsMargins(8, 4, 8, 7);
    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("imgCard"));
    icon->setPixmap(contact_pictures::ContactIcon().pixmap(32, 32));
    bl->addWidget(icon);
    lblFullName_ = new QLabel;
    lblFullName_->setObjectName(QStringLiteral("lblFullName(0)"));
    QFont nf(QStringLiteral("Arial"));
    nf.setPointSizeF(14.25);
    nf.setBold(true);
    lblFullName_->setFont(nf);
    QPalette np = lblFullName_->palette();
    np.setColor(QPalette::WindowText, QColor(0, 0, 128));
    lblFullName_->setPalette(np);
    bl->addWidget(lblFullName_, 1);
    // A hidden label is the store for the record number, read by recordNumber and written by
    // setRecordNumber. It is in no layout, so the banner is named as its parent to own it.
    lblRecNum_ = new QLabel(QStringLiteral("0"), banner);
    lblRecNum_->setObjectName(QStringLiteral("lblRecNum"));
    lblRecNum_->hide();
    v->addWidget(banner);

    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    tabs_->addTab(buildGeneralTab(), QStringLiteral(" General "));
    tabs_->addTab(buildInternetTab(), QStringLiteral(" Internet "));
    tabs_->addTab(buildNotesTab(), QStringLiteral(" Notes "));
    v->addWidget(tabs_, 1);
    setCentralWidget(body);

    QStatusBar* status = NewStatusBar();
    statusDate_ = NewStatusPanel("sbDate");
    statusTime_ = NewStatusPanel("sbTime");
    for (QLabel* l : {statusDate_, statusTime_})
        status->addPermanentWidget(l);
    setStatusBar(status);
    StartMinuteClock(
        this, [this] { updateStatusClock(); }, QStringLiteral("tmrStatusClock"));

    // Needs each box it connects to, so it runs after the three tabs are built.
    watchTyping();
    // The size is fixed before the move, because centring on the screen uses the card's own rect.
    setFixedSize(TwipsToPixels(kCardWidth, this), TwipsToPixels(kCardHeight, this));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    box(F::FirstName)->setFocus();
    shell_.state().ContactCardChanged = 0;
}

frmIndexCard::~frmIndexCard() = default;

void frmIndexCard::buildToolBars() {
    auto* bar = new CoolBar;
    bar->setAccessibleName(QStringLiteral("Tool bars"));
    QToolBar* t1 = BandToolBar("Toolbar1", QStringLiteral("Card"));
    QAction* save =
        t1->addAction(contact_pictures::ToolPicture(Tool::Save), QStringLiteral(" Save "));
    save->setObjectName(QStringLiteral("Toolbar1(1)"));
    save->setToolTip(QStringLiteral(" Save this Contact "));
    save->setShortcut(QKeySequence::Save);
    connect(save, &QAction::triggered, this, [this] { SaveContact(); });
    QAction* print =
        t1->addAction(contact_pictures::ToolPicture(Tool::Print), QStringLiteral(" Print "));
    print->setObjectName(QStringLiteral("Toolbar1(2)"));
    print->setToolTip(QStringLiteral(" Print this Contact "));
    connect(print, &QAction::triggered, this, [this] { PrintContact(); });
    bar->addBand(0, t1);
    QToolBar* t2 = BandToolBar("Toolbar2", QStringLiteral("Close"));
    QAction* close =
        t2->addAction(contact_pictures::ToolPicture(Tool::Close), QStringLiteral(" Close "));
    close->setObjectName(QStringLiteral("Toolbar2(1)"));
    close->setToolTip(QStringLiteral(" Close without Saving "));
    close->setShortcut(Qt::Key_Escape);
    // Goes through closeEvent like the title bar's button, so Escape on a changed card still
    // brings up the question about saving.
    connect(close, &QAction::triggered, this, [this] { this->close(); });
    bar->addBand(0, t2);
    // Puts the tool bars in the place of the menu bar, above the central widget.
    setMenuWidget(bar);
}

// Creates the box for one field and files it in boxes_ under the field's number, which is how
// box() finds it later. A field must pass through here before anything calls box() for it. The
// layout it is added to becomes responsible for its parent.
QLineEdit* frmIndexCard::makeBox(F f, const char* name, int maxLength) {
    auto* b = new QLineEdit;
    b->setObjectName(QString::fromLatin1(name));
    b->setMaxLength(maxLength);
    b->setFont(boxFont());
    b->setDragEnabled(true);
    KeepTypingStorable(b);
    boxes_[static_cast<std::size_t>(f)] = b;
    return b;
}

QWidget* frmIndexCard::buildGeneralTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabGeneral"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 6, 8, 6);
    g->setHorizontalSpacing(6);
    g->setVerticalSpacing(3);
    // Puts the caption in the given column and the box in the next. A span of 3 from column 1
    // reaches column 3, so the long boxes line up with the right edge of the paired ones.
    auto add = [&](int row, int col, const char* label, QLineEdit* b, int span = 1) {
        g->addWidget(caption(QString::fromLatin1(label), b), row, col);
        g->addWidget(b, row, col + 1, 1, span);
    };
    add(0, 0, "First Name", makeBox(F::FirstName, "txtFirstName", 25));
    // One character at most. Its caption and narrow box share a layout across columns 2 and 3, so
    // the column widths of the rows below do not stretch it.
    QLineEdit* middle = makeBox(F::Middle, "txtMiddle", 1);
    middle->setMaximumWidth(32);
    auto* mid = new QHBoxLayout;
    mid->addWidget(caption(QStringLiteral("Middle"), middle));
    mid->addWidget(middle);
    mid->addStretch(1);
    g->addLayout(mid, 0, 2, 1, 2);
    add(1, 0, "Last Name / Company Name", makeBox(F::LastName, "txtLastName", 25), 3);
    add(2, 0, "Address", makeBox(F::Address, "txtAddress", 50), 3);
    add(3, 0, "City", makeBox(F::City, "txtCity", 25));
    add(3, 2, "State", makeBox(F::State, "txtState", 25));
    // Ten characters hold a nine-digit zip code with its hyphen, such as 12345-6789.
    add(4, 0, "Zip Code", makeBox(F::Zip, "txtZip", 10));
    add(5, 0, "Home Phone #", makeBox(F::HomePhone, "txtHomePhone", 25));
    add(5, 2, "Work Phone #", makeBox(F::WorkPhone, "txtWorkPhone", 25));
    add(6, 0, "Fax #", makeBox(F::Fax, "txtFax", 25));
    add(6, 2, "Cell Phone", makeBox(F::Cell, "txtCell", 25));
    add(7, 0, "Pager/Pin", makeBox(F::Pager, "txtPager", 25));
    // Sends the zip box's key presses and drops through eventFilter before the box sees them.
    // makeBox has to have run for the field first.
    box(F::Zip)->installEventFilter(this);
    g->setColumnStretch(1, 1);
    g->setColumnStretch(3, 1);
    g->setRowStretch(8, 1);
    return page;
}

QWidget* frmIndexCard::buildInternetTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabInternet"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 10, 8, 6);
    g->setVerticalSpacing(8);
    auto button = [&](const char* name, const QString& text, const QString& tip, Tool picture) {
        auto* b = new QPushButton(contact_pictures::ToolPicture(picture), text);
        b->setObjectName(QString::fromLatin1(name));
        b->setToolTip(tip);
        return b;
    };
    const QString mailTip = QStringLiteral("Compose an Email message");
    QLineEdit* home = makeBox(F::HomeEmail, "txtEmail(0)", 50);
    QLineEdit* work = makeBox(F::WorkEmail, "txtEmail(1)", 50);
    QLineEdit* web = makeBox(F::WebAddress, "txtWebAddress", 100);
    QPushButton* mail0 = button("cmdEmailNow", QStringLiteral("email"), mailTip, Tool::Mail);
    QPushButton* mail1 = button("cmdEmailNow2", QStringLiteral("email"), mailTip, Tool::Mail);
    QPushButton* go = button("Command2", QStringLiteral("Go"),
                             QStringLiteral("Go to this web address now"), Tool::Go);
    connect(mail0, &QPushButton::clicked, this, [this] { sendMail(0); });
    connect(mail1, &QPushButton::clicked, this, [this] { sendMail(1); });
    connect(go, &QPushButton::clicked, this,
            [this] { OpenWebAddress(box(F::WebAddress)->text().trimmed(), this); });
    // Each entry takes two rows, the caption above and the box with its button below. The captions
    // land in rows 0, 2 and 4, and row ends at 6, the empty row that takes the spare height.
    int row = 0;
    for (auto [label, b, cmd] : {std::tuple{"Home Email address", home, mail0},
                                 std::tuple{"Work Email address", work, mail1},
                                 std::tuple{"Web Page or Web Site", web, go}}) {
        g->addWidget(caption(QString::fromLatin1(label), b), row, 0, 1, 2);
        g->addWidget(b, row + 1, 0);
        g->addWidget(cmd, row + 1, 1);
        row += 2;
    }
    g->setColumnStretch(0, 1);
    g->setRowStretch(row, 1);
    return page;
}

QWidget* frmIndexCard::buildNotesTab() {
    auto* page = new QWidget;
    page->setObjectName(QStringLiteral("tabNotes"));
    auto* g = new QGridLayout(page);
    g->setContentsMargins(8, 6, 8, 6);
    txtNotes_ = new LimitedTextEdit(1000);
    txtNotes_->setObjectName(QStringLiteral("txtNotes"));
    txtNotes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control instead of putting a tab character in the notes.
    txtNotes_->setTabChangesFocus(true);
    QFont nf(QStringLiteral("MS Sans Serif"));
    nf.setPointSizeF(8.25);
    nf.setBold(true);
    txtNotes_->setFont(nf);
    cmbBookName_ = new QComboBox;
    cmbBookName_->setObjectName(QStringLiteral("cmbBookName"));
    cmbBookName_->setEditable(true);
    // Return in the box does not add the typed name to the list. The list holds the names the
    // store reports, as loaded by doUpdateAddressBooks.
    cmbBookName_->setInsertPolicy(QComboBox::NoInsert);
    cmbBookName_->setToolTip(
        QStringLiteral("Select or Type in name of Contact Book for this contact."));
    QFont small(QStringLiteral("Arial"));
    small.setPointSizeF(8.25);
    cmbBookName_->setFont(small);
    cmbBookName_->setMinimumContentsLength(20);
    KeepTypingStorable(cmbBookName_->lineEdit());
    g->addWidget(caption(QStringLiteral("Notes"), txtNotes_), 0, 0, 1, 2);
    g->addWidget(txtNotes_, 1, 0, 1, 2);
    g->addWidget(caption(QStringLiteral("Contact Book"), cmbBookName_), 2, 0);
    g->addWidget(cmbBookName_, 2, 1);
    g->setColumnStretch(1, 1);
    g->setRowStretch(1, 1);
    return page;
}

// Most boxes use textChanged, which also fires when code sets the text, so filling the card runs
// the same rules as typing and sets the change flag. For that reason fillStored and fillNew clear
// the flag as their last step. The zip filter uses textEdited instead, so a stored zip is shown as
// it stands and the filter's own setText does not call it again.
void frmIndexCard::watchTyping() {
    for (F f : {F::FirstName, F::LastName, F::City, F::State}) {
        QLineEdit* b = box(f);
        const bool name = f == F::FirstName || f == F::LastName;
        connect(b, &QLineEdit::textChanged, this, [this, b, name] {
            if (!applying_) capitalizeFirstLetter(b, name);
        });
    }
    connect(box(F::Middle), &QLineEdit::textChanged, this, [this] {
        if (!applying_) upperMiddle();
    });
    connect(box(F::Zip), &QLineEdit::textEdited, this, [this](const QString& t) { filterZip(t); });
    for (F f : {F::Address, F::Zip, F::HomePhone, F::WorkPhone, F::Fax, F::Cell, F::Pager,
                F::HomeEmail, F::WorkEmail, F::WebAddress})
        connect(box(f), &QLineEdit::textChanged, this, [this] { markChanged(); });
    connect(txtNotes_, &QPlainTextEdit::textChanged, this, [this] { markChanged(); });
    connect(cmbBookName_, &QComboBox::editTextChanged, this, [this] { markChanged(); });
}

// Raises the first character and leaves the rest alone: "mcDonald" becomes "McDonald". nameBox
// marks the two boxes that also feed the banner.
void frmIndexCard::capitalizeFirstLetter(QLineEdit* b, bool nameBox) {
    const QString t = b->text();
    if (!t.isEmpty()) {
        const QString up = upperAnsi(t.left(1)) + t.mid(1);
        if (up != t) {
            // The caret stays where the user types.
            const int caret = b->cursorPosition();
            // setText emits textChanged at once, which would bring control back here; the flag
            // makes the connected handlers skip that round. setText also moves the caret to the
            // end, so it is put back afterwards.
            applying_ = true;
            b->setText(up);
            b->setCursorPosition(caret);
            applying_ = false;
        }
    }
    if (nameBox) doRefreshFullName();
    markChanged();
}

// The same pattern as capitalizeFirstLetter, but for the whole text. The box holds one character
// at most, so the caret is not restored.
void frmIndexCard::upperMiddle() {
    QLineEdit* b = box(F::Middle);
    const QString up = upperAnsi(b->text());
    if (up != b->text()) {
        applying_ = true;
        b->setText(up);
        applying_ = false;
    }
    doRefreshFullName();
    markChanged();
}

// Counts the kept characters that stood before the caret to find its new position. With "12a34"
// and the caret after the "a" (3), "1" and "2" count, so the box becomes "1234" with the caret at
// 2.
void frmIndexCard::filterZip(const QString& edited) {
    // Pasted or dropped text keeps only what could have been typed.
    QString kept;
    int caret = box(F::Zip)->cursorPosition();
    int keptCaret = 0;
    for (int i = 0; i < edited.size(); ++i) {
        if (zipKey(edited[i])) {
            kept += edited[i];
            if (i < caret) ++keptCaret;
        }
    }
    // Text that is already clean is left untouched, because setText would reset the caret and the
    // undo history.
    if (kept == edited) return;
    box(F::Zip)->setText(kept);
    box(F::Zip)->setCursorPosition(keptCaret);
}

// Guards the zip box in three steps: paste by keyboard, drop, then ordinary keys. Paste is tested
// first because it is a key press too. Returning true swallows the event; the rest goes on to the
// base class.
bool frmIndexCard::eventFilter(QObject* watched, QEvent* e) {
    // Cutting first could lose digits: " 12345-6789" is 11 characters, so the leading space would
    // use up one of the ten places and the 9 would go. Filtering first keeps all ten.
    if (watched == box(F::Zip) && e->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(e)->matches(QKeySequence::Paste)) {
        // Filtered before the box's length limit cuts it.
        box(F::Zip)->insert(zipText(QGuiApplication::clipboard()->text()));
        return true;
    }
    if (watched == box(F::Zip) && e->type() == QEvent::Drop) {
        auto* d = static_cast<QDropEvent*>(e);
        // A drop without text is not handled here and goes on to the base class.
        if (d->mimeData()->hasText()) {
            box(F::Zip)->insert(zipText(d->mimeData()->text()));
            d->acceptProposedAction();
            return true;
        }
    }
    if (watched == box(F::Zip) && e->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(e);
        const QString t = k->text();
        // Only digits, "-" and "." among typed characters; Backspace and the
        // keys that type nothing still work.
        if (!t.isEmpty() && t.at(0).isPrint() && !(k->modifiers() & Qt::ControlModifier)) {
            // One unsuitable character rejects the whole key press, even if the event carries
            // several characters.
            for (QChar c : t)
                if (!zipKey(c)) return true;
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void frmIndexCard::markChanged() {
    shell_.state().ContactCardChanged = 1;
}

// Valid for fields made by makeBox. Notes and BookName live in txtNotes_ and cmbBookName_ and are
// not filed in boxes_.
QLineEdit* frmIndexCard::box(F f) const {
    return boxes_[static_cast<std::size_t>(f)];
}

QString frmIndexCard::fullName() const {
    return lblFullName_->text();
}

// Rebuilds the banner from the three name boxes: Ann, B, Lee give "Ann B. Lee". An empty or
// single-space middle is left out with its full stop, giving "Ann Lee".
void frmIndexCard::doRefreshFullName() {
    const QString first = box(F::FirstName)->text();
    const QString middle = box(F::Middle)->text();
    const QString last = box(F::LastName)->text();
    if (!middle.isEmpty() && middle != QLatin1String(" "))
        lblFullName_->setText(first + QLatin1Char(' ') + middle + QStringLiteral(". ") + last);
    else
        lblFullName_->setText(first + QLatin1Char(' ') + last);
}

// Reloads the list of book names without disturbing the name in the edit field. clear() and the
// first addItem both change that text, so it is saved before and put back after.
void frmIndexCard::doUpdateAddressBooks() {
    const QString text = cmbBookName_->currentText();
    // Keeps the reload from emitting editTextChanged, which would mark the card as changed though
    // nobody typed.
    const QSignalBlocker block(cmbBookName_);
    cmbBookName_->clear();
    const ContactStore store(shell_.state().ContactFilePath, shell_.state().ProgramFolder);
    for (const std::string& name : store.ListBookNames())
        cmbBookName_->addItem(toQString(name));
    cmbBookName_->setEditText(text);
}

int frmIndexCard::recordNumber() const {
    return lblRecNum_->text().toInt();
}

void frmIndexCard::setRecordNumber(int n) {
    lblRecNum_->setText(QString::number(n));
}

// Changes the number alone. The boxes and stored_ stay, so a later save writes to the new number
// but still compares with the text the card was filled from.
void frmIndexCard::renumber(int n) {
    setRecordNumber(n);
}

void frmIndexCard::setStoredText(F f, const std::string& ansi) {
    box(f)->setText(toQString(ansi));
}

// Loads record n into the card. raw is the record's stored text, kept next to the parsed fields
// because writeContact hands it to the store to detect a change made meanwhile.
void frmIndexCard::fillStored(int n, const ContactRecord& rec, const std::string& raw) {
    // In this order, so the typing rules act on each as it arrives.
    for (F f : {F::WorkPhone, F::Address, F::City, F::HomeEmail, F::Fax, F::FirstName, F::HomePhone,
                F::LastName, F::Middle}) {
        setStoredText(f, rec.trimmed(f));
    }
    txtNotes_->setStoredText(rec.trimmed(F::Notes));
    for (F f : {F::State, F::Zip, F::WebAddress, F::WorkEmail, F::Pager, F::Cell})
        setStoredText(f, rec.trimmed(f));
    setWindowTitle(toQString(rec.trimmed(F::LastName)));
    setRecordNumber(n);
    stored_ = raw;
    // Set before doUpdateAddressBooks, which carries the current text over its reload.
    cmbBookName_->setEditText(toQString(rec.trimmed(F::BookName)));
    doRefreshFullName();
    doUpdateAddressBooks();
    // Must stay last: the setText calls above run the typing rules, which set this flag. Otherwise
    // a card just opened would ask to be saved.
    shell_.state().ContactCardChanged = 0;
}

// Empties the card for a contact not yet stored. With number 0 and stored_ empty, the next save
// appends a record.
void frmIndexCard::fillNew(const QString& book) {
    for (QLineEdit* b : boxes_)
        if (b) b->clear();
    txtNotes_->clear();
    stored_.clear();
    setRecordNumber(0);
    doUpdateAddressBooks();
    // Follows doUpdateAddressBooks because that puts back the text found in the box, which here
    // could be the previous contact's book.
    cmbBookName_->setEditText(book);
    setWindowTitle(QStringLiteral("New Contact"));
    doRefreshFullName();
    tabs_->setCurrentIndex(0);
    box(F::FirstName)->setFocus();
    shell_.state().ContactCardChanged = 0;
}

// Gathers the card into a record in the code page's encoding, the reverse of fillStored.
ContactRecord frmIndexCard::recordFromBoxes() const {
    ContactRecord r;
    // Walks the field numbers, so each field from FirstName to WebAddress needs a box from
    // makeBox. A new field placed in that range without one would make box() yield nothing to
    // read.
    for (int i = F::FirstName; i <= F::WebAddress; ++i) {
        const F f = static_cast<F>(i);
        r[f] = toAnsi(box(f)->text());
    }
    // These four are stored trimmed; the rest as entered.
    for (F f : {F::Cell, F::Pager, F::WorkEmail, F::WebAddress})
        r[f] = trim(r[f]);
    r[F::BookName] = toAnsi(cmbBookName_->currentText());
    r[F::Notes] = txtNotes_->storedText();
    return r;
}

// Writes the card and reports success. n is the record to rewrite, or 0 to append; after an append
// it holds the new record's number. A refusal to save a stale card as new returns false without a
// further message, since the user has just answered.
bool frmIndexCard::writeContact(int& n) {
    const ContactStore store(shell_.state().ContactFilePath, shell_.state().ProgramFolder);
    const ContactRecord rec = recordFromBoxes();
    Status why;
    if (n > 0) {
        switch (store.WriteContactIfUnchanged(n, stored_, rec, &why)) {
        case ContactStore::WriteResult::Written: return true;
        // n is still above 0 here, so the append below is skipped and control reaches the message
        // with the reason in why.
        case ContactStore::WriteResult::Failed: break;
        case ContactStore::WriteResult::Stale:
            // Another window changed or removed this contact since the card
            // was filled: its number may name someone else now.
            if (!services().messages->yesNo(
                    this,
                    QStringLiteral("This contact was changed or deleted in another window "
                                   "after this card was opened.\r\n\r\nWould you like to "
                                   "save it as a new contact?"),
                    {}, MessageIcon::Question, SafeAnswer::Yes))
                return false;
            // Turns the save into an append, so the record now under the old number is not
            // overwritten.
            n = 0;
            break;
        }
    }
    if (n == 0) {
        why = store.AppendContact(rec, &n);
        if (why) return true;
    }
    services().messages->ok(this, QStringLiteral("Unable to save this contact.\r\n\r\n") +
                                      toQString(why.error()));
    return false;
}

// The Save button's path: save, then close. On failure the card stays open with its text. The
// close is quiet because there is nothing left to ask about, and with delete-on-close the object
// is removed later by the event loop, so returning afterwards is valid.
bool frmIndexCard::SaveContact() {
    if (!saveContact()) return false;
    quietClose_ = true;
    close();
    return true;
}

// Saves without closing; SaveContact and closeEvent both build on it. One of the two name boxes
// must hold text. Record number and change flag are updated only after a successful write, so a
// failed save leaves the card still marked as changed.
bool frmIndexCard::saveContact() {
    if (box(F::FirstName)->text().isEmpty() && box(F::LastName)->text().isEmpty()) {
        services().messages->ok(this, QStringLiteral("A contact must have a First Name or \r\n"
                                                     "Last Name in order to be recorded."));
        return false;
    }
    // A local copy, since writeContact may set it to 0 and then to a new number. The label takes
    // the result only on success.
    int n = recordNumber();
    if (!writeContact(n)) return false;
    AppState& st = shell_.state();
    st.CurrentContactRecord = n;
    st.ContactCardChanged = 0;
    setRecordNumber(n);
    return true;
}

// Prints what the boxes show now, including changes not yet saved. The name comes from the banner,
// so it has the same form as on screen.
void frmIndexCard::PrintContact() {
    CardText c;
    auto text = [this](F f) { return toAnsi(box(f)->text()); };
    c.banner = toAnsi(fullName());
    c.address = text(F::Address);
    c.city = text(F::City);
    c.state = text(F::State);
    c.zip = text(F::Zip);
    c.homePhone = text(F::HomePhone);
    c.workPhone = text(F::WorkPhone);
    c.fax = text(F::Fax);
    c.cell = text(F::Cell);
    c.pager = text(F::Pager);
    c.homeEmail = text(F::HomeEmail);
    c.workEmail = text(F::WorkEmail);
    c.webAddress = text(F::WebAddress);
    c.notes = txtNotes_->storedText();
    PrintContactLines(ContactCardPrintout(c), QStringLiteral("Index Card"));
}

void frmIndexCard::sendMail(int which) {
    // A failure is told by the launch itself.
    OpenMailTo(box(which == 0 ? F::HomeEmail : F::WorkEmail)->text(), this);
}

// Closes without asking or saving. Setting quietClose_ makes closeEvent skip its question, and
// clearing the flag drops the pending changes.
void frmIndexCard::closeDiscarding() {
    quietClose_ = true;
    shell_.state().ContactCardChanged = 0;
    close();
}

// The one exit for the title bar, Escape, SaveContact and closeDiscarding. Answering no closes
// without saving; answering yes saves first.
void frmIndexCard::closeEvent(QCloseEvent* e) {
    AppState& st = shell_.state();
    if (!quietClose_ && st.ContactCardChanged) {
        if (services().messages->yesNo(
                this, QStringLiteral("Would you like to save the changes you have made?"), {},
                MessageIcon::Question, SafeAnswer::Yes)) {
            // Taken before saving, because saveContact returns false both for a missing name and
            // for a failed write, and only the second keeps the card open.
            const bool named =
                !box(F::FirstName)->text().isEmpty() || !box(F::LastName)->text().isEmpty();
            // One refused for want of a name closes unsaved after its
            // message; a write that failed keeps the card open so the typing
            // is not lost.
            if (!saveContact() && named) {
                e->ignore();
                return;
            }
        }
    }
    // Reached only when the card really closes; the ignored close above leaves it registered and
    // its change flag set. closed() comes last, so listeners find the flag cleared and the card
    // already out of the window registry.
    quietClose_ = true;
    st.ContactCardChanged = 0;
    shell_.windows().forget(win::IndexCard);
    e->accept();
    emit closed();
}

// Shows a 12-hour time: the hour modulo 12, with 0 written as 12. So 0:07 reads 12:07 AM and 15:30
// reads 3:30 PM.
void frmIndexCard::updateStatusClock() {
    const DateTime t = clock().now();
    statusDate_->setText(
        QStringLiteral("%1/%2/%3").arg(t.date.month).arg(t.date.day).arg(t.date.year));
    const int h = t.hour % 12 == 0 ? 12 : t.hour % 12;
    statusTime_->setText(QStringLiteral("%1:%2 %3")
                             .arg(h)
                             .arg(t.minute, 2, 10, QLatin1Char('0'))
                             .arg(t.hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM")));
}

} // namespace kd
