/*
 * Fills the work table w売上一覧 that the list screen shows, then reads it back. ReadOwnList copies
 * this program's ledger with one insert–select from the data database file. ReadLinkedList copies
 * a linked program's ledger row by row, inside a transaction on the work database. Both build
 * their conditions with FilterConditions, so the same filter narrows either ledger. ListedSlips,
 * ListTotal and OwedTotal then read only the work table, while ListRates and Store入金済 go to the
 * ledger itself.
 */
#include "saleslist/SalesListStore.h"

#include "platform/db/Database.h"
#include "saleslist/RateTotals.h"

#include <QStringList>

namespace saleslist {

namespace {

// Dates go into the SQL in this form, between # signs and followed by a time.
const QString StoredDate = QStringLiteral("yyyy/MM/dd");
// NULL, as on slips stored before the mark existed, counts as unpaid.
const QString Unpaid = QStringLiteral(" (isnull(入金済) or 入金済 = false)");

// Gives " 日付 <comparison> #<date as yyyy/MM/dd> <time>#". With 00:00:00 for the start and 23:59:59
// for the end, both end days are taken whole.
QString DateCondition(const char* comparison, const QDate& date, const char* time)
{
    return QStringLiteral(" 日付 %1 #%2 %3#")
        .arg(QString::fromUtf8(comparison), date.toString(StoredDate), QString::fromUtf8(time));
}

// A ledger without 顧客名 keeps the customer in 名称; filtering on the absent field would list nothing.
QString LinkedCustomerField(db::Database& linked)
{
    for (const db::FieldDef& field : linked.fields(QStringLiteral("顧客元帳ヘッダ")))
        if (field.name == QStringLiteral("顧客名"))
            return field.name;
    return QStringLiteral("名称");
}

// The totals of the listed rows, added in money one by one: never a sum of binary values.
double SumOfTotals(db::Database& work, const QString& sql)
{
    db::Money sum;
    auto rows = work.openRecordset(sql, db::RowReading::ForwardOnly);
    for (; !rows->eof(); rows->moveNext())
        sum += db::Money::fromVariant(rows->field(QStringLiteral("合計")));
    return sum.toDouble();
}

} // namespace

// Each condition begins with a space and they are joined with " and". A customer and a start date
// give " where 顧客名 = <quoted name> and 日付 >= #…#". An empty filter gives an empty string, and the
// whole ledger is listed.
QString FilterConditions(const ListFilter& filter, const QString& customerField, bool ownLedger)
{
    QStringList conditions;
    if (!filter.customer.isEmpty())
        conditions << QStringLiteral(" %1 = ").arg(customerField) + db::quote(filter.customer);
    if (filter.from)
        conditions << DateCondition(">=", *filter.from, "00:00:00");
    if (filter.to)
        conditions << DateCondition("<=", *filter.to, "23:59:59");
    // Only this program's ledger has 入金済, so the unpaid condition is left off for a linked one.
    if (ownLedger && filter.unpaidOnly)
        conditions << Unpaid;
    return conditions.isEmpty() ? QString()
                                : QStringLiteral(" where") + conditions.join(QStringLiteral(" and"));
}

void ClearList(db::Database& work)
{
    work.execute(QStringLiteral("delete * from w売上一覧"));
}

void ReadOwnList(db::Database& work, db::Database& data, const ListFilter& filter)
{
    // The table is cleared first, so each read replaces the list rather than adding to it.
    ClearList(work);
    // With no column list, the five selected fields fill w売上一覧's columns by position; the in
    // clause names the data database's file.
    work.execute(QStringLiteral(
                     "insert into w売上一覧 select 日付,伝票番号,顧客名,合計,入金済 from 顧客元帳ヘッダ  in ")
        + db::quote(data.path()) + FilterConditions(filter, QStringLiteral("顧客名"), true)
        + QStringLiteral(" order by 日付,伝票番号;"));
}

// The linked ledger names the customer 名称 and the slip's total 金額.
core::RefusedRows ReadLinkedList(db::Database& work, db::Database& linked, const ListFilter& filter)
{
    // The linked slips are read before the transaction starts, so only the work table's changes
    // are inside it.
    auto slips = linked.openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ ")
        + FilterConditions(filter, LinkedCustomerField(linked), false)
        + QStringLiteral(" order by 日付,伝票番号;"));
    // Clearing and adding are committed together, and only after every linked row has been
    // handled.
    db::Transaction transaction(work);
    ClearList(work);
    auto list = work.openRecordset(QStringLiteral("select * from w売上一覧"));
    // Each pair is a work-table field and the linked-ledger field it is taken from.
    const std::pair<const char*, const char*> fields[]
        = { { "日付", "日付" }, { "伝票番号", "伝票番号" }, { "顧客名", "名称" }, { "合計", "金額" } };
    // Rows are added under 伝票番号; any the work table will not take come back in refused.
    const core::RefusedRows refused = core::AddLinkedRows(
        *slips, *list,
        [&](const db::Recordset& slip, db::Recordset& row) {
            for (const auto& [to, from] : fields)
                row.setField(QString::fromUtf8(to), core::LinkedValue(slip, QString::fromUtf8(from)));
        },
        QStringLiteral("伝票番号"));
    transaction.commit();
    return refused;
}

std::vector<ListedSlip> ListedSlips(db::Database& work)
{
    std::vector<ListedSlip> slips;
    // The same order as the reads store them: by date, then by number.
    auto rows = work.openRecordset(QStringLiteral("select * from w売上一覧 order by 日付,伝票番号"));
    for (; !rows->eof(); rows->moveNext())
        slips.push_back({ rows->field(QStringLiteral("日付")), rows->field(QStringLiteral("伝票番号")),
            rows->field(QStringLiteral("顧客名")), rows->field(QStringLiteral("合計")) });
    return slips;
}

double ListTotal(db::Database& work)
{
    return SumOfTotals(work, QStringLiteral("select 合計 from w売上一覧"));
}

double OwedTotal(db::Database& work)
{
    // Unpaid begins with a space, so it can follow "where" directly.
    return SumOfTotals(work, QStringLiteral("select 合計 from w売上一覧 where") + Unpaid);
}

std::vector<core::RateTotal> ListRates(db::Database& data, const ListFilter& filter)
{
    // Sums from the ledger, not the work table, under the same where clause as ReadOwnList.
    return SumRates(data, FilterConditions(filter, QStringLiteral("顧客名"), true));
}

bool Store入金済(db::Database& data, int slip, bool paid)
{
    // The slip number is an int, so it goes in unquoted; execute's count of changed rows tells
    // whether any slip matched.
    return data.execute(QStringLiteral("update 顧客元帳ヘッダ set 入金済 = %1 where 伝票番号 = %2")
                            .arg(paid ? QStringLiteral("true") : QStringLiteral("false"))
                            .arg(slip))
        > 0;
}

} // namespace saleslist
