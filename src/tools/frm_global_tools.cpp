/*
 * Runs the Global Tools dialog, whose four tabs set the start-up window, the backup, the import
 * and the sync of the program folder in folder_. The constructor builds the tabs first and fills
 * them through load and loadSync afterwards, because the loaders write into widgets the builders
 * create. Apply and OK go through save, which runs saveSync before it writes the global settings,
 * while Backup Now and Import Now act at once on what the fields show. Sync work reports through
 * callbacks that hold a QPointer to the dialog and test it, as the dialog may be gone by then.
 */
#include "frm_global_tools.h"

#include "data_import.h"
#include "platform/ansi_qt.h"
#include "platform/secret_store.h"
#include "platform/services.h"
#include "store/file_copy.h"
#include "store/global_config.h"
#include "store/storage.h"
#include "sync/sync_entry.h"
#include "widgets/dialog_keys.h"
#include "widgets/frm_browse.h"
#include "widgets/painted_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kd {

namespace fs = std::filesystem;

namespace {

// Shared ending of the backup and the import failure messages. Both read it with fromLatin1, so it
// must stay within Latin-1.
const char* const kFailTail = "Check your source & destination path, \r\n"
                              "and make sure your destination\r\n"
                              "drive is not write protected.";

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}
// Blanks around the typed text are dropped, so a field holding nothing but blanks gives an empty
// path, which cmdBackupNow_Click tests for before it looks at the disk.
fs::path pathOf(const QString& text) {
    return fs::path(text.trimmed().toStdString());
}

// Names of files, a few of them and how many more.
QString someNames(const std::vector<std::string>& names) {
    // At most eight names are written out, to keep the message box small. With 11 names the result
    // is the first eight joined by commas, then " and 3 more"; with eight or fewer there is no
    // tail.
    QStringList out;
    for (std::size_t i = 0; i < names.size() && i < 8; ++i)
        out << QString::fromStdString(names[i]);
    QString s = out.join(QStringLiteral(", "));
    if (names.size() > 8) s += QStringLiteral(" and %1 more").arg(names.size() - 8);
    return s;
}

// The small pictures beside the start-up options.
QIcon optionPicture(int option) {
    // The coordinates suit a 16 by 16 picture, the size buildOptionsTab asks for. Many edges lie
    // on half units so that a pen one unit wide covers whole pixels instead of smearing over two.
    // The option is captured by value, so the drawing function does not depend on this call's
    // parameter.
    return PaintedIcon([option](QPainter& p) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(40, 40, 40), 1));
        switch (option) {
        case 1: // a clock
            p.setBrush(QColor(255, 250, 220));
            p.drawEllipse(QRectF(1.5, 1.5, 13, 13));
            p.drawLine(QPointF(8, 8), QPointF(8, 4));
            p.drawLine(QPointF(8, 8), QPointF(11, 9.5));
            break;
        case 2: // a month page
            p.setBrush(Qt::white);
            p.drawRect(QRectF(1.5, 2.5, 13, 12));
            p.fillRect(QRectF(2, 3, 12, 3), QColor(192, 0, 0));
            // Six day squares in three columns and two rows: the left edges fall at 3.5, 7 and
            // 10.5, the top edges at 8 and 11, all below the red band that ends at 6.
            for (int x = 0; x < 3; ++x)
                for (int y = 0; y < 2; ++y)
                    p.fillRect(QRectF(3.5 + x * 3.5, 8 + y * 3, 2, 2), QColor(60, 60, 160));
            break;
        case 3: // an index card
            p.setBrush(QColor(250, 250, 240));
            p.drawRect(QRectF(1.5, 3.5, 13, 9));
            p.drawLine(QPointF(3, 6.5), QPointF(13, 6.5));
            p.drawLine(QPointF(3, 9), QPointF(10, 9));
            break;
        default: // nothing
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(150, 0, 0), 1.5));
            p.drawEllipse(QRectF(2.5, 2.5, 11, 11));
            p.drawLine(QPointF(4.5, 11.5), QPointF(11.5, 4.5));
            break;
        }
    });
}

// The button comes back without a parent or a connection: the caller's layout gives it the first,
// and the caller connects its click.
QPushButton* browseButton(const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."));
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QStringLiteral("Browse"));
    b->setAccessibleName(QStringLiteral("Browse"));
    b->setFixedWidth(32);
    return b;
}

// Makes the small wrapped text under an option. The indent of 22 sets it in from the option above,
// and the font shrinks in proportion to the desktop's own, so 10 points become 9.2. A caller that
// wants it flush left resets the indent, as buildSyncTab does.
QLabel* explained(const QString& text) {
    auto* l = new QLabel(text);
    l->setWordWrap(true);
    l->setIndent(22);
    QFont f = l->font();
    f.setPointSizeF(f.pointSizeF() * 0.92);
    l->setFont(f);
    return l;
}

} // namespace

frmGlobalTools::frmGlobalTools(fs::path programFolder, QWidget* parent)
    : QWidget(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint),
      folder_(std::move(programFolder)) {
    setObjectName(QStringLiteral("frmGlobalTools"));
    setWindowTitle(QStringLiteral("Kestrelday -- Global Tools & Configuration"));
    setAccessibleName(windowTitle());

    auto* top = new QVBoxLayout(this);
    // The tabs must be built before the connections and loads further down, since the builders are
    // what set option1_, cmdSyncFind_ and the other members used there.
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    top->addWidget(tabs_);

    tabs_->addTab(buildOptionsTab(), QStringLiteral("Options "));
    tabs_->addTab(buildBackupTab(), QStringLiteral("Backup "));
    tabs_->addTab(buildImportTab(), QStringLiteral("Import "));
    tabs_->addTab(buildSyncTab(), QStringLiteral("Sync "));

    top->addLayout(buildButtons());

    connect(cmdSyncFind_, &QPushButton::clicked, this, &frmGlobalTools::cmdSyncFind_Click);
    connect(cmdSyncNow_, &QPushButton::clicked, this, &frmGlobalTools::cmdSyncNow_Click);
    // A sync started elsewhere (the tray, the timer) shows its result here too.
    QPointer<frmGlobalTools> self(this);
    // The returned handle is kept for the destructor, which ends the watch. This watch is also how
    // the result of the dialog's own Sync Now reaches the label.
    syncWatch_ = WatchSyncs([self](const SyncOutcome& out) {
        if (self) self->showSyncResult(QString::fromStdString(out.text));
    });

    option1_[4]->setChecked(true); // before anything is read
    // load runs after None is ticked, so a missing configuration or a stored start-up value
    // outside 1 to 4 leaves None as the choice.
    load();
    loadSync();
    // The width is at least 560 and the height is whatever the layout asks for, as the 0 never
    // raises it: a hint of 480 by 420 becomes 560 by 420. It comes before the move, because
    // centring uses the final size.
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
    // Centres within the area that task bars leave free. On a free area of 1920 by 1080 starting
    // at 0,0, a window of 560 by 420 goes to 959 - 279 = 680 and 539 - 209 = 330. Without a
    // primary screen the position is left to the window system.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Which window opens at start-up, with a preview of each.
QWidget* frmGlobalTools::buildOptionsTab() {
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("tabOptions"));
    auto* ol = new QGridLayout(options);
    auto* intro = new QLabel(QStringLiteral("If you want Kestrelday to automatically display a "
                                            "Startup screen, select one from the list below."));
    intro->setObjectName(QStringLiteral("lblStartup"));
    intro->setWordWrap(true);
    ol->addWidget(intro, 0, 0, 1, 2);
    // The empty first caption makes the index equal to the option number, 1 to 4, which is also
    // the value stored as StartupScreen and the index choose uses for its pictures.
    const QString captions[] = {{},
                                QStringLiteral("Schedule && Tasks"),
                                QStringLiteral("Calendar"),
                                QStringLiteral("Contacts"),
                                QStringLiteral("None")};
    auto* choices = new QVBoxLayout;
    for (int i = 1; i <= 4; ++i) {
        auto* row = new QHBoxLayout;
        auto* pic = new QLabel;
        pic->setObjectName(QStringLiteral("imgOption%1").arg(i));
        // Rendered for the screen's pixel ratio, so the 16 by 16 picture stays sharp on a scaled
        // display.
        pic->setPixmap(optionPicture(i).pixmap(QSize(16, 16), devicePixelRatioF()));
        // A button shows "&&" as one "&".
        option1_[i] = new QRadioButton(captions[i]);
        option1_[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        // Accessible names are read out as they stand, without the button's handling of
        // ampersands, so "Schedule && Tasks" must become "Schedule & Tasks" here.
        option1_[i]->setAccessibleName(QString(captions[i]).replace("&&", "&"));
        row->addWidget(pic);
        row->addWidget(option1_[i], 1);
        choices->addLayout(row);
        // A change of choice toggles two buttons, the old one off and the new one on. Acting on
        // the second alone draws the preview once. The slot uses preview_ and previewFrame_, made
        // further down, so no button may be ticked before this builder has finished.
        connect(option1_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) choose(i);
        });
    }
    choices->addStretch();
    ol->addLayout(choices, 1, 0);
    previewFrame_ = new QFrame;
    previewFrame_->setObjectName(QStringLiteral("framePreview"));
    previewFrame_->setAccessibleName(QStringLiteral("Start-up window preview"));
    // Without this the frame would not paint the Window colour that choose puts in its palette.
    previewFrame_->setAutoFillBackground(true);
    // With the margins of 2 on each side, 252 by 180 is left for the picture; choose subtracts the
    // same 4 when it scales, so the two must change together.
    previewFrame_->setFixedSize(256, 184);
    auto* pl = new QVBoxLayout(previewFrame_);
    pl->setContentsMargins(2, 2, 2, 2);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("imgPreview"));
    preview_->setAccessibleName(QStringLiteral("Preview of the start-up screen"));
    preview_->setAlignment(Qt::AlignCenter);
    pl->addWidget(preview_);
    ol->addWidget(previewFrame_, 1, 1);
    return options;
}

// The backup on exit, its folder and the backup on demand.
QWidget* frmGlobalTools::buildBackupTab() {
    auto* backup = new QWidget;
    backup->setObjectName(QStringLiteral("tabBackup"));
    auto* bl = new QVBoxLayout(backup);
    chkAutoBackup_ = new QCheckBox(QStringLiteral("Backup all data when exiting Kestrelday"));
    chkAutoBackup_->setObjectName(QStringLiteral("chkAutoBackup"));
    bl->addWidget(chkAutoBackup_);
    bl->addWidget(explained(QStringLiteral(
        "Check this box if you want Kestrelday to Automatically back up your Contacts, "
        "Deskslips and Schedule & Tasks data each time you exit the program.")));
    bl->addSpacing(10);
    auto* destLabel = new QLabel(QStringLiteral("Destination path for Backup files"));
    bl->addWidget(destLabel);
    auto* br = new QHBoxLayout;
    txtBackupPath_ = new QLineEdit;
    txtBackupPath_->setObjectName(QStringLiteral("txtBackupPath"));
    txtBackupPath_->setAccessibleName(destLabel->text());
    txtBackupPath_->setMaxLength(100); // the width of the stored path
    destLabel->setBuddy(txtBackupPath_);
    auto* browseBackup = browseButton("cmdBrowseBackup");
    br->addWidget(txtBackupPath_, 1);
    br->addWidget(browseBackup);
    bl->addLayout(br);
    bl->addSpacing(10);
    auto* cmdBackupNow = new QPushButton(QStringLiteral("Backup Now"));
    cmdBackupNow->setObjectName(QStringLiteral("cmdBackupNow"));
    cmdBackupNow->setToolTip(QStringLiteral("Click to manually Backup your data"));
    auto* nowRow = new QHBoxLayout;
    nowRow->addWidget(cmdBackupNow);
    progBackup_ = new QProgressBar;
    progBackup_->setObjectName(QStringLiteral("progBackup"));
    progBackup_->setAccessibleName(QStringLiteral("Backup progress"));
    progBackup_->setTextVisible(false);
    progBackup_->setValue(0);
    nowRow->addWidget(progBackup_, 1);
    bl->addLayout(nowRow);
    bl->addStretch();
    // Both Browse buttons, here and on the Import tab, lead to the same browse, which fills the
    // import location as well as the backup path.
    connect(browseBackup, &QPushButton::clicked, this, &frmGlobalTools::browse);
    connect(cmdBackupNow, &QPushButton::clicked, this, &frmGlobalTools::cmdBackupNow_Click);
    return backup;
}

// What to import, how, and from where.
QWidget* frmGlobalTools::buildImportTab() {
    auto* import = new QWidget;
    import->setObjectName(QStringLiteral("tabImport"));
    auto* il = new QVBoxLayout(import);
    il->addWidget(new QLabel(QStringLiteral("Select files to Import")));
    auto* checks = new QHBoxLayout;
    chkImportSchedule_ = new QCheckBox(QStringLiteral("Schedule && Tasks"));
    chkImportSchedule_->setObjectName(QStringLiteral("chkImportSchedule"));
    chkImportSchedule_->setToolTip(
        QStringLiteral("Import the schedule items, To-Do lists and daily notes"));
    chkImportContacts_ = new QCheckBox(QStringLiteral("Contacts"));
    chkImportContacts_->setObjectName(QStringLiteral("chkImportContacts"));
    chkImportContacts_->setToolTip(QStringLiteral("Import the contacts"));
    chkImportDeskslips_ = new QCheckBox(QStringLiteral("Deskslips"));
    chkImportDeskslips_->setObjectName(QStringLiteral("chkImportDeskslips"));
    chkImportDeskslips_->setToolTip(QStringLiteral("Import the Deskslips"));
    checks->addWidget(chkImportSchedule_);
    checks->addWidget(chkImportContacts_);
    checks->addWidget(chkImportDeskslips_);
    checks->addStretch();
    il->addLayout(checks);
    il->addSpacing(6);
    // The two mode buttons exclude each other because they share this tab as their parent. The
    // start-up options sit on another tab and so form a group of their own.
    optEraseImport_ = new QRadioButton(QStringLiteral("Erase existing data first"));
    optEraseImport_->setObjectName(QStringLiteral("optEraseImport"));
    optEraseImport_->setToolTip(QStringLiteral("Replace the current data with the imported data"));
    // One of the two is ticked from the start and stays so, which lets cmdImport_Click look at
    // optAddImport_ alone and take anything else as Erase.
    optEraseImport_->setChecked(true);
    il->addWidget(optEraseImport_);
    il->addWidget(
        explained(QStringLiteral("Click here to overwrite all existing data with imported data")));
    optAddImport_ = new QRadioButton(QStringLiteral("Add to existing data"));
    optAddImport_->setObjectName(QStringLiteral("optAddImport"));
    optAddImport_->setToolTip(QStringLiteral("Keep the current data and add the imported data"));
    il->addWidget(optAddImport_);
    il->addWidget(explained(QStringLiteral("Click here to add imported data to current data "
                                           "(Daily Notes & ToDo's excluded)")));
    il->addSpacing(6);
    auto* locLabel = new QLabel(QStringLiteral("Location of Files to Import"));
    il->addWidget(locLabel);
    auto* lr = new QHBoxLayout;
    txtImportLocation_ = new QLineEdit;
    txtImportLocation_->setObjectName(QStringLiteral("txtImportLocation"));
    txtImportLocation_->setAccessibleName(locLabel->text());
    txtImportLocation_->setToolTip(QStringLiteral("The folder the data is imported from"));
    locLabel->setBuddy(txtImportLocation_);
    auto* browseImport = browseButton("cmdBrowseImport");
    lr->addWidget(txtImportLocation_, 1);
    lr->addWidget(browseImport);
    il->addLayout(lr);
    il->addSpacing(6);
    auto* cmdImport = new QPushButton(QStringLiteral("Import Now"));
    cmdImport->setObjectName(QStringLiteral("cmdImport"));
    cmdImport->setToolTip(QStringLiteral("Click to import the selected data"));
    auto* impRow = new QHBoxLayout;
    impRow->addWidget(cmdImport);
    progImport_ = new QProgressBar;
    progImport_->setObjectName(QStringLiteral("progImport"));
    progImport_->setAccessibleName(QStringLiteral("Import progress"));
    progImport_->setTextVisible(false);
    progImport_->setValue(0);
    impRow->addWidget(progImport_, 1);
    il->addLayout(impRow);
    il->addStretch();
    connect(browseImport, &QPushButton::clicked, this, &frmGlobalTools::browse);
    connect(cmdImport, &QPushButton::clicked, this, &frmGlobalTools::cmdImport_Click);
    return import;
}

// Cancel, Apply and OK.
QHBoxLayout* frmGlobalTools::buildButtons() {
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* cmdApply = new QPushButton(QStringLiteral("Apply"));
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    auto* cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    // The order of this list is the order on screen from left to right, and the common minimum
    // width keeps the three buttons alike.
    for (QPushButton* b : {cmdCancel_, cmdApply, cmdOK}) {
        b->setMinimumWidth(84);
        buttons->addWidget(b);
    }
    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);
    BindDialogKeys(this, cmdOK, cmdCancel_);
    // After a successful Apply the settings are written and Cancel could no longer undo them, so
    // it is disabled. A failed save leaves it enabled, and save has already shown the reason.
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        if (save()) cmdCancel_->setEnabled(false);
    });
    // The dialog closes only after a successful save, so a refused server address or a failed
    // write leaves the typed values on screen to be corrected.
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (save()) close();
    });
    return buttons;
}

// Ends the watch begun in the constructor. The QPointer in the callback covers a call that still
// arrives afterwards.
frmGlobalTools::~frmGlobalTools() {
    UnwatchSyncs(syncWatch_);
}

// Fills the Options, Backup and Import tabs. Both path fields start with the same folder: the
// stored backup path or, when there is none, "backup" under the program folder.
void frmGlobalTools::load() {
    const fs::path fallback = folder_ / "backup";
    QString path = pathText(fallback);
    const auto size = storage().size(GlobalConfigPath(folder_));
    // A missing file, or one shorter than a whole record, is not read at all: the fallback path,
    // the unticked backup box and the choice None then stand.
    if (size && *size >= GlobalConfig::kSize) {
        const GlobalConfig c = ReadGlobalConfig(folder_);
        const QString stored = toQString(c.BackupPath).trimmed();
        // A stored path that is blank after trimming counts as not set, so the fallback stays in
        // the fields.
        if (!stored.isEmpty()) path = stored;
        chkAutoBackup_->setChecked(c.AutoBackup == 1);
        // The stored number is used as an index into option1_, so it has to be checked against 1
        // to 4 first; a file may hold any other value.
        if (c.StartupScreen >= 1 && c.StartupScreen <= 4)
            option1_[c.StartupScreen]->setChecked(true);
    }
    txtBackupPath_->setText(path);
    txtImportLocation_->setText(path);
    // Ticking a button that is already ticked sends no toggled signal, so the preview is drawn
    // here once more for whatever choice came out.
    choose(startupChoice());
}

// Gives the option number, 1 to 4, as stored in StartupScreen. With no button ticked it answers 4,
// None.
int frmGlobalTools::startupChoice() const {
    for (int i = 1; i <= 4; ++i)
        if (option1_[i]->isChecked()) return i;
    return 4;
}

// Writes everything the dialog holds and returns false once a message has told the user why not.
// The sync part goes first, so a refused server address stops the global settings from being
// written; when the global write is what fails, the sync part is already saved.
bool frmGlobalTools::save() {
    if (!saveSync()) return false;
    GlobalConfig c;
    c.AutoBackup = chkAutoBackup_->isChecked() ? 1 : 0;
    c.StartupScreen = static_cast<std::int16_t>(startupChoice());
    c.BackupPath = toAnsi(txtBackupPath_->text());
    if (Status s = WriteGlobalConfig(folder_, c); !s) {
        services().messages->ok(this, QStringLiteral("Unable to save the settings.\r\n") +
                                          QString::fromStdString(s.error()));
        return false;
    }
    return true;
}

// Shows the preview for option 1 to 4; the value is used as an index unchecked, so callers must
// keep to that range. Options without a picture, and pictures that cannot be loaded, end with an
// empty pixmap, which clears the one shown before.
void frmGlobalTools::choose(int option) {
    static const char* const pictures[] = {nullptr, "gsch.gif", "gcal.gif", "gcon.gif", nullptr};
    QPixmap pic;
    if (pictures[option])
        pic.load(pathText(folder_ / "vqhelp" / pictures[option])); // unreadable: empty
    // The picture is fitted into at most 252 by 180 with its proportions kept: 504 by 180 becomes
    // 252 by 90 when the label has that full room. The bound by the frame matters before the first
    // layout, when the label's own size is not yet meaningful. An empty pixmap cannot be scaled
    // and is skipped.
    if (!pic.isNull())
        pic = pic.scaled(preview_->size().boundedTo(previewFrame_->size() - QSize(4, 4)),
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
    preview_->setPixmap(pic);
    QPalette p = previewFrame_->palette();
    // Black surrounds a picture whose proportions differ from the frame's. For None the frame
    // takes the dialog's own colour and so blends into the tab.
    p.setColor(QPalette::Window,
               pictures[option] ? QColor(Qt::black) : palette().color(QPalette::Window));
    previewFrame_->setPalette(p);
}

frmBrowse* frmGlobalTools::browser() const {
    return browse_;
}

void frmGlobalTools::browse() {
    // One picker at a time: while one is held, a further click on either Browse button does
    // nothing.
    if (browse_) return;
    browse_ = new frmBrowse(txtImportLocation_->text(), this);
    browse_->setAttribute(Qt::WA_DeleteOnClose);
    browse_->setWindowModality(Qt::WindowModal);
    // Runs only when the picker is accepted, so cancelling it changes neither field. The picker is
    // read here, while it still exists, since it is set to delete itself on closing.
    connect(browse_, &QDialog::accepted, this, [this] {
        const QString chosen = browse_->folder();
        txtImportLocation_->setText(chosen);
        // The length is measured after conversion, as that is the form stored. The test is needed
        // because the field would cut a longer text at its limit of 100 without a word, and the
        // path left over could name a different folder. The import location has no such limit and
        // is set in either case.
        if (toAnsi(chosen).size() > 100)
            services().messages->ok(
                this, QStringLiteral("This folder's path is longer than the 100 characters a "
                                     "backup path can hold; the backup path is unchanged."));
        else
            txtBackupPath_->setText(chosen);
    });
    // open returns at once; the answer arrives through the accepted signal, so nothing after this
    // call may count on a folder having been chosen.
    browse_->open();
}

// Copies the files of the data folder to the path in the field, whether or not that path has been
// saved. Three outcomes meet in out: the data folder could not be listed, the destination is not a
// folder, or the result of the copy itself.
void frmGlobalTools::cmdBackupNow_Click() {
    const fs::path data = folder_ / "data";
    const fs::path dest = pathOf(txtBackupPath_->text());
    Status listed;
    const std::vector<std::string> names = FilesOf(data, &listed);
    // At least 1, since a progress bar whose range is 0 to 0 shows a busy animation instead of a
    // position.
    progBackup_->setMaximum(std::max<int>(1, static_cast<int>(names.size())));
    progBackup_->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CopyOutcome out;
    std::error_code ec;
    // The folder is not made: a mistyped path must not become a new folder.
    if (!listed) {
        out.notCopied = {"the data folder"};
        out.firstError = listed.error();
    } else if (dest.empty() || !fs::is_directory(dest, ec)) {
        // Nothing was tried, so every name counts as not copied and the message can list them. The
        // is_directory call above takes ec, so a path that cannot be examined counts as no folder
        // instead of throwing.
        out.notCopied = names;
        out.firstError = "no folder " + dest.string();
    } else {
        // Stop ends the run at the first file that fails, rather than going on with the rest.
        out = CopyFilesSafely(data, dest, names, OnCopyFailure::Stop,
                              [this](int number, const std::string&, const fs::path&) {
                                  // The bar stays one step behind the number reported: file 5 of 5
                                  // shows 4, and the last step is added after the copy, when all
                                  // of it is complete.
                                  progBackup_->setValue(number - 1);
                                  // The copy keeps the event loop from running, so an ordinary
                                  // update would not be drawn until the end; repaint draws at
                                  // once.
                                  progBackup_->repaint();
                              });
    }
    if (out.complete()) progBackup_->setValue(progBackup_->maximum());
    // Restored before any message box opens, which would otherwise appear under the wait cursor.
    // Each override must be matched by exactly one restore.
    QApplication::restoreOverrideCursor();
    if (out.complete()) {
        services().messages->ok(this, QStringLiteral("Backup of data Completed Successfully!"));
    } else {
        // The reason for an unreadable data folder goes before any list of names, as there is no
        // list in that case. An empty list adds nothing to the text.
        QString text = QStringLiteral("Unable to Backup.\r\n") + QString::fromLatin1(kFailTail);
        if (!listed)
            text += QStringLiteral("\r\n\r\nThe data folder could not be read (") +
                    QString::fromStdString(listed.error()) + QStringLiteral(").");
        else if (!names.empty())
            text += QStringLiteral("\r\n\r\nNot copied: ") + someNames(out.notCopied);
        services().messages->ok(this, text);
    }
    progBackup_->setValue(0);
}

// Gathers the choice from the Import tab, runs the import and reports each area by itself, since
// some areas can succeed where others fail.
void frmGlobalTools::cmdImport_Click() {
    ImportChoice c;
    c.schedule = chkImportSchedule_->isChecked();
    c.contacts = chkImportContacts_->isChecked();
    c.deskslips = chkImportDeskslips_->isChecked();
    // Checked before the cursor and the bar are touched, so an empty choice never reaches
    // RunImport.
    if (!c.schedule && !c.contacts && !c.deskslips) {
        services().messages->ok(this, QStringLiteral("No files are selected to import."));
        return;
    }
    c.mode = optAddImport_->isChecked() ? ImportMode::Add : ImportMode::Erase;
    c.source = pathOf(txtImportLocation_->text());
    progImport_->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportReport r = RunImport(folder_, c, [this](ImportArea, int value, int maximum) {
        // The maximum arrives with each call, so the bar takes on the scale of the area being
        // imported. An area of 0 records gets a maximum of 1, as a range of 0 to 0 would show the
        // busy animation.
        progImport_->setMaximum(std::max(1, maximum));
        // A progress bar ignores a value beyond its range, so the value is capped: 12 against a
        // maximum of 10 shows 10 instead of leaving the bar where it was.
        progImport_->setValue(std::min(value, progImport_->maximum()));
        progImport_->repaint();
    });
    QApplication::restoreOverrideCursor();
    if (r.ok()) {
        services().messages->ok(this, QStringLiteral("Import Successful!"));
    } else {
        QString text = QStringLiteral("Unsuccessful Import.\r\n") + QString::fromLatin1(kFailTail) +
                       QStringLiteral("\r\n");
        // Each area gets one of three lines. The last, for an area that could not be put back, is
        // the one that tells the user the current data may have changed without being fully
        // imported.
        for (const AreaResult& a : r.areas) {
            QString line = QStringLiteral("\r\n") + QString::fromLatin1(AreaName(a.area)) + ": ";
            if (a.imported)
                line += QStringLiteral("imported");
            else if (a.leftAsItWas)
                line += QStringLiteral("not imported, left as it was (") +
                        QString::fromStdString(a.error) + ")";
            else
                line += QStringLiteral("not imported, and could not be put back in full (") +
                        QString::fromStdString(a.error) + ")";
            text += line;
        }
        services().messages->ok(this, text);
    }
    progImport_->setValue(0);
}

} // namespace kd

namespace kd {

// Builds the Sync tab and connects the list, but not Find and Sync Now, which the constructor
// connects. Each list item holds its collection's URL in UserRole and, when it came from Find,
// whether it is a calendar in UserRole + 1.
QWidget* frmGlobalTools::buildSyncTab() {
    auto* tab = new QWidget;
    tab->setObjectName(QStringLiteral("tabSync"));
    auto* sl = new QVBoxLayout(tab);
    auto* grid = new QGridLayout;
    // Adds a labelled field as one row of the grid and returns it. The accessible name leaves out
    // any ampersand, which in a label with a buddy marks the shortcut key.
    auto field = [&](int row, const QString& caption, const char* name) {
        auto* label = new QLabel(caption);
        auto* edit = new QLineEdit;
        edit->setObjectName(QString::fromLatin1(name));
        edit->setAccessibleName(QString(caption).remove(QLatin1Char('&')));
        label->setBuddy(edit);
        grid->addWidget(label, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    txtSyncServer_ = field(0, QStringLiteral("Server address"), "txtSyncServer");
    txtSyncServer_->setPlaceholderText(QStringLiteral("https://dav.example.org/"));
    txtSyncServer_->setToolTip(QStringLiteral("The CalDAV / CardDAV server's address"));
    txtSyncUser_ = field(1, QStringLiteral("User name"), "txtSyncUser");
    txtSyncPassword_ = field(2, QStringLiteral("Password"), "txtSyncPassword");
    txtSyncPassword_->setEchoMode(QLineEdit::Password);
    txtSyncPassword_->setToolTip(
        QStringLiteral("Kept in the desktop's secret store, never in a file"));
    sl->addLayout(grid);
    lblSyncPassword_ = explained(QString());
    lblSyncPassword_->setObjectName(QStringLiteral("lblSyncPassword"));
    // Undoes the indent from explained, as this text stands below the fields and not under an
    // option.
    lblSyncPassword_->setIndent(0);
    sl->addWidget(lblSyncPassword_);

    auto* listRow = new QHBoxLayout;
    auto* listLabel = new QLabel(QStringLiteral("Calendars and address books to sync"));
    listRow->addWidget(listLabel, 1);
    cmdSyncFind_ = new QPushButton(QStringLiteral("Find"));
    cmdSyncFind_->setObjectName(QStringLiteral("cmdSyncFind"));
    cmdSyncFind_->setToolTip(QStringLiteral("Ask the server for its calendars and address books"));
    listRow->addWidget(cmdSyncFind_);
    sl->addLayout(listRow);
    lstSyncCollections_ = new QListWidget;
    lstSyncCollections_->setObjectName(QStringLiteral("lstSyncCollections"));
    lstSyncCollections_->setAccessibleName(listLabel->text());
    lstSyncCollections_->setFixedHeight(84);
    // One calendar at a time: the folder's schedule is one calendar.
    connect(lstSyncCollections_, &QListWidget::itemChanged, this, [this](QListWidgetItem* it) {
        // Nothing is done for an item being unticked, nor for one without the calendar flag, so
        // any number of address books can stay ticked together.
        if (it->checkState() != Qt::Checked || !it->data(Qt::UserRole + 1).toBool()) return;
        // Unticking the other calendars would send itemChanged for each and enter this slot again;
        // the blocker holds that back until the loop is done.
        const QSignalBlocker block(lstSyncCollections_);
        for (int i = 0; i < lstSyncCollections_->count(); ++i) {
            QListWidgetItem* other = lstSyncCollections_->item(i);
            if (other != it && other->data(Qt::UserRole + 1).toBool())
                other->setCheckState(Qt::Unchecked);
        }
    });
    sl->addWidget(lstSyncCollections_);

    auto* everyRow = new QHBoxLayout;
    auto* everyLabel = new QLabel(QStringLiteral("Sync every"));
    spnSyncEvery_ = new QSpinBox;
    spnSyncEvery_->setObjectName(QStringLiteral("spnSyncEvery"));
    spnSyncEvery_->setAccessibleName(QStringLiteral("Sync every ... minutes"));
    // 0 is the lowest value, and a spin box shows its special text there, so "never" on screen is
    // everyMinutes 0 in the settings.
    spnSyncEvery_->setRange(0, kMaxSyncEveryMinutes);
    spnSyncEvery_->setSpecialValueText(QStringLiteral("never"));
    everyLabel->setBuddy(spnSyncEvery_);
    everyRow->addWidget(everyLabel);
    everyRow->addWidget(spnSyncEvery_);
    everyRow->addWidget(new QLabel(QStringLiteral("minutes")));
    everyRow->addStretch();
    cmdSyncNow_ = new QPushButton(QStringLiteral("Sync Now"));
    cmdSyncNow_->setObjectName(QStringLiteral("cmdSyncNow"));
    cmdSyncNow_->setToolTip(QStringLiteral("Click to sync with the server now"));
    everyRow->addWidget(cmdSyncNow_);
    sl->addLayout(everyRow);

    auto* resultLabel = new QLabel(QStringLiteral("Last result"));
    sl->addWidget(resultLabel);
    lblSyncResult_ = new QLabel;
    lblSyncResult_->setObjectName(QStringLiteral("lblSyncResult"));
    lblSyncResult_->setAccessibleName(resultLabel->text());
    lblSyncResult_->setWordWrap(true);
    lblSyncResult_->setFrameShape(QFrame::StyledPanel);
    lblSyncResult_->setMinimumHeight(48);
    lblSyncResult_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    lblSyncResult_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    sl->addWidget(lblSyncResult_);
    sl->addStretch();
    return tab;
}

// Fills the Sync tab from the saved settings without asking the server. The password field is left
// alone, so a saved password is not shown.
void frmGlobalTools::loadSync() {
    std::string problems;
    const SyncSettings st = LoadSyncSettings(folder_, problems);
    txtSyncServer_->setText(QString::fromStdString(st.url));
    txtSyncUser_->setText(QString::fromStdString(st.user));
    spnSyncEvery_->setValue(st.everyMinutes);
    lstSyncCollections_->clear();
    // The settings hold just the URLs of the chosen collections, so each one is listed ticked and
    // under its URL; names come with the next Find.
    for (const std::string& url : st.collections) {
        auto* it = new QListWidgetItem(QString::fromStdString(url), lstSyncCollections_);
        it->setData(Qt::UserRole, QString::fromStdString(url));
        it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
        it->setCheckState(Qt::Checked);
    }
    // Trouble in reading the settings takes the place of the last sync's result, so the user sees
    // it as soon as the dialog opens.
    showSyncResult(QString::fromStdString(problems.empty() ? st.lastResult : problems));
    lblSyncPassword_->setText(
        st.url.empty() ? QString()
                       : QStringLiteral("Leave the password empty to keep the one given before."));
}

// Checks and saves the Sync tab, with the password handled apart from the other settings. It
// returns true when there was nothing to save as well, so save and cmdSyncNow_Click go on in that
// case.
bool frmGlobalTools::saveSync() {
    std::string problems;
    // Read again from disk, to tell an untouched tab from a changed one in the test below.
    const SyncSettings before = LoadSyncSettings(folder_, problems);
    SyncSettings st;
    st.url = txtSyncServer_->text().trimmed().toStdString();
    st.user = txtSyncUser_->text().trimmed().toStdString();
    st.everyMinutes = spnSyncEvery_->value();
    // Unticked collections are not saved, so after the next load they are absent from the list
    // until Find brings them back.
    for (int i = 0; i < lstSyncCollections_->count(); ++i)
        if (lstSyncCollections_->item(i)->checkState() == Qt::Checked)
            st.collections.push_back(
                lstSyncCollections_->item(i)->data(Qt::UserRole).toString().toStdString());
    // Nothing set up and nothing typed: no sync files are made.
    if (st.url.empty() && st.user.empty() && before.url.empty() && before.user.empty() &&
        st.everyMinutes == before.everyMinutes && st.collections == before.collections)
        return true;
    std::string why;
    // An empty address is let through unchecked, so a set-up made earlier can be cleared by
    // emptying the field.
    if (!st.url.empty() && !IsAllowedSyncAddress(st.url, why)) {
        // save can be called with any tab in front, so the Sync tab is brought forward to show the
        // field the message is about.
        tabs_->setCurrentWidget(tabs_->findChild<QWidget*>(QStringLiteral("tabSync")));
        services().messages->ok(this, QStringLiteral("The server address cannot be used: ") +
                                          QString::fromStdString(why));
        return false;
    }
    // The settings are written before the password is touched: if this fails, the typed password
    // stays in its field for another try.
    if (!SaveSyncSettings(folder_, st, why)) {
        services().messages->ok(this, QStringLiteral("Unable to save the sync settings.\r\n") +
                                          QString::fromStdString(why));
        return false;
    }
    const std::string password = txtSyncPassword_->text().toStdString();
    // An empty field means no change, and a password without an address has no server to be stored
    // under. The secret's key is made from address and user, so a new value of either looks for a
    // different secret.
    if (!password.empty() && !st.url.empty()) {
        // Handed over before the secret store is tried, so a desktop without a store does not make
        // the save fail; the label then says how long the password is kept.
        SetSyncPassword(password);
        if (StoreSecret(SyncSecretKey(st.url, st.user), password, why) == SecretAnswer::Ok)
            lblSyncPassword_->setText(
                QStringLiteral("The password is kept in the desktop's secret store."));
        else
            lblSyncPassword_->setText(
                QStringLiteral("There is no secret store on this desktop: the password is kept "
                               "only until Kestrelday ends, and asked for at the next start."));
        // Cleared once handed over, so the next Apply does not store it again and it does not stay
        // in the field.
        txtSyncPassword_->clear();
    }
    // Reached only after a successful save, so the timed sync starts again with settings that are
    // on disk. The early returns above leave it as it was.
    RestartPeriodicSync();
    return true;
}

void frmGlobalTools::showSyncResult(const QString& text) {
    lblSyncResult_->setText(text);
}

// Asks the server at the typed address for its collections and refills the list. It saves nothing:
// the address, the user and the ticks count from the next save onwards.
void frmGlobalTools::cmdSyncFind_Click() {
    const QString url = txtSyncServer_->text().trimmed();
    std::string why;
    if (!IsAllowedSyncAddress(url.toStdString(), why)) {
        showSyncResult(QStringLiteral("The server address cannot be used: ") +
                       QString::fromStdString(why));
        return;
    }
    // A password typed now wins over a stored one. The answer of ReadSecret is dropped on purpose:
    // without a stored secret the server is still asked, and its refusal, if any, comes back as
    // the error.
    std::string password = txtSyncPassword_->text().toStdString();
    if (password.empty())
        (void)ReadSecret(
            SyncSecretKey(url.toStdString(), txtSyncUser_->text().trimmed().toStdString()),
            password, why);
    // Stays disabled until the answer arrives, so two searches cannot overlap and refill the list
    // in turn. The callback enables it first of all, for a failure too.
    cmdSyncFind_->setEnabled(false);
    showSyncResult(QStringLiteral("Asking the server..."));
    QPointer<frmGlobalTools> self(this);
    DiscoverSyncCollections(
        url.toStdString(), txtSyncUser_->text().trimmed().toStdString(), password,
        [self](bool ok, std::string error, std::vector<SyncCollectionInfo> found) {
            // The dialog may have been closed while the server was answering; then there is
            // nothing left to fill.
            if (!self) return;
            self->cmdSyncFind_->setEnabled(true);
            if (!ok) {
                self->showSyncResult(QStringLiteral("The server could not be asked: ") +
                                     QString::fromStdString(error) + QLatin1Char('.'));
                return;
            }
            // The ticked URLs are noted before the list is cleared, to carry the ticks over. A
            // collection the server no longer names is dropped from the list, and its tick with
            // it.
            QStringList chosen;
            for (int i = 0; i < self->lstSyncCollections_->count(); ++i)
                if (self->lstSyncCollections_->item(i)->checkState() == Qt::Checked)
                    chosen << self->lstSyncCollections_->item(i)->data(Qt::UserRole).toString();
            // Holds for the rest of the callback, so neither the filling nor the tick set at the
            // end runs the slot that keeps one calendar.
            const QSignalBlocker block(self->lstSyncCollections_);
            self->lstSyncCollections_->clear();
            bool calendarChosen = false;
            for (const SyncCollectionInfo& c : found) {
                const QString u = QString::fromStdString(c.url);
                QString name = QString::fromStdString(c.name);
                // A collection without a name is listed under its URL, so that the row can still
                // be told from the others.
                if (name.isEmpty()) name = u;
                auto* it = new QListWidgetItem(
                    (c.calendar ? QStringLiteral("Calendar: ") : QStringLiteral("Address book: ")) +
                        name,
                    self->lstSyncCollections_);
                it->setData(Qt::UserRole, u);
                it->setData(Qt::UserRole + 1, c.calendar);
                it->setToolTip(u);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                // A tick is carried over unless an earlier calendar already has one. If calendars
                // A and B were both ticked, A stays on, calendarChosen becomes true and B is
                // turned off; address books are not affected. The slot on the list cannot see to
                // this here, as its signals are blocked.
                bool on = chosen.contains(u) && !(c.calendar && calendarChosen);
                calendarChosen = calendarChosen || (on && c.calendar);
                it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            }
            // Nothing chosen yet: the first calendar, as the command line would.
            if (!calendarChosen)
                for (int i = 0; i < self->lstSyncCollections_->count(); ++i)
                    if (self->lstSyncCollections_->item(i)->data(Qt::UserRole + 1).toBool()) {
                        // A ticked address book does not count as a chosen calendar, so the first
                        // calendar is ticked in that case too. With address books alone in the
                        // list nothing is ticked.
                        self->lstSyncCollections_->item(i)->setCheckState(Qt::Checked);
                        break;
                    }
            self->showSyncResult(found.empty()
                                     ? QStringLiteral("The server has no calendar for this user.")
                                     : QStringLiteral("Found %1 on the server: tick what to sync.")
                                           .arg(found.size()));
        });
}

// Saves first, so the sync runs with what the tab shows; if the save is refused, no sync starts
// and the message has been shown already.
void frmGlobalTools::cmdSyncNow_Click() {
    if (!saveSync()) return;
    cmdSyncNow_->setEnabled(false);
    showSyncResult(QStringLiteral("Syncing..."));
    QPointer<frmGlobalTools> self(this);
    // The outcome is ignored here because the watch set up in the constructor writes it to the
    // label. This callback has just the button to give back, provided the dialog is still open.
    SyncNow(folder_, [self](const SyncOutcome&) {
        if (self) self->cmdSyncNow_->setEnabled(true);
    });
}

} // namespace kd
