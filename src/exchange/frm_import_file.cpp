/*
 * Shows what a chosen file would add and adds it when the user agrees. The constructor builds the
 * controls and runs prepare() once for the preview; a click on Import runs it again and commits
 * the fresh plan. Both runs fill the same prepared_, and a failed one puts its reason in the
 * summary label and disables the button.
 */
#include "frm_import_file.h"

#include "alarms/alarms_entry.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/time_zone.h"
#include "widgets/dialog_keys.h"
#include "widgets/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kd {

namespace {

QString utf8(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

// kind_ is worked out from file_, not from the moved-from parameter, so file_ must stay declared
// before kind_ in the class.
frmImportFile::frmImportFile(Navigator& shell, std::filesystem::path file, QWidget* parent)
    : QWidget(parent, Qt::Dialog), shell_(shell), file_(std::move(file)),
      kind_(exchange::KindOfFile(file_)) {
    setObjectName(QStringLiteral("frmImportFile"));
    setWindowTitle(QStringLiteral("Import into Kestrelday"));
    // Closing the window deletes it, so nothing may hold on to it after close().
    setAttribute(Qt::WA_DeleteOnClose);

    lblFile_ = new QLabel(this);
    lblFile_->setObjectName(QStringLiteral("lblFile"));
    QFont bold = lblFile_->font();
    bold.setBold(true);
    lblFile_->setFont(bold);
    lblFile_->setText(QString::fromStdString(file_.filename().string()));
    lblFile_->setToolTip(QString::fromStdString(file_.string()));
    lblSummary_ = new QLabel(this);
    lblSummary_->setObjectName(QStringLiteral("lblSummary"));
    lblSummary_->setWordWrap(true);
    lblDetails_ = new QLabel(this);
    lblDetails_->setObjectName(QStringLiteral("lblDetails"));
    lblDetails_->setWordWrap(true);
    cmdImport_ = new QPushButton(QStringLiteral("Import"), this);
    cmdImport_->setObjectName(QStringLiteral("cmdImport"));
    cmdImport_->setDefault(true);
    cmdCancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel_->setObjectName(QStringLiteral("cmdCancel"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdImport_);
    buttons->addWidget(cmdCancel_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(lblFile_);
    layout->addWidget(lblSummary_);
    layout->addWidget(lblDetails_);
    layout->addStretch();
    layout->addLayout(buttons);
    setMinimumWidth(420);

    connect(cmdImport_, &QPushButton::clicked, this, &frmImportFile::cmdImport_Click);
    connect(cmdCancel_, &QPushButton::clicked, this, &frmImportFile::cmdCancel_Click);
    BindDialogKeys(this, cmdImport_, cmdCancel_);

    // Runs after the controls exist, because a failing prepare() writes to lblSummary_ and
    // cmdImport_.
    if (prepare()) {
        const exchange::ImportReport& r = prepared_.report();
        lblSummary_->setText(QStringLiteral("It holds %1.").arg(utf8(r.summary())));
        QStringList lines;
        for (const std::string& l : r.detailLines())
            lines << utf8(l);
        lblDetails_->setText(lines.join(QLatin1Char('\n')));
        // A file whose records are all stored already, or all skipped, leaves nothing to add, and
        // the button stays off.
        cmdImport_->setEnabled(r.added() > 0);
    }
    lblDetails_->setVisible(!lblDetails_->text().isEmpty());
}

// Passes an empty book, so each contact goes by its own category. An Unknown kind is stopped here
// because PrepareImport would read it as contacts.
bool frmImportFile::prepare() {
    std::string error;
    if (kind_ == exchange::FileKind::Unknown)
        error = "it is neither a calendar (.ics) nor an address book (.vcf)";
    else if (exchange::PrepareImport(shell_.state().ProgramFolder, file_, kind_, "",
                                     SystemTimeZoneName(), prepared_, error))
        return true;
    lblSummary_->setText(QStringLiteral("This file cannot be imported: %1.").arg(utf8(error)));
    cmdImport_->setEnabled(false);
    return false;
}

void frmImportFile::cmdImport_Click() {
    // The files may have changed since the window opened: plan again on them.
    if (!prepare()) return;
    const std::string summary = prepared_.report().summary();
    // On failure the window stays open, and another click plans the import anew.
    if (Status s = exchange::CommitImport(shell_.state().ProgramFolder, prepared_); !s) {
        services().messages->ok(
            this, QStringLiteral("Nothing was imported: %1").arg(utf8(s.error())), windowTitle());
        return;
    }
    // New schedule records can bring new alarms, so the list is rebuilt; contacts do not need
    // this.
    if (kind_ == exchange::FileKind::Calendar) BuildAlarmList(shell_.state());
    services().messages->ok(this, QStringLiteral("Imported %1.").arg(utf8(summary)), windowTitle());
    close();
}

void frmImportFile::cmdCancel_Click() {
    close();
}

} // namespace kd
