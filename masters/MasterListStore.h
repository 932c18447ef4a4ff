#pragma once

#include "core/Csv.h"
#include "core/LinkedApps.h"

#include <QString>
#include <QVariant>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

namespace db {
class Database;
class Recordset;
struct FieldDef;
} // namespace db

namespace masters {

// The storage of the master screens' lists, without the screens. Failures are thrown (db::Error) for the
// screen to tell; every write of several rows is one transaction, so a failure stores nothing.

// A master table of the data database, the work table its screen edits, and the field that keys both.
struct MasterList {
    QString master;
    QString work;
    QString key;
};

// The master row of that key, being edited, or a new row being added when there is none, with its 変更回数
// raised: how the master stores a row whatever brings it. added tells which.
std::unique_ptr<db::Recordset> OpenEntry(
    db::Database& data, const MasterList& list, const QString& key, bool* added = nullptr);

// Counts one more store of the master row being edited or added (変更回数), so that a screen that read it
// before never stores over this change unseen.
void RaiseRevision(db::Recordset& row);

// The master row of the key, with its count raised, for its fields to be set: over the version read when
// there is one (core::ChangedElsewhere when another PC stored it since). A key the master no longer holds
// (renamed on the screen, or deleted elsewhere) is added anew.
std::unique_ptr<db::Recordset> OpenVersionedEntry(
    db::Database& data, const MasterList& list, const QString& key, const QVariant& readRevision);

// Stores the whole edited list: each work row with a key replaces, or becomes, the master row of that key.
// Rows without a key are no entries and are passed over. A row read from the master is stored only over
// the version read: when another PC changed or deleted it since, nothing is stored and
// core::ChangedElsewhere names it. The list then holds the versions stored, for the next 登録. A row read
// from the master is stored only over the version read: when another PC changed or deleted it since, nothing
// is stored and core::ChangedElsewhere names it. The list then holds the versions stored, for the next 登録.
void StoreRows(db::Database& data, db::Database& work, const MasterList& list,
    std::initializer_list<const char*> fields);

// Deletes the checked rows from the master, then from the work table. Nothing checked deletes nothing.
void DeleteCheckedRows(db::Database& data, db::Database& work, const MasterList& list);
void DeleteRow(db::Database& data, const MasterList& list, const QString& key);

// Every stored row of the master in the order given, under its field names.
core::CsvTable ReadMasterTable(db::Database& data, const QString& master, const QString& order);

// The master's fields a file may fill: all but the program's own count of stores.
std::vector<db::FieldDef> ImportableFields(db::Database& data, const MasterList& list);

// A record as the master stores it: the values of its filled cells, by field.
struct ImportRow {
    QString key;
    std::vector<std::pair<QString, QVariant>> values;
};
struct ImportCounts {
    int added = 0;
    int updated = 0;
};
// Adds or replaces the master row of each record's key.
ImportCounts StoreImport(db::Database& data, const MasterList& list, const std::vector<ImportRow>& rows);

// Fills the work row being added from the current row of the linked table.
using FillFromLinked = std::function<void(const db::Recordset& linked, db::Recordset& row)>;

// How a master list is copied from another program's table: the table and its order, how a linked row
// fills a row of the work table, and the linked field by which the user knows a row.
struct LinkedCopy {
    QString table;
    QString order;
    QString workTable;
    FillFromLinked fill;
    QString keyField;
};
struct CopiedRows {
    int read = 0; // the linked table's rows
    core::RefusedRows refused; // those the work table did not take
};
// Replaces the work table by the linked rows, whole or not at all.
CopiedRows CopyLinkedRows(db::Database& work, db::Database& linked, const LinkedCopy& copy);

} // namespace masters
