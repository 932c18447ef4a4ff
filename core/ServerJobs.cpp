/*
 * Runs the two command-line jobs that prepare a server database: CreateServer makes the tables and
 * the shipped rows, and CopyToServer copies a data file's tables into it. Each job runs inside
 * Run, which turns a thrown Stop (a sentence for the user) or a db::Error into a JobReport, so
 * nothing escapes to the caller. All writes to the server happen inside MakeTables, after
 * ClearTarget has either dropped this program's tables or refused. CopyToServer opens and checks
 * the file, including duplicate unique keys, before it connects, and it compares three row counts
 * for each table.
 */
#include "core/ServerJobs.h"

#include "core/Schema.h"
#include "core/ServerSetting.h"
#include "core/ShippedRows.h"
#include "core/Startup.h"
#include "core/Upgrade.h"
#include "platform/db/Database.h"
#include "platform/db/ServerConnection.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace core {

namespace {

// Why a job stops: the sentence the user reads.
struct Stop {
    QString text;
};

QString Cause(const db::Error& error)
{
    // Prefers the error's short summary and falls back on the full message when the summary is
    // empty.
    return error.summary().isEmpty() ? error.message() : error.summary();
}

std::unique_ptr<db::Database> Connect(const QString& url)
{
    // The text is checked before any connection is tried, so a URL carrying a password never
    // reaches the driver.
    if (const QString refusal = CheckServerUrl(url); !refusal.isEmpty())
        throw Stop { refusal };
    try {
        return db::Database::connect(url);
    } catch (const db::Error& error) {
        throw Stop { QStringLiteral("サーバーに接続できません。\n%1").arg(Cause(error)) };
    }
}

// Only the names in schema::dataTables are looked for; other tables on the server are neither
// counted nor dropped.
QStringList ProgramTablesOn(db::Database& server)
{
    QStringList present;
    for (const schema::Table& table : schema::dataTables())
        if (server.hasTable(table.name))
            present << table.name;
    return present;
}

// A database with this program's tables holds a shop's data, or is meant to: it is only ever replaced on
// request, inside the job's transaction.
void ClearTarget(db::Database& server, bool replace)
{
    const QStringList present = ProgramTablesOn(server);
    // A database without any of these tables is used as it stands.
    if (present.isEmpty())
        return;
    if (!replace) {
        // The slip count is added only when the ledger header table is present; %3 is the number
        // of this program's tables found.
        const QString slips = present.contains(QStringLiteral("顧客元帳ヘッダ"))
            ? QStringLiteral("伝票 %1 件、")
                  .arg(server.scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toLongLong())
            : QString();
        throw Stop { QStringLiteral(
            "データベース %1 には、すでにこのプログラムの表があります (%2表 %3 個)。\n"
            "何も変えていません。中身を消して作り直すときは --replace を付けてください。")
                         .arg(server.serverName(), slips)
                         .arg(present.size()) };
    }
    // The drops run inside the caller's transaction, so a later failure brings the tables back.
    for (const QString& table : present)
        server.execute(QStringLiteral("drop table [%1]").arg(table));
}

// The rows stream to the server through COPY, in the text form the row-by-row insert would send.
qint64 CopyTable(db::Database& file, db::Database& server, const schema::Table& table)
{
    // The select and the COPY field list both come from this one list, so their column orders
    // match.
    const QStringList fields = CopiedFields(file, table);
    QStringList quoted;
    for (const QString& field : fields)
        quoted << QStringLiteral("[%1]").arg(field);
    db::Statement read
        = file.prepare(QStringLiteral("select %1 from [%2]").arg(quoted.join(QLatin1Char(',')), table.name));
    const int columns = static_cast<int>(fields.size());
    // The callback appends one row per call and returns false once the statement has no more rows;
    // the returned count is later compared with the file's.
    return server.copyRows(table.name, fields, [&](QByteArray& rows) {
        if (!read.step())
            return false;
        AppendCopyRow(rows, read, columns);
        return true;
    });
}

qint64 RowCount(db::Database& database, const QString& table)
{
    return database.scalar(QStringLiteral("select count(*) from [%1]").arg(table)).toLongLong();
}

// Two masters under one name could not both live on the server, whose index keeps names unique.
void RefuseDuplicateMasters(db::Database& file)
{
    QStringList found;
    // Only unique indexes whose first field the file's table holds are checked; each duplicate key
    // is listed as "table: key".
    for (const schema::Table& table : schema::dataTables())
        for (const schema::Index& index : table.indexes)
            if (index.unique && file.hasTable(table.name)
                && CopiedFields(file, table).contains(index.fields.first()))
                for (const QString& key : DuplicateKeys(file, table.name, index))
                    found << QStringLiteral("%1: %2").arg(table.name, key);
    if (!found.isEmpty())
        throw Stop { QStringLiteral(
            "データのファイルに、同じ名前 (伝票は同じ番号) の行が 2 件以上あります。"
            "サーバーでは 1 件しか置けないため、写せません。\n%1\n"
            "画面で 1 件にまとめてから、もう一度実行してください。何も変えていません。")
                         .arg(found.join(QLatin1Char('\n'))) };
}

std::unique_ptr<db::Database> OpenDataFile(const QString& path)
{
    std::unique_ptr<db::Database> file;
    try {
        // Opened read-only, so the job never writes to the file.
        file = db::Database::openReadOnly(path);
    } catch (const db::Error& error) {
        throw Stop { QStringLiteral("データのファイル %1 を開けません。\n%2").arg(path, Cause(error)) };
    }
    // A file lacking this program's stamped tables is refused before anything on the server is
    // touched.
    if (const QStringList missing = MissingTables(*file, schema::stampedDataTables()); !missing.isEmpty())
        throw Stop { QStringLiteral(
            "%1 はこのプログラムのデータのファイルではありません (ないテーブル: %2)。")
                         .arg(path, missing.join(QStringLiteral(", "))) };
    return file;
}

JobReport Run(const std::function<QString()>& job)
{
    // The catch order matters: a Stop carries its own sentence, while any other db::Error gets the
    // general "nothing left on the server" sentence.
    try {
        return { true, job() };
    } catch (const Stop& stop) {
        return { false, stop.text };
    } catch (const db::Error& error) {
        return { false,
            QStringLiteral("途中で失敗したため、サーバーのデータベースには何も残していません。\n%1")
                .arg(error.message()) };
    }
}

// Clearing, the tables and their rows form one transaction: the database is left as it was, or complete.
template <typename Fill> void MakeTables(db::Database& server, bool replace, Fill fill)
{
    // The transaction starts before ClearTarget, so the drops belong to it; a throw from fill
    // skips commit.
    db::Transaction transaction(server);
    ClearTarget(server, replace);
    schema::addTables(server, schema::dataTables());
    fill();
    transaction.commit();
}

} // namespace

QStringList CopiedFields(db::Database& file, const schema::Table& table)
{
    QStringList inFile;
    for (const db::FieldDef& field : file.fields(table.name))
        inFile << field.name;
    QStringList copied;
    // Walks this release's fields in order and keeps those the file has: release A,B,C with file
    // A,C gives A,C.
    for (const db::FieldDef& field : table.fields)
        if (inFile.contains(field.name))
            copied << field.name;
    return copied;
}

void AppendCopyRow(QByteArray& rows, const db::Statement& read, int columns)
{
    for (int column = 0; column < columns; ++column) {
        // Fields are separated by tabs, and each row ends with a newline.
        if (column > 0)
            rows += '\t';
        db::appendCopyField(rows, db::serverValue(read.column(column)));
    }
    rows += '\n';
}

JobReport CreateServer(const QString& url, bool replace)
{
    return Run([&] {
        auto server = Connect(url);
        // CreateServer's fill is only the shipped rows, the same ones a new data file gets.
        MakeTables(*server, replace, [&] { AddShippedRows(*server); });
        return QStringLiteral("サーバーのデータベース %1 に、表と初期データを作りました。")
            .arg(server->serverName());
    });
}

JobReport CopyToServer(const QString& dataFile, const QString& url, bool replace)
{
    return Run([&] {
        // The file is opened and checked for duplicates before any connection is made.
        auto file = OpenDataFile(dataFile);
        RefuseDuplicateMasters(*file);
        auto server = Connect(url);
        QStringList lines;
        MakeTables(*server, replace, [&] {
            for (const schema::Table& table : schema::dataTables()) {
                // A table the file lacks is skipped; addTables has already created it on the
                // server, empty.
                if (!file->hasTable(table.name))
                    continue;
                const qint64 copied = CopyTable(*file, *server, table);
                const qint64 inFile = RowCount(*file, table.name);
                const qint64 onServer = RowCount(*server, table.name);
                // With 120 rows copied, 120 in the file and 118 on the server, the job stops and
                // the transaction never commits.
                if (copied != inFile || onServer != inFile)
                    throw Stop { QStringLiteral("表 %1 の件数が合いません (ファイル %2 件、サーバー %3 件)。"
                                                "サーバーのデータベースには何も残していません。")
                                     .arg(table.name)
                                     .arg(inFile)
                                     .arg(onServer) };
                lines << QStringLiteral("  %1: %2 件").arg(table.name).arg(inFile);
            }
            // What a file of an older release lacks, the program adds at every start; the server starts
            // complete.
            AddShippedRates(*server);
        });
        return QStringLiteral("データのファイル %1 を、サーバーのデータベース %2 "
                              "に写しました。件数は表ごとに確かめました。\n%3")
            .arg(dataFile, server->serverName(), lines.join(QLatin1Char('\n')));
    });
}

} // namespace core
