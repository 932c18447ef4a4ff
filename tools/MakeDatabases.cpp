// Makes the data and work databases that ship with the program, from the schema in core/.
//   zaziz_make_databases <shippedFolder> <programDataFolder>
// The shipped copies are always made anew. In the program folder the work database is replaced
// (it carries this release's upgrade description); the data database is copied only where none is,
// so that rebuilding never drops a user's slips.

#include "core/Schema.h"
#include "core/ShippedRows.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <cstdio>

namespace {

using core::schema::Table;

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
        makeDatabase(data, core::schema::dataTables(), core::AddShippedRows);
        makeDatabase(work, core::schema::workTables(), fillUpgradeDescription);
        copyInto(work, programData + QStringLiteral("/ZazizWork2K.mdb"), true);
        copyInto(data, programData + QStringLiteral("/ZazizData2K.mdb"), false);
    } catch (const db::Error& e) {
        std::fprintf(stderr, "zaziz_make_databases: %s\n", e.what());
        return 1;
    }
    return 0;
}
