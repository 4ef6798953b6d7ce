#pragma once

#include "day_rows.h"

#include <QAbstractListModel>
#include <QIcon>
#include <QStringList>

#include <array>
#include <vector>

namespace kd {

// The rows of ListView1. Each row's tool tip and accessible text is its text.
class DayListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DayListModel(QObject* parent = nullptr);

    void setRows(std::vector<DayRow> rows);
    void clear() { setRows({}); }
    const std::vector<DayRow>& rows() const { return rows_; }
    const DayRow* row(int r) const;
    QString text(int r) const { return r >= 0 && r < texts_.size() ? texts_[r] : QString(); }
    // Changes one row's picture, leaving every other row as it is.
    void setPicture(int r, RowPicture p);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    std::vector<DayRow> rows_;
    QStringList texts_;
    std::array<QIcon, 6> icons_;
};

} // namespace kd
