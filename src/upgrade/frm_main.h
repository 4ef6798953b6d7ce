#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class QKeyEvent;

namespace kd {
class frmBrowse;
}

namespace vqf {

using kd::frmBrowse;

// "Kestrelday 4.0 Fixwright": the four pages of the upgrade wizard.
class frmMain : public QWidget {
    Q_OBJECT
public:
    // sourceFolder: the update set's apd folder; its file list is taken now.
    explicit frmMain(const QString& sourceFolder, QWidget* parent = nullptr);

    int page() const { return page_; }
    frmBrowse* browser() const { return browse_; }

    static QString whatsNew();

protected:
    // Escape as "Cancel"; Enter on the focused button, else "Next >".
    void keyPressEvent(QKeyEvent* e) override;

private:
    void showPage(int page);
    void Command1_Click(); // "Next >" / "Finish"
    void Command2_Click(); // "< Previous"
    void Command4_Click(); // browse
    void Command5_Click(); // "What's New in Build 4.0.3?"
    void runUpgrade();

    QString source_;
    QStringList files_;
    int page_ = 1;
    QWidget* frames_[5] = {};
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QPushButton* command3_ = nullptr;
    QPushButton* command5_ = nullptr;
    QPushButton* cmdRetry_ = nullptr;
    QLineEdit* text1_ = nullptr;
    QPlainTextEdit* text2_ = nullptr;
    QLabel* lblUpgradeExe_ = nullptr;
    QLabel* lblModifyData_ = nullptr;
    QLabel* lblUpgradingHelp_ = nullptr;
    QLabel* lblSuccessful_ = nullptr;
    QLabel* lblProblem_ = nullptr;
    QLabel* lblTarget_ = nullptr;
    frmBrowse* browse_ = nullptr;
};

} // namespace vqf
