/*
 * Presents the contact rows to a Qt view through an index table: rows_ keeps the order it was
 * given in, and order_ maps each view row to a row of rows_. Loading and sorting both rebuild
 * order_, while the row count, cell data and record numbers are read through it. A view row must
 * therefore be translated by order_ before it is used on rows_.
 */
#include "contact_list_model.h"

#include "contact_pictures.h"
#include "platform/ansi_qt.h"

namespace kd {

ContactListModel::ContactListModel(QObject* parent)
    : QAbstractTableModel(parent), icon_(contact_pictures::ContactIcon()) {}

// The record number column is hidden, but a screen reader still lists it.
const QStringList& ContactListModel::captions() {
    static const QStringList c = {QStringLiteral("First Name"),
                                  QStringLiteral("M.I."),
                                  QStringLiteral("Last Name / Company"),
                                  QStringLiteral("Address"),
                                  QStringLiteral("City"),
                                  QStringLiteral("State"),
                                  QStringLiteral("Zip"),
                                  QStringLiteral("Home Phone"),
                                  QStringLiteral("Work Phone"),
                                  QStringLiteral("Fax #"),
                                  QStringLiteral("Cell Phone"),
                                  QStringLiteral("Pager"),
                                  QStringLiteral("Home Email"),
                                  QStringLiteral("Work Email"),
                                  QStringLiteral("Web Address"),
                                  QStringLiteral("Record")};
    return c;
}

// The reset drops the view's persistent indexes, so a selection does not survive new rows as it
// does a sort.
void ContactListModel::setRows(ContactRows rows, int sortColumn) {
    beginResetModel();
    rows_ = std::move(rows);
    sortColumn_ = sortColumn;
    order_ = SortedOrder(rows_, sortColumn);
    endResetModel();
}

// Takes a view row; one out of range, such as the -1 of an invalid index, gives 0.
int ContactListModel::recordNumberAt(int r) const {
    if (r < 0 || r >= static_cast<int>(order_.size())) return 0;
    return rows_.recordNumber(order_[static_cast<std::size_t>(r)]);
}

// A valid parent is a cell, which has no children in a flat table.
int ContactListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(order_.size());
}

int ContactListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ContactRows::kColumns;
}

QVariant ContactListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= static_cast<int>(order_.size())) return {};
    const int row = order_[static_cast<std::size_t>(index.row())];
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return toQString(rows_.cell(row, index.column()));
    if (role == Qt::DecorationRole && index.column() == 0) return icon_;
    return {};
}

QVariant ContactListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 &&
        section < captions().size())
        return captions()[section];
    return QAbstractTableModel::headerData(section, o, role);
}

// The requested direction is ignored; SortedOrder gets only the column.
void ContactListModel::sort(int column, Qt::SortOrder) {
    if (column < 0 || column >= ContactRows::kColumns) return;
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Kept because persistent indexes still hold view rows of the old order.
    const std::vector<int> old = std::move(order_);
    sortColumn_ = column;
    order_ = SortedOrder(rows_, column);
    // A selected row stays on its contact.
    std::vector<int> position(order_.size());
    // Inverts order_, which must hold each row once. With old {2,1,0} and order_ {1,2,0}, position
    // becomes {2,0,1}: an index at view row 0 was on row 2 and moves to view row 1.
    for (std::size_t p = 0; p < order_.size(); ++p)
        position[static_cast<std::size_t>(order_[p])] = static_cast<int>(p);
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex& i : before)
        after << index(position[static_cast<std::size_t>(old[static_cast<std::size_t>(i.row())])],
                       i.column());
    // Pairs the two lists by place, so after must follow the order of before.
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace kd
