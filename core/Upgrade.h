#pragma once

#include <QString>

namespace db {
class Database;
}

namespace core {

// Brings an older data database up to this release: every field that the work database's
// テーブル更新情報 lists and the data table lacks is appended, then the version stamp is written.
// A database stamped by a newer release is left as it is.
void CreateNewTable(db::Database& data, db::Database& work);

// The version stamp of the data database when a newer release than this one wrote it; empty otherwise.
QString NewerReleaseStamp(db::Database& data);

} // namespace core
