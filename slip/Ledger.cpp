/*
 * Reads a slip's header and lines either from this program's ledger or from a linked sales
 * program's ledger. The two share table names but name their fields differently. Each reader opens
 * the rows by slip number and wraps field access in a Field callback. It fills the fields both
 * ledgers name alike through CommonHeader or CommonLine, then adds its own. Linked values are read
 * through core::LinkedValue, and linked lines of any kind but a sale are skipped. What a ledger
 * does not keep stays at the StoredHeader and StoredLine defaults.
 */
#include "slip/Ledger.h"

#include "core/Format.h"
#include "core/LinkedApps.h"
#include "platform/db/Database.h"

#include <functional>

namespace slip {

namespace {

// The kind of line of a linked ledger that is a sale.
constexpr int SaleLine = 1;

using Field = std::function<QVariant(const char*)>;

std::unique_ptr<db::Recordset> OpenHeader(db::Database& ledger, int slip)
{
    return ledger.openRecordset(
        QStringLiteral("SELECT * FROM 顧客元帳ヘッダ WHERE 伝票番号 = ") + QString::number(slip));
}

std::unique_ptr<db::Recordset> OpenLines(db::Database& ledger, int slip)
{
    // Lines come back ordered by slip kind and then line number, which is the order in which
    // StoreLines numbered them.
    return ledger.openRecordset(QStringLiteral("SELECT * FROM 顧客元帳 WHERE 伝票番号 = ")
        + QString::number(slip) + QStringLiteral(" ORDER BY 伝票番号,伝票区分,行番号;"));
}

// The date box takes the day as its eight digits.
std::optional<QDate> StoredDate(const QVariant& date)
{
    if (date.isNull())
        return std::nullopt;
    // The stored value is taken as a date-time and written as eight digits, so it is parsed
    // exactly as a date typed into the box would be.
    return core::ParseDateText(date.toDateTime().toString(QStringLiteral("yyyyMMdd")));
}

// What both ledgers keep under the same names.
StoredHeader CommonHeader(const Field& value)
{
    StoredHeader header;
    header.date = StoredDate(value("日付"));
    header.honorific = value("敬称");
    header.telephone = value("電話番号");
    header.postalCode = value("郵便番号");
    header.tax = value("消費税");
    header.sumBeforeTax = value("税抜計");
    return header;
}

StoredLine CommonLine(const Field& value)
{
    StoredLine line;
    line.quantity = value("数量");
    line.unit = value("単位");
    line.price = value("単価");
    line.amount = value("金額");
    line.exempt = value("非課税");
    return line;
}

} // namespace

std::optional<StoredHeader> ReadOwnHeader(db::Database& data, int slip)
{
    auto row = OpenHeader(data, slip);
    if (row->recordCount() == 0)
        return std::nullopt;
    row->moveFirst();
    // The callback captures the open recordset by reference, so it is valid only while the row
    // stays open inside this function.
    const Field value = [&](const char* field) { return row->field(QString::fromUtf8(field)); };
    StoredHeader header = CommonHeader(value);
    header.customer = value("顧客名");
    header.address = value("住所");
    header.staff = value("担当");
    header.total = value("合計");
    header.message = value("通信欄");
    header.memo = value("メモ");
    // A NULL 変更回数 reads as 0, the same value coalesce(変更回数, 0) assumes when a registration checks
    // the version it read.
    header.revision = value("変更回数").toInt();
    return header;
}

std::vector<StoredLine> ReadOwnLines(db::Database& data, int slip)
{
    std::vector<StoredLine> lines;
    auto rows = OpenLines(data, slip);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const Field value = [&](const char* field) { return rows->field(QString::fromUtf8(field)); };
        StoredLine line = CommonLine(value);
        line.product = value("品名");
        line.reading = value("ふりがな");
        // Lines stored before the flag existed bear the standard rate.
        line.reduced = value("軽減税率").toBool();
        lines.push_back(line);
    }
    return lines;
}

std::optional<StoredHeader> ReadLinkedHeader(db::Database& linked, int slip)
{
    auto row = OpenHeader(linked, slip);
    if (row->recordCount() == 0)
        return std::nullopt;
    row->moveFirst();
    const Field value = [&](const char* field) { return core::LinkedValue(*row, QString::fromUtf8(field)); };
    StoredHeader header = CommonHeader(value);
    header.customer = value("名称");
    header.address = value("住所1");
    header.staff = value("担当者");
    // The linked ledger keeps the slip total under 金額, and it fills the total. The message and
    // memo stay nullopt, so the screen keeps what it shows.
    header.total = value("金額");
    return header;
}

std::vector<StoredLine> ReadLinkedLines(db::Database& linked, int slip)
{
    std::vector<StoredLine> lines;
    auto rows = OpenLines(linked, slip);
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const Field value
            = [&](const char* field) { return core::LinkedValue(*rows, QString::fromUtf8(field)); };
        // Carry-overs, discounts and other kinds are skipped. The lines kept leave reduced at its
        // default of false, which means the standard rate.
        if (value("伝票区分").toInt() != SaleLine)
            continue;
        StoredLine line = CommonLine(value);
        line.product = value("商品名");
        line.reading = QString(); // the other program keeps no reading
        lines.push_back(line);
    }
    return lines;
}

} // namespace slip
