#include "print/PrintLines.h"

#include "platform/db/Database.h"

#include <QHash>

#include <cmath>

namespace print {

namespace {

// A line with a NULL 品名 is no line; an empty 品名 still is one.
bool Printable(const db::Recordset& line)
{
    return !line.field(QStringLiteral("品名")).isNull();
}

void AddPrintLine(db::Recordset& print, const db::Recordset& line, bool decimals)
{
    const SplitNumber quantity = Split(line.field(QStringLiteral("数量")), decimals);
    const SplitNumber price = Split(line.field(QStringLiteral("単価")), decimals);
    print.addNew();
    print.setField(QStringLiteral("行番号"), line.field(QStringLiteral("行番号")));
    print.setField(QStringLiteral("品名"), line.field(QStringLiteral("品名")));
    print.setField(QStringLiteral("数量"), quantity.integer);
    print.setField(QStringLiteral("数量小数部"), quantity.decimals);
    print.setField(QStringLiteral("単位"), line.field(QStringLiteral("単位")));
    print.setField(QStringLiteral("単価"), price.integer);
    print.setField(QStringLiteral("単価小数部"), price.decimals);
    print.setField(QStringLiteral("金額"), line.field(QStringLiteral("金額")));
    print.update();
}

} // namespace

int CountPages(db::Database& work)
{
    const int lines = work.scalar(QStringLiteral("select count([品名]) as tnum from w明細")).toInt();
    return lines / LinesPerPage + (lines % LinesPerPage != 0 ? 1 : 0);
}

PageLines FillPrintLines(db::Database& work, int start, bool decimals)
{
    PageLines result;
    // One page's lines are one store.
    db::Transaction transaction(work);
    work.execute(QStringLiteral("delete * from w売伝明細印刷"));
    auto print = work.openRecordset(QStringLiteral("select * from w売伝明細印刷"));
    auto lines = work.openRecordset(QStringLiteral("select * from w明細 where 行番号 >= ")
        + QString::number(start) + QStringLiteral(" order by 行番号;"));
    for (; !lines->eof(); lines->moveNext()) {
        if (!Printable(*lines))
            continue;
        if (result.written == LinesPerPage) {
            result.nextStart = lines->field(QStringLiteral("行番号")).toInt();
            break;
        }
        AddPrintLine(*print, *lines, decimals);
        ++result.written;
    }
    transaction.commit();
    return result;
}

std::vector<report::Row> KeepSmallNegativeSigns(std::vector<report::Row> rows, db::Database& work)
{
    const QString figures[] = { QStringLiteral("数量"), QStringLiteral("単価") };
    QHash<int, report::Row> sources;
    auto lines = work.openRecordset(QStringLiteral(
        "select 行番号, 数量, 単価 from w明細 where (数量 > -1 and 数量 < 0) or (単価 > -1 and 単価 < 0)"));
    for (; !lines->eof(); lines->moveNext())
        for (const QString& figure : figures)
            sources[lines->field(QStringLiteral("行番号")).toInt()].insert(figure, lines->field(figure));
    for (report::Row& row : rows) {
        const report::Row source = sources.value(row.value(QStringLiteral("行番号")).toInt());
        for (const QString& figure : figures)
            if (source.value(figure).toDouble() < 0 && !row.value(figure).isNull()
                && row.value(figure).toDouble() == 0)
                row.insert(figure, QStringLiteral("-0"));
    }
    return rows;
}

SplitNumber Split(const QVariant& value, bool decimals)
{
    if (value.isNull())
        return {};
    if (!decimals)
        return { std::trunc(value.toDouble()), QVariant() };
    if (value.toDouble() == 0)
        return { 0.0, QVariant() };
    // Whole hundredths first, so that the integer part and the decimals are cut from the same rounding.
    const qint64 hundredths = std::llround(value.toDouble() * 100);
    const qint64 fraction = std::abs(hundredths % 100);
    return { static_cast<double>(hundredths / 100),
        QStringLiteral("%1").arg(fraction, 2, 10, QLatin1Char('0')) };
}

} // namespace print
