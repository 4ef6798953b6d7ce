#pragma once

#include <QDialog>

#include <array>
#include <filesystem>

class QCheckBox;

namespace kd {

// "Schedule Hours": which hour rows the day view shows. Reads the mask when it
// opens; "&OK" writes it, "Cancel" leaves the file alone.
//
// control        caption                            what it does
// chkHour(0)     "Recurring Items"                  the recurring items' row
// chkHour(1)     "Daily Events"                     the rows of items at midnight
// chkHour(2..24) "1:00 AM" .. "11:00 PM"            one hour's row each
// cmdOK          "&OK"                              writes the mask and closes
// cmdCancel      "Cancel"                           closes, the file untouched
class frmHours final : public QDialog {
    Q_OBJECT
public:
    frmHours(std::filesystem::path programFolder, QWidget* owner);

    QCheckBox* box(int k) const { return boxes_[static_cast<std::size_t>(k)]; }
    // The mask the boxes stand for: position 1 first.
    std::string mask() const;

    static QString hourCaption(int k);

private:
    void applyMask(const std::string& mask);
    void ok();

    std::filesystem::path folder_;
    std::array<QCheckBox*, 25> boxes_{};
};

} // namespace kd
