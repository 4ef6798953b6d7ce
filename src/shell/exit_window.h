#pragma once

#include <QWidget>

#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;

namespace kd {

class Shell;

// "Exit Kestrelday?": warns that alarms stop, optionally backs up the data
// files, then ends the program through the tool bar window.
//
// control      caption                               what it does
// Command1     " Don't Exit"                         Command1_Click: closes the window
// Command2     " Exit Now "                          Command2_Click: backup if ticked, then the end
// Check1       "Backup all data files upon exiting"  backs the data files up before the end
// ProgressBar1                                       the backup's progress, file by file
// Label1..3    the warning that alarms stop
class frmExit : public QWidget {
    Q_OBJECT
public:
    explicit frmExit(Shell& shell, QWidget* parent = nullptr);

    // " Don't Exit": closes the window, nothing else.
    void Command1_Click();
    // " Exit Now ": the backup when ticked, then the end of the program.
    void Command2_Click();

private:
    // Names each copy that failed; the program ends afterwards all the same.
    // why: the data folder's listing failed (names is then empty).
    void reportFailedCopies(const std::vector<std::string>& names, const std::string& why = {});

    Shell& shell_;
    QLabel* label1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
};

} // namespace kd
