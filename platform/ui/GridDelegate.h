#pragma once

#include <QStyledItemDelegate>

namespace ui {

class DataGrid;
class DropDown;

// The editors of a DataGrid's cells: a line edit, or an editable list over a column's drop-down. Every
// store goes back to the grid, which runs the store events.
class GridDelegate : public QStyledItemDelegate {
public:
    explicit GridDelegate(DataGrid& grid);

    QWidget* createEditor(
        QWidget* parent, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
        const QModelIndex& index) override;

    static QVariant editorValue(QWidget* editor);
    // Whether the user changed the editor's text since it opened or was last refused.
    static bool isModified(QWidget* editor);
    static void setEditorValue(QWidget* editor, const QVariant& value, bool modified);

protected:
    bool eventFilter(QObject* object, QEvent* event) override;

private:
    QWidget* createDropDown(QWidget* parent, const DropDown& dropDown) const;
    static bool isCheckToggle(QEvent* event);

    DataGrid& grid_;
};

} // namespace ui
