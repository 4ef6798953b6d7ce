/*
 * Lets the user choose a folder from a tree under a list of drives. The constructor and
 * Drive1_Change both set root_ and then call showFolder, which roots the tree there and selects a
 * folder. root_ is also the entry the list returns to when a drive is refused, and the answer of
 * folder() when the tree has no current row. The model loads folders in the background, so reveal
 * runs again as they arrive.
 */
#include "widgets/frm_browse.h"
#include "widgets/dialog_keys.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStorageInfo>
#include <QTreeView>
#include <QVBoxLayout>

namespace kd {

namespace {

// The places a folder can be chosen from: the home folder first, then the
// root, then every mounted volume that holds files.
QStringList drives() {
    // The home folder has to stay at index 0 and the root at index 1: the constructor and driveOf
    // rely on these places.
    QStringList out{QDir::homePath(), QDir::rootPath()};
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        const QString p = v.rootPath();
        // The root is among the mounted volumes too, and would otherwise be listed twice.
        if (!v.isValid() || out.contains(p)) continue;
        // Pseudo file systems of the kernel hold no user's folders.
        const QByteArray t = v.fileSystemType();
        if (t == "proc" || t == "sysfs" || t == "devtmpfs" || t == "devpts" || t == "cgroup" ||
            t == "cgroup2" || t == "securityfs" || t == "debugfs" || t == "tracefs" ||
            t == "mqueue" || t == "pstore" || t == "bpf" || t == "autofs" || t == "fusectl" ||
            t == "configfs" || t == "hugetlbfs" || t == "binfmt_misc" || t == "nsfs" ||
            p.startsWith(QStringLiteral("/proc")) || p.startsWith(QStringLiteral("/sys")) ||
            p.startsWith(QStringLiteral("/dev")) || p.startsWith(QStringLiteral("/run")))
            continue;
        out << p;
    }
    return out;
}

// The drive a folder lies on: the longest entry of the list that holds it.
int driveOf(const QStringList& list, const QString& path) {
    // The root at index 1 is the answer when no entry matches.
    int best = 1, len = -1;
    for (int i = 0; i < list.size(); ++i) {
        QString d = list[i];
        // The closing slash keeps /mnt/a from claiming /mnt/ab.
        if (!d.endsWith('/')) d += '/';
        // For /mnt/data/x both "/" (length 1) and "/mnt/data/" (length 10) match, and the longer
        // one wins. Of equal lengths the first stays.
        if ((path + '/').startsWith(d) && d.size() > len) {
            best = i;
            len = static_cast<int>(d.size());
        }
    }
    return best;
}

} // namespace

frmBrowse::frmBrowse(const QString& start, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Browse for Path"));
    setAccessibleName(windowTitle());

    auto* top = new QVBoxLayout(this);
    auto* driveRow = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("Drive"));
    label->setObjectName(QStringLiteral("lblDrive"));
    drive1_ = new QComboBox;
    drive1_->setObjectName(QStringLiteral("Drive1"));
    drive1_->setAccessibleName(QStringLiteral("Drive"));
    label->setBuddy(drive1_);
    driveRow->addWidget(label);
    driveRow->addWidget(drive1_, 1);
    top->addLayout(driveRow);

    model_ = new QFileSystemModel(this);
    // Folders only, those with a leading dot included.
    model_->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // The model spans the whole file system; choosing a drive only changes which part of it the
    // tree shows.
    model_->setRootPath(QDir::rootPath());
    dir1_ = new QTreeView;
    dir1_->setObjectName(QStringLiteral("Dir1"));
    dir1_->setAccessibleName(QStringLiteral("Folders"));
    dir1_->setModel(model_);
    // Column 0 holds the name; size, type and date are hidden.
    for (int c = 1; c < model_->columnCount(); ++c)
        dir1_->hideColumn(c);
    dir1_->header()->hide();
    dir1_->setMinimumSize(320, 300);
    top->addWidget(dir1_, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"));
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    auto* ok = new QPushButton(QStringLiteral("OK"));
    ok->setObjectName(QStringLiteral("cmdOK"));
    ok->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    top->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    BindDialogKeys(this, ok, cancel);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    const QStringList list = drives();
    // The item's data carries the plain path, because the home entry's text has a suffix. Code
    // that needs the path reads the data.
    for (const QString& d : list)
        drive1_->addItem(d == QDir::homePath() ? d + QStringLiteral("  (home)") : d, d);
    const QFileInfo startInfo(start);
    // A start that is missing or not a folder falls back to the home folder.
    const QString first = startInfo.isDir() ? startInfo.absoluteFilePath() : QDir::homePath();
    drive1_->setCurrentIndex(first == QDir::homePath() ? 0 : driveOf(list, first));
    root_ = drive1_->currentData().toString();
    showFolder(first);
    // The activated signal comes from the user's choice only, so the setCurrentIndex calls here
    // and in Drive1_Change do not start another change.
    connect(drive1_, &QComboBox::activated, this, &frmBrowse::Drive1_Change);
    // The model lists folders in the background: once the chosen folder's
    // parents are listed, bring it into view.
    connect(model_, &QFileSystemModel::directoryLoaded, this, &frmBrowse::reveal);

    // Measured once the controls and the drive entries are in, as both affect the size hint.
    setFixedSize(sizeHint());
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

// Expects root_ to be set already and path to lie in it. The current row is set before reveal,
// which works from that row.
void frmBrowse::showFolder(const QString& path) {
    dir1_->setRootIndex(model_->index(root_));
    const QModelIndex i = model_->index(path);
    dir1_->setCurrentIndex(i);
    reveal();
    dir1_->expand(i);
}

void frmBrowse::reveal() {
    const QModelIndex i = dir1_->currentIndex();
    if (!i.isValid()) return;
    // A row shows only when its parents are open, so they are expanded from the nearest one up to
    // the top before scrolling.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent())
        dir1_->expand(p);
    dir1_->scrollTo(i, QAbstractItemView::PositionAtCenter);
}

void frmBrowse::Drive1_Change(int i) {
    const QString d = drive1_->itemData(i).toString();
    const QFileInfo info(d);
    // A refusal leaves root_ and the tree as they were, so only the list needs putting back.
    if (!info.isDir() || !info.isReadable() || !QStorageInfo(d).isReady()) {
        // Not ready: the list goes back to the drive the tree is on.
        for (int k = 0; k < drive1_->count(); ++k)
            if (drive1_->itemData(k).toString() == root_) drive1_->setCurrentIndex(k);
        return;
    }
    root_ = d;
    showFolder(d);
}

QString frmBrowse::folder() const {
    const QModelIndex i = dir1_->currentIndex();
    return i.isValid() ? model_->filePath(i) : root_;
}

} // namespace kd
