#pragma once

#include "day_rows.h"

#include <QAbstractListModel>
#include <QIcon>

#include <array>

namespace kd {

// The rows of ListView1. Each row's tool tip and accessible text is its text,
// made when the view asks for it.
class DayListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DayListModel(QObject* parent = nullptr);

    void setRows(DayRows rows);
    void clear() { setRows({}); }
    const DayRows& rows() const { return rows_; }
    const DayRow* row(int r) const;
    QString text(int r) const;
    // Changes one row's picture, leaving every other row as it is.
    void setPicture(int r, RowPicture p);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    DayRows rows_;
    std::array<QIcon, 6> icons_;
};

} // namespace kd
