#pragma once

#include "platform/ui/GridModel.h"

#include <QTableView>
#include <functional>
#include <vector>

class QKeyEvent;

namespace ui {

class GridDelegate;

// A grid over the rows of a work table. Every cell the user stores is written to the table at once.
// Tab and Shift+Tab store the cell being edited and leave the grid for the screen's next or previous
// field; Ctrl+Tab and Ctrl+Shift+Tab move to the next or previous cell. A grid that walks its cells by Tab
// (setTabWalksCells) swaps the two: Tab and Shift+Tab move through the cells that take typing, line by
// line, and leave only past the first or last of them; Ctrl+Tab leaves. Coming in by Tab, the cursor
// passes over locked columns to the first cell that takes typing.
// Events, all optional:
// - onBeforeCellStore: may change the value or refuse it; a refused cell keeps its editor open on the
//   cell when the user leaves it by a key (Enter, Tab, arrows) and is dropped when focus or mouse leave it.
// - onBeforeRowStore: sees every field of the row by name, the new value in place; may change or refuse.
// - onAfterCellStore: after the row reached the table.
// - onCurrentCellChanged: with the previous cell (-1 when there was none).
// - onKey: every key pressed in the grid or in a cell's editor; true consumes it. A key that leaves an
//   editor (Enter, Tab, up, down) is reported after the cell was stored, and only when it was.
// - onItemPicked: a row picked from a cell's drop-down, after its list field was stored into the cell.
// - onStoreFailed: the database refused a write (disk full, file not writable), with its words. The cell
//   is treated as refused and keeps the typed value: an editor left by a key stays open with it, and a
//   cell left otherwise shows it until the row is stored or the table refilled (hasUnstoredEdits).
//   While the handler tells the user, the editor stays open and nothing else is stored.
class DataGrid : public QTableView {
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    void setColumns(std::vector<GridColumn> columns);
    void bind(db::Database* database, const QString& recordSource); // table name or "select ..." text
    void refresh(); // re-reads the rows of the record source
    void setFormatter(GridFormatter formatter);
    void setTabWalksCells(bool walks) { tabWalksCells_ = walks; }
    // Shows the rows, columns and cursor of another grid (one of two panes); the events stay this grid's
    // own, and so does hiding columns (setColumnHidden).
    void shareModel(DataGrid& other);
    GridModel& gridModel() const { return *model_; }

    int rowCount() const { return model_->rowCount(); }
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    int columnOf(const QString& field) const { return model_->columnOf(field); }
    QVariant value(int row, const QString& field) const { return model_->value(row, field); }
    QVariant value(int row, int column) const { return value(row, model_->column(column).field); }
    // Writes a field at once without the store events (the screens fill a line this way); throws db::Error.
    void setValue(int row, const QString& field, const QVariant& value) { model_->store(row, field, value); }
    void editCurrentCell();
    // Stores the cell being edited, if any, and closes its editor; false when the value was refused.
    bool commitEditor();
    // True while a typed value that the table refused is neither stored since nor dropped by refresh()
    // or bind(): what the grid shows is not what its table holds.
    bool hasUnstoredEdits() const { return model_->hasUnstored(); }

    std::function<void(int row, int column, QVariant& value, bool& cancel)> onBeforeCellStore;
    std::function<void(int row, QVariantMap& values, bool& cancel)> onBeforeRowStore;
    std::function<void(int row, int column)> onAfterCellStore;
    std::function<void(int previousRow, int previousColumn)> onCurrentCellChanged;
    std::function<bool(QKeyEvent* event)> onKey;
    std::function<void(int column, int pickedRow, const QVariantMap& values)> onItemPicked;
    std::function<void(const QString& message)> onStoreFailed;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class GridDelegate;

    void useModel(GridModel* model);
    void applyColumnLayout();
    // The one path of every value the user stores: both checks, the write, the after event.
    bool storeCell(int row, int column, QVariant& value);
    bool storeEditor(QWidget* editor, const QModelIndex& cell);
    void toggleCheck(const QModelIndex& index);
    bool editorKey(QWidget* editor, QKeyEvent* event);
    void pickItem(QWidget* editor, int pickedRow);
    bool takesTyping(int column) const;
    QModelIndex nextTypingCell(bool forward) const;
    void walkByTab(const QKeyEvent* event);

    void tellStoreFailed(int row, int column, const QVariant& value, const QString& message);

    GridModel* model_;
    GridDelegate* delegate_;
    bool tellingFailure_ = false; // a message about a refused write is open
    const QKeyEvent* openingKey_ = nullptr; // a key the grid passes on to the editor it opens
    bool tabWalksCells_ = false;
};

} // namespace ui
