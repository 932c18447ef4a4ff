/*
 * Keeps the slip's detail lines in the work table w明細 and copies the grid's product and unit
 * choices in from the data database's masters. ClearWorkLines lays down a fixed number of blank
 * rows numbered from 1. FillWorkLines only edits existing rows and never adds any, so it depends
 * on those rows being there first. The readers take the same rows back in 行番号 order.
 */
#include "slip/WorkSlip.h"

#include "platform/db/Database.h"

namespace slip {

namespace {

// Turns a UTF-8 literal into a QString, because the field names held as plain char arrays are
// Japanese.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Sets the order of the eight values each line adds in WorkLineValues, so every line contributes
// exactly eight strings.
const char* const LineFields[] = { "品名", "数量", "単位", "単価", "金額", "非課税", "軽減税率", "ふりがな" };

} // namespace

void SpeedUpWorkWrites(db::Database& work)
{
    try {
        work.execute(QStringLiteral("PRAGMA synchronous = OFF"));
    } catch (const db::Error&) {
        // Only the speed of the scratch copies depends on it.
    }
}

void ClearWorkLines(db::Database& work, int lines)
{
    db::Transaction transaction(work);
    work.execute(QStringLiteral("delete * from w明細"));
    auto rows = work.openRecordset(QStringLiteral("select * from w明細"));
    for (int line = 1; line <= lines; ++line) {
        rows->addNew();
        rows->setField(QStringLiteral("行番号"), line);
        rows->setField(QStringLiteral("非課税"), false);
        rows->setField(QStringLiteral("軽減税率"), false);
        rows->update();
    }
    transaction.commit();
}

void FillWorkLines(db::Database& work, const std::vector<StoredLine>& lines)
{
    db::Transaction transaction(work);
    // Blanks every row first, so rows beyond the stored lines come out empty instead of keeping
    // the previous slip's values.
    work.execute(QStringLiteral("update w明細 set 品名 = null,数量= null,単位 = null")
        + QStringLiteral(",単価 = null,金額 = null,非課税 = ") + QStringLiteral("False")
        + QStringLiteral(",ふりがな = null,軽減税率 = False;"));
    auto rows = work.openRecordset(QStringLiteral(" select * from w明細 order by 行番号;"));
    rows->moveFirst();
    // Stops at whichever runs out first. With 3 stored lines and 10 rows, rows 1–3 are filled and
    // 4–10 stay blank. With 12 stored lines and 10 rows, the last 2 lines are dropped.
    for (auto line = lines.begin(); line != lines.end() && !rows->eof(); ++line, rows->moveNext()) {
        rows->edit();
        // Holds references into *line, so the pairs are only valid within this pass of the loop.
        const std::pair<const char*, const QVariant&> fields[]
            = { { "品名", line->product }, { "数量", line->quantity }, { "単位", line->unit },
                  { "単価", line->price }, { "金額", line->amount }, { "非課税", line->exempt },
                  { "ふりがな", line->reading }, { "軽減税率", line->reduced } };
        for (const auto& [field, value] : fields)
            rows->setField(T(field), value);
        rows->update();
    }
    transaction.commit();
}

QStringList WorkLineValues(db::Database& work)
{
    QStringList values;
    auto lines = work.openRecordset(QStringLiteral("select * from w明細 order by 行番号"));
    for (lines->moveFirst(); !lines->eof(); lines->moveNext())
        for (const char* field : LineFields)
            values << lines->field(T(field)).toString();
    return values;
}

std::vector<print::SlipLine> WorkLinesForPrint(db::Database& work)
{
    std::vector<print::SlipLine> lines;
    auto rows = work.openRecordset(QStringLiteral("select * from w明細 order by 行番号"));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const bool exempt = rows->field(QStringLiteral("非課税")).toBool();
        lines.push_back({ rows->field(QStringLiteral("行番号")).toInt(), rows->field(QStringLiteral("品名")),
            rows->field(QStringLiteral("数量")), rows->field(QStringLiteral("単位")),
            rows->field(QStringLiteral("単価")), rows->field(QStringLiteral("金額")),
            rows->field(QStringLiteral("軽減税率")).toBool() && !exempt });
    }
    return lines;
}

QVariant FirstLineWithoutProduct(db::Database& work)
{
    // Skips rows that are entirely blank. A name made only of spaces counts as missing, so if row
    // 4 has a quantity and a name of "  ", the result is 4.
    return work.scalar(QStringLiteral("select min(行番号) from w明細 where (isnull(品名) or trim(品名) = '') "
                                      "and not (isnull(数量) and isnull(単価) and isnull(金額))"));
}

// The copies name the data file in the statement, which the engine cannot take inside a transaction.
void FillProductChoices(db::Database& work, db::Database& data)
{
    work.execute(QStringLiteral("delete * from w商品参照"));
    work.execute(
        QStringLiteral(
            "insert into w商品参照 select 品名,単位,単価,非課税,ふりがな,軽減税率 from 商品マスタ in ")
        + db::quote(data.path()) + QStringLiteral(" order by ふりがな,品名;"));
}

void FillUnitChoices(db::Database& work, db::Database& data)
{
    work.execute(QStringLiteral("delete * from w単位参照"));
    work.execute(QStringLiteral("insert into w単位参照 select sname from コードマスタ in ")
        + db::quote(data.path())
        + QStringLiteral(" where kcode = '単位' and not isnull([sname]) order by code;"));
}

} // namespace slip
