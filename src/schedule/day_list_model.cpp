/*
 * Presents one day's rows to a list view as a flat, single-column model. setRows() replaces the
 * whole list and resets the view, while setPicture() changes one row in place. Lookups go through
 * row(), which answers null outside the list, so data() and text() give empty results there.
 */
#include "day_list_model.h"

#include "platform/ansi_qt.h"
#include "schedule_pictures.h"

namespace kd {

DayListModel::DayListModel(QObject* parent) : QAbstractListModel(parent) {
    // Icons are made once and indexed by the numeric value of RowPicture, so the array needs a
    // slot for each value.
    for (int i = 0; i < static_cast<int>(icons_.size()); ++i)
        icons_[i] = schedule_pictures::Row(static_cast<RowPicture>(i));
}

void DayListModel::setRows(DayRows rows) {
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

const DayRow* DayListModel::row(int r) const {
    // The pointer leads into rows_ and is good until the next setRows().
    return r >= 0 && static_cast<std::size_t>(r) < rows_.size()
               ? &rows_[static_cast<std::size_t>(r)]
               : nullptr;
}

QString DayListModel::text(int r) const {
    const DayRow* d = row(r);
    return d ? toQString(d->text()) : QString();
}

void DayListModel::setPicture(int r, RowPicture p) {
    if (!row(r)) return;
    rows_.setPicture(static_cast<std::size_t>(r), p);
    const QModelIndex i = index(r);
    // Naming the one role tells the view that the text has not changed.
    emit dataChanged(i, i, {Qt::DecorationRole});
}

int DayListModel::rowCount(const QModelIndex& parent) const {
    // Rows have no children, as a list model requires.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

QVariant DayListModel::data(const QModelIndex& index, int role) const {
    const DayRow* r = row(index.row());
    if (!r || index.column() != 0) return {};
    switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
    case Qt::AccessibleTextRole: return toQString(r->text());
    case Qt::DecorationRole:
        if (r->picture == RowPicture::None) return {};
        return icons_[static_cast<int>(r->picture)];
    default: return {};
    }
}

QVariant DayListModel::headerData(int, Qt::Orientation, int role) const {
    // The single column's header carries no text; a screen reader hears one.
    if (role == Qt::DisplayRole) return QString();
    if (role == Qt::AccessibleTextRole) return QStringLiteral("Schedule");
    return {};
}

Qt::ItemFlags DayListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

} // namespace kd
