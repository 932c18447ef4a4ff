#pragma once

#include "core/Schema.h"

#include <QString>
#include <QStringList>

namespace db {
class Database;
}

namespace core {

// Brings an older data database up to this release: every field that the work database's
// テーブル更新情報 lists and the data table lacks is appended, then the version stamp is written.
// A database stamped by a newer release is left as it is.
void CreateNewTable(db::Database& data, db::Database& work);

// Brings a file of this stamp up to what later changes added, at every start after CreateNewTable: creates
// the tables it lacks, appends the fields its tables lack and adds the shipped tax rates it lacks. It touches
// nothing else, the stamp least of all. Throws db::Error when a step fails; what went before stays.
void AddMissingSchema(db::Database& data, db::Database& work);

// The keys that more than one row of table holds in the fields of index (NULL keys aside), each as its
// field texts joined by a blank; empty when a unique index on them can be made.
QStringList DuplicateKeys(db::Database& database, const QString& table, const schema::Index& index);

// Adds every shipped row of 税率 whose 適用開始日 the table does not hold yet.
void AddShippedRates(db::Database& data);

// The version stamp of the data database when a newer release than this one wrote it; empty otherwise.
QString NewerReleaseStamp(db::Database& data);

} // namespace core
