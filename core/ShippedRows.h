#pragma once

namespace db {
class Database;
}

namespace core {

// The rows a new data database starts with: the prefectures, thirty empty positions of each code list,
// the settings row with every default stamped as this release (the slip counter empty) and the shipped
// tax rates. The shipped data file and a new server database are both filled from here.
void AddShippedRows(db::Database& data);

} // namespace core
