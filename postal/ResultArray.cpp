/*
 * Fills the result grid: RowBuffer gathers a search's rows up to its capacity, Bind hands them to
 * the model, and Clear removes every row. Each change resets the whole model, so views reread all
 * of it.
 */
#include "postal/ResultArray.h"

namespace postal {

namespace {

const std::array<QString, ResultColumns> Captions { QStringLiteral("郵便番号"), QStringLiteral("県かな"),
    QStringLiteral("市町村かな"), QStringLiteral("町名かな"), QStringLiteral("都道府県"),
    QStringLiteral("区市町村名"), QStringLiteral("町  名") };

} // namespace

void RowBuffer::append(const ResultRow& row)
{
    // Rows past the capacity are dropped and only set cut_, so the 30002nd row of a search is
    // lost.
    if (static_cast<int>(rows_.size()) < Capacity)
        rows_.push_back(row);
    else
        cut_ = true;
}

void ResultArray::Bind(const std::vector<ResultRow>& rows)
{
    beginResetModel();
    rows_ = rows;
    // bound_ separates a search that found nothing, which still shows the empty row, from a
    // cleared screen, which shows none.
    bound_ = true;
    endResetModel();
}

void ResultArray::Clear()
{
    beginResetModel();
    rows_.clear();
    bound_ = false;
    endResetModel();
}

ResultRow ResultArray::Row(int row) const
{
    if (row < 0 || row >= static_cast<int>(rows_.size()))
        return {};
    return rows_[row];
}

int ResultArray::rowCount(const QModelIndex& parent) const
{
    if (parent.isValid() || !bound_)
        return 0;
    // The +1 is the empty last row: three found rows give four grid rows, and Row(3) reads as
    // empty.
    return static_cast<int>(rows_.size()) + 1;
}

int ResultArray::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ResultColumns;
}

QVariant ResultArray::data(const QModelIndex& index, int role) const
{
    if (role != Qt::DisplayRole || !index.isValid())
        return {};
    return Row(index.row())[index.column()];
}

QVariant ResultArray::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 || section >= ResultColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    return Captions[section];
}

} // namespace postal
