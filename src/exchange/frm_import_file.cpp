/*
 * Shows what a file would import and writes it on request. Opening the window and pressing Import
 * both go through prepare(), which reads in a worker and ends in prepared(); only the callback
 * differs, showing the summary the first time and committing the second. prepared_ carries the
 * plan from one step to the next and is replaced by each reading. The Import button is off while a
 * reading runs, so a click on it cannot start a second one.
 */
#include "frm_import_file.h"

#include "alarms/alarms_entry.h"
#include "platform/ansi_qt.h"
#include "platform/services.h"
#include "platform/time_zone.h"
#include "platform/worker.h"
#include "widgets/dialog_keys.h"
#include "widgets/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <chrono>
#include <memory>

namespace kd {

namespace {

// Far beyond the few seconds the largest file the import takes needs.
constexpr int kReadLimitSeconds = 30;

QString utf8(const std::string& s) {
    return QString::fromStdString(s);
}

} // namespace

frmImportFile::frmImportFile(Navigator& shell, std::filesystem::path file, QWidget* parent)
    : QWidget(parent, Qt::Dialog), shell_(shell), file_(std::move(file)),
      kind_(exchange::KindOfFile(file_)) {
    setObjectName(QStringLiteral("frmImportFile"));
    setWindowTitle(QStringLiteral("Import into Kestrelday"));
    // close() also deletes the window, so whoever opened it with new need not delete it after
    // closing.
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

    // Set before prepare(), which for an unknown kind of file calls back at once and puts the
    // reason in this label.
    lblSummary_->setText(QStringLiteral("Reading the file..."));
    lblDetails_->hide();
    prepare([this](bool ok) {
        if (ok) showSummary();
    });
}

// Import is offered only when the plan adds at least one record; a file whose entries are all
// stored already leaves just Cancel of use.
void frmImportFile::showSummary() {
    const exchange::ImportReport& r = prepared_.report();
    lblSummary_->setText(QStringLiteral("It holds %1.").arg(utf8(r.summary())));
    QStringList lines;
    for (const std::string& l : r.detailLines())
        lines << utf8(l);
    lblDetails_->setText(lines.join(QLatin1Char('\n')));
    lblDetails_->setVisible(!lblDetails_->text().isEmpty());
    cmdImport_->setEnabled(r.added() > 0);
}

// An unknown kind ends here without a worker, so then may run before prepare() returns; otherwise
// it runs once the worker has finished or run out of time.
void frmImportFile::prepare(std::function<void(bool)> then) {
    setProperty("reading", true);
    cmdImport_->setEnabled(false);
    if (kind_ == exchange::FileKind::Unknown) {
        prepared(false, "it is neither a calendar (.ics) nor an address book (.vcf)", then);
        return;
    }
    struct Work {
        exchange::PreparedImport prepared;
        std::string error;
        bool ok = false;
    };
    // Shared by both lambdas, so the results stay alive for a worker still busy after the time
    // limit, whatever has become of the window.
    auto work = std::make_shared<Work>();
    // The worker gets copies of the folder, path, kind and zone and writes only to work; prepared_
    // and the labels are touched in the second lambda alone.
    RunInWorker(
        "reading the file", std::chrono::seconds(kReadLimitSeconds),
        [work, folder = shell_.state().ProgramFolder, file = file_, kind = kind_,
         zone = SystemTimeZoneName()] {
            work->ok =
                exchange::PrepareImport(folder, file, kind, "", zone, work->prepared, work->error);
        },
        [this, work, then](bool inTime) {
            // work is left unread here, since a late worker may still be writing to it.
            if (!inTime) {
                prepared(false,
                         "reading it took longer than " + std::to_string(kReadLimitSeconds) +
                             " seconds",
                         then);
                return;
            }
            // Moved over even when the reading failed; prepared() then replaces it with an empty
            // plan.
            prepared_ = std::move(work->prepared);
            prepared(work->ok, work->error, then);
        },
        this);
}

// The common end of every reading. On failure the old plan is dropped and Import stays off, so a
// plan from an earlier reading cannot be committed after a later one fails.
void frmImportFile::prepared(bool ok, const std::string& error,
                             const std::function<void(bool)>& then) {
    setProperty("reading", false);
    if (!ok) {
        prepared_ = exchange::PreparedImport{};
        lblSummary_->setText(QStringLiteral("This file cannot be imported: %1.").arg(utf8(error)));
        lblDetails_->hide();
        cmdImport_->setEnabled(false);
    }
    // Comes last because then may commit and close the window.
    then(ok);
}

void frmImportFile::cmdImport_Click() {
    // The files may have changed since the window opened: plan again on them.
    prepare([this](bool ok) {
        if (ok) commit();
    });
}

// Runs only after a fresh reading succeeded, on the plan that reading left in prepared_.
void frmImportFile::commit() {
    // Taken before the commit, which gets prepared_ by non-const reference and may change it.
    const std::string summary = prepared_.report().summary();
    if (Status s = exchange::CommitImport(shell_.state().ProgramFolder, prepared_); !s) {
        services().messages->ok(
            this, QStringLiteral("Nothing was imported: %1").arg(utf8(s.error())), windowTitle());
        // The window stays open after a failed write, and prepare() had switched the button off,
        // so it is switched on again for another try.
        cmdImport_->setEnabled(prepared_.report().added() > 0);
        return;
    }
    // An address book brings in no schedule items, so the alarm list is rebuilt for calendars
    // only.
    if (kind_ == exchange::FileKind::Calendar) BuildAlarmList(shell_.state());
    services().messages->ok(this, QStringLiteral("Imported %1.").arg(utf8(summary)), windowTitle());
    close();
}

void frmImportFile::cmdCancel_Click() {
    close();
}

} // namespace kd
