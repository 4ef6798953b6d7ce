#pragma once

#include <QPointer>
#include <QWidget>

#include <array>
#include <filesystem>

class QCheckBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListWidget;
class QSpinBox;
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
    ~frmGlobalTools() override;

    // The start-up option chosen, 1 to 4.
    int startupChoice() const;
    // The open folder picker, or null.
    frmBrowse* browser() const;

private:
    void load();
    bool save();
    void choose(int option);
    void browse();
    void cmdBackupNow_Click();
    void cmdImport_Click();
    // The Sync tab: server, user, password, collections, interval, result.
    QWidget* buildOptionsTab();
    QWidget* buildBackupTab();
    QWidget* buildImportTab();
    QWidget* buildSyncTab();
    QHBoxLayout* buildButtons();
    void loadSync();
    bool saveSync();
    void cmdSyncFind_Click();
    void cmdSyncNow_Click();
    void showSyncResult(const QString& text);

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
    QLineEdit* txtSyncServer_ = nullptr;
    QLineEdit* txtSyncUser_ = nullptr;
    QLineEdit* txtSyncPassword_ = nullptr;
    QListWidget* lstSyncCollections_ = nullptr;
    QSpinBox* spnSyncEvery_ = nullptr;
    QPushButton* cmdSyncNow_ = nullptr;
    QPushButton* cmdSyncFind_ = nullptr;
    QLabel* lblSyncResult_ = nullptr;
    QLabel* lblSyncPassword_ = nullptr;
    int syncWatch_ = 0;
    QPushButton* cmdCancel_ = nullptr;
    // Null again once the dialog is closed and deleted.
    QPointer<frmBrowse> browse_;
};

} // namespace kd
