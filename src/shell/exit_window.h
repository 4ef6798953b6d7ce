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
    void reportFailedCopies(const std::vector<std::string>& names);

    Shell& shell_;
    QLabel* label1_ = nullptr;
    QPushButton* command1_ = nullptr;
    QPushButton* command2_ = nullptr;
    QCheckBox* check1_ = nullptr;
    QProgressBar* progressBar1_ = nullptr;
};

} // namespace kd
