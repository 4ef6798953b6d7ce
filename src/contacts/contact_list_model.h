#pragma once

#include "contact_rows.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <vector>

namespace kd {

// ListView1's rows: the built rows in their sorted order. Cell texts become
// window text only when a cell is drawn, so 5,000 rows fill in one reset.
class ContactListModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ContactListModel(QObject* parent = nullptr);

    static const QStringList& captions();

    // Replaces every row in one reset, sorted by sortColumn.
    void setRows(ContactRows rows, int sortColumn);
    const ContactRows& rows() const { return rows_; }
    int sortColumn() const { return sortColumn_; }
    // The record number of the row shown at position r, 0 for none.
    int recordNumberAt(int r) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // Always ascending, by text.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

private:
    ContactRows rows_;
    std::vector<int> order_;
    int sortColumn_ = 2;
    QIcon icon_;
};

} // namespace kd
