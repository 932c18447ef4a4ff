#pragma once

#include <QString>
#include <initializer_list>
#include <memory>

class QWidget;

namespace db {
class Recordset;
}

namespace ui {
class DataGrid;
}

namespace masters {

// A master table of the data database, the work table its screen edits, and the field that keys both.
struct MasterList {
    QString master;
    QString work;
    QString key;
};

// The master row of that key, being edited, or a new row being added when there is none: how the master
// stores a row whatever brings it. added tells which. Throws db::Error.
std::unique_ptr<db::Recordset> OpenEntry(const MasterList& list, const QString& key, bool* added = nullptr);

// Stores the whole edited list in one transaction: each work row with a key replaces, or becomes, the
// master row of that key. Rows without a key are no entries and are passed over. Throws db::Error,
// and then nothing is stored.
void StoreRows(const MasterList& list, std::initializer_list<const char*> fields);

// A list whose grid still shows a typed value that the work table refused is not stored, since the
// stored list would lack it: the user is told (what names the list) and false comes back.
bool ListIsStorable(const ui::DataGrid& grid, const QString& what, QWidget* owner);

// Deletes the checked rows from the master in one transaction, then from the work table. Nothing
// checked deletes nothing. Throws db::Error, and then both tables are as they were.
void DeleteCheckedRows(const MasterList& list);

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
