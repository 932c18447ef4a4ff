#pragma once

#include <QAbstractTableModel>
#include <QString>
#include <array>
#include <vector>

namespace postal {

// The columns of a result row, which are also the columns of the result grid.
enum ResultColumn {
    Col番号,
    Col県かな,
    Col市町村かな,
    Col町名かな,
    Col県漢字,
    Col市町村漢字,
    Col町名漢字,
    ResultColumns
};

using ResultRow = std::array<QString, ResultColumns>;

// The rows one search collects before they go to the grid. It holds 30001 rows; a search that finds
// more keeps the first ones and remembers that the list was cut.
class RowBuffer {
public:
    static constexpr int Capacity = 30001;

    void append(const ResultRow& row);
    bool empty() const { return rows_.empty(); }
    bool cut() const { return cut_; }
    const std::vector<ResultRow>& rows() const { return rows_; }

private:
    std::vector<ResultRow> rows_;
    bool cut_ = false;
};

// The array the result grid shows: the n rows of the last search followed by one empty row, or no
// rows at all once the screen has been cleared.
class ResultArray : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void Bind(const std::vector<ResultRow>& rows);
    void Clear();
    // The row at a grid position; the empty last row and positions off the grid read as empty.
    ResultRow Row(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    std::vector<ResultRow> rows_;
    bool bound_ = false;
};

} // namespace postal
