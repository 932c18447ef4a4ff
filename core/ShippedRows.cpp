/*
 * Fills a new database with the rows it starts with: the prefectures, thirty code positions for
 * each of two code lists, the settings row with its defaults and its release stamp, and then the
 * shipped rates. Each part opens a recordset on its table and adds its rows one at a time with
 * addNew, setField and update.
 */
#include "core/ShippedRows.h"

#include "core/Prefectures.h"
#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Upgrade.h"

namespace core {

namespace {

void AddPrefectures(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("都道府県"));
    for (const Prefecture& p : Prefectures) {
        rs->addNew();
        rs->setField(QStringLiteral("都道府県コード"), p.code);
        rs->setField(QStringLiteral("都道府県"), QString::fromUtf8(p.name));
        rs->setField(QStringLiteral("かな"), QString::fromUtf8(p.kana));
        rs->update();
    }
}

// Thirty empty positions per list, so that units and staff can be added automatically.
void AddCodePositions(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("コードマスタ"));
    for (const QString& kind : { QStringLiteral("単位"), QStringLiteral("担当") }) {
        for (int position = 1; position <= 30; ++position) {
            rs->addNew();
            rs->setField(QStringLiteral("kcode"), kind);
            // Codes are two zero-padded digits: 1 gives "01" and 30 gives "30".
            rs->setField(QStringLiteral("code"), QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
            rs->update();
        }
    }
}

void AddSettingsRow(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("自社情報"));
    rs->addNew();
    // Only fields with a non-empty default are set; every other field is left unset in the new
    // row.
    for (const auto& [field, value] : SettingsDefaults())
        rs->setField(field, value);
    // The row is stamped as this release, so later starts read it as current.
    rs->setField(QStringLiteral("Version"), schema::Version);
    rs->setField(QStringLiteral("LastUpdate"), schema::LastUpdate);
    rs->update();
}

} // namespace

void AddShippedRows(db::Database& data)
{
    AddPrefectures(data);
    AddCodePositions(data);
    AddSettingsRow(data);
    AddShippedRates(data);
}

} // namespace core
