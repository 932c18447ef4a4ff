#include "platform/ui/GridDelegate.h"

#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Ime.h"

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTableView>

namespace ui {

namespace {

QLineEdit* textOf(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(editor);
}

QWidget* createLine(QWidget* parent)
{
    auto* line = new QLineEdit(parent);
    line->setFrame(false);
    TakePlainText(line);
    return line;
}

// The line a cell's editor takes typing in.
QLineEdit* TypedLine(QWidget* editor)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        return combo->lineEdit();
    return static_cast<QLineEdit*>(editor);
}

} // namespace

GridDelegate::GridDelegate(DataGrid& grid)
    : grid_(grid)
{
}

QWidget* GridDelegate::createEditor(
    QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const
{
    const GridColumn& column = grid_.gridModel().column(index.column());
    QWidget* editor = column.dropDown ? createDropDown(parent, *column.dropDown) : createLine(parent);
    if (const int limit = grid_.gridModel().typingLimit(index.column()); limit > 0)
        LimitTyping(TypedLine(editor), limit);
    if (column.ime)
        SetIme(editor, *column.ime);
    return editor;
}

// An editable list: the cell still takes typed text, and the list shows all columns of the drop-down.
QWidget* GridDelegate::createDropDown(QWidget* parent, const DropDown& dropDown) const
{
    GridModel& rows = dropDown.model();
    auto* combo = new QComboBox(parent);
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    combo->setCompleter(nullptr); // what the user types stays as typed
    TakePlainText(combo->lineEdit());
    combo->setModel(&rows);
    auto* list = new QTableView;
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->verticalHeader()->hide();
    combo->setView(list);
    combo->setModelColumn(std::max(0, rows.columnOf(dropDown.listField())));
    int width = 0;
    for (int i = 0; i < rows.columnCount(); ++i) {
        const GridColumn& column = rows.column(i);
        list->setColumnWidth(i, column.width);
        list->setColumnHidden(i, !column.visible);
        width += column.visible ? column.width : 0;
    }
    const QSize size = dropDown.popupSize();
    list->setMinimumWidth(size.isEmpty() ? width : size.width());
    if (!size.isEmpty())
        list->setMinimumHeight(size.height());
    // Qt's list also takes typed text that matches a row as a pick when it loses the focus; here only a row
    // chosen in the opened list is a pick.
    QObject::disconnect(combo->lineEdit(), SIGNAL(editingFinished()), combo, nullptr);
    connect(combo, &QComboBox::activated, this, [this, combo](int row) { grid_.pickItem(combo, row); });
    return combo;
}

QVariant GridDelegate::editorValue(QWidget* editor)
{
    const QLineEdit* line = textOf(editor);
    return line ? line->text() : QVariant();
}

bool GridDelegate::isModified(QWidget* editor)
{
    const QLineEdit* line = textOf(editor);
    return line && line->isModified();
}

void GridDelegate::setEditorValue(QWidget* editor, const QVariant& value, bool modified)
{
    if (auto* combo = qobject_cast<QComboBox*>(editor))
        combo->setCurrentIndex(-1);
    if (QLineEdit* line = textOf(editor)) {
        line->setText(value.isNull() ? QString() : value.toString());
        line->setModified(modified);
        line->selectAll(); // a typed key replaces the value, in a list's text as in a plain cell
    }
}

void GridDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
    setEditorValue(editor, index.data(Qt::EditRole), false);
}

// Reached when the view commits on its own (the cursor moved by mouse or program, the focus left).
void GridDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const
{
    grid_.storeEditor(editor, index);
}

bool GridDelegate::isCheckToggle(QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        return static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton;
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        return key == Qt::Key_Space || key == Qt::Key_Select;
    }
    return false;
}

bool GridDelegate::editorEvent(
    QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    const GridColumn& column = grid_.gridModel().column(index.column());
    if (!column.checkBox || column.locked)
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    if (isCheckToggle(event)) {
        grid_.toggleCheck(index);
        return true;
    }
    return event->type() == QEvent::MouseButtonDblClick; // a double-click toggles once, by its first click
}

bool GridDelegate::eventFilter(QObject* object, QEvent* event)
{
    // The message about a refused write takes the focus; the editor keeps its text for the user's retry.
    if (event->type() == QEvent::FocusOut && grid_.tellingFailure_)
        return false;
    auto* editor = qobject_cast<QWidget*>(object);
    if (editor && event->type() == QEvent::KeyPress
        && grid_.editorKey(editor, static_cast<QKeyEvent*>(event)))
        return true;
    return QStyledItemDelegate::eventFilter(object, event);
}

} // namespace ui
