/*
 * Opens another program's database file for reading by its detected kind. A Jet file is handed to
 * a separate reader process, whose standard output carries a serialized SQLite image that is
 * rebuilt here as an in-memory database. A SQLite file is opened directly. This file holds both
 * sides of that exchange: readerArguments and parseReaderArguments write and read the command
 * line, copyJetTables and writeReaderRefusal produce the image or a refusal, and runReader and
 * databaseFromImage consume them. A refusal travels on standard output with exit code 2, so the
 * reader's Error reaches the caller with its summary and message intact.
 */
#include "platform/db/ForeignDatabase.h"

#include "platform/db/JetReader.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {

// Reading a large ledger takes seconds; a file that keeps the reader busy longer is not readable.
constexpr int ReaderTimeoutMs = 120'000;
// The reader's exit code for a file it recognised as unreadable (its message is on stderr).
constexpr int ReaderRefused = 2;

QString& configuredReader()
{
    // Shared by setJetReaderProgram and jetReaderProgram; while it stays empty, the reader beside
    // the executable is used.
    static QString path;
    return path;
}

[[noreturn]] void fail(const QString& path, const QString& problem)
{
    throw Error(QDir::toNativeSeparators(path) + QLatin1Char('\n') + problem, 0, problem, path);
}

// The reader's refusal as it wrote it: the problem in plain words, a NUL, then the whole message.
QByteArray refusalText(const Error& error)
{
    const QString problem = error.summary().isEmpty() ? error.message() : error.summary();
    // The NUL lets refusal() split the two parts again. An Error with no summary sends its message
    // as both parts.
    return problem.toUtf8() + '\0' + error.message().toUtf8();
}

Error refusal(const QString& path, const QByteArray& text)
{
    // Text without a NUL is taken whole as both the problem and the message.
    const qsizetype split = text.indexOf('\0');
    const QString problem = QString::fromUtf8(split < 0 ? text : text.left(split)).trimmed();
    const QString message = split < 0 ? problem : QString::fromUtf8(text.mid(split + 1)).trimmed();
    return Error(message, 0, problem, path);
}

const QString DatesOption = QStringLiteral("--dates");
const QString NumberOption = QStringLiteral("--number");
// An open end of a range of days on the command line.
const QString Open = QStringLiteral("-");

QString dayArgument(const std::optional<QDate>& day)
{
    return day ? day->toString(Qt::ISODate) : Open;
}

std::optional<QDate> dayFrom(const QString& argument)
{
    if (argument == Open)
        return std::nullopt;
    const QDate day = QDate::fromString(argument, Qt::ISODate);
    if (!day.isValid())
        throw Error(QStringLiteral("bad date: %1").arg(argument));
    return day;
}

qint64 numberFrom(const QString& argument)
{
    bool ok = false;
    const qint64 number = argument.toLongLong(&ok);
    if (!ok)
        throw Error(QStringLiteral("bad number: %1").arg(argument));
    return number;
}

QByteArray runReader(const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter)
{
    QProcess reader;
    reader.setProgram(jetReaderProgram());
    reader.setArguments(readerArguments(QFileInfo(path).absoluteFilePath(), tables, filter));
    reader.start(QIODevice::ReadOnly);
    if (!reader.waitForStarted())
        fail(path,
            QStringLiteral("Access ファイルの読み込みプログラムを起動できません: %1").arg(reader.program()));
    // On timeout the process is killed and then waited for, so it has ended before the Error is
    // thrown.
    if (!reader.waitForFinished(ReaderTimeoutMs)) {
        reader.kill();
        reader.waitForFinished();
        fail(path,
            QStringLiteral("Access のデータベース (.mdb) "
                           "を読み終えられませんでした。ファイルが壊れている可能性があります。"));
    }
    // Crash is checked before the exit codes, since a crashed process's exit code says nothing
    // about the file.
    if (reader.exitStatus() == QProcess::CrashExit)
        fail(path, QStringLiteral("Access のデータベース (.mdb) が壊れているため読めません。"));
    // Code 2 is tested before the general nonzero case, so the reader's own words replace the
    // generic message.
    if (reader.exitCode() == ReaderRefused)
        throw refusal(path, reader.readAllStandardOutput());
    if (reader.exitCode() != 0)
        fail(path, QStringLiteral("Access のデータベース (.mdb) を読めません。"));
    return reader.readAllStandardOutput();
}

} // namespace

void setJetReaderProgram(const QString& path)
{
    configuredReader() = path;
}

QString jetReaderProgram()
{
    if (!configuredReader().isEmpty())
        return configuredReader();
    return QCoreApplication::applicationDirPath() + QStringLiteral("/ZazizJetRead");
}

QStringList readerArguments(
    const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter)
{
    QStringList arguments;
    // A number filter wins over dates, and its first and last are then not sent. For example,
    // number 42 on field ID gives "--number ID 42 path tables…", while days with no last give
    // "--dates FIELD day - path tables…".
    if (filter && filter->number)
        arguments << NumberOption << filter->field << QString::number(*filter->number);
    else if (filter)
        arguments << DatesOption << filter->field << dayArgument(filter->first) << dayArgument(filter->last);
    return arguments << path << tables;
}

ReaderRequest parseReaderArguments(const QStringList& arguments)
{
    QStringList rest = arguments;
    ReaderRequest request;
    // An option is recognised only as the first argument; whatever follows its operands is the
    // path, then the tables.
    if (!rest.isEmpty() && rest.first() == DatesOption) {
        if (rest.size() < 4)
            throw Error(QStringLiteral("%1 FIELD FIRST LAST").arg(DatesOption));
        request.filter = RowFilter { rest.at(1), dayFrom(rest.at(2)), dayFrom(rest.at(3)), std::nullopt };
        rest = rest.mid(4);
    } else if (!rest.isEmpty() && rest.first() == NumberOption) {
        if (rest.size() < 3)
            throw Error(QStringLiteral("%1 FIELD NUMBER").arg(NumberOption));
        request.filter = RowFilter { rest.at(1), std::nullopt, std::nullopt, numberFrom(rest.at(2)) };
        rest = rest.mid(3);
    }
    if (rest.isEmpty())
        throw Error(QStringLiteral("no file"));
    request.path = rest.takeFirst();
    // An empty table list reaches copyJetTables, which then copies every table in the catalogue.
    request.tables = rest;
    return request;
}

std::unique_ptr<Database> openForeign(
    const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter)
{
    switch (fileKind(path)) {
    case FileKind::Jet3:
    case FileKind::Jet4:
        return databaseFromImage(runReader(path, tables, filter));
    case FileKind::SQLite:
        return Database::openReadOnly(path);
    case FileKind::Missing:
        // fail never returns, so these cases do not fall through.
        fail(path, QStringLiteral("ファイルが見つかりません。"));
    case FileKind::Unreadable:
        fail(path, QStringLiteral("ファイルを読めません。"));
    case FileKind::Empty:
    case FileKind::Other:
        break;
    }
    // Empty files and unrecognised kinds end here.
    fail(path, QStringLiteral("Access のデータベース (.mdb) ではありません。"));
}

QByteArray copyJetTables(
    const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter)
{
    const JetFile file(path);
    auto copy = Database::createInMemory();
    // A copy made once and thrown away needs no rollback journal.
    copy->scalar(QStringLiteral("pragma journal_mode = off"));
    // A named table the file lacks is skipped, but hasTable still throws when the catalogue looks
    // as if it lost tables.
    const QStringList names = tables.isEmpty() ? file.tableNames() : tables;
    for (const QString& name : names)
        if (tables.isEmpty() || file.hasTable(name))
            file.copyTable(name, *copy, filter);
    sqlite3_int64 size = 0;
    // With flags 0, SQLite returns its own copy, which must be released with sqlite3_free after
    // being copied into the QByteArray.
    unsigned char* bytes = sqlite3_serialize(copy->handle(), "main", &size, 0);
    // A copy that holds no table has no pages: its image is empty.
    if (!bytes && size == 0)
        return {};
    if (!bytes)
        throw Error(QStringLiteral("メモリが足りません。"));
    QByteArray image(reinterpret_cast<const char*>(bytes), static_cast<qsizetype>(size));
    sqlite3_free(bytes);
    return image;
}

void writeReaderRefusal(std::FILE* out, const Error& error)
{
    const QByteArray text = refusalText(error);
    std::fwrite(text.constData(), 1, static_cast<size_t>(text.size()), out);
}

std::unique_ptr<Database> databaseFromImage(const QByteArray& image)
{
    auto database = Database::createInMemory();
    // The buffer must come from SQLite's allocator, because FREEONCLOSE hands it to SQLite to
    // free. For an empty image a null result is accepted.
    auto* bytes = static_cast<unsigned char*>(sqlite3_malloc64(static_cast<sqlite3_uint64>(image.size())));
    if (!bytes && !image.isEmpty())
        throw Error(QStringLiteral("メモリが足りません。"));
    if (!image.isEmpty())
        std::memcpy(bytes, image.constData(), static_cast<size_t>(image.size()));
    const int rc = sqlite3_deserialize(database->handle(), "main", bytes, image.size(), image.size(),
        SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_RESIZEABLE);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("読み込んだデータを開けません。"), rc);
    // Reading the schema now means an image SQLite cannot use is reported here, rather than at the
    // caller's first query.
    database->scalar(QStringLiteral("select count(*) from sqlite_master"));
    return database;
}

} // namespace db
