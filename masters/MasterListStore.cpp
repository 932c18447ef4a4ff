/*
 * Stores the master screens' lists into the data database and reads them back out, with 変更回数 as
 * each master row's count of stores. OpenEntry and OpenVersionedEntry are the ways a row is opened
 * for writing here. The first raises the count with RaiseRevision. The second raises it in one
 * conditional update, so a row another PC stored since the list was read throws instead. StoreRows
 * walks the work table inside one data transaction, then writes the raised counts back into the
 * work table; imports and CSV output leave 変更回数 out.
 */
#include "masters/MasterListStore.h"

#include "core/StoreResult.h"
#include "platform/db/Database.h"

#include <QHash>

namespace masters {

namespace {

QString KeyIs(const MasterList& list, const QString& key)
{
    return QStringLiteral(" where %1 = %2").arg(list.key, db::quote(key));
}

bool RowStored(db::Database& data, const MasterList& list, const QString& key)
{
    return data.scalar(QStringLiteral("select count(*) from %1").arg(list.master) + KeyIs(list, key)).toInt()
        > 0;
}

// The row read at that version, raised in one statement: another PC's change in between leaves no row to
// raise.
void RaiseFromVersionRead(db::Database& data, const MasterList& list, const QString& key, int read)
{
    // Example: a list read at 3 sets the row to 4 only while it still holds 3. When another PC
    // stored it to 4 first, no row matches and 0 rows change. coalesce makes a NULL count match a
    // read of 0, as the lists read it.
    const int raised
        = data.execute(QStringLiteral("update %1 set 変更回数 = %2").arg(list.master).arg(read + 1)
            + KeyIs(list, key) + QStringLiteral(" and coalesce(変更回数, 0) = %1").arg(read));
    // Anything but exactly one raised row throws, which leaves the caller's transaction
    // uncommitted.
    if (raised != 1)
        throw core::ChangedElsewhere { core::Change::Changed, key };
}

// The list holds the versions just stored, so that storing it again is no conflict with itself.
void NoteStoredVersions(db::Database& work, const MasterList& list, const QHash<QString, int>& stored)
{
    // Runs after the data transaction has committed, so the work table only learns versions the
    // master holds.
    db::Transaction transaction(work);
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        work.execute(QStringLiteral("update %1 set 変更回数 = %2").arg(list.work).arg(it.value())
            + KeyIs(list, it.key()));
    transaction.commit();
}

// The count of stores is the program's own bookkeeping, no value of the master.
core::CsvTable WithoutRevision(core::CsvTable table)
{
    const qsizetype column = table.heading.indexOf(QStringLiteral("変更回数"));
    if (column < 0)
        return table;
    table.heading.removeAt(column);
    for (QStringList& row : table.rows)
        row.removeAt(column);
    return table;
}

} // namespace

void RaiseRevision(db::Recordset& row)
{
    // toInt gives 0 for a NULL count, so a first store writes 1; a count of 5 becomes 6.
    row.setField(QStringLiteral("変更回数"), row.field(QStringLiteral("変更回数")).toInt() + 1);
}

std::unique_ptr<db::Recordset> OpenVersionedEntry(
    db::Database& data, const MasterList& list, const QString& key, const QVariant& readRevision)
{
    // A NULL read count marks a row not read from the master, and a key the master lacks has no
    // version to compare against; both go the plain add-or-edit way.
    if (readRevision.isNull() || !RowStored(data, list, key))
        return OpenEntry(data, list, key);
    RaiseFromVersionRead(data, list, key, readRevision.toInt());
    // The count was already raised by RaiseFromVersionRead, so unlike OpenEntry no RaiseRevision
    // follows; the recordset reads the raised value.
    auto entry = data.openRecordset(QStringLiteral("select * from %1").arg(list.master) + KeyIs(list, key));
    entry->edit();
    return entry;
}

std::unique_ptr<db::Recordset> OpenEntry(
    db::Database& data, const MasterList& list, const QString& key, bool* added)
{
    auto entry = data.openRecordset(
        QStringLiteral("select * from %1 where %2 =  %3").arg(list.master, list.key, db::quote(key)));
    const bool none = entry->eof();
    none ? entry->addNew() : entry->edit();
    RaiseRevision(*entry);
    if (added)
        *added = none;
    return entry;
}

void StoreRows(
    db::Database& data, db::Database& work, const MasterList& list, std::initializer_list<const char*> fields)
{
    QHash<QString, int> stored;
    db::Transaction transaction(data);
    auto rows = work.openRecordset(QStringLiteral("select * from %1").arg(list.work));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QString key = rows->text(list.key);
        if (key.isEmpty())
            continue;
        // The work row's 変更回数 is what the list read. Rows typed on the screen carry NULL there, so
        // they are added, or replace a row of that key without a version check.
        auto entry = OpenVersionedEntry(data, list, key, rows->field(QStringLiteral("変更回数")));
        for (const char* field : fields)
            entry->setField(QString::fromUtf8(field), rows->field(QString::fromUtf8(field)));
        // Read back from the entry, so it is the raised count: a row read at 2 records 3 for the
        // work table.
        stored.insert(key, entry->field(QStringLiteral("変更回数")).toInt());
        entry->update();
    }
    transaction.commit();
    // Only after the commit, so a conflict thrown above leaves the list's versions as they were
    // read.
    NoteStoredVersions(work, list, stored);
}

void DeleteCheckedRows(db::Database& data, db::Database& work, const MasterList& list)
{
    auto checked = work.openRecordset(
        QStringLiteral("select %1 from %2 where チェック = True").arg(list.key, list.work));
    if (checked->eof())
        return;
    db::Transaction transaction(data);
    for (checked->moveFirst(); !checked->eof(); checked->moveNext())
        DeleteRow(data, list, checked->text(list.key));
    transaction.commit();
    work.execute(QStringLiteral("delete * from %1 where チェック =True").arg(list.work));
}

void DeleteRow(db::Database& data, const MasterList& list, const QString& key)
{
    // The count of deleted rows is not looked at, so a key already gone deletes nothing and
    // passes.
    data.execute(QStringLiteral("delete * from %1 where %2 = %3").arg(list.master, list.key, db::quote(key)));
}

core::CsvTable ReadMasterTable(db::Database& data, const QString& master, const QString& order)
{
    auto rows = data.openRecordset(QStringLiteral("select * from %1 order by %2").arg(master, order));
    return WithoutRevision(core::CsvTableOf(*rows));
}

std::vector<db::FieldDef> ImportableFields(db::Database& data, const MasterList& list)
{
    std::vector<db::FieldDef> fields = data.fields(list.master);
    std::erase_if(fields, [](const db::FieldDef& field) { return field.name == QStringLiteral("変更回数"); });
    return fields;
}

ImportCounts StoreImport(db::Database& data, const MasterList& list, const std::vector<ImportRow>& rows)
{
    ImportCounts counts;
    db::Transaction transaction(data);
    for (const ImportRow& row : rows) {
        bool added = false;
        // Imports go through OpenEntry, not the version check: a file's record replaces whatever
        // the master holds under that key.
        const auto entry = OpenEntry(data, list, row.key, &added);
        for (const auto& [field, value] : row.values)
            entry->setField(field, value);
        entry->update();
        // Example: three records of which one key is new give added 1 and updated 2.
        ++(added ? counts.added : counts.updated);
    }
    transaction.commit();
    return counts;
}

CopiedRows CopyLinkedRows(db::Database& work, db::Database& linked, const LinkedCopy& copy)
{
    CopiedRows copied;
    auto from
        = linked.openRecordset(QStringLiteral("select * from %1 order by %2;").arg(copy.table, copy.order));
    copied.read = from->recordCount();
    // One transaction: a list of thousands of rows is written at once, not row by row to the disk, and a
    // failure leaves the old list.
    db::Transaction transaction(work);
    work.execute(QStringLiteral("delete * from ") + copy.workTable);
    auto to = work.openRecordset(QStringLiteral("select * from ") + copy.workTable);
    copied.refused = core::AddLinkedRows(*from, *to, copy.fill, copy.keyField);
    transaction.commit();
    return copied;
}

} // namespace masters
