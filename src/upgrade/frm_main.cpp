#include "frm_main.h"

#include "platform/services.h"
#include "upgrade.h"
#include "widgets/frm_browse.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace vqf {

namespace {

// Both are beginnings of a status line. runUpgrade() shows them bare while a step runs, then sets
// the whole line again with the result word added.
const char* const kExeStart = "Upgrading Kestrelday Features ...... ";
const char* const kDataStart = "Modifying/Updating Configuration files ...... ";

// The What's New text takes no typing, but can be read, scrolled and copied.
class ReadOnlyText : public QPlainTextEdit {
public:
    using QPlainTextEdit::QPlainTextEdit;

protected:
    // Navigation keys are compared without their modifiers, so Ctrl+Home reaches the base class
    // just as Home does. An ignored event travels up the parent widgets to frmMain::keyPressEvent;
    // an accepted one ends here.
    void keyPressEvent(QKeyEvent* e) override {
        if (e->matches(QKeySequence::Copy) || e->matches(QKeySequence::SelectAll) ||
            e->key() == Qt::Key_Up || e->key() == Qt::Key_Down || e->key() == Qt::Key_PageUp ||
            e->key() == Qt::Key_PageDown || e->key() == Qt::Key_Home || e->key() == Qt::Key_End ||
            e->key() == Qt::Key_Left || e->key() == Qt::Key_Right || e->key() == Qt::Key_Tab ||
            e->key() == Qt::Key_Backtab) {
            QPlainTextEdit::keyPressEvent(e);
            return;
        }
        // Escape and Enter go on to the window's buttons; the rest is discarded.
        if (e->key() == Qt::Key_Escape || e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)
            e->ignore();
        else
            e->accept();
    }
};

// Makes a label without a parent; the layout it is added to gives it one. The scale multiplies the
// point size, so 1.35 turns 9 pt into 12.15 pt. It needs a font sized in points, because
// pointSizeF() returns -1 for one sized in pixels.
QLabel* text(const QString& s, bool bold = false, double scale = 1.0) {
    auto* l = new QLabel(s);
    l->setWordWrap(true);
    QFont f = l->font();
    f.setBold(bold);
    if (scale != 1.0) f.setPointSizeF(f.pointSizeF() * scale);
    l->setFont(f);
    return l;
}

// Page 1's picture: a box of the new build with an arrow rising out of it.
QPixmap welcomePicture() {
    QPixmap pm(120, 220);
    // A new pixmap has undefined content until it is filled.
    pm.fill(QColor(0, 0, 128));
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, 220);
    g.setColorAt(0, QColor(30, 60, 170));
    g.setColorAt(1, QColor(0, 0, 90));
    p.fillRect(pm.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 200), 2));
    p.setBrush(QColor(250, 220, 120));
    p.drawRect(QRectF(25, 130, 70, 50));
    p.setBrush(QColor(255, 240, 170));
    QPainterPath lid;
    // The lid is the box's top edge, x 25 to 95 at y 130, joined to the same edge moved 15 right
    // and 15 up, which gives it a slant.
    lid.moveTo(25, 130);
    lid.lineTo(40, 115);
    lid.lineTo(110, 115);
    lid.lineTo(95, 130);
    lid.closeSubpath();
    p.drawPath(lid);
    p.setBrush(QColor(80, 220, 90));
    QPainterPath arrow;
    // The arrow is symmetrical about x = 60, the middle of the picture. Its shaft ends at y 118,
    // below the lid's back edge at 115, and it is painted last, so it covers part of the lid.
    arrow.moveTo(60, 30);
    arrow.lineTo(85, 62);
    arrow.lineTo(70, 62);
    arrow.lineTo(70, 118);
    arrow.lineTo(50, 118);
    arrow.lineTo(50, 62);
    arrow.lineTo(35, 62);
    arrow.closeSubpath();
    p.drawPath(arrow);
    p.setPen(Qt::white);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    // A size in pixels keeps the text within its band of 24 pixels whatever the screen's
    // resolution.
    f.setPixelSize(16);
    p.setFont(f);
    // The build number is a literal here, in whatsNew() and in the texts of pages 1, 3 and 4, so a
    // new build means changing each of them.
    p.drawText(QRect(0, 188, 120, 24), Qt::AlignCenter, QStringLiteral("4.0.3"));
    return pm;
}

} // namespace

// Neighbouring literals join into one string, and only "\r\n" ends a line. An entry split over two
// literals is therefore one long line in the box, which does not wrap and scrolls sideways
// instead.
QString frmMain::whatsNew() {
    return QStringLiteral(
        "!! Whats New (Build 4.0.3)\r\n"
        "==========================\r\n"
        "\r\n"
        "*** Schedule & Tasks ***\r\n"
        "' A new \"Today's Events\" row at the top of the day shows holidays, birthdays and "
        "every item without a time of day.\r\n"
        "' The alarm list is built at start-up and again at midnight, and no longer repeats "
        "the alarms of earlier days.\r\n"
        "' Items can now recur on every Monday through every Sunday.\r\n"
        "' The name of the weekday is shown while an item is set up.\r\n"
        "' Invalid dates, such as February 30, are refused.\r\n"
        "\r\n"
        "*** Calendar ***\r\n"
        "' A stray text was removed from the quick scan window.\r\n"
        "\r\n"
        "*** Deskslips ***\r\n"
        "' The stationery folder is now found, so Deskslips show their background pictures "
        "again.\r\n"
        "\r\n"
        "*** Contacts ***\r\n"
        "' Closing the Contact Book asks \"Save Changes?\" when a card was changed.\r\n"
        "' Several fields now start with capital letters by themselves.\r\n"
        "\r\n"
        "*** Other ***\r\n"
        "' The search is about 10% faster.\r\n"
        "' A new help file, with pages for every window.\r\n");
}

// Builds every page and button up front, so the click handlers can rely on all the widgets being
// there. The window flags leave a title and a close button, and the size is fixed at the end.
frmMain::frmMain(const QString& sourceFolder, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      source_(sourceFolder) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Kestrelday 4.0 Fixwright"));
    // Bare file names, hidden ones included and subfolders left out. The list is taken once, so a
    // file added to the folder later is not in what CopyHelpFiles() receives; a folder that does
    // not exist gives an empty list.
    files_ = QDir(source_).entryList(QDir::Files | QDir::Hidden, QDir::Name);

    auto* top = new QVBoxLayout(this);
    auto* pages = new QWidget;
    auto* pl = new QVBoxLayout(pages);
    pl->setContentsMargins(0, 0, 0, 0);
    top->addWidget(pages, 1);

    // Page 1
    {
        auto* f = new QWidget;
        f->setObjectName(QStringLiteral("Frame1"));
        auto* h = new QHBoxLayout(f);
        auto* pic = new QLabel;
        pic->setObjectName(QStringLiteral("Picture1"));
        pic->setPixmap(welcomePicture());
        pic->setAlignment(Qt::AlignTop);
        h->addWidget(pic);
        auto* v = new QVBoxLayout;
        v->addWidget(text(QStringLiteral("Welcome to Kestrelday 4.0 Fixwright!"), true, 1.35));
        v->addWidget(text(QStringLiteral(
            "Fixwright will upgrade your current version of Kestrelday 4.0 to build 4.0.3. "
            "This build fixes a few minor bugs, and adds some new features and enhancements.")));
        v->addWidget(text(QStringLiteral(
            "Before you begin using Fixwright, MAKE SURE you have Exited Kestrelday. Failure to "
            "do this will result in Fixwright not properly upgrading Kestrelday.")));
        v->addWidget(
            text(QStringLiteral("Once you are ready to begin, click the \"Next\" button below.")));
        v->addStretch();
        // Until this call the inner layout belongs to no widget; now its labels become children of
        // the page.
        h->addLayout(v, 1);
        // Indexed by page number, so slot 0 stays unused here.
        frames_[1] = f;
    }
    // Page 2
    {
        auto* f = new QWidget;
        f->setObjectName(QStringLiteral("Frame2"));
        auto* v = new QVBoxLayout(f);
        v->addWidget(text(QStringLiteral("STEP 1"), true, 1.35));
        v->addWidget(text(QStringLiteral("Tell me the path where Kestrelday is located."), true));
        v->addWidget(text(QStringLiteral(
            "Normally, Kestrelday is installed under your Program Files directory (as a "
            "default). If yours is installed elsewhere, please enter it here. Once you have "
            "entered the correct path, click the \"Next\" button below.")));
        v->addSpacing(12);
        auto* label = text(QStringLiteral("Kestrelday Path"), true);
        v->addWidget(label);
        auto* row = new QHBoxLayout;
        // The text can be edited freely. It is also where the folder picker starts, and
        // runUpgrade() reads it again.
        text1_ = new QLineEdit(DefaultInstallFolder());
        text1_->setObjectName(QStringLiteral("Text1"));
        text1_->setAccessibleName(QStringLiteral("Kestrelday Path"));
        label->setBuddy(text1_);
        auto* browse = new QPushButton(QStringLiteral("..."));
        browse->setObjectName(QStringLiteral("Command4"));
        browse->setToolTip(QStringLiteral(" Browse for Kestrelday Path "));
        browse->setAccessibleName(QStringLiteral("Browse for Kestrelday Path"));
        browse->setFixedWidth(32);
        row->addWidget(text1_, 1);
        row->addWidget(browse);
        v->addLayout(row);
        v->addStretch();
        connect(browse, &QPushButton::clicked, this, &frmMain::Command4_Click);
        frames_[2] = f;
    }
    // Page 3
    {
        auto* f = new QWidget;
        f->setObjectName(QStringLiteral("Frame3"));
        auto* v = new QVBoxLayout(f);
        v->addWidget(text(QStringLiteral("READY TO START THE UPGRADE"), true, 1.35));
        v->addWidget(text(QStringLiteral("Fixwright is now ready to upgrade Kestrelday to build "
                                         "4.0.3. This will take only about 10 seconds")));
        v->addWidget(text(QStringLiteral(
            "Once Fixwright has finished, you will have the opportunity to view the changes and "
            "additions Build 4.0.3 has made.")));
        v->addWidget(
            text(QStringLiteral("Once you are ready to begin, click the \"Next\" button below.")));
        // Which files the upgrade replaces, before the user starts it.
        lblTarget_ = text(QString());
        // Empty until Command1_Click() has found an installation on page 2. Page 3 can be entered
        // only from there, so a changed path always refreshes this text.
        lblTarget_->setObjectName(QStringLiteral("lblTarget"));
        lblTarget_->setTextInteractionFlags(Qt::TextSelectableByMouse);
        v->addSpacing(8);
        v->addWidget(lblTarget_);
        v->addStretch();
        frames_[3] = f;
    }
    // Page 4
    {
        auto* f = new QWidget;
        f->setObjectName(QStringLiteral("Frame4"));
        auto* v = new QVBoxLayout(f);
        lblUpgradeExe_ = text(QString());
        lblUpgradeExe_->setObjectName(QStringLiteral("lblUpgradeExe"));
        lblModifyData_ = text(QString());
        lblModifyData_->setObjectName(QStringLiteral("lblModifyData"));
        lblUpgradingHelp_ = text(QString());
        lblUpgradingHelp_->setObjectName(QStringLiteral("lblUpgradingHelp"));
        lblProblem_ = text(QString());
        lblProblem_->setObjectName(QStringLiteral("lblProblem"));
        QPalette warn = lblProblem_->palette();
        warn.setColor(QPalette::WindowText, QColor(192, 0, 0));
        lblProblem_->setPalette(warn);
        // A child hidden explicitly stays hidden when its page is shown, so this label and the
        // other hidden widgets of page 4 wait for their own show().
        lblProblem_->hide();
        cmdRetry_ = new QPushButton(QStringLiteral("Try Again"));
        cmdRetry_->setObjectName(QStringLiteral("cmdRetry"));
        cmdRetry_->hide();
        lblSuccessful_ = text(
            QStringLiteral("Fixwright has successfull updated Kestrelday to build 4.0.3."), true);
        lblSuccessful_->setObjectName(QStringLiteral("lblSuccessful"));
        lblSuccessful_->hide();
        command5_ = new QPushButton(QStringLiteral("What's New in Build 4.0.3?"));
        command5_->setObjectName(QStringLiteral("Command5"));
        command5_->hide();
        text2_ = new ReadOnlyText(whatsNew());
        text2_->setObjectName(QStringLiteral("Text2"));
        text2_->setAccessibleName(QStringLiteral("What's New"));
        // The key filter sees only key presses; this also stops changes that come by the context
        // menu or by drag and drop.
        text2_->setReadOnly(true);
        text2_->setLineWrapMode(QPlainTextEdit::NoWrap);
        text2_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text2_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        text2_->hide();
        for (QWidget* w :
             {static_cast<QWidget*>(lblUpgradeExe_), static_cast<QWidget*>(lblModifyData_),
              static_cast<QWidget*>(lblUpgradingHelp_), static_cast<QWidget*>(lblProblem_)})
            v->addWidget(w);
        auto* retryRow = new QHBoxLayout;
        retryRow->addWidget(cmdRetry_);
        retryRow->addStretch();
        v->addLayout(retryRow);
        v->addSpacing(8);
        v->addWidget(lblSuccessful_);
        auto* newRow = new QHBoxLayout;
        newRow->addWidget(command5_);
        newRow->addStretch();
        v->addLayout(newRow);
        // While the text is hidden, the spacer below holds the labels at the top. Once it is
        // shown, its stretch of 1 claims the free height.
        v->addWidget(text2_, 1);
        v->addStretch();
        connect(command5_, &QPushButton::clicked, this, &frmMain::Command5_Click);
        connect(cmdRetry_, &QPushButton::clicked, this, &frmMain::runUpgrade);
        frames_[4] = f;
    }
    // All four pages share one vertical layout. Hidden widgets take no room in it, so the page on
    // show gets the whole area.
    for (int i = 1; i <= 4; ++i) {
        pl->addWidget(frames_[i]);
        frames_[i]->hide();
    }

    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    top->addWidget(line);
    auto* buttons = new QHBoxLayout;
    command3_ = new QPushButton(QStringLiteral("Cancel"));
    command3_->setObjectName(QStringLiteral("Command3"));
    command2_ = new QPushButton(QStringLiteral("< Previous"));
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setEnabled(false);
    command1_ = new QPushButton(QStringLiteral("Next >"));
    command1_->setObjectName(QStringLiteral("Command1"));
    // Outside a QDialog, a default button does not receive Enter pressed elsewhere in the window;
    // keyPressEvent() below sees to that.
    command1_->setDefault(true);
    buttons->addWidget(command3_);
    buttons->addStretch();
    buttons->addWidget(command2_);
    buttons->addWidget(command1_);
    top->addLayout(buttons);
    connect(command1_, &QPushButton::clicked, this, &frmMain::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &frmMain::Command2_Click);
    // The same button cancels before the upgrade and exits after it; runUpgrade() changes only its
    // caption.
    connect(command3_, &QPushButton::clicked, this, &QWidget::close);

    setFixedSize(560, 380);
    showPage(1);
    // The size must be set first, as the centre is worked out from it. On a free area of 1920 x
    // 1040 at the origin, (959, 519) less (279, 189) puts the window at (680, 330). Without a
    // screen the position is left alone.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Switches pages only; the callers keep the number within 1 to 4 and set the buttons.
void frmMain::showPage(int page) {
    page_ = page;
    for (int i = 1; i <= 4; ++i)
        frames_[i]->setVisible(i == page);
}

void frmMain::Command1_Click() {
    if (command1_->text() == QStringLiteral("Finish")) {
        close();
        return;
    }
    if (page_ == 2) {
        const auto inst = FindInstallation(text1_->text());
        if (!inst) {
            kd::services().messages->ok(
                this,
                QStringLiteral("Fixwright did not find Kestrelday in the path you "
                               "have\r\nspecified. Please check the path again "
                               "for accuracy."),
                QStringLiteral("Kestrelday 4.0 Fixwright"));
            return;
        }
        lblTarget_->setText(QStringLiteral("Kestrelday folder to upgrade: %1\nProgram file: %2")
                                .arg(QDir::toNativeSeparators(inst->folder),
                                     QDir::toNativeSeparators(inst->programFile)));
    }
    if (page_ >= 4) return;
    showPage(page_ + 1);
    command2_->setEnabled(true);
    if (page_ == 4) runUpgrade();
}

// Works on pages 2 and 3 only. Going from 2 to 1 turns the button off; Next turns it on again.
void frmMain::Command2_Click() {
    if (page_ <= 1 || page_ >= 4) return;
    showPage(page_ - 1);
    if (page_ == 1) command2_->setEnabled(false);
}

void frmMain::Command4_Click() {
    // One picker at a time. open() returns at once, so the chosen folder arrives through accepted.
    if (browse_) return;
    browse_ = new frmBrowse(text1_->text(), this);
    browse_->setAttribute(Qt::WA_DeleteOnClose);
    connect(browse_, &QDialog::accepted, this, [this] { text1_->setText(browse_->folder()); });
    // The picker deletes itself on closing. Without this reset the check above would see a stale
    // pointer and no picker could be opened again.
    connect(browse_, &QObject::destroyed, this, [this] { browse_ = nullptr; });
    browse_->open();
}

void frmMain::Command5_Click() {
    text2_->show();
    command5_->hide();
}

// Called on entering page 4 and by "Try Again". The program file comes first, and the
// configuration and help steps run only if that succeeded. After a failure "Next" and "Previous"
// stay disabled, which leaves "Try Again" and "Cancel".
void frmMain::runUpgrade() {
    // The upgrade runs once; meanwhile nothing takes it elsewhere.
    command1_->setEnabled(false);
    command2_->setEnabled(false);
    cmdRetry_->hide();
    lblProblem_->hide();
    // Override cursors are stacked, so each way out of this method has to restore once.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    auto paint = [](QLabel* l, const QString& s) {
        l->setText(s);
        // setText() only schedules painting, and no events are handled while this method runs;
        // repaint() draws the line at once.
        l->repaint();
    };
    paint(lblUpgradeExe_, QString::fromLatin1(kExeStart));
    lblModifyData_->clear();
    lblUpgradingHelp_->clear();

    // Looked up afresh, since the folder may have gone since page 2 or between two tries.
    const auto inst = FindInstallation(text1_->text());
    StepResult step;
    if (!inst) {
        step.ok = false;
        step.why = QStringLiteral("Kestrelday is no longer in %1.").arg(text1_->text());
    } else {
        step = ReplaceProgram(*inst, source_);
    }
    if (!step.ok) {
        // Nothing else is changed: exiting Kestrelday and trying again does the whole upgrade.
        paint(lblUpgradeExe_, QString::fromLatin1(kExeStart) + QStringLiteral("NOT DONE"));
        lblProblem_->setText(step.why +
                             QStringLiteral("\nNothing was changed. Make sure Kestrelday has "
                                            "exited, then click \"Try Again\"."));
        lblProblem_->show();
        cmdRetry_->show();
        QApplication::restoreOverrideCursor();
        return;
    }
    paint(lblUpgradeExe_, QString::fromLatin1(kExeStart) + QStringLiteral("DONE!"));
    // A reason can come with success too. It is then shown as a notice, without "Try Again", and
    // the upgrade goes on.
    if (!step.why.isEmpty()) {
        lblProblem_->setText(step.why);
        lblProblem_->show();
    }

    paint(lblModifyData_, QString::fromLatin1(kDataStart));
    UpdateHoursMask(inst->folder);
    paint(lblModifyData_, QString::fromLatin1(kDataStart) + QStringLiteral("DONE!"));

    CopyHelpFiles(source_, files_, inst->folder);
    paint(lblUpgradingHelp_, QStringLiteral("Making Changes to Help File ......DONE"));

    lblSuccessful_->show();
    command5_->show();
    // From here on Command1_Click() closes the window instead of turning a page.
    command1_->setText(QStringLiteral("Finish"));
    command1_->setEnabled(true);
    command3_->setText(QStringLiteral("Exit"));
    command2_->setEnabled(false);
    QApplication::restoreOverrideCursor();
}

void frmMain::keyPressEvent(QKeyEvent* e) {
    // Enter on the numeric keypad carries KeypadModifier; without masking it out, that key would
    // fail the tests for no modifiers.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    QPushButton* target = nullptr;
    if (mods == Qt::NoModifier && e->key() == Qt::Key_Escape) {
        target = command3_;
    } else if (mods == Qt::NoModifier &&
               (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter)) {
        // Enter clicks the focused button, for example "< Previous". With the focus on anything
        // else, such as the path field, it acts as Next.
        target = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (!target || target->window() != this) target = command1_;
    }
    // A disabled target, such as "Next" after a failed upgrade, lets the key go on to the base
    // class.
    if (target && target->isEnabled() && target->isVisible()) {
        target->click();
        return;
    }
    QWidget::keyPressEvent(e);
}

} // namespace vqf
