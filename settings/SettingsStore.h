#pragma once

#include <QDate>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace db {
class Database;
class Recordset;
} // namespace db

namespace settings {

// The settings row (自社情報), the rate table and the erasing of all data, as the settings screen uses
// them. Failures are thrown (db::Error).

// The settings row, or nullopt when the file holds none.
std::unique_ptr<db::Recordset> ReadSettingsRow(db::Database& data);
// Writes the row (the first, or a new one when there is none) through write, and stores it.
void StoreSettingsRow(db::Database& data, const std::function<void(db::Recordset&)>& write);
void DeleteSettingsRow(db::Database& data);
// Empties the masters, the ledger and the settings and frees every code position, all or nothing.
void EraseAllData(db::Database& data);

// One row of the rate table: from when, the standard rate and the reduced one (none before it existed).
struct RateRow {
    QDate from;
    double standard = 0;
    std::optional<double> reduced;
};
std::vector<RateRow> ReadRateTable(db::Database& data);

} // namespace settings
