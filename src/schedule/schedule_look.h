#pragma once

#include "schedule/schedule_entry.h" // ApplyScheduleLook, SetPlainListLook
#include "store/schedule_settings.h"

#include <QColor>
#include <QPixmap>
#include <QString>

#include <filesystem>

class QAbstractItemView;
class QWidget;

// The schedule's look on screen: colours, font and stationery behind a list,
// and the operation by which other windows borrow it.
namespace kd {

// The look of the schedule window's note box, which the colours dialog
// starts from.
struct NoteLook {
    QColor background = Qt::white;
    QColor text = Qt::black;
    bool bold = false;
    double pointSize = 9;
    QString fontName = QStringLiteral("Arial");
};

// What the colours dialog changes: the schedule window implements it.
class ScheduleLookTarget {
public:
    virtual ~ScheduleLookTarget() = default;
    virtual NoteLook currentNoteLook() const = 0;
    // The day list's background picture; a null picture removes it.
    virtual void setDayListPicture(const QPixmap& picture) = 0;
    // The six To-Do boxes, the note box and the day list.
    virtual void setScheduleColours(const QColor& background, const QColor& text) = 0;
};

// A stored colour; components outside 0..255 are brought into it.
QColor ToQColor(Rgb c);
Rgb ToRgb(const QColor& c);

// \stationery\<name> as a picture; a refused name, a missing file or one
// that is not a picture gives a null pixmap. name is record text.
QPixmap LoadStationery(const std::filesystem::path& programFolder, const std::string& name);

// Background and text colours of a list or text box. A list keeps its
// picture in front of the new background.
void SetLookColours(QWidget* widget, const QColor& background, const QColor& text);
// The picture tiled behind a list's rows; a null picture removes it.
void SetBackgroundPicture(QAbstractItemView* view, const QPixmap& picture);
bool HasBackgroundPicture(const QAbstractItemView* view);
QColor LookBackground(const QWidget* widget);
QColor LookText(const QWidget* widget);

} // namespace kd
