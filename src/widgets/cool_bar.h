#pragma once

#include <QFrame>
#include <QString>

#include <vector>

class QAction;
class QHBoxLayout;
class QIcon;
class QToolBar;
class QVBoxLayout;

namespace kd {

// A band container: rows of bands, each band a gripper, an optional caption
// and one control (a tool bar, a list). The last band of a row takes the
// room left in it. Its width is set by its window; its height follows its
// rows.
class CoolBar final : public QFrame {
    Q_OBJECT
public:
    explicit CoolBar(QWidget* parent = nullptr);

    // Adds a band at the end of row (0 for the first); rows are made as
    // needed. Returns the band.
    QWidget* addBand(int row, QWidget* content, const QString& caption = {});
    int rowCount() const { return static_cast<int>(rows_.size()); }
    // The bands of row, left to right.
    const std::vector<QWidget*>& bands(int row) const {
        return rows_.at(static_cast<std::size_t>(row)).bands;
    }

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    struct Row {
        QHBoxLayout* layout = nullptr;
        std::vector<QWidget*> bands;
    };
    QVBoxLayout* rowsLayout_ = nullptr;
    std::vector<Row> rows_;
};

// A flat tool bar for a band: fixed, 16-pixel pictures, captions beside them
// unless captions is false. Its overflow button is named for screen readers,
// its buttons take Tab, and a switch flipped on its button alone (a screen
// reader's "toggle") triggers its action as a click does.
QToolBar* BandToolBar(const char* name, const QString& title, bool captions = true);

// A button at the end of bar, named "<bar's name>(<index>)" as a control array's element.
QAction* AddBarButton(QToolBar* bar, int index, const QIcon& picture, const QString& caption,
                      const QString& tip);

// Names the button a tool bar shows when its buttons do not fit.
void NameOverflowButton(QToolBar* bar);

} // namespace kd
