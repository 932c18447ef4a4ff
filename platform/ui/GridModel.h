#pragma once

#include <QAbstractTableModel>
#include <QSize>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace ui {

class DropDown;

struct GridColumn {
    QString field {}; // field name in the row source
    QString caption {}; // heading
    int width = 80; // pixels
    QString format {}; // display format: "#,###", "#,##", "Standard", "0.00", "00", or empty = as stored
    bool visible = true;
    bool locked = false; // shown only, never edited
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    bool checkBox = false; // a yes/no field shown as a check box, toggled by a click or the space key
    DropDown* dropDown = nullptr; // rows of another table offered while the cell is edited; not owned
    std::optional<bool> ime {}; // when set, the input method is switched on or off in this column
};

// Turns a stored value (never NULL) into its text for a column's display format. The screens hand in the
// program's number formatter, which lives above this library.
using GridFormatter = std::function<QString(const QVariant& value, const QString& format)>;

// The rows of a record source (a table name or a "select ..." text) under the given columns. A stored value
// goes to the table at once, so SQL run right after an edit sees it.
class GridModel : public QAbstractTableModel {
public:
    // Sees every field of a row, by name, before the row is written; may change values or refuse.
    using RowCheck = std::function<void(int row, QVariantMap& values, bool& cancel)>;

    explicit GridModel(QObject* parent = nullptr);
    ~GridModel() override;

    void setColumns(std::vector<GridColumn> columns);
    const GridColumn& column(int column) const { return columns_.at(column); }
    int columnOf(const QString& field) const; // -1 when no column shows the field
    void setFormatter(GridFormatter formatter);
    // Binding or refreshing forgets the unstored values: the table was refilled under them.
    void bind(db::Database* database, const QString& recordSource);
    // Reads the rows again; rows and columns keep their places, so views keep their layout and cursor.
    void refresh();

    // The characters a text column's field declares it holds (a table bound by name); 0 for no limit.
    int typingLimit(int column) const;

    QVariantMap rowValues(int row) const;
    QVariant value(int row, const QString& field) const;
    // Writes one field of a row at once, together with the row's unstored values. Returns false when
    // `check` refused; a failed write throws db::Error.
    bool store(int row, const QString& field, const QVariant& value, const RowCheck& check = {});
    // A typed value that the table refused: the cell shows it until the row is stored or refilled.
    void keepUnstored(int row, const QString& field, const QVariant& value);
    bool hasUnstored() const { return !unstored_.empty(); }

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    db::Recordset& at(int row) const;
    QVariant cell(int row, const GridColumn& column) const;
    QString displayText(const GridColumn& column, const QVariant& value) const;
    void write(int row, const QVariantMap& values);

    db::Database* database_ = nullptr;
    QString recordSource_;
    std::unique_ptr<db::Recordset> rows_;
    std::vector<GridColumn> columns_;
    GridFormatter formatter_;
    std::map<int, QVariantMap> unstored_; // by row
    std::map<QString, int> lengths_; // by field, for the text fields of a table bound by name
};

// A list of the rows of another work table, offered inside a grid cell; picking a row puts its list field
// into the cell. The screen refreshes it after refilling the table.
class DropDown {
public:
    DropDown()
        : model_(std::make_unique<GridModel>())
    {
    }

    void setColumns(std::vector<GridColumn> columns) { model_->setColumns(std::move(columns)); }
    void bind(db::Database* database, const QString& recordSource) { model_->bind(database, recordSource); }
    void refresh() { model_->refresh(); }
    void setFormatter(GridFormatter formatter) { model_->setFormatter(std::move(formatter)); }
    // The field whose value goes into the cell; one of the columns.
    void setListField(const QString& field) { listField_ = field; }
    const QString& listField() const { return listField_; }
    // Size of the opened list in pixels; an empty size fits the columns.
    void setPopupSize(QSize size) { popupSize_ = size; }
    QSize popupSize() const { return popupSize_; }
    GridModel& model() const { return *model_; }

private:
    std::unique_ptr<GridModel> model_;
    QString listField_;
    QSize popupSize_;
};

} // namespace ui
