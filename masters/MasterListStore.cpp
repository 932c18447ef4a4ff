#include "masters/MasterListStore.h"

#include "platform/db/Database.h"

namespace masters {

std::unique_ptr<db::Recordset> OpenEntry(
    db::Database& data, const MasterList& list, const QString& key, bool* added)
{
    auto entry = data.openRecordset(
        QStringLiteral("select * from %1 where %2 =  %3").arg(list.master, list.key, db::quote(key)));
    const bool none = entry->eof();
    none ? entry->addNew() : entry->edit();
    if (added)
        *added = none;
    return entry;
}

void StoreRows(
    db::Database& data, db::Database& work, const MasterList& list, std::initializer_list<const char*> fields)
{
    db::Transaction transaction(data);
    auto rows = work.openRecordset(QStringLiteral("select * from %1").arg(list.work));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QString key = rows->text(list.key);
        if (key.isEmpty())
            continue;
        auto entry = OpenEntry(data, list, key);
        for (const char* field : fields)
            entry->setField(QString::fromUtf8(field), rows->field(QString::fromUtf8(field)));
        entry->update();
    }
    transaction.commit();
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
    data.execute(QStringLiteral("delete * from %1 where %2 = %3").arg(list.master, list.key, db::quote(key)));
}

core::CsvTable ReadMasterTable(db::Database& data, const QString& master, const QString& order)
{
    auto rows = data.openRecordset(QStringLiteral("select * from %1 order by %2").arg(master, order));
    return core::CsvTableOf(*rows);
}

ImportCounts StoreImport(db::Database& data, const MasterList& list, const std::vector<ImportRow>& rows)
{
    ImportCounts counts;
    db::Transaction transaction(data);
    for (const ImportRow& row : rows) {
        bool added = false;
        const auto entry = OpenEntry(data, list, row.key, &added);
        for (const auto& [field, value] : row.values)
            entry->setField(field, value);
        entry->update();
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
