#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace conversion {

// The data of the releases before 2.00 brought into the current data database, step by step, without the
// screen. Each step runs in one transaction on the data database and throws db::Error, leaving its table
// as it was, when a row cannot be stored.

// The tables the old file holds.
const QStringList& OldTables();

using SlipNumber = std::optional<qlonglong>; // an old row may lack its number

void CnvJisyaInfo(db::Database& data, db::Database& old);
void CnvKokyaku(db::Database& data, db::Database& old);
void CnvSyohin(db::Database& data, db::Database& old);
void CnvCode(db::Database& data, db::Database& old);
// The numbers of the old slips left out because a different slip holds the number in the current file.
std::vector<SlipNumber> CnvUdenHeader(db::Database& data, db::Database& old);
void CnvUden(db::Database& data, db::Database& old);

} // namespace conversion
