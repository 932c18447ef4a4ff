#include "core/Upgrade.h"

#include "core/Schema.h"
#include "platform/db/Database.h"

#include <algorithm>

namespace core {

namespace {

bool HasVersionField(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("自社情報"));
    return rs->hasField(QStringLiteral("Version"));
}

QString Stamp(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("select * from 自社情報"));
    return rs->recordCount() > 0 ? rs->text(QStringLiteral("Version")) : QString();
}

// Stamps are numbers with two decimals ("2.02"); one that is no number counts as older.
bool IsNewer(const QString& stamp)
{
    bool number = false;
    const double version = stamp.toDouble(&number);
    return number && version > schema::Version.toDouble();
}

QStringList ListTables(db::Database& work)
{
    work.execute(QStringLiteral("delete * from 更新テーブル名"));
    work.execute(
        QStringLiteral("insert into 更新テーブル名 select distinct テーブル名 from テーブル更新情報 "));
    QStringList tables;
    auto rs = work.openRecordset(QStringLiteral("select * from 更新テーブル名"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        tables << rs->text(QStringLiteral("テーブル名"));
    return tables;
}

void MarkExistingFields(db::Database& data, db::Database& work, const QString& table)
{
    const auto fields = data.fields(table);
    for (const db::FieldDef& field : fields) {
        try {
            auto rs = work.openRecordset(QStringLiteral("select * from テーブル更新情報 where テーブル名 = ")
                + db::quote(table) + QStringLiteral(" and フィールド名 = ") + db::quote(field.name));
            if (rs->recordCount() == 0)
                continue;
            rs->moveFirst();
            rs->edit();
            rs->setField(QStringLiteral("存在"), true);
            rs->update();
        } catch (const db::Error&) {
            // A field that cannot be marked is simply appended again below, which fails harmlessly.
        }
    }
}

void AppendMissingFields(db::Database& data, db::Database& work, const QString& table)
{
    auto rs = work.openRecordset(QStringLiteral("select * from テーブル更新情報 where テーブル名 = ")
        + db::quote(table) + QStringLiteral(" and 存在 = False"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        try {
            // Text fields always accept zero-length values here, which is what the upgrade asks of them.
            data.appendField(table,
                { rs->text(QStringLiteral("フィールド名")), rs->field(QStringLiteral("型")).toInt(),
                    rs->field(QStringLiteral("長さ")).toInt() });
        } catch (const db::Error&) {
            // A field that cannot be appended is skipped; the next one is tried.
        }
    }
}

void UpgradeTable(db::Database& data, db::Database& work, const QString& table)
{
    work.execute(QStringLiteral("update テーブル更新情報 set 存在 = False"));
    if (!data.hasTable(table))
        return; // no table is ever created
    MarkExistingFields(data, work, table);
    AppendMissingFields(data, work, table);
}

void WriteStamp(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("select * from 自社情報"));
    rs->editFirstOrAddNew();
    rs->setField(QStringLiteral("Version"), schema::Version);
    rs->setField(QStringLiteral("LastUpdate"), schema::LastUpdate);
    rs->update();
}

template <typename Step> void Try(Step step)
{
    try {
        step();
    } catch (const db::Error&) {
        // Every step of the upgrade goes on past a failure; the stamp is written regardless.
    }
}

} // namespace

QString NewerReleaseStamp(db::Database& data)
{
    QString stamp;
    Try([&] {
        if (HasVersionField(data))
            stamp = Stamp(data);
    });
    return IsNewer(stamp) ? stamp : QString();
}

void CreateNewTable(db::Database& data, db::Database& work)
{
    bool stamped = false;
    Try([&] { stamped = HasVersionField(data); });
    QString stamp;
    if (stamped)
        Try([&] { stamp = Stamp(data); });
    // A newer release's stamp stays: this release must not claim its file.
    if (stamp == schema::Version || IsNewer(stamp))
        return;
    QStringList tables;
    Try([&] { tables = ListTables(work); });
    for (const QString& table : tables)
        Try([&] { UpgradeTable(data, work, table); });
    Try([&] { WriteStamp(data); });
}

namespace {

bool HasField(db::Database& database, const QString& table, const QString& field)
{
    const std::vector<db::FieldDef> fields = database.fields(table);
    return std::any_of(fields.begin(), fields.end(), [&](const db::FieldDef& f) { return f.name == field; });
}

// A slip's tax kind as its stored figures show it: the lines sum to 税抜計 under 外税, to 合計 under 内税.
// A slip without tax, or whose figures fit neither, keeps NULL.
void FillSlipTaxKinds(db::Database& data)
{
    const QString lines = QStringLiteral(
        "(select sum(金額) from 顧客元帳 where 顧客元帳.伝票番号 = 顧客元帳ヘッダ.伝票番号)");
    const std::pair<const char*, const char*> kinds[] = { { "外税", "税抜計" }, { "内税", "合計" } };
    for (const auto& [kind, figure] : kinds)
        data.execute(
            QStringLiteral("update 顧客元帳ヘッダ set 税区分 = '%1' where 税区分 is null and 消費税 <> 0 "
                           "and abs(%2 - %3) < 0.00005")
                .arg(QString::fromUtf8(kind), QString::fromUtf8(figure), lines));
}

// The field and the kinds of the slips stored before it come together, so that no start finds the field
// without them.
void AddSlipTaxKind(db::Database& data)
{
    const QString table = QStringLiteral("顧客元帳ヘッダ");
    if (!data.hasTable(table) || HasField(data, table, QStringLiteral("税区分")))
        return;
    db::Transaction transaction(data);
    data.appendField(table, { QStringLiteral("税区分"), db::Text, 10 });
    FillSlipTaxKinds(data);
    transaction.commit();
}

void AddMissing(db::Database& database, const std::vector<schema::Table>& additions)
{
    for (const schema::Table& addition : additions) {
        if (!database.hasTable(addition.name)) {
            schema::createTables(database, { addition });
            continue;
        }
        QStringList present;
        for (const db::FieldDef& field : database.fields(addition.name))
            present << field.name;
        for (const db::FieldDef& field : addition.fields)
            if (!present.contains(field.name))
                database.appendField(addition.name, field);
        for (const schema::Index& index : addition.indexes) {
            // A file that already holds two rows under one key keeps working as before, without the
            // index; a server database never takes such rows in (the copy to a server refuses them).
            if (index.unique && !DuplicateKeys(database, addition.name, index).isEmpty())
                continue;
            database.execute(schema::createIndexSql(addition.name, index));
        }
    }
}

} // namespace

QStringList DuplicateKeys(db::Database& database, const QString& table, const schema::Index& index)
{
    QStringList fields;
    for (const QString& field : index.fields)
        fields << QStringLiteral("[%1]").arg(field);
    const QString keys = fields.join(QLatin1Char(','));
    auto rows = database.openRecordset(QStringLiteral("select %1 from [%2] where not (isnull(%3)) "
                                                      "group by %1 having count(*) > 1 order by %1")
                                           .arg(keys, table, fields.first()));
    QStringList duplicates;
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        QStringList key;
        for (const QString& field : index.fields)
            key << rows->text(field);
        duplicates << key.join(QLatin1Char(' '));
    }
    return duplicates;
}

void AddShippedRates(db::Database& data)
{
    auto rates = data.openRecordset(QStringLiteral("select * from 税率"));
    for (const schema::ShippedRate& rate : schema::shippedRates()) {
        const QString day = rate.from.toString(QStringLiteral("yyyy/MM/dd"));
        if (data.scalar(QStringLiteral("select count(*) from 税率 where 適用開始日 = #%1#").arg(day)).toInt()
            > 0)
            continue;
        rates->addNew();
        rates->setField(QStringLiteral("適用開始日"), day);
        rates->setField(QStringLiteral("標準税率"), rate.standard);
        rates->setField(QStringLiteral("軽減税率"), rate.reduced ? QVariant(*rate.reduced) : QVariant());
        rates->update();
    }
}

// Each addition stands on its own, so a step that stopped half-way is finished at the next start.
void AddMissingSchema(db::Database& data, db::Database& work)
{
    AddSlipTaxKind(data);
    AddMissing(data, schema::dataAdditions());
    AddMissing(work, schema::workAdditions());
    db::Transaction transaction(data);
    AddShippedRates(data);
    transaction.commit();
}

} // namespace core
