// Makes the data and work databases that ship with the program, from the schema in core/.
//   zaziz_make_databases <shippedFolder> <programDataFolder>
// The shipped copies are always made anew. In the program folder the work database is replaced
// (it carries this release's upgrade description); the data database is copied only where none is,
// so that rebuilding never drops a user's slips.

#include "core/Schema.h"
#include "core/Settings.h"
#include "core/Upgrade.h"
#include "tools/Prefectures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

using core::schema::Table;

void fillPrefectures(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("都道府県"));
    for (const tools::Prefecture& p : tools::Prefectures) {
        rs->addNew();
        rs->setField(QStringLiteral("都道府県コード"), p.code);
        rs->setField(QStringLiteral("都道府県"), QString::fromUtf8(p.name));
        rs->setField(QStringLiteral("かな"), QString::fromUtf8(p.kana));
        rs->update();
    }
}

// Thirty empty positions per list, so that units and staff can be added automatically.
void fillCodePositions(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("コードマスタ"));
    for (const QString& kind : { QStringLiteral("単位"), QStringLiteral("担当") }) {
        for (int position = 1; position <= 30; ++position) {
            rs->addNew();
            rs->setField(QStringLiteral("kcode"), kind);
            rs->setField(QStringLiteral("code"), QStringLiteral("%1").arg(position, 2, 10, QLatin1Char('0')));
            rs->update();
        }
    }
}

// The settings row with every default, stamped as this release; the slip counter stays empty.
void fillSettings(db::Database& data)
{
    auto rs = data.openRecordset(QStringLiteral("自社情報"));
    rs->addNew();
    for (const auto& [field, value] : core::SettingsDefaults())
        rs->setField(field, value);
    rs->setField(QStringLiteral("Version"), core::schema::Version);
    rs->setField(QStringLiteral("LastUpdate"), core::schema::LastUpdate);
    rs->update();
}

// The upgrade description: every field of every data table that the version stamp knows, with its type
// and size. What came later is added by AddMissingSchema.
void fillUpgradeDescription(db::Database& work)
{
    auto rs = work.openRecordset(QStringLiteral("テーブル更新情報"));
    for (const Table& table : core::schema::stampedDataTables()) {
        for (const db::FieldDef& field : table.fields) {
            rs->addNew();
            rs->setField(QStringLiteral("テーブル名"), table.name);
            rs->setField(QStringLiteral("フィールド名"), field.name);
            rs->setField(QStringLiteral("型"), field.type);
            rs->setField(QStringLiteral("長さ"), field.size);
            rs->setField(QStringLiteral("存在"), false);
            rs->update();
        }
    }
}

template <typename Fill> void makeDatabase(const QString& path, const std::vector<Table>& tables, Fill fill)
{
    const QString temporary = path + QStringLiteral(".tmp");
    QFile::remove(temporary);
    {
        auto database = db::Database::create(temporary);
        core::schema::createTables(*database, tables);
        db::Transaction transaction(*database);
        fill(*database);
        transaction.commit();
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path))
        throw db::Error(QStringLiteral("%1 を作れません。").arg(path));
}

void copyInto(const QString& source, const QString& target, bool replace)
{
    if (QFile::exists(target)) {
        if (!replace)
            return;
        QFile::remove(target);
    }
    if (!QFile::copy(source, target))
        throw db::Error(QStringLiteral("%1 をコピーできません。").arg(target));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: zaziz_make_databases <shippedFolder> <programDataFolder>\n");
        return 2;
    }
    const QString shipped = QString::fromLocal8Bit(argv[1]);
    const QString programData = QString::fromLocal8Bit(argv[2]);
    try {
        QDir().mkpath(shipped);
        QDir().mkpath(programData);
        const QString data = shipped + QStringLiteral("/ZazizData2K.mdb");
        const QString work = shipped + QStringLiteral("/ZazizWork2K.mdb");
        makeDatabase(data, core::schema::dataTables(), [](db::Database& d) {
            fillPrefectures(d);
            fillCodePositions(d);
            fillSettings(d);
            core::AddShippedRates(d);
        });
        makeDatabase(work, core::schema::workTables(), fillUpgradeDescription);
        copyInto(work, programData + QStringLiteral("/ZazizWork2K.mdb"), true);
        copyInto(data, programData + QStringLiteral("/ZazizData2K.mdb"), false);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "zaziz_make_databases: %s\n", e.what());
        return 1;
    }
    return 0;
}
