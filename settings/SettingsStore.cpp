/*
 * Reads, writes and deletes the settings row, erases all data in one transaction, and reads the
 * rate table into plain values. Each function opens its own recordset.
 */
#include "settings/SettingsStore.h"

#include "platform/db/Database.h"

namespace settings {

std::unique_ptr<db::Recordset> ReadSettingsRow(db::Database& data)
{
    auto row = data.openRecordset(QStringLiteral("select * from 自社情報"));
    // An empty table gives null, so the caller can tell a file without settings.
    if (row->recordCount() == 0)
        return nullptr;
    row->moveFirst();
    return row;
}

void StoreSettingsRow(db::Database& data, const std::function<void(db::Recordset&)>& write)
{
    auto row = data.openRecordset(QStringLiteral("select * from 自社情報"));
    // The first row is edited, or a new one is added when there is none, before write fills it and
    // update stores it.
    row->editFirstOrAddNew();
    write(*row);
    row->update();
}

void DeleteSettingsRow(db::Database& data)
{
    data.execute(QStringLiteral("delete * from 自社情報"));
}

void EraseAllData(db::Database& data)
{
    // A half-emptied database would keep slips of customers that are gone.
    db::Transaction transaction(data);
    for (const char* sql : { "delete * from 顧客マスタ", "delete * from 商品マスタ", "delete * from 自社情報",
             "delete * from 顧客元帳", "delete * from 顧客元帳ヘッダ",
             "update コードマスタ set sname = null;" })
        data.execute(QString::fromUtf8(sql));
    transaction.commit();
}

std::vector<RateRow> ReadRateTable(db::Database& data)
{
    std::vector<RateRow> rows;
    auto rates = data.openRecordset(QStringLiteral("select * from 税率"));
    for (rates->moveFirst(); !rates->eof(); rates->moveNext()) {
        const QVariant reduced = rates->field(QStringLiteral("軽減税率"));
        rows.push_back(
            { rates->field(QStringLiteral("適用開始日")).toDate(), rates->number(QStringLiteral("標準税率")),
                reduced.isNull() ? std::nullopt : std::optional(reduced.toDouble()) });
    }
    return rows;
}

} // namespace settings
