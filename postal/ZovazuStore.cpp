#include "postal/ZovazuStore.h"

#include "platform/db/Database.h"

#include <array>
#include <initializer_list>

namespace postal {

namespace {

// The fields of 郵便番号 behind the columns of a result row.
const std::array<QString, ResultColumns> ResultFields { QStringLiteral("番号"), QStringLiteral("県かな"),
    QStringLiteral("市町村かな"), QStringLiteral("町名かな"), QStringLiteral("県漢字"),
    QStringLiteral("市町村漢字"), QStringLiteral("町名漢字") };

ResultRow ReadRow(const db::Recordset& rs)
{
    ResultRow row;
    for (int column = 0; column < ResultColumns; ++column)
        row[column] = rs.text(ResultFields[column]);
    return row;
}

// Every row whose key field is not NULL; rows with a NULL key are skipped and not counted.
RowBuffer ReadRows(db::Recordset& rs, const QString& keyField)
{
    RowBuffer buffer;
    for (rs.moveFirst(); !rs.eof(); rs.moveNext())
        if (!rs.isNull(keyField))
            buffer.append(ReadRow(rs));
    return buffer;
}

RowBuffer ReadListing(db::Database& yubin, const QString& sql, const QString& keyField)
{
    const auto rs = yubin.openRecordset(sql, db::RowReading::ForwardOnly);
    return ReadRows(*rs, keyField);
}

void AddScratchRow(
    db::Recordset& scratch, const db::Recordset& source, std::initializer_list<const char*> fields)
{
    scratch.addNew();
    for (const char* field : fields)
        scratch.setField(QString::fromUtf8(field), source.field(QString::fromUtf8(field)));
    scratch.update();
}

// Walks the rows of a place listing: every row with a town goes to the grid's rows, and each name that
// differs from the one before becomes a name and a scratch row (under the names the dictionary stores
// its reading columns by). One insert … select of the scratch rows took twice as long: it must sort the
// listing a second time to find where the name changes.
PlaceListing ListPlaces(db::Recordset& rs, ResultColumn nameColumn, db::Recordset& scratch,
    std::initializer_list<const char*> scratchFields)
{
    PlaceListing listing;
    if (rs.eof())
        return listing;
    QStringList names;
    QString previous;
    for (; !rs.eof(); rs.moveNext()) {
        if (rs.isNull(QStringLiteral("町名漢字")))
            continue;
        const ResultRow row = ReadRow(rs);
        listing.rows.append(row);
        const QString& name = row[nameColumn];
        if (name == previous)
            continue;
        names << name;
        previous = name;
        AddScratchRow(scratch, rs, scratchFields);
    }
    listing.names = std::move(names);
    return listing;
}

// Empties a scratch table and refills it from a listing, in one transaction: row by row, each would be a
// write to the disk of its own, and a listing cut short by a failure leaves the last rows in place.
PlaceListing RefillScratch(db::Database& yubin, const QString& table, const QString& listingSql,
    ResultColumn nameColumn, std::initializer_list<const char*> scratchFields)
{
    db::Transaction transaction(yubin);
    yubin.execute(QStringLiteral("delete * from ") + table);
    const auto scratch = yubin.openRecordset(QStringLiteral("select * from ") + table);
    const auto rs = yubin.openRecordset(listingSql, db::RowReading::ForwardOnly);
    PlaceListing listing = ListPlaces(*rs, nameColumn, *scratch, scratchFields);
    transaction.commit();
    return listing;
}

// The field of the first row of a query; empty when it has none. Only the first row is read.
QString FirstText(db::Database& database, const QString& sql, const QString& field)
{
    const auto rs = database.openRecordset(sql, db::RowReading::ForwardOnly);
    return rs->eof() ? QString() : rs->text(field);
}

} // namespace

std::pair<QString, QString> SplitLocalEria(const QString& area)
{
    for (const QChar mark : { QChar(u'県'), QChar(u'道'), QChar(u'府'), QChar(u'都') })
        if (const qsizetype p = area.indexOf(mark); p >= 0)
            return { area.left(p + 1), area.mid(p + 1) };
    return {};
}

QStringList ReadPrefectures(db::Database& data)
{
    const auto rs = data.openRecordset(QStringLiteral("SELECT * FROM 都道府県 order by 都道府県コード"));
    QStringList prefectures;
    for (; !rs->eof(); rs->moveNext())
        prefectures << rs->text(QStringLiteral("都道府県"));
    return prefectures;
}

std::pair<QString, QString> ReadHomeArea(db::Database& data)
{
    const auto rs = data.openRecordset(QStringLiteral("select * from 自社情報"));
    if (rs->eof() || !rs->field(QStringLiteral("YubinLocalEriaSw")).toBool()
        || rs->field(QStringLiteral("YubinLocalEria")).isNull())
        return {};
    return SplitLocalEria(rs->text(QStringLiteral("YubinLocalEria")));
}

PlaceListing ListCities(db::Database& yubin, const QString& prefecture)
{
    return RefillScratch(yubin, QStringLiteral("市町村名"),
        QStringLiteral("select 番号,県かな,市町村かな,町名かな,県漢字,市町村漢字,町名漢字 from 郵便番号 ")
            + QStringLiteral(" where 県漢字 = ") + db::quote(prefecture)
            + QStringLiteral(" order by 市町村かな;"),
        Col市町村漢字, { "県漢字", "市町村かな", "市町村漢字" });
}

PlaceListing ListTowns(db::Database& yubin, const QString& prefecture, const QString& city)
{
    return RefillScratch(yubin, QStringLiteral("町名"),
        QStringLiteral("select 番号,県かな,市町村かな,町名かな,県漢字,市町村漢字,町名漢字 ")
            + QStringLiteral(" from 郵便番号  where 県漢字 = ") + db::quote(prefecture)
            + QStringLiteral(" and 市町村漢字 = ") + db::quote(city)
            + QStringLiteral(" order by 市町村かな,町名かな;"),
        Col町名漢字, { "町名漢字", "町名かな" });
}

RowBuffer FindTown(db::Database& yubin, const QString& prefecture, const QString& city, const QString& town)
{
    // No town finds nothing: the dictionary keeps a city's row without a town with an empty 町名漢字, which
    // an empty town would match.
    if (town.isEmpty())
        return {};
    return ReadListing(yubin,
        QStringLiteral("select * from 郵便番号 where 県漢字 = ") + db::quote(prefecture)
            + QStringLiteral(" and 市町村漢字 = ") + db::quote(city) + QStringLiteral(" and 町名漢字 = ")
            + db::quote(town) + QStringLiteral(" order by 市町村かな,町名かな;"),
        QStringLiteral("町名漢字"));
}

RowBuffer FindCode(db::Database& yubin, const QString& code)
{
    // A code typed with a hyphen searches as a prefix too, and finds nothing.
    const QString sql = code.size() == 7 ? QStringLiteral("select * from 郵便番号 where 番号 = ")
            + db::quote(code) + QStringLiteral(" order by 番号;")
                                         : QStringLiteral("SELECT * FROM 郵便番号 where 番号 Like  ")
            + db::quote(code + QLatin1Char('*')) + QStringLiteral(" order by 番号");
    return ReadListing(yubin, sql, QStringLiteral("市町村漢字"));
}

RowBuffer FindReading(db::Database& yubin, ReadingOf field, const QString& reading)
{
    const QString pattern = db::quote(QLatin1Char('*') + reading + QLatin1Char('*'));
    const QString sql = field == ReadingOf::City
        ? QStringLiteral("select * FROM 郵便番号 where 市町村かな like  ") + pattern
            + QStringLiteral(" order by 市町村かな,番号")
        : QStringLiteral("select * FROM 郵便番号 where 町名かな like ") + pattern
            + QStringLiteral(" order by 町名かな,番号");
    return ReadListing(yubin, sql, QStringLiteral("市町村漢字"));
}

QString FirstPrefecture(db::Database& data, const QString& kana)
{
    return FirstText(data,
        QStringLiteral("select * from 都道府県 where かな like  ") + db::quote(kana + QLatin1Char('*'))
            + QStringLiteral(" order by かな;"),
        QStringLiteral("都道府県"));
}

QString FirstCity(db::Database& yubin, const QString& kana)
{
    return FirstText(yubin,
        QStringLiteral("select * from 市町村名 where 市町村かな like  ") + db::quote(kana + QLatin1Char('*'))
            + QStringLiteral(" order by 市町村かな;"),
        QStringLiteral("市町村漢字"));
}

QString FirstTown(db::Database& yubin, const QString& kana)
{
    return FirstText(yubin,
        QStringLiteral("select * from 町名 where 町名かな like  ") + db::quote(kana + QLatin1Char('*'))
            + QStringLiteral(" order by 町名かな;"),
        QStringLiteral("町名漢字"));
}

} // namespace postal
