#pragma once

#include <QString>

namespace db {
class Database;
}

namespace masters {

// The code lists (units, staff) as the code screen edits them: the 30 positions of one kind in the work
// table wコードマスタ, stored in コードマスタ of the data database. Failures are thrown (db::Error).

inline constexpr int CodePositions = 30;

// Empties the 30 positions.
void ClearCodePositions(db::Database& work);
// Puts the stored names of a kind into their positions; the number of stored codes of the kind.
int ReadCodeList(db::Database& work, db::Database& data, const QString& kind);
// Replaces the stored list of a kind with the 30 positions, whole or not at all.
void StoreCodeList(db::Database& data, db::Database& work, const QString& kind);
// Drops the checked positions: the names below move up, on screen and in the stored list, together or
// not at all.
void DeleteCheckedCodes(db::Database& data, db::Database& work, const QString& kind);

} // namespace masters
