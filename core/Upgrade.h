#pragma once

namespace db {
class Database;
}

namespace core {

// Brings an older data database up to this release: every field that the work database's
// テーブル更新情報 lists and the data table lacks is appended, then the version stamp is written.
void CreateNewTable(db::Database& data, db::Database& work);

} // namespace core
