#pragma once

#include "search/search_engine.h"
#include "widgets/drawn_rows.h"

#include <QMainWindow>

#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;
class QTreeView;

namespace kd {

class Navigator;
class SearchResultsModel;

// "Kestrelday -- Search": a search over the user's data, one window per
// search command. The data files it looks into are listed when it loads.
//
//   SSTab1            the one tab " Search " holding the three controls below
//   Text1             the search text (trimmed of spaces); accepts dropped text
//   cmbSearchWhere    the area: "All Areas" .. "Deskslips", with pictures
//   Command1          "&Find Now": RunSearch; the window's default button
//   cmdClose          "&Close" (and Escape): closes the window
//   ListView1         the rows: "Item Type", "Description", hidden "recNum"
//                     and "filename"; a header click sorts by its column;
//                     a mouse button pressed and released over a row as
//                     drawn, or Return on it: OpenSearchResult
//   StatusBar1        date, time, and "Searched: .. Found : .." (the third panel)
class frmSearch final : public QMainWindow {
    Q_OBJECT
public:
    explicit frmSearch(Navigator& shell, QWidget* parent = nullptr);
    ~frmSearch() override;

    void RunSearch();
    void OpenSearchResult();

    std::int64_t searched() const { return searched_; }
    int found() const { return found_; }
    int sortColumn() const { return sortColumn_; }
    const search::Sources& sources() const { return sources_; }
    SearchResultsModel* model() const { return model_; }
    QTreeView* list() const { return list_; }
    QLineEdit* textBox() const { return text1_; }
    QComboBox* areaBox() const { return where_; }
    QPushButton* findNow() const { return find_; }
    QPushButton* closeButton() const { return close_; }
    QLabel* message() const { return message_; }
    // W and H of the resize rules: the window's outer size, in twips.
    QSize outerSizeTwips() const;

protected:
    bool event(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildBody();
    void relayout();
    void sortBy(int column);
    void updateClock();
    search::Needle needle() const;

    Navigator& shell_;
    search::Sources sources_;
    std::int64_t searched_ = 0;
    int found_ = 0;
    int sortColumn_ = 0;

    QTabWidget* tab_ = nullptr;   // SSTab1
    QLineEdit* text1_ = nullptr;  // Text1
    QComboBox* where_ = nullptr;  // cmbSearchWhere
    QPushButton* find_ = nullptr; // Command1
    QPushButton* close_ = nullptr;
    QTreeView* list_ = nullptr; // ListView1
    SearchResultsModel* model_ = nullptr;
    QLabel* date_ = nullptr;
    QLabel* time_ = nullptr;
    QLabel* message_ = nullptr;
    QTimer* clock_ = nullptr;
    DrawnRowClicks listClicks_;
};

} // namespace kd
