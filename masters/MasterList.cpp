#include "masters/MasterList.h"

#include "core/Csv.h"
#include "core/Msg.h"
#include "core/ScreenParts.h"
#include "platform/ui/DataGrid.h"

namespace masters {

std::unique_ptr<db::Recordset> OpenEntry(const MasterList& list, const QString& key, bool* added)
{
    auto entry = core::DataDb().openRecordset(
        QStringLiteral("select * from %1 where %2 =  %3").arg(list.master, list.key, db::quote(key)));
    const bool none = entry->eof();
    none ? entry->addNew() : entry->edit();
    if (added)
        *added = none;
    return entry;
}

void StoreRows(const MasterList& list, std::initializer_list<const char*> fields)
{
    db::Transaction transaction(core::DataDb());
    auto rows = core::WorkDb().openRecordset(QStringLiteral("select * from %1").arg(list.work));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const QString key = rows->text(list.key);
        if (key.isEmpty())
            continue;
        auto entry = OpenEntry(list, key);
        for (const char* field : fields)
            entry->setField(QString::fromUtf8(field), rows->field(QString::fromUtf8(field)));
        entry->update();
    }
    transaction.commit();
}

bool ListIsStorable(const ui::DataGrid& grid, const QString& what, QWidget* owner)
{
    if (!grid.hasUnstoredEdits())
        return true;
    core::ShowFailure(QStringLiteral("%1を登録できません。\n"
                                     "一覧に、保存できなかった入力が残っています。その欄にもう一度入力して"
                                     "保存できてから、登録してください。")
                          .arg(what),
        QString(), owner);
    return false;
}

void DeleteCheckedRows(const MasterList& list)
{
    auto checked = core::WorkDb().openRecordset(
        QStringLiteral("select %1 from %2 where チェック = True").arg(list.key, list.work));
    if (checked->eof())
        return;
    db::Transaction transaction(core::DataDb());
    for (checked->moveFirst(); !checked->eof(); checked->moveNext())
        core::DataDb().execute(QStringLiteral("delete * from %1 where %2 = %3")
                                   .arg(list.master, list.key, db::quote(checked->text(list.key))));
    transaction.commit();
    core::WorkDb().execute(QStringLiteral("delete * from %1 where チェック =True").arg(list.work));
}

bool AskDeleteCheckedRows(const MasterList& list, const QString& what, QWidget* owner)
{
    if (!core::ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), what, owner))
        return false;
    try {
        DeleteCheckedRows(list);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("チェックした%1を削除できませんでした。どれも削除していません。").arg(what), error,
            owner);
    }
    return true;
}

bool AskDeleteRow(const MasterList& list, const QString& key, QWidget* owner)
{
    if (!core::ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), key, owner))
        return false;
    try {
        core::DataDb().execute(
            QStringLiteral("delete * from %1 where %2 =%3").arg(list.master, list.key, db::quote(key)));
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("%1 を削除できませんでした。").arg(key), error, owner);
        return false;
    }
    return true;
}

void ExportMaster(const QString& master, const QString& order, const QString& what, QWidget* owner)
{
    core::CsvTable table;
    try {
        auto rows
            = core::DataDb().openRecordset(QStringLiteral("select * from %1 order by %2").arg(master, order));
        table = core::CsvTableOf(*rows);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("%1を読み込めなかったため、CSV ファイルは作りませんでした。").arg(what), error,
            owner);
        return;
    }
    core::ExportCsv(owner, what, table);
}

} // namespace masters
