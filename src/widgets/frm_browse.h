#pragma once

#include <QDialog>

class QComboBox;
class QFileSystemModel;
class QTreeView;

namespace kd {

// "Browse for Path": a drive list (the home folder, the root and the mounted
// volumes) over a folder tree. "OK" accepts with the tree's folder.
class frmBrowse : public QDialog {
    Q_OBJECT
public:
    explicit frmBrowse(const QString& start, QWidget* parent = nullptr);

    // The folder the tree shows as chosen.
    QString folder() const;
    // Moves the tree to the drive at index i; a drive that is not ready leaves it.
    void Drive1_Change(int i);

private:
    void showFolder(const QString& path);
    // Opens the chosen folder's parents and scrolls it into view.
    void reveal();

    QComboBox* drive1_ = nullptr;
    QTreeView* dir1_ = nullptr;
    QFileSystemModel* model_ = nullptr;
    QString root_;
};

} // namespace kd
