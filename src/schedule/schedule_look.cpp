/*
 * Reads the stored schedule look and puts it on widgets through their palettes. The background
 * colour and picture are kept as dynamic properties on the widget itself, and paintBase rebuilds
 * the Base brush from both, so either can change without losing the other. ApplyScheduleLook reads
 * the settings and applies font, colours and picture in turn; SetPlainListLook undoes the colours
 * and picture.
 */
#include "schedule_look.h"

#include "platform/ansi_qt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QScrollBar>
#include <QVariant>

#include <algorithm>

namespace kd {

namespace {
constexpr const char* kPictureProperty = "kdStationery";
constexpr const char* kBackProperty = "kdBackground";

int component(std::int16_t v) {
    return std::clamp<int>(v, 0, 255);
}

// A box's colours are for its text: its scroll bars keep the system's look
// (they would otherwise inherit the text colour for their arrows).
void keepSystemScrollBars(QWidget* w) {
    auto* area = qobject_cast<QAbstractScrollArea*>(w);
    if (!area) return;
    for (QScrollBar* bar : {area->verticalScrollBar(), area->horizontalScrollBar()}) {
        QPalette system = QApplication::palette(bar);
        // A full mask marks each role as set explicitly, so none is inherited from the box's
        // palette.
        system.setResolveMask(~QPalette::ResolveMask(0)); // every role its own
        bar->setPalette(system);
    }
}

// The list's viewport paints Base; with a picture, the picture over the
// background colour, repeated across the list.
void paintBase(QWidget* w) {
    QPalette pal = w->palette();
    const QColor back = LookBackground(w);
    const QPixmap pic = w->property(kPictureProperty).value<QPixmap>();
    if (pic.isNull()) {
        pal.setBrush(QPalette::Base, back);
    } else {
        // Painting the picture onto a filled tile lets the background colour show through its
        // transparent parts.
        QPixmap tile(pic.size());
        tile.fill(back);
        QPainter p(&tile);
        p.drawPixmap(0, 0, pic);
        p.end();
        pal.setBrush(QPalette::Base, QBrush(tile));
    }
    w->setPalette(pal);
    if (auto* view = qobject_cast<QAbstractItemView*>(w)) view->viewport()->update();
}
} // namespace

QColor ToQColor(Rgb c) {
    return QColor(component(c.red), component(c.green), component(c.blue));
}

Rgb ToRgb(const QColor& c) {
    return {static_cast<std::int16_t>(c.red()), static_cast<std::int16_t>(c.green()),
            static_cast<std::int16_t>(c.blue())};
}

QPixmap LoadStationery(const std::filesystem::path& programFolder, const std::string& name) {
    const auto path = StationeryPath(programFolder, name);
    if (!path) return {};
    // Goes through UTF-16 so that characters outside ASCII in the path survive.
    const QString file = QString::fromStdU16String(path->u16string());
    // Only regular files: a device or a folder under that name is no picture.
    if (!std::filesystem::is_regular_file(*path)) return {};
    QImageReader reader(file);
    // Recognises the format from the data, so a wrong file extension does not matter.
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();
    return image.isNull() ? QPixmap() : QPixmap::fromImage(image);
}

QColor LookBackground(const QWidget* w) {
    const QVariant v = w->property(kBackProperty);
    // Prefers the recorded colour, because with a picture in place Base holds a texture brush
    // rather than a plain colour. Widgets that were never given a look fall back to their palette.
    return v.isValid() ? v.value<QColor>() : w->palette().color(QPalette::Base);
}

QColor LookText(const QWidget* w) {
    return w->palette().color(QPalette::Text);
}

void SetLookColours(QWidget* w, const QColor& background, const QColor& text) {
    if (!w) return;
    // Recorded before paintBase, which reads it back. The text colours are likewise set on the
    // widget first, since paintBase starts from the widget's current palette and changes only
    // Base.
    w->setProperty(kBackProperty, background);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, text);
    pal.setColor(QPalette::WindowText, text);
    w->setPalette(pal);
    paintBase(w);
    keepSystemScrollBars(w);
}

void SetBackgroundPicture(QAbstractItemView* view, const QPixmap& picture) {
    if (!view) return;
    // The plain colour must be saved before the first picture replaces Base, or there would be
    // nothing to fill the tile with or return to when the picture is removed.
    if (!view->property(kBackProperty).isValid())
        view->setProperty(kBackProperty, view->palette().color(QPalette::Base));
    // An invalid QVariant removes the property, so paintBase then finds a null pixmap and paints
    // the plain colour.
    view->setProperty(kPictureProperty, picture.isNull() ? QVariant() : QVariant(picture));
    paintBase(view);
}

bool HasBackgroundPicture(const QAbstractItemView* view) {
    return view && !view->property(kPictureProperty).value<QPixmap>().isNull();
}

void SetPlainListLook(QAbstractItemView* list, unsigned background, unsigned text) {
    if (!list) return;
    SetBackgroundPicture(list, QPixmap());
    SetLookColours(list, QColor::fromRgb(background), QColor::fromRgb(text));
}

void ApplyScheduleLook(QAbstractItemView* list, const std::filesystem::path& programFolder) {
    if (!list) return;
    const ScheduleSettings s = ReadScheduleSettings(programFolder);
    QFont f = list->font();
    f.setBold(s.slot(ScheduleSettings::Bold) == 1);
    // Sizes above 0 are held to 4..48, so a stored 60 gives 48; 0 or less leaves the list's own
    // size.
    if (const int size = s.slot(ScheduleSettings::TextSize); size > 0)
        f.setPointSize(std::clamp(size, 4, 48));
    list->setFont(f);

    const auto look = ReadScheduleLook(programFolder);
    // If the look cannot be read, the colours, picture and font name are all skipped, but bold and
    // size above still apply.
    if (look) SetLookColours(list, ToQColor(look->background), ToQColor(look->text));

    if (s.slot(ScheduleSettings::Stationery) == 1 && look) {
        const QPixmap pic = LoadStationery(programFolder, look->stationeryName());
        // A picture that fails to load leaves the one the list already has.
        if (!pic.isNull()) SetBackgroundPicture(list, pic);
    }

    if (look && !look->fontName().empty()) {
        // f still carries the bold and size set above, so only the family changes.
        f.setFamily(toQString(look->fontName()));
        list->setFont(f);
    }
}

} // namespace kd
