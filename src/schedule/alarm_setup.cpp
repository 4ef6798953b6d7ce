/*
 * Builds the alarm setup window and carries its choices to and from the item editor. prepare()
 * fills in the sound file and the two check boxes, and each activation copies the editor's time
 * and date in through refreshFromEditor(). doBrowse() and doTest() change or try out the choices
 * without touching the editor; doDone() alone hands them over. The editor is looked up anew each
 * time and may be absent.
 */
#include "alarm_setup.h"

#include "item_editor.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/window_services.h"
#include "widgets/dialog_keys.h"
#include "widgets/navigator.h"
#include "widgets/window_names.h"
#include "widgets/window_registry.h"

#include <QCheckBox>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace kd {

namespace {

// Twips, as are the positions given to place(): at 96 DPI the window is 420 by 232 pixels.
constexpr int kWidth = 6300, kHeight = 3480;
// Used twice: as the box's length limit and as the limit for a chosen path.
constexpr int kSoundNameLimit = 99;

void place(QWidget* w, int x, int y, int width, int height) {
    w->setGeometry(TwipsToPixels(x, w), TwipsToPixels(y, w), TwipsToPixels(width, w),
                   TwipsToPixels(height, w));
}

QString pathText(const std::filesystem::path& p) {
    return QString::fromStdString(p.string());
}

} // namespace

// With CustomizeWindowHint the title bar gets just what is named here, the caption and the close
// button.
frmAlarm::frmAlarm(Navigator& shell, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      shell_(shell) {
    setObjectName(QStringLiteral("frmAlarm"));
    setWindowTitle(QStringLiteral("Kestrelday -- SETUP ALARM"));
    setAccessibleName(windowTitle());
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(8.25);
    setFont(f);

    auto* timeCaption = new QLabel(QStringLiteral("Alarm time:"), this);
    place(timeCaption, 120, 180, 1140, 300);
    lblAlarmTime_ = new QLabel(this);
    lblAlarmTime_->setObjectName(QStringLiteral("lblAlarmTime"));
    lblAlarmTime_->setAccessibleName(QStringLiteral("Alarm time"));
    QFont bold = f;
    bold.setBold(true);
    lblAlarmTime_->setFont(bold);
    place(lblAlarmTime_, 1320, 180, 2400, 300);

    txtDate_ = new QLineEdit(this);
    txtDate_->setObjectName(QStringLiteral("txtDate"));
    txtDate_->setAccessibleName(QStringLiteral("Date"));
    // Shown for information; the date is changed in the editor.
    txtDate_->setReadOnly(true);
    auto* dateCaption = new QLabel(QStringLiteral("Date:"), this);
    dateCaption->setBuddy(txtDate_);
    place(dateCaption, 120, 570, 1140, 300);
    place(txtDate_, 1320, 540, 1500, 330);

    txtSoundName_ = new QLineEdit(this);
    txtSoundName_->setObjectName(QStringLiteral("txtSoundName"));
    txtSoundName_->setAccessibleName(QStringLiteral("Sound file"));
    // The box also cuts text set by code, not just typed text, so a longer path given to prepare()
    // loses its end.
    txtSoundName_->setMaxLength(kSoundNameLimit);
    // The ampersand makes Alt+S a shortcut, and the buddy set next is the box that receives the
    // focus.
    auto* soundCaption = new QLabel(QStringLiteral("&Sound file:"), this);
    soundCaption->setBuddy(txtSoundName_);
    place(soundCaption, 120, 990, 3000, 300);
    place(txtSoundName_, 120, 1260, 5460, 330);
    auto* browse = new QPushButton(QStringLiteral("..."), this);
    browse->setObjectName(QStringLiteral("Command1"));
    browse->setToolTip(QStringLiteral("Browse"));
    browse->setAccessibleName(QStringLiteral("Browse"));
    browse->setAutoDefault(false);
    place(browse, 5640, 1260, 540, 330);

    Check1_ = new QCheckBox(QStringLiteral("Play Sound "), this);
    Check1_->setObjectName(QStringLiteral("Check1"));
    Check1_->setAccessibleName(QStringLiteral("Play Sound"));
    place(Check1_, 120, 1740, 3000, 300);
    chkReminderText_ =
        new QCheckBox(QStringLiteral("Display a Popup window with items description."), this);
    chkReminderText_->setObjectName(QStringLiteral("chkReminderText"));
    chkReminderText_->setAccessibleName(chkReminderText_->text());
    place(chkReminderText_, 120, 2100, 6060, 300);
    auto* note = new QLabel(QStringLiteral("Check here if you want Kestrelday to display a popup "
                                           "reminder window with this items description."),
                            this);
    note->setObjectName(QStringLiteral("Label2"));
    note->setWordWrap(true);
    note->setStyleSheet(QStringLiteral("color: rgb(64, 64, 64);"));
    place(note, 420, 2400, 5760, 420);

    auto* test = new QPushButton(QStringLiteral("Test"), this);
    test->setObjectName(QStringLiteral("Command2"));
    test->setAccessibleName(QStringLiteral("Test"));
    test->setAutoDefault(false);
    place(test, 3360, 2940, 1320, 390);
    auto* done = new QPushButton(QStringLiteral("Done"), this);
    done->setObjectName(QStringLiteral("Command4"));
    done->setAccessibleName(QStringLiteral("Done"));
    done->setAutoDefault(false);
    place(done, 4860, 2940, 1320, 390);

    // Fixed in pixels at the resolution the window has now, matching the controls placed above.
    setFixedSize(TwipsToPixels(kWidth, this), TwipsToPixels(kHeight, this));

    connect(browse, &QPushButton::clicked, this, &frmAlarm::doBrowse);
    connect(test, &QPushButton::clicked, this, &frmAlarm::doTest);
    connect(done, &QPushButton::clicked, this, &frmAlarm::doDone);
    // "Done" is its only way out, so Escape leaves through it too.
    BindDialogKeys(this, done, done);
}

// Null when no editor window exists; each caller here checks for that.
frmAddToDoItem* frmAlarm::editor() const {
    return shell_.windows().existingAs<frmAddToDoItem>(win::ItemEditor);
}

void frmAlarm::prepare(const QString& soundFile, bool playSound, bool popup) {
    // The box keeps its last file if none is given, as the window is hidden and not destroyed by
    // doDone().
    if (!soundFile.isEmpty()) txtSoundName_->setText(soundFile);
    Check1_->setChecked(playSound);
    chkReminderText_->setChecked(popup);
}

void frmAlarm::refreshFromEditor() {
    // Without an editor the time and date keep what they showed before.
    if (frmAddToDoItem* ed = editor()) {
        lblAlarmTime_->setText(ed->alarmTimeText());
        txtDate_->setText(ed->dateText());
    }
    // Runs at each activation, so a box the user has emptied gets the default back when the window
    // is next activated. The word NONE counts as text and stays.
    if (txtSoundName_->text().isEmpty())
        txtSoundName_->setText(pathText(shell_.state().ProgramFolder / "vqhelp" / "default.wav"));
}

void frmAlarm::doBrowse() {
    // absolutePath() gives the folder of the file in the box; a bare file name is taken relative
    // to the working folder.
    const QFileInfo current(txtSoundName_->text());
    QString start = current.absolutePath();
    // An empty box, or a folder that does not exist, starts the dialog in the program's own sound
    // folder.
    if (txtSoundName_->text().isEmpty() || !QDir(start).exists())
        start = pathText(shell_.state().ProgramFolder / "vqhelp");
    const std::optional<QString> chosen =
        services().fileDialogs->openFile(this, QStringLiteral("Choose the alarm sound"), start,
                                         QStringLiteral("Sounds (*.wav);;All files (*)"));
    if (!chosen) return; // cancelled: the box keeps its file
    const QString path = QDir::toNativeSeparators(*chosen);
    // The length is measured after conversion by toAnsi(), not in QString characters: 99 passes,
    // 100 is refused. The check has to come before setText(), which would silently cut a longer
    // path and leave the name of some other file.
    if (static_cast<int>(toAnsi(path).size()) > kSoundNameLimit) {
        services().messages->ok(this, QStringLiteral("The path of this sound file is longer than "
                                                     "99 characters. Please choose a file with a "
                                                     "shorter path."));
        return;
    }
    txtSoundName_->setText(path);
}

void frmAlarm::doTest() {
    const QString file = txtSoundName_->text();
    // Plays whether or not Check1 is ticked, so a sound can be tried before it is switched on. The
    // popup, in contrast, appears just when its box is ticked.
    if (!file.isEmpty() && file != QLatin1String("NONE")) services().sound->play(file);
    if (chkReminderText_->isChecked()) {
        // With no editor the reminder shows its heading line alone.
        const QString text = editor() ? editor()->descriptionText() : QString();
        services().messages->ok(this, QStringLiteral("REMINDER.\n") + text,
                                QStringLiteral("Reminder"));
    }
}

void frmAlarm::doDone() {
    // If the editor is gone the choices are dropped, but the window still goes away.
    if (frmAddToDoItem* ed = editor())
        ed->setAlarmSetup(txtSoundName_->text(), Check1_->isChecked(),
                          chkReminderText_->isChecked());
    hide();
}

bool frmAlarm::event(QEvent* e) {
    // The event still goes on to QWidget, which does its own work for activation.
    if (e->type() == QEvent::WindowActivate) refreshFromEditor();
    return QWidget::event(e);
}

} // namespace kd
