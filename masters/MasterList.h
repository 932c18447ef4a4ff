#pragma once

#include "masters/MasterListStore.h"

#include <QString>
#include <QVariant>
#include <functional>

class QWidget;

namespace ui {
class DataGrid;
}

namespace masters {

// A list whose grid still shows a typed value that the work table refused is not stored, since the
// stored list would lack it: the user is told (what names the list) and false comes back.
bool ListIsStorable(const ui::DataGrid& grid, const QString& what, QWidget* owner);

// The screen's "登録" once confirmed: stores the edited list (what names it) whole, or tells why nothing
// was stored: a failure, or a row another PC changed since the list was read. True when stored.
bool StoreEditedList(
    const MasterList& list, std::initializer_list<const char*> fields, const QString& what, QWidget* owner);

// The row a detail panel was opened on, so that its 登録 stores over that version only.
struct DetailRead {
    QString key;
    QVariant revision;
};

// The detail panel's "登録": stores what store stores, over the version read when the panel still shows the
// row it was opened on, or tells why nothing was stored. True when stored.
bool StoreDetail(const DetailRead& read, const QString& key,
    const std::function<void(const QVariant& readRevision)>& store, QWidget* owner);

// The screen's "削除": asks to delete the checked rows of the list (what names it, e.g. "顧客情報"),
// deletes them and tells a failure. False when the user said No.
bool AskDeleteCheckedRows(const MasterList& list, const QString& what, QWidget* owner);

// The detail panel's "削除": asks to delete the master row of that key, deletes it and tells a
// failure. True only when the row is gone.
bool AskDeleteRow(const MasterList& list, const QString& key, QWidget* owner);

// The screen's "CSV出力": every stored row of the master, in the order given, under its field names (what
// the master's own CSV files are matched by), to a CSV file the user chooses.
void ExportMaster(const QString& master, const QString& order, const QString& what, QWidget* owner);

} // namespace masters
