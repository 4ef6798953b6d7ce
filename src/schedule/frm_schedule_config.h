#pragma once

#include "schedule/schedule_look.h"

#include <QDialog>

#include <array>
#include <filesystem>

class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QPushButton;
class QSlider;
class QTabWidget;
class QToolButton;

namespace kd {

// "Schedule & Tasks Configuration": the colours and stationery of the
// schedule window, tried out on a sample and applied to the window.
//
// control           caption            what it does
// SSTab1            "Stationery  ", "Colors  "  the two pages
// File1             "Available Stationery"       fileChosen: tries the picture on the sample
// Check2            "Use Stationery"   the picture instead of a plain background
// Command2          (web picture)      the stationery pages on the web
// SliderT*, SliderB*                   the text and background colours, red/green/blue
// cmdApply          "Apply"            doApply: the look to the window and its files
// cmdDone           "Done"             doDone: doApply, then closes
// cmdCancel         "Cancel"           closes, nothing written
class frmScheduleConfig : public QDialog {
    Q_OBJECT
public:
    frmScheduleConfig(ScheduleLookTarget& target, std::filesystem::path programFolder,
                      QWidget* parent = nullptr);

    // Makes the dialog (deleted when closed), centres it and shows it.
    static frmScheduleConfig* Open(ScheduleLookTarget& target,
                                   const std::filesystem::path& programFolder, QWidget* owner);

    // The sample's colours as the sliders set them.
    QColor sampleText() const;
    QColor sampleBackground() const;

    void doApply();
    void doDone();

private:
    enum Slider { Tred, Tgreen, Tblue, Bred, Bgreen, Bblue };

    QWidget* buildStationeryTab();
    QWidget* buildColorsTab();
    QWidget* buildSample();
    void fillFileList();
    void takeNoteLook();
    void sliderMoved(int which);
    void updateSwatch(int which);
    void fileChosen();
    // The selected stationery as record text; empty with no selection.
    std::string selectedStationery() const;

    ScheduleLookTarget& target_;
    std::filesystem::path folder_;

    QTabWidget* tabs_ = nullptr;
    QListWidget* files_ = nullptr;
    QCheckBox* useStationery_ = nullptr;
    QToolButton* web_ = nullptr;
    std::array<QSlider*, 6> sliders_{};
    std::array<QLabel*, 6> swatches_{};
    QFrame* backBox_ = nullptr;     // lblBackcolor
    QLabel* text_ = nullptr;        // lblText
    QListWidget* sample_ = nullptr; // picSample
};

} // namespace kd
