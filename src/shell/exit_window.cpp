/*
 * Asks for confirmation before the program ends and, when the box is ticked, first backs up the
 * data files with progress shown in the same window. Declining only closes the window. Confirming
 * locks the controls, lists and copies the files, reports failures, and then ends the program
 * through the option bar or, without one, directly. All of this runs inside one click handler, so
 * progress has to be painted by hand.
 */
#include "exit_window.h"

#include "exit_backup.h"
#include "option_bar.h"
#include "platform/process_end.h"
#include "platform/services.h"
#include "platform/title_bar.h"
#include "platform/window_services.h"
#include "shell.h"
#include "store/global_config.h"
#include "widgets/dialog_keys.h"
#include "widgets/pictures.h"
#include "widgets/window_names.h"

#include <QCheckBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>

namespace kd {

namespace {

// Shared by the first heading and the backup paths, so a short path shows at the heading's normal
// size.
constexpr double kHeadingPoints = 14.25;

QFont arial(double points, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Sets a heading that may be a long path: the font steps down from its own
// size until the wrapped text fits the label's box.
void setFittingText(QLabel* label, const QString& text, double points) {
    QFont f = label->font();
    // From 14.25 the sizes tried are 14.25, 13.5 and so on down to 7.5; the next, 6.75, ends the
    // loop. If none fits, 7.5 is used. Each call starts again from the full size, so a short path
    // after a long one grows back.
    for (double pt = points; pt >= 7; pt -= 0.75) {
        f.setPointSizeF(pt);
        const QRect need = QFontMetrics(f).boundingRect(QRect(0, 0, label->width(), 10000),
                                                        Qt::TextWordWrap, text);
        // Width is checked too, because word wrap cannot break a long run without spaces, which
        // may then stick out of the box sideways.
        if (need.height() <= label->height() && need.width() <= label->width()) break;
    }
    label->setFont(f);
    label->setText(text);
}

} // namespace

// Keeps a reference to the shell, which must outlive this window.
frmExit::frmExit(Shell& shell, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell) {
    setObjectName(QStringLiteral("frmExit"));
    AskForNoTitleBarButtons(this);
    setWindowTitle(QStringLiteral("Exit Kestrelday?"));
    setAccessibleName(QStringLiteral("Exit Kestrelday?"));
    // Loaded afresh by every request, so the backup tick follows the global tools.
    setAttribute(Qt::WA_DeleteOnClose);
    // Positions and sizes below are in twips, 1440 to the inch. At 96 pixels to the inch 15 twips
    // make one pixel, so 6015 by 4005 would give 401 by 267.
    auto px = [this](int twips) { return TwipsToPixels(twips, this); };
    auto place = [&](QWidget* w, int left, int top, int width, int height) {
        w->setGeometry(px(left), px(top), px(width), px(height));
    };
    setFixedSize(px(6015), px(4005));

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setAccessibleName(QStringLiteral("Alarms stop"));
    place(picture, 180, 180, 720, 720);
    picture->setPixmap(
        pictures::ExitPicture().pixmap(QSize(px(720), px(720)), devicePixelRatioF()));

    label1_ = new QLabel(QStringLiteral("You are about to exit Kestrelday."), this);
    label1_->setObjectName(QStringLiteral("Label1"));
    label1_->setFont(arial(kHeadingPoints, true));
    label1_->setWordWrap(true);
    label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    place(label1_, 1080, 120, 3300, 960);

    auto* warning = new QLabel(
        QStringLiteral("All alarms you have set up will not be active once you exit."), this);
    warning->setObjectName(QStringLiteral("Label2"));
    warning->setFont(arial(11.25, true));
    warning->setWordWrap(true);
    warning->setAlignment(Qt::AlignCenter);
    // Without this the label would not paint the yellow window colour set in its palette below.
    warning->setAutoFillBackground(true);
    QPalette warn = warning->palette();
    warn.setColor(QPalette::Window, QColor(255, 255, 0));
    warn.setColor(QPalette::WindowText, QColor(255, 0, 0));
    warning->setPalette(warn);
    warning->setFrameShape(QFrame::Box);
    place(warning, 180, 1200, 5655, 780);

    auto* question =
        new QLabel(QStringLiteral("Are you sure you want to exit Kestrelday now?"), this);
    question->setObjectName(QStringLiteral("Label3"));
    question->setFont(arial(9.75, true));
    question->setAlignment(Qt::AlignCenter);
    place(question, 180, 2220, 5655, 360);

    command2_ = new QPushButton(QStringLiteral(" Exit Now "), this);
    command2_->setObjectName(QStringLiteral("Command2"));
    command2_->setAccessibleName(QStringLiteral("Exit Now"));
    place(command2_, 4500, 180, 1335, 405);
    command1_ = new QPushButton(QStringLiteral(" Don't Exit"), this);
    command1_->setObjectName(QStringLiteral("Command1"));
    command1_->setAccessibleName(QStringLiteral("Don't Exit"));
    command1_->setDefault(true); // Enter keeps the program running
    // Enter on the focused button, Escape as " Don't Exit".
    BindDialogKeys(this, command1_, command1_);
    place(command1_, 4500, 675, 1335, 405);

    check1_ = new QCheckBox(QStringLiteral("Backup all data files upon exiting"), this);
    check1_->setObjectName(QStringLiteral("Check1"));
    place(check1_, 180, 3180, 5655, 360);
    progressBar1_ = new QProgressBar(this);
    progressBar1_->setObjectName(QStringLiteral("ProgressBar1"));
    progressBar1_->setAccessibleName(QStringLiteral("Backup progress"));
    progressBar1_->setTextVisible(false);
    // The same rectangle as the check box: only one of the two is visible at a time, and the bar
    // stays hidden until a backup starts.
    place(progressBar1_, 180, 3180, 5655, 360);
    progressBar1_->hide();

    // Loading: the automatic backup field of the global tools' record.
    check1_->setChecked(ReadGlobalConfig(shell_.state().ProgramFolder).AutoBackup == 1);

    connect(command1_, &QPushButton::clicked, this, &frmExit::Command1_Click);
    connect(command2_, &QPushButton::clicked, this, &frmExit::Command2_Click);

    // Needs the fixed size set above. The window's own centre is subtracted from the screen's to
    // get the top left corner: with a free area of 1920 by 1040 at 0,0 and a window of 401 by 267,
    // that is (959,519) minus (200,133), or (759,386).
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// A nonempty why selects the message about the unreadable folder and names is then ignored;
// otherwise every name gets a line of its own.
void frmExit::reportFailedCopies(const std::vector<std::string>& names, const std::string& why) {
    QString text = QStringLiteral("Unable to Backup.\r\n");
    if (!why.empty()) {
        text += QStringLiteral("The data folder could not be read (") +
                QString::fromStdString(why) + QStringLiteral("): nothing was backed up.");
    } else {
        text += QStringLiteral("These files could not be backed up to ") +
                QString::fromStdString((shell_.state().ProgramFolder / "backup").string()) +
                QStringLiteral(":");
        for (const std::string& n : names)
            text += QChar(u'\n') + QString::fromStdString(n);
    }
    services().messages->ok(this, text, QStringLiteral("Exit Kestrelday?"));
}

void frmExit::Command1_Click() {
    close();
}

void frmExit::Command2_Click() {
    // The window does not come back to the user from here on.
    command1_->setEnabled(false);
    // Disabled buttons send no clicks, so neither handler can be started again during the backup
    // or its message.
    command2_->setEnabled(false);
    check1_->setEnabled(false);
    const AppState& st = shell_.state();
    if (check1_->isChecked()) {
        // The files as they are now: those made during the run are data too.
        Status listed;
        const std::vector<std::string> names = ExitBackupNames(st.ProgramFolder, &listed);
        // The step's number counts from 1, so with three files the bar goes 1, 2, 3 and is full
        // when the last copy begins, not when it ends.
        progressBar1_->setRange(0, static_cast<int>(names.size()));
        progressBar1_->setValue(0);
        progressBar1_->show();
        check1_->hide();
        // Whatever goes wrong in the backup, the program still ends.
        try {
            // The step runs within this call, before each copy, which is why it may use the
            // window's labels through this.
            const ExitBackupResult r = RunExitBackup(
                st.ProgramFolder, names,
                [this](int number, const std::string&, const std::filesystem::path& source) {
                    setFittingText(label1_,
                                   QStringLiteral("Backing up ") +
                                       QString::fromStdString(source.string()),
                                   kHeadingPoints);
                    progressBar1_->setValue(number);
                    // Painted now: no events run until the program has ended.
                    label1_->repaint();
                    progressBar1_->repaint();
                });
            // A failed listing is reported in place of single copy failures, so at most one
            // message appears. It comes after the copying and before the program ends.
            if (!listed)
                reportFailedCopies({}, listed.error());
            else if (!r.failed.empty())
                reportFailedCopies(r.failed);
        } catch (...) {
        }
    }
    // The option bar, when there is one, carries out the exit; ending the process directly is only
    // the fallback.
    if (auto* bar = shell_.windows().existingAs<frmOptionBar>(win::OptionBar))
        bar->doExitProgram();
    else
        EndProcess(0);
    // Matters only if the call above returns; closing then also deletes the window, by the
    // attribute set in the constructor.
    close();
}

} // namespace kd
