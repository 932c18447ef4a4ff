/*
 * Presents a database row set as a table of configured columns, with optional display formatting.
 * bind opens the row set and gathers the sizes of text fields as typing limits, and refresh
 * reopens it, reporting the change in row count. Every read and write moves the single shared row
 * set through at(). Edits held per row in unstored_ show over the database values until a store
 * succeeds or the rows are reloaded.
 */
#include "platform/ui/GridModel.h"

#include "platform/db/Database.h"

namespace ui {

GridModel::GridModel(QObject* parent)
    : QAbstractTableModel(parent)
{
}

GridModel::~GridModel() = default;

void GridModel::setColumns(std::vector<GridColumn> columns)
{
    beginResetModel();
    columns_ = std::move(columns);
    endResetModel();
}

int GridModel::columnOf(const QString& field) const
{
    for (size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].field.compare(field, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return -1;
}

void GridModel::setFormatter(GridFormatter formatter)
{
    formatter_ = std::move(formatter);
    // An empty model has no cell for index(0, 0) to name, so nothing is announced.
    if (rowCount() > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1), { Qt::DisplayRole });
}

void GridModel::bind(db::Database* database, const QString& recordSource)
{
    beginResetModel();
    database_ = database;
    recordSource_ = recordSource;
    // Held edits belong to the old row set and are dropped with it.
    unstored_.clear();
    rows_ = database_ ? database_->openRecordset(recordSource_) : nullptr;
    lengths_.clear();
    // Only a source without a space gets its field sizes; otherwise lengths_ stays empty and no
    // column has a typing limit.
    if (database_ && !recordSource_.contains(u' '))
        for (const db::FieldDef& field : database_->fields(recordSource_))
            if (field.type == db::Text && field.size > 0)
                lengths_[field.name] = field.size;
    endResetModel();
}

int GridModel::typingLimit(int column) const
{
    // at() throws for a column index out of range; a field with no size entry gives 0, meaning no
    // limit.
    const auto length = lengths_.find(columns_.at(column).field);
    return length == lengths_.end() ? 0 : length->second;
}

void GridModel::refresh()
{
    if (!database_)
        return;
    auto fresh = database_->openRecordset(recordSource_);
    unstored_.clear();
    const int before = rowCount();
    const int after = fresh->recordCount();
    // The rows swap inside the begin/end pair, so views see the count change together with the new
    // data; going from 5 rows to 3, rows 3 to 4 are removed.
    if (after < before) {
        beginRemoveRows({}, after, before - 1);
        rows_ = std::move(fresh);
        endRemoveRows();
    } else if (after > before) {
        beginInsertRows({}, before, after - 1);
        rows_ = std::move(fresh);
        endInsertRows();
    } else {
        rows_ = std::move(fresh);
    }
    // Rows that stayed may hold new values, so every remaining cell is announced.
    if (after > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(after - 1, columnCount() - 1));
}

db::Recordset& GridModel::at(int row) const
{
    if (!rows_)
        throw db::Error(QStringLiteral("グリッドにレコードソースがありません。"));
    // The reference is to the one shared row set, so it stands for this row only until the next
    // at() call.
    rows_->moveTo(row);
    return *rows_;
}

QVariantMap GridModel::rowValues(int row) const
{
    db::Recordset& rs = at(row);
    QVariantMap values;
    for (const QString& name : rs.fieldNames())
        values.insert(name, rs.field(name));
    return values;
}

QVariant GridModel::value(int row, const QString& field) const
{
    return at(row).field(field);
}

bool GridModel::store(int row, const QString& field, const QVariant& value, const RowCheck& check)
{
    QVariantMap values = rowValues(row);
    // Later inserts win: the stored row first, then the edits held for this row, then the new
    // value, and the check sees the merged result.
    if (const auto kept = unstored_.find(row); kept != unstored_.end())
        values.insert(kept->second);
    values.insert(field, value);
    bool cancel = false;
    if (check)
        check(row, values, cancel);
    // A cancelled store keeps the held edits for the row; a write that throws also leaves them,
    // since the erase comes after it.
    if (cancel)
        return false;
    write(row, values);
    unstored_.erase(row);
    return true;
}

void GridModel::keepUnstored(int row, const QString& field, const QVariant& value)
{
    // The row is repainted so cell() shows the held value instead of the database one.
    unstored_[row].insert(field, value);
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

// Only fields whose value differs are written, so a check that leaves a row alone costs no statement.
void GridModel::write(int row, const QVariantMap& values)
{
    db::Recordset& rs = at(row);
    rs.edit();
    try {
        for (auto it = values.cbegin(); it != values.cend(); ++it)
            if (rs.field(it.key()) != it.value())
                rs.setField(it.key(), it.value());
        rs.update();
    } catch (const db::Error&) {
        rs.cancelUpdate(); // the row set must not stay in edit mode, or reads would see the refused values
        throw;
    }
    emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

int GridModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() || !rows_ ? 0 : rows_->recordCount();
}

int GridModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Views ask while painting, where a throw cannot travel: a column without its field shows nothing.
QVariant GridModel::cell(int row, const GridColumn& column) const
{
    if (const auto kept = unstored_.find(row); kept != unstored_.end()) {
        const auto value = kept->second.constFind(column.field);
        if (value != kept->second.constEnd())
            return *value;
    }
    return rows_->hasField(column.field) ? value(row, column.field) : QVariant();
}

QString GridModel::displayText(const GridColumn& column, const QVariant& value) const
{
    if (value.isNull())
        return {};
    // A format is applied only when the column names one and a formatter is set; otherwise the
    // value's plain text is shown.
    if (!column.format.isEmpty() && formatter_)
        return formatter_(value, column.format);
    return value.toString();
}

QVariant GridModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || !checkIndex(index)) // a list with no current row asks for an invalid one
        return {};
    const GridColumn& column = columns_[index.column()];
    switch (role) {
    case Qt::DisplayRole:
        return column.checkBox ? QVariant() : QVariant(displayText(column, cell(index.row(), column)));
    case Qt::EditRole:
        return cell(index.row(), column);
    case Qt::CheckStateRole:
        if (!column.checkBox)
            return {};
        return cell(index.row(), column).toBool() ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return static_cast<int>(column.checkBox ? Qt::Alignment(Qt::AlignCenter) : column.alignment);
    default:
        return {};
    }
}

QVariant GridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < columnCount())
        return columns_[section].caption;
    return QAbstractTableModel::headerData(section, orientation, role);
}

Qt::ItemFlags GridModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags flags = QAbstractTableModel::flags(index);
    // Locked columns keep only the base flags, so they are neither edited nor checked; a check-box
    // column is checkable instead of editable.
    if (!index.isValid() || columns_[index.column()].locked)
        return flags;
    return flags | (columns_[index.column()].checkBox ? Qt::ItemIsUserCheckable : Qt::ItemIsEditable);
}

} // namespace ui
