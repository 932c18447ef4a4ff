#pragma once

#include "postal/ResultArray.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

namespace db {
class Database;
}

namespace postal {

// The postal search screen's reads, without the screen. The caller's data database gives the prefectures
// and the home area; the dictionary gives the places and holds the scratch tables 市町村名 and 町名 that the
// type-ahead of the city and town lists searches. Failures are thrown (db::Error) for the screen to tell.

// A home area such as "大阪府大阪市北区" split into prefecture and city at the first 県, else 道,
// else 府, else 都; no such mark gives two empty texts.
std::pair<QString, QString> SplitLocalEria(const QString& area);

// The prefectures in the order of their codes.
QStringList ReadPrefectures(db::Database& data);
// The prefecture and city of the home area when the settings switch it on; two empty texts otherwise.
std::pair<QString, QString> ReadHomeArea(db::Database& data);

// A listing of places: the rows with a town for the grid, and each name that differs from the one before
// for the next list. No names at all when the listing found no row.
struct PlaceListing {
    RowBuffer rows;
    std::optional<QStringList> names;
};

// The towns of a prefecture in the order of their city's reading; the names are the cities, which also
// refill 市町村名. The scratch rows change only when the whole listing was read.
PlaceListing ListCities(db::Database& yubin, const QString& prefecture);
// The towns of a city in reading order; the names are the towns, which also refill 町名.
PlaceListing ListTowns(db::Database& yubin, const QString& prefecture, const QString& city);
// The rows of one town of a city; none without a town.
RowBuffer FindTown(db::Database& yubin, const QString& prefecture, const QString& city, const QString& town);
// Seven characters find that code; any other text finds the codes that begin with it.
RowBuffer FindCode(db::Database& yubin, const QString& code);

enum class ReadingOf { City, Town };
// The rows whose city or town reading contains the text, in the order of that reading.
RowBuffer FindReading(db::Database& yubin, ReadingOf field, const QString& reading);

// The first name, in reading order, whose reading begins with the kana; empty when there is none. The city
// and the town are looked for among the scratch rows of the last listing.
QString FirstPrefecture(db::Database& data, const QString& kana);
QString FirstCity(db::Database& yubin, const QString& kana);
QString FirstTown(db::Database& yubin, const QString& kana);

} // namespace postal
