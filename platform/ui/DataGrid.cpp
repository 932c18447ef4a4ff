#include "platform/ui/DataGrid.h"

#include "platform/db/Database.h"
#include "platform/ui/GridDelegate.h"
#include "platform/ui/Ime.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QScopedValueRollback>

namespace ui {

namespace {

// Keys that end the editing of a cell: its value is stored before the key is reported or acted on.
bool leavesEditor(const QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return true;
    case Qt::Key_Up:
    case Qt::Key_Down:
        return !(event->modifiers() & Qt::AltModifier); // Alt+Down opens a drop-down's list
    default:
        return false;
    }
}

bool isTab(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab;
}

bool isBackward(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Backtab || event->modifiers() & Qt::ShiftModifier;
}

} // namespace

DataGrid::DataGrid(QWidget* parent)
    : QTableView(parent)
    , model_(nullptr)
    , delegate_(new GridDelegate(*this))
{
    delegate_->setParent(this);
    setItemDelegate(delegate_);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Tab leaves the grid for the next field of the screen; Ctrl+Tab moves from cell to cell.
    setTabKeyNavigation(false);
    useModel(new GridModel(this));
}

DataGrid::~DataGrid() = default;

void DataGrid::useModel(GridModel* model)
{
    if (model_)
        disconnect(model_, nullptr, this, nullptr);
    model_ = model;
    setModel(model_);
    // A reset forgets the header's widths and hidden sections.
    connect(model_, &QAbstractItemModel::modelReset, this, &DataGrid::applyColumnLayout);
    applyColumnLayout();
}

void DataGrid::applyColumnLayout()
{
    for (int i = 0; i < model_->columnCount(); ++i) {
        const GridColumn& column = model_->column(i);
        setColumnWidth(i, column.width);
        setColumnHidden(i, !column.visible);
    }
}

void DataGrid::setColumns(std::vector<GridColumn> columns)
{
    model_->setColumns(std::move(columns));
}

void DataGrid::bind(db::Database* database, const QString& recordSource)
{
    model_->bind(database, recordSource);
}

void DataGrid::refresh()
{
    model_->refresh();
}

void DataGrid::setFormatter(GridFormatter formatter)
{
    model_->setFormatter(std::move(formatter));
}

void DataGrid::shareModel(DataGrid& other)
{
    useModel(other.model_);
    setSelectionModel(other.selectionModel());
}

void DataGrid::setCurrentCell(int row, int column)
{
    setCurrentIndex(model_->index(row, column));
}

void DataGrid::editCurrentCell()
{
    edit(currentIndex());
}

bool DataGrid::commitEditor()
{
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return true;
    if (!storeEditor(editor, currentIndex()))
        return false;
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    return true;
}

bool DataGrid::storeCell(int row, int column, QVariant& value)
{
    if (tellingFailure_) // the open message took the focus from the editor: that is no leaving
        return false;
    bool cancel = false;
    if (onBeforeCellStore)
        onBeforeCellStore(row, column, value, cancel);
    if (cancel)
        return false;
    try {
        if (!model_->store(row, model_->column(column).field, value, onBeforeRowStore))
            return false;
    } catch (const db::Error& error) {
        tellStoreFailed(row, column, value, error.message());
        return false;
    }
    if (onAfterCellStore)
        onAfterCellStore(row, column);
    return true;
}

void DataGrid::tellStoreFailed(int row, int column, const QVariant& value, const QString& message)
{
    model_->keepUnstored(row, model_->column(column).field, value);
    if (!onStoreFailed)
        return;
    const QScopedValueRollback telling(tellingFailure_, true);
    onStoreFailed(message);
}

// An editor the user did not change stores nothing, so passing through a cell fires no event.
bool DataGrid::storeEditor(QWidget* editor, const QModelIndex& cell)
{
    if (!GridDelegate::isModified(editor))
        return true;
    QVariant value = GridDelegate::editorValue(editor);
    if (storeCell(cell.row(), cell.column(), value))
        return true;
    GridDelegate::setEditorValue(editor, value, true);
    return false;
}

void DataGrid::toggleCheck(const QModelIndex& index)
{
    QVariant value = !model_->value(index.row(), model_->column(index.column()).field).toBool();
    storeCell(index.row(), index.column(), value);
}

bool DataGrid::editorKey(QWidget* editor, QKeyEvent* event)
{
    if (!leavesEditor(event)) // the key that opened the editor was reported by the grid already
        return event != openingKey_ && onKey && onKey(event);
    if (!storeEditor(editor, currentIndex()))
        return true; // refused: the editor stays on the cell
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (isTab(event) && !(event->modifiers() & Qt::ControlModifier) && !tabWalksCells_)
        focusNextPrevChild(!isBackward(event));
    else
        keyPressEvent(event);
    return true;
}

void DataGrid::pickItem(QWidget* editor, int pickedRow)
{
    const QModelIndex cell = currentIndex();
    const DropDown& list = *model_->column(cell.column()).dropDown;
    QVariant value = list.model().value(pickedRow, list.listField());
    if (!storeCell(cell.row(), cell.column(), value)) {
        GridDelegate::setEditorValue(editor, value, true);
        return;
    }
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (onItemPicked)
        onItemPicked(cell.column(), pickedRow, list.model().rowValues(pickedRow));
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event)) {
        event->accept();
        return;
    }
    if (isTab(event) && tabWalksCells_) {
        walkByTab(event);
        event->accept();
        return;
    }
    if (isTab(event) && event->modifiers() & Qt::ControlModifier) {
        setCurrentIndex(moveCursor(isBackward(event) ? MovePrevious : MoveNext, Qt::NoModifier));
        event->accept();
        return;
    }
    openingKey_ = event;
    QTableView::keyPressEvent(event);
    openingKey_ = nullptr;
}

// A user who tabs into the grid types at once: the cursor must not stay in a column that takes nothing.
void DataGrid::focusInEvent(QFocusEvent* event)
{
    QTableView::focusInEvent(event);
    const bool byTab = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    const QModelIndex current = currentIndex();
    if (!byTab || !current.isValid() || !model_->column(current.column()).locked)
        return;
    for (int column = 0; column < model_->columnCount(); ++column)
        if (takesTyping(column)) {
            setCurrentCell(current.row(), column);
            return;
        }
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    if (current.isValid()) {
        const std::optional<bool>& ime = model_->column(current.column()).ime;
        if (ime)
            SetIme(this, *ime);
    }
    if (onCurrentCellChanged)
        onCurrentCellChanged(previous.row(), previous.column());
}

// Ctrl+Tab leaves a grid that walks its cells by Tab; plain Tab walks on and leaves past the last cell.
void DataGrid::walkByTab(const QKeyEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier)
        QTableView::focusNextPrevChild(!isBackward(event));
    else
        focusNextPrevChild(!isBackward(event));
}

bool DataGrid::focusNextPrevChild(bool next)
{
    if (tabWalksCells_) {
        if (const QModelIndex cell = nextTypingCell(next); cell.isValid()) {
            setCurrentIndex(cell);
            return true;
        }
    }
    return QTableView::focusNextPrevChild(next);
}

bool DataGrid::takesTyping(int column) const
{
    return !model_->column(column).locked && !isColumnHidden(column);
}

// The cell that Tab (or Shift+Tab) reaches from the current one, line by line; none past the last line
// (or before the first).
QModelIndex DataGrid::nextTypingCell(bool forward) const
{
    int row = currentRow();
    int column = currentColumn();
    const int columns = model_->columnCount();
    while (row >= 0 && row < rowCount()) {
        column += forward ? 1 : -1;
        if (column == columns || column < 0) {
            row += forward ? 1 : -1;
            column = forward ? -1 : columns;
            continue;
        }
        if (takesTyping(column))
            return model_->index(row, column);
    }
    return {};
}

} // namespace ui
