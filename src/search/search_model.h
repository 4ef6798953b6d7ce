#pragma once

#include "search/search_engine.h"

#include <QAbstractTableModel>
#include <QIcon>

#include <array>

#include <vector>

namespace kd {

// The rows of a search, filled in one reset however many there are.
class SearchResultsModel final : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit SearchResultsModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    // Replaces every row at once.
    void setRows(std::vector<search::Row> rows);
    const std::vector<search::Row>& rows() const { return rows_; }
    const search::Row* rowAt(int row) const;

private:
    std::vector<search::Row> rows_;
    std::array<QIcon, 8> pictures_; // by picture number
};

} // namespace kd
