#include "frm_global_tools.h"

#include "data_import.h"
#include "frm_browse.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "store/file_copy.h"
#include "store/global_config.h"
#include "store/storage.h"
#include "widgets/dialog_keys.h"
#include "widgets/painted_icon.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QVBoxLayout>

namespace kd {

namespace fs = std::filesystem;

namespace {

const char* const kFailTail = "Check your source & destination path, \r\n"
                              "and make sure your destination\r\n"
                              "drive is not write protected.";

QString pathText(const fs::path& p) {
    return QString::fromStdString(p.string());
}
fs::path pathOf(const QString& text) {
    return fs::path(text.trimmed().toStdString());
}

// Names of files, a few of them and how many more.
QString someNames(const std::vector<std::string>& names) {
    QStringList out;
    for (std::size_t i = 0; i < names.size() && i < 8; ++i)
        out << QString::fromStdString(names[i]);
    QString s = out.join(QStringLiteral(", "));
    if (names.size() > 8) s += QStringLiteral(" and %1 more").arg(names.size() - 8);
    return s;
}

// The small pictures beside the start-up options.
QIcon optionPicture(int option) {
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

QPushButton* browseButton(const char* name) {
    auto* b = new QPushButton(QStringLiteral("..."));
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QStringLiteral("Browse"));
    b->setAccessibleName(QStringLiteral("Browse"));
    b->setFixedWidth(32);
    return b;
}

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
    tabs_ = new QTabWidget;
    tabs_->setObjectName(QStringLiteral("SSTab1"));
    top->addWidget(tabs_);

    // Options
    auto* options = new QWidget;
    options->setObjectName(QStringLiteral("tabOptions"));
    auto* ol = new QGridLayout(options);
    auto* intro = new QLabel(QStringLiteral("If you want Kestrelday to automatically display a "
                                            "Startup screen, select one from the list below."));
    intro->setObjectName(QStringLiteral("lblStartup"));
    intro->setWordWrap(true);
    ol->addWidget(intro, 0, 0, 1, 2);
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
        pic->setPixmap(optionPicture(i).pixmap(QSize(16, 16), devicePixelRatioF()));
        // A button shows "&&" as one "&".
        option1_[i] = new QRadioButton(captions[i]);
        option1_[i]->setObjectName(QStringLiteral("Option1(%1)").arg(i));
        option1_[i]->setAccessibleName(QString(captions[i]).replace("&&", "&"));
        row->addWidget(pic);
        row->addWidget(option1_[i], 1);
        choices->addLayout(row);
        connect(option1_[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) choose(i);
        });
    }
    choices->addStretch();
    ol->addLayout(choices, 1, 0);
    previewFrame_ = new QFrame;
    previewFrame_->setObjectName(QStringLiteral("framePreview"));
    previewFrame_->setAccessibleName(QStringLiteral("Start-up window preview"));
    previewFrame_->setAutoFillBackground(true);
    previewFrame_->setFixedSize(256, 184);
    auto* pl = new QVBoxLayout(previewFrame_);
    pl->setContentsMargins(2, 2, 2, 2);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("imgPreview"));
    preview_->setAccessibleName(QStringLiteral("Preview of the start-up screen"));
    preview_->setAlignment(Qt::AlignCenter);
    pl->addWidget(preview_);
    ol->addWidget(previewFrame_, 1, 1);
    tabs_->addTab(options, QStringLiteral("Options "));

    // Backup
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
    tabs_->addTab(backup, QStringLiteral("Backup "));

    // Import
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
    optEraseImport_ = new QRadioButton(QStringLiteral("Erase existing data first"));
    optEraseImport_->setObjectName(QStringLiteral("optEraseImport"));
    optEraseImport_->setToolTip(QStringLiteral("Replace the current data with the imported data"));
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
    tabs_->addTab(import, QStringLiteral("Import "));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"));
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));
    auto* cmdApply = new QPushButton(QStringLiteral("Apply"));
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    auto* cmdOK = new QPushButton(QStringLiteral("OK"));
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    for (QPushButton* b : {cmdCancel_, cmdApply, cmdOK}) {
        b->setMinimumWidth(84);
        buttons->addWidget(b);
    }
    top->addLayout(buttons);

    connect(cmdCancel_, &QPushButton::clicked, this, &QWidget::close);
    BindDialogKeys(this, cmdOK, cmdCancel_);
    connect(cmdApply, &QPushButton::clicked, this, [this] {
        if (save()) cmdCancel_->setEnabled(false);
    });
    connect(cmdOK, &QPushButton::clicked, this, [this] {
        if (save()) close();
    });
    connect(browseBackup, &QPushButton::clicked, this, &frmGlobalTools::browse);
    connect(browseImport, &QPushButton::clicked, this, &frmGlobalTools::browse);
    connect(cmdBackupNow, &QPushButton::clicked, this, &frmGlobalTools::cmdBackupNow_Click);
    connect(cmdImport, &QPushButton::clicked, this, &frmGlobalTools::cmdImport_Click);

    option1_[4]->setChecked(true); // before anything is read
    load();
    setFixedSize(sizeHint().expandedTo(QSize(560, 0)));
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void frmGlobalTools::load() {
    const fs::path fallback = folder_ / "backup";
    QString path = pathText(fallback);
    const auto size = storage().size(GlobalConfigPath(folder_));
    if (size && *size >= GlobalConfig::kSize) {
        const GlobalConfig c = ReadGlobalConfig(folder_);
        const QString stored = toQString(c.BackupPath).trimmed();
        if (!stored.isEmpty()) path = stored;
        chkAutoBackup_->setChecked(c.AutoBackup == 1);
        if (c.StartupScreen >= 1 && c.StartupScreen <= 4)
            option1_[c.StartupScreen]->setChecked(true);
    }
    txtBackupPath_->setText(path);
    txtImportLocation_->setText(path);
    choose(startupChoice());
}

int frmGlobalTools::startupChoice() const {
    for (int i = 1; i <= 4; ++i)
        if (option1_[i]->isChecked()) return i;
    return 4;
}

bool frmGlobalTools::save() {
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

void frmGlobalTools::choose(int option) {
    static const char* const pictures[] = {nullptr, "gsch.gif", "gcal.gif", "gcon.gif", nullptr};
    QPixmap pic;
    if (pictures[option])
        pic.load(pathText(folder_ / "vqhelp" / pictures[option])); // unreadable: empty
    if (!pic.isNull())
        pic = pic.scaled(preview_->size().boundedTo(previewFrame_->size() - QSize(4, 4)),
                         Qt::KeepAspectRatio, Qt::SmoothTransformation);
    preview_->setPixmap(pic);
    QPalette p = previewFrame_->palette();
    p.setColor(QPalette::Window,
               pictures[option] ? QColor(Qt::black) : palette().color(QPalette::Window));
    previewFrame_->setPalette(p);
}

void frmGlobalTools::browse() {
    if (browse_) return;
    browse_ = new frmBrowse(txtImportLocation_->text(), this);
    browse_->setAttribute(Qt::WA_DeleteOnClose);
    browse_->setWindowModality(Qt::WindowModal);
    connect(browse_, &QDialog::accepted, this, [this] {
        const QString chosen = browse_->folder();
        txtImportLocation_->setText(chosen);
        if (toAnsi(chosen).size() > 100)
            services().messages->ok(
                this, QStringLiteral("This folder's path is longer than the 100 characters a "
                                     "backup path can hold; the backup path is unchanged."));
        else
            txtBackupPath_->setText(chosen);
    });
    connect(browse_, &QObject::destroyed, this, [this] { browse_ = nullptr; });
    browse_->open();
}

void frmGlobalTools::cmdBackupNow_Click() {
    const fs::path data = folder_ / "data";
    const fs::path dest = pathOf(txtBackupPath_->text());
    const std::vector<std::string> names = FilesOf(data);
    progBackup_->setMaximum(std::max<int>(1, static_cast<int>(names.size())));
    progBackup_->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    CopyOutcome out;
    std::error_code ec;
    // The folder is not made: a mistyped path must not become a new folder.
    if (dest.empty() || !fs::is_directory(dest, ec)) {
        out.notCopied = names;
        out.firstError = "no folder " + dest.string();
    } else {
        out = CopyFilesSafely(data, dest, names, OnCopyFailure::Stop,
                              [this](int number, const std::string&, const fs::path&) {
                                  progBackup_->setValue(number - 1);
                                  progBackup_->repaint();
                              });
    }
    if (out.complete()) progBackup_->setValue(progBackup_->maximum());
    QApplication::restoreOverrideCursor();
    if (out.complete()) {
        services().messages->ok(this, QStringLiteral("Backup of data Completed Successfully!"));
    } else {
        QString text = QStringLiteral("Unable to Backup.\r\n") + QString::fromLatin1(kFailTail);
        if (!names.empty())
            text += QStringLiteral("\r\n\r\nNot copied: ") + someNames(out.notCopied);
        services().messages->ok(this, text);
    }
    progBackup_->setValue(0);
}

void frmGlobalTools::cmdImport_Click() {
    ImportChoice c;
    c.schedule = chkImportSchedule_->isChecked();
    c.contacts = chkImportContacts_->isChecked();
    c.deskslips = chkImportDeskslips_->isChecked();
    if (!c.schedule && !c.contacts && !c.deskslips) {
        services().messages->ok(this, QStringLiteral("No files are selected to import."));
        return;
    }
    c.mode = optAddImport_->isChecked() ? ImportMode::Add : ImportMode::Erase;
    c.source = pathOf(txtImportLocation_->text());
    progImport_->setValue(0);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const ImportReport r = RunImport(folder_, c, [this](ImportArea, int value, int maximum) {
        progImport_->setMaximum(std::max(1, maximum));
        progImport_->setValue(std::min(value, progImport_->maximum()));
        progImport_->repaint();
    });
    QApplication::restoreOverrideCursor();
    if (r.ok()) {
        services().messages->ok(this, QStringLiteral("Import Successful!"));
    } else {
        QString text = QStringLiteral("Unsuccessful Import.\r\n") + QString::fromLatin1(kFailTail) +
                       QStringLiteral("\r\n");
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
