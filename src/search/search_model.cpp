/*
 * Presents search rows to a Qt view as a flat, read-only table. setRows swaps in a whole result,
 * and data then makes a cell's text only when the view asks for it. Icons are loaded once at
 * construction and picked by the row's kind.
 */
#include "search_model.h"

#include "platform/ansi_qt.h"
#include "search_pictures.h"

namespace kd {

SearchResultsModel::SearchResultsModel(QObject* parent) : QAbstractTableModel(parent) {
    // Slot 0 stays an empty icon, so a picture number is the index itself.
    for (int i = 1; i < static_cast<int>(pictures_.size()); ++i)
        pictures_[static_cast<std::size_t>(i)] = search_pictures::Picture(i);
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int SearchResultsModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : search::kColumnCount;
}

const search::Row* SearchResultsModel::rowAt(int row) const {
    // Pointers handed out here go stale at the next setRows.
    if (row < 0 || row >= static_cast<int>(rows_.size())) return nullptr;
    return &rows_[static_cast<std::size_t>(row)];
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const {
    const search::Row* r = rowAt(index.row());
    if (!r || index.column() < 0 || index.column() >= search::kColumnCount) return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        // The filename column skips ColumnText because fromStdString decodes UTF-8.
        QString t = index.column() == 3 ? QString::fromStdString(r->filename())
                                        : toQString(search::ColumnText(*r, index.column()));
        // A daily note's row carries its whole note: its line breaks show as
        // spaces on the one line a row has.
        if (role == Qt::DisplayRole) {
            // The pair goes first, so "\r\n" becomes one space, not two; the tooltip keeps its
            // line breaks.
            t.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
            t.replace(QLatin1Char('\r'), QLatin1Char(' '))
                .replace(QLatin1Char('\n'), QLatin1Char(' '));
        }
        return t;
    }
    if (role == Qt::DecorationRole && index.column() == 0) {
        return pictures_[static_cast<std::size_t>(search::KindPicture(r->kind))];
    }
    return {};
}

QVariant SearchResultsModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o != Qt::Horizontal || role != Qt::DisplayRole) return {};
    static const char* const kHeads[] = {"Item Type", "Description", "recNum", "filename"};
    if (section < 0 || section >= search::kColumnCount) return {};
    return QString::fromLatin1(kHeads[section]);
}

void SearchResultsModel::setRows(std::vector<search::Row> rows) {
    // The swap must stay between the two reset calls, which make views drop their old indexes.
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

} // namespace kd
