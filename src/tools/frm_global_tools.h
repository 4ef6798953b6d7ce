#pragma once

#include <QWidget>

#include <array>
#include <filesystem>

class QCheckBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace kd {

class frmBrowse;

// "Kestrelday -- Global Tools & Configuration": the start-up window, the
// backup on exit and its folder, a backup on demand and the import of data
// from another folder. Owns \config\gcon.vqc.
class frmGlobalTools : public QWidget {
    Q_OBJECT
public:
    explicit frmGlobalTools(std::filesystem::path programFolder, QWidget* parent = nullptr);

    // The start-up option chosen, 1 to 4.
    int startupChoice() const;
    // The open folder picker, or null.
    frmBrowse* browser() const { return browse_; }

private:
    void load();
    bool save();
    void choose(int option);
    void browse();
    void cmdBackupNow_Click();
    void cmdImport_Click();

    std::filesystem::path folder_;
    QTabWidget* tabs_ = nullptr;
    std::array<QRadioButton*, 5> option1_{};
    QFrame* previewFrame_ = nullptr;
    QLabel* preview_ = nullptr;
    QCheckBox* chkAutoBackup_ = nullptr;
    QLineEdit* txtBackupPath_ = nullptr;
    QProgressBar* progBackup_ = nullptr;
    QCheckBox* chkImportSchedule_ = nullptr;
    QCheckBox* chkImportContacts_ = nullptr;
    QCheckBox* chkImportDeskslips_ = nullptr;
    QRadioButton* optEraseImport_ = nullptr;
    QRadioButton* optAddImport_ = nullptr;
    QLineEdit* txtImportLocation_ = nullptr;
    QProgressBar* progImport_ = nullptr;
    QPushButton* cmdCancel_ = nullptr;
    frmBrowse* browse_ = nullptr;
};

} // namespace kd
