/*
 * Puts one interface over a local SQLite file and a server connection. Database opens, creates or
 * attaches files, translates each Jet-style text once and remembers the translation, then runs it;
 * Statement steps one prepared text on either side; Recordset holds the rows a select returned and
 * writes edits back by each row's key. Local statements stay prepared in a StatementCache keyed by
 * the text with a prefix per use ("x:" for execute, "s:" for reuse, "r:" for row sets); a
 * statement is taken out while in use and handed back reset. Engine failures leave as an Error
 * whose summary gives common causes in Japanese, and a Transaction begins when built and rolls
 * back when destroyed unless commit ran.
 */
#include "platform/db/Database.h"
#include "platform/db/Collation.h"

#include "platform/db/JetSql.h"
#include "platform/db/ServerConnection.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sqlite3.h>

namespace db {

namespace {

// How many milliseconds a call waits on another connection's lock before it fails with
// SQLITE_BUSY. openWithFlags sets it on every handle it opens.
constexpr int BusyTimeoutMs = 1000;

// The engine's own text for the connection's most recent failure. describeFailure puts it after
// the Japanese sentence, or uses it alone when no plain cause is known.
QString engineMessage(sqlite3* db)
{
    return QString::fromUtf8(sqlite3_errmsg(db));
}

// The cause of an engine failure in plain Japanese, where the cause is a common one.
// The cause the operating system gave for a failed read or write of the file or its journal.
QString PlainSystemFailure(int systemError)
{
    // A full quota reads the same as a full disk to the user. A system error not listed here gives
    // an empty text, which callers take to mean there is no plain cause.
    switch (systemError) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("ディスクがいっぱいです。");
    case EPERM:
    case EACCES:
    case EROFS:
        return QStringLiteral("ファイルかフォルダが読み取り専用になっているか、書き込みが禁止されています。");
    case ENOENT:
        return QStringLiteral(
            "ファイルかフォルダが見つかりません。移動したり削除したりしていないか確かめてください。");
    default:
        return {};
    }
}

// Works on the primary code, the low eight bits of an extended code, so that every variant of one
// failure lands in the same case. The optional system error only refines the cases whose cause the
// operating system knows better.
QString plainFailure(int code, int systemError = 0)
{
    // Checked before masking, because its primary code is SQLITE_READONLY, which on its own would
    // only say that the file can't be written, not that it was moved or deleted while open.
    if (code == SQLITE_READONLY_DBMOVED)
        return PlainSystemFailure(ENOENT);
    switch (code & 0xFF) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("このパソコンのほかのプログラムがファイルを使用中です。");
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("ファイルが壊れているか、データベースではありません。");
    // For a file that won't open, the operating system's reason is the more precise one when it is
    // a known one; otherwise the general sentence is used.
    case SQLITE_CANTOPEN: {
        const QString system = PlainSystemFailure(systemError);
        return system.isEmpty() ? QStringLiteral("ファイルを開けません。") : system;
    }
    case SQLITE_FULL:
        return QStringLiteral("ディスクがいっぱいです。");
    case SQLITE_READONLY:
    case SQLITE_PERM:
        return QStringLiteral("ファイルに書き込めません。");
    // An I/O error has no sentence of its own: it gives only the system cause, or an empty text,
    // which leaves describeFailure with the engine text alone.
    case SQLITE_IOERR:
        return PlainSystemFailure(systemError);
    default:
        return {};
    }
}

// The user-facing cause of an engine failure, in Japanese where the cause is a common one.
QString describeFailure(int code, const QString& engineText, int systemError = 0)
{
    // With a plain sentence P and engine text E the result is P followed by E in full-width
    // parentheses; with no plain sentence it is E unchanged.
    const QString plain = plainFailure(code, systemError);
    return plain.isEmpty() ? engineText : QStringLiteral("%1(%2)").arg(plain, engineText);
}

// What the operating system answered to the failed call: the engine's record of it, or else the last one
// the data file itself met (the engine's record is lost when the call's error number was reset).
int SystemError(sqlite3* db)
{
    int error = sqlite3_system_errno(db);
    // The engine reports 0 when it recorded no errno for the last failure; only then is the main
    // file's own last error asked for.
    if (error == 0)
        sqlite3_file_control(db, "main", SQLITE_FCNTL_LAST_ERRNO, &error);
    return error;
}

// Always throws. The message puts the caller's context, usually the statement text, on the line
// above the described failure. The Error also carries the raw code, the plain summary alone and
// the main file's name, so a caller can tell which file failed. The system error is read once and
// used for both texts.
[[noreturn]] void fail(sqlite3* db, int code, const QString& context = QString())
{
    const int systemError = SystemError(db);
    const QString text = describeFailure(code, engineMessage(db), systemError);
    const char* file = sqlite3_db_filename(db, "main");
    throw Error(context.isEmpty() ? text : context + QLatin1Char('\n') + text, code,
        plainFailure(code, systemError), file ? QFile::decodeName(file) : QString());
}

// SQLITE_DONE and SQLITE_ROW count as success too, so step results pass through the same check as
// prepare and bind results.
void check(sqlite3* db, int code, const QString& context = QString())
{
    if (code != SQLITE_OK && code != SQLITE_DONE && code != SQLITE_ROW)
        fail(db, code, context);
}

// Quotes a name for the engine, doubling any double quote inside it: a"b becomes "a""b".
QString identifier(const QString& name)
{
    return QLatin1Char('"') + QString(name).replace(QLatin1Char('"'), QStringLiteral("\"\""))
        + QLatin1Char('"');
}

// Any declaration that starts with DATE, so both DATE and DATETIME (the form columnType writes)
// read as dates.
bool isDateType(const QString& decl)
{
    return decl.startsWith(QLatin1String("DATE"), Qt::CaseInsensitive);
}
// Compared whole and without regard to case: only BOOLEAN or BIT themselves count.
bool isBoolType(const QString& decl)
{
    return decl.compare(QLatin1String("BOOLEAN"), Qt::CaseInsensitive) == 0
        || decl.compare(QLatin1String("BIT"), Qt::CaseInsensitive) == 0;
}
// A column with no declared type counts as text, as does any declaration containing TEXT or CHAR
// (VARCHAR, LONGTEXT, TEXT(50)). Only text columns get a length limit in RecordShape.
bool isTextType(const QString& decl)
{
    return decl.isEmpty() || decl.contains(QLatin1String("TEXT"), Qt::CaseInsensitive)
        || decl.contains(QLatin1String("CHAR"), Qt::CaseInsensitive);
}

// Reads the leading word and an optional size in parentheses. "TEXT(50)" gives Text with size 50
// and "DOUBLE" gives Double with size 0. A word not in the table, or a declaration that doesn't
// match at all, falls back to Text.
int typeCode(const QString& decl, int* size)
{
    static const QRegularExpression form(QStringLiteral(R"(^\s*([A-Za-z]+)\s*(?:\(\s*(\d+)\s*\))?)"));
    const QRegularExpressionMatch m = form.match(decl);
    const QString name = m.captured(1).toUpper();
    *size = m.captured(2).toInt();
    static const std::vector<std::pair<const char*, int>> codes { { "BOOLEAN", Boolean }, { "BIT", Boolean },
        { "BYTE", Byte }, { "SMALLINT", Integer }, { "SHORT", Integer }, { "LONG", Long },
        { "INTEGER", Long }, { "INT", Long }, { "CURRENCY", Currency }, { "SINGLE", Single },
        { "REAL", Single }, { "DOUBLE", Double }, { "FLOAT", Double }, { "DATETIME", Date }, { "DATE", Date },
        { "LONGTEXT", Memo }, { "MEMO", Memo }, { "TEXT", Text }, { "VARCHAR", Text } };
    // Names are compared whole, so LONGTEXT is never taken for TEXT and the order of the table
    // doesn't matter.
    for (const auto& [typeName, code] : codes)
        if (name == QLatin1String(typeName))
            return code;
    return Text;
}

} // namespace

// Stored dates ("yyyy-MM-dd HH:mm:ss") are read as zone-less (UTC) values, so that no zone rule shifts a
// calendar date, and without Qt's general parser, which would dominate long listings.
QVariant parseStoredDate(const char* text, int length)
{
    // Only the two stored forms are accepted: 19 characters with a time, 10 without. Any other
    // length is not a stored date.
    if (length != 19 && length != 10)
        return {};
    // A non-digit gives -1, which makes the QDate or QTime below invalid. The separator positions
    // are skipped and not checked, so any character there is accepted.
    auto digits = [text](int pos, int count) {
        int value = 0;
        for (int k = pos; k < pos + count; ++k) {
            if (text[k] < '0' || text[k] > '9')
                return -1;
            value = value * 10 + (text[k] - '0');
        }
        return value;
    };
    // Fixed positions of yyyy-MM-dd: the year starts at 0, the month at 5 and the day at 8.
    const QDate date(digits(0, 4), digits(5, 2), digits(8, 2));
    // A date-only text is read as midnight.
    const QTime time = length == 19 ? QTime(digits(11, 2), digits(14, 2), digits(17, 2)) : QTime(0, 0);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time, Qt::UTC);
}

namespace {

// How a column's values are turned into what the screens read; decided once per column from its
// declared type.
enum class ColumnKind { Plain, YesNo, Date };

ColumnKind kindOf(const QString& decl)
{
    return isBoolType(decl) ? ColumnKind::YesNo : isDateType(decl) ? ColumnKind::Date : ColumnKind::Plain;
}

// A stored value as the screens read it: bool for yes/no, QDateTime for dates. Taken by value: most
// values are plain and pass straight through (listings read hundreds of thousands).
QVariant readForm(ColumnKind kind, QVariant stored)
{
    // A null passes through in every kind, so a null yes/no stays null when read. Only toStored
    // turns yes/no into 0 or 1 for writing.
    if (kind == ColumnKind::Plain || stored.isNull())
        return stored;
    // Any nonzero integer is true, so both 1 and -1 read as yes.
    if (kind == ColumnKind::YesNo)
        return stored.toLongLong() != 0;
    // A date column's value is judged by its text form, whatever type the engine stored it as.
    const QByteArray text = stored.toString().toUtf8();
    const QVariant date = parseStoredDate(text.constData(), static_cast<int>(text.size()));
    // A text that is not in a stored form comes back as it was stored, so nothing is lost.
    return date.isNull() ? stored : date;
}

// For callers holding only the declared type, as Statement::column does on each call.
QVariant readForm(const QString& decl, QVariant stored)
{
    return readForm(kindOf(decl), std::move(stored));
}

// Each engine storage class becomes its nearest QVariant: integers as qlonglong, reals as double,
// blobs as QByteArray, text as QString, NULL as an invalid variant. The type of the stored value
// decides, not the column declaration.
QVariant columnValue(sqlite3_stmt* stmt, int i)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return static_cast<qlonglong>(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return sqlite3_column_double(stmt, i);
    // The pointer is fetched before the byte count, the order the engine needs for the count to
    // match the returned data.
    case SQLITE_BLOB:
        return QByteArray(
            static_cast<const char*>(sqlite3_column_blob(stmt, i)), sqlite3_column_bytes(stmt, i));
    default:
        return QString::fromUtf8(
            reinterpret_cast<const char*>(sqlite3_column_text(stmt, i)), sqlite3_column_bytes(stmt, i));
    }
}

// A column without a declaration, such as an expression, gives an empty text, which isTextType
// counts as text.
QString declType(sqlite3_stmt* stmt, int i)
{
    const char* decl = sqlite3_column_decltype(stmt, i);
    return decl ? QString::fromUtf8(decl) : QString();
}

// Chooses the bind call by the variant's type: bool as 0 or 1, every integer type as 64 bits,
// reals as double, dates through storedDate as text, bytes as a blob, anything else as UTF-8 text.
// SQLITE_TRANSIENT makes the engine copy the bytes, since the local QByteArray dies at the end of
// its case.
void bindValue(sqlite3* db, sqlite3_stmt* stmt, int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull()) {
        rc = sqlite3_bind_null(stmt, index);
    } else {
        switch (value.metaType().id()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(stmt, index, value.toDouble());
            break;
        case QMetaType::QDate:
        case QMetaType::QDateTime:
            // A date goes back in as its stored text, so dates bound here and dates written by
            // toStored share one form.
            return bindValue(db, stmt, index, storedDate(value));
        case QMetaType::QByteArray: {
            const QByteArray bytes = value.toByteArray();
            rc = sqlite3_bind_blob(
                stmt, index, bytes.constData(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray utf8 = value.toString().toUtf8();
            rc = sqlite3_bind_text(
                stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
        }
        }
    }
    // One check covers every branch; the Error it may throw names no statement text.
    check(db, rc);
}

// Registered in place of the engine's two-argument like, so every LIKE in local SQL is matched by
// JetPattern. A null on either side makes the result null.
void likeFunction(sqlite3_context* context, int, sqlite3_value** args)
{
    // The engine calls like(pattern, text) for "text LIKE pattern".
    if (sqlite3_value_type(args[0]) == SQLITE_NULL || sqlite3_value_type(args[1]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    // The text pointer is taken before its byte count, as the engine needs for a correct length.
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(args[1]));
    const int textLength = sqlite3_value_bytes(args[1]);
    // The pattern is folded once per statement: the engine keeps it while the pattern stays the same.
    if (const auto* kept = static_cast<const JetPattern*>(sqlite3_get_auxdata(context, 0))) {
        sqlite3_result_int(context, kept->matches(text, textLength) ? 1 : 0);
        return;
    }
    // The pattern is built from its UTF-8 bytes and length, answers for this row, and is then
    // handed to the engine together with the deleter that frees it.
    auto* pattern = new JetPattern(
        reinterpret_cast<const char*>(sqlite3_value_text(args[0])), sqlite3_value_bytes(args[0]));
    sqlite3_result_int(context, pattern->matches(text, textLength) ? 1 : 0);
    // The engine may drop it at once; it is not used after this.
    sqlite3_set_auxdata(context, 0, pattern, [](void* kept) { delete static_cast<JetPattern*>(kept); });
}

// The numbers taken out of a text, bound to the statement prepared from what is left.
void bindNumbers(sqlite3* db, sqlite3_stmt* stmt, const std::vector<qint64>& values, const QString& context)
{
    // When nothing was lifted, the statement is left unbound. Otherwise the prepared text must
    // have exactly as many parameters as lifted numbers; if not, nothing is bound and the Error
    // names the original text.
    if (values.empty())
        return;
    if (sqlite3_bind_parameter_count(stmt) != static_cast<int>(values.size()))
        throw Error(QStringLiteral("SQL の値の数が合いません: %1").arg(context));
    // Parameters count from 1, so value k goes to parameter k + 1.
    for (size_t i = 0; i < values.size(); ++i)
        check(db, sqlite3_bind_int64(stmt, static_cast<int>(i) + 1, values[i]), context);
}

// Finalizes whatever statement it still holds when its scope ends, a thrown Error included. Code
// that keeps the statement takes it out first with std::exchange. Finalizing null does nothing.
struct StatementGuard {
    sqlite3_stmt* stmt = nullptr;
    ~StatementGuard() { sqlite3_finalize(stmt); }
};

// "select * from T ..." on one table of this database can be edited row by row.
QString singleTableOf(const QString& sql)
{
    // The table is a bracketed name, a double-quoted name, or a bare word without dots, commas or
    // parentheses. After it comes either the end, with an optional semicolon, or blanks not
    // followed by join, as or a comma. So "select * from T where x = 1" gives T, while "select *
    // from T as a" and "select * from db.T" give an empty text.
    static const QRegularExpression form(
        QStringLiteral(
            R"(^\s*select\s+\*\s+from\s+(\[[^\]]+\]|"[^"]+"|[^\s;,.()\[\]"]+)(\s*;?\s*$|\s+(?!join\b|as\b|,)))"),
        QRegularExpression::CaseInsensitiveOption);
    // A join or union anywhere in the text, even inside a subquery, makes the rows not editable.
    static const QRegularExpression combined(
        QStringLiteral(R"(\bjoin\b|\bunion\b)"), QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = form.match(sql);
    if (!m.hasMatch() || sql.contains(combined))
        return {};
    QString table = m.captured(1);
    // Brackets or quotes around the name are removed: [T] and "T" both give T.
    if (table.startsWith(QLatin1Char('[')) || table.startsWith(QLatin1Char('"')))
        table = table.mid(1, table.size() - 2);
    return table;
}

// Adds the row key as the first column under the name __rowid__. prepareRows then starts the
// fields at column 1, and the row set keeps the keys apart in rowids_.
QString withRowid(const QString& sql)
{
    static const QRegularExpression select(
        QStringLiteral(R"(^\s*select\s+\*)"), QRegularExpression::CaseInsensitiveOption);
    QString result = sql;
    return result.replace(select, QStringLiteral("select rowid as __rowid__, *"));
}

// The first word of a statement, in lower case.
QString firstWord(const QString& sql)
{
    // Leading blanks are skipped. A text that starts with a parenthesis or a comment gives an
    // empty word, which neither word list contains.
    static const QRegularExpression word(QStringLiteral(R"(^\s*(\w+))"));
    return word.match(sql).captured(1).toLower();
}

// Statements that change what a prepared text means: the schema, or the files the aliases name.
bool changesSchema(const QString& sql)
{
    // When this holds, the cached statements and translations are dropped after the text has run.
    static const QStringList words { QStringLiteral("create"), QStringLiteral("drop"),
        QStringLiteral("alter"), QStringLiteral("attach"), QStringLiteral("detach") };
    return words.contains(firstWord(sql));
}

// Only reads and row changes are kept prepared; anything else runs once.
bool keepsPrepared(const QString& sql)
{
    static const QStringList words { QStringLiteral("select"), QStringLiteral("insert"),
        QStringLiteral("update"), QStringLiteral("delete"), QStringLiteral("with") };
    return words.contains(firstWord(sql));
}

} // namespace

// How the columns of a row set are read: the same for every run of one text, so it is kept with the
// prepared statement.
struct RecordShape {
    QString table; // empty when the rows are not of one table
    QStringList names;
    // One per column, in the order of names.
    std::vector<ColumnKind> kinds;
    // Whether each column is text-typed; toStored writes any value in such a column as text.
    std::vector<bool> texts;
    std::vector<int> lengths; // the characters a text column holds at most; 0 for no limit
    int first = 0; // 1 when the row's key leads the columns

    // Called once per field column in order, so names and the three vectors keep the same length.
    // A text column's limit comes from typeCode: TEXT(20) gives 20, while TEXT or a missing
    // declaration gives 0.
    void add(const QString& name, const QString& declType)
    {
        names << name;
        kinds.push_back(kindOf(declType));
        texts.push_back(isTextType(declType));
        int length = 0;
        if (texts.back())
            typeCode(declType, &length);
        lengths.push_back(length);
    }
};

// Prepared statements kept by the text they were made from, so that a text run again is neither translated
// nor prepared again. A statement is taken out while in use (a nested use of the same text prepares its
// own) and comes back reset; the least recently used goes when the cache is full.
class StatementCache {
public:
    // A plain value: copying it copies the raw statement pointer, so the cache and its borrowers
    // pass it from hand to hand and only one of them finalizes it.
    struct Prepared {
        sqlite3_stmt* stmt = nullptr;
        std::shared_ptr<const RecordShape> shape; // for row sets only
        // What the last run read, so that the next row set makes room once rather than grow step by step.
        size_t rows = 0;
        size_t bytes = 0;
    };

    // Per connection. When 64 distinct texts are cached, handing back another drops the one handed
    // back longest ago.
    static constexpr int Capacity = 64;

    StatementCache() = default;
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;
    ~StatementCache() { clear(); }

    // The entry is removed, so a second use of the same text during the first finds nothing and
    // prepares its own statement. A miss gives a Prepared with a null statement.
    Prepared take(const QString& key)
    {
        const auto found = entries_.find(key);
        if (found == entries_.end())
            return {};
        Prepared prepared = found->prepared;
        entries_.erase(found);
        return prepared;
    }

    // The statement is reset and its bindings cleared first, so every statement in the cache is
    // idle and unbound. If the same key came back in the meantime, from a nested use's own
    // statement, this one is finalized and the cached one kept.
    void giveBack(const QString& key, const Prepared& prepared)
    {
        sqlite3_reset(prepared.stmt);
        sqlite3_clear_bindings(prepared.stmt);
        if (entries_.contains(key)) {
            sqlite3_finalize(prepared.stmt);
            return;
        }
        // A full cache drops its oldest entry before the insert, so its size stays at Capacity.
        if (entries_.size() >= Capacity)
            dropOldest();
        // The clock rises on every give-back, so the smallest used value marks the entry returned
        // longest ago.
        entries_.insert(key, { prepared, ++clock_ });
    }

    // Finalizes every cached statement. Statements taken out at the time are not in the hash; they
    // are handed back later as usual.
    void clear()
    {
        for (const Entry& entry : std::as_const(entries_))
            sqlite3_finalize(entry.prepared.stmt);
        entries_.clear();
    }

private:
    struct Entry {
        Prepared prepared;
        quint64 used = 0;
    };

    // A linear scan over at most Capacity entries. It runs only from giveBack on a full cache, so
    // the hash is never empty here.
    void dropOldest()
    {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->used < oldest->used)
                oldest = it;
        sqlite3_finalize(oldest->prepared.stmt);
        entries_.erase(oldest);
    }

    // Keyed by the prefixed text; an entry exists only while its statement is not in use.
    QHash<QString, Entry> entries_;
    quint64 clock_ = 0;
};

namespace {

// A statement of the cache for one use, handed back however the use ends.
class Borrowed {
public:
    // Takes the statement out when built. When stmt is null, the caller prepares one into *this,
    // and whatever stmt holds at destruction goes back under the key; with no statement nothing is
    // handed back.
    Borrowed(StatementCache& cache, QString key)
        : cache_(cache)
        , key_(std::move(key))
        , prepared_(cache_.take(key_))
    {
    }
    Borrowed(const Borrowed&) = delete;
    Borrowed& operator=(const Borrowed&) = delete;
    ~Borrowed()
    {
        if (prepared_.stmt)
            cache_.giveBack(key_, prepared_);
    }
    StatementCache::Prepared& operator*() { return prepared_; }
    StatementCache::Prepared* operator->() { return &prepared_; }

private:
    StatementCache& cache_;
    QString key_;
    // Declared after key_, so key_ is already set when the initializer calls take with it.
    StatementCache::Prepared prepared_;
};

} // namespace

// message is the full text for the user, summary the plain cause alone, file the database file
// involved and sqlState the server's error state.
Error::Error(
    const QString& message, int code, const QString& summary, const QString& file, const QString& sqlState)
    : std::runtime_error(message.toStdString())
    , message_(message)
    , code_(code)
    , summary_(summary)
    , file_(file)
    , sqlState_(sqlState)
{
}

// Tests the primary code, so every extended busy or locked variant counts as well.
bool Error::isBusy() const
{
    return (code_ & 0xFF) == SQLITE_BUSY || (code_ & 0xFF) == SQLITE_LOCKED;
}

// Matches a local busy or locked failure, a local unique or primary-key clash compared as the
// exact extended code, or one of the listed server states. Other constraint failures, such as not
// null or check, are not conflicts.
bool Error::isConflict() const
{
    static const QStringList conflicts { QStringLiteral("40001"), QStringLiteral("40P01"),
        QString::fromLatin1(LockNotAvailable), QStringLiteral("23505") };
    return isBusy() || code_ == SQLITE_CONSTRAINT_UNIQUE || code_ == SQLITE_CONSTRAINT_PRIMARYKEY
        || conflicts.contains(sqlState_);
}

bool Error::isWaitTimeout() const
{
    return sqlState_ == QLatin1String(LockNotAvailable) || sqlState_ == QLatin1String(StatementTimedOut);
}

// Tested by prefix, so every state of class 08 and of the 57P0 group counts.
bool Error::isConnectionLost() const
{
    return sqlState_.startsWith(QLatin1String("08")) || sqlState_.startsWith(QLatin1String("57P0"));
}

// Replaces the engine's like of two arguments on this handle, so "x LIKE p" reaches likeFunction
// as like(p, x). A LIKE with ESCAPE calls the three-argument form, which keeps the engine's own.
// SQLITE_DETERMINISTIC tells the engine that the same arguments always give the same result.
void addJetLike(sqlite3* handle)
{
    sqlite3_create_function_v2(handle, "like", 2, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, likeFunction,
        nullptr, nullptr, nullptr);
}

// A single-quoted literal with inner quotes doubled: it's becomes 'it''s'.
QString quote(const QString& text)
{
    return QLatin1Char('\'') + QString(text).replace(QLatin1Char('\''), QStringLiteral("''"))
        + QLatin1Char('\'');
}

namespace {

// The stored form of a valid date and time, written without Qt's general formatter: a registration stores
// a date on every line.
QString storedForm(const QDate& date, const QTime& time)
{
    // The buffer leaves room beyond the 19 characters of the form for a year outside four digits.
    char text[32];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(),
        date.month(), date.day(), time.hour(), time.minute(), time.second());
    return QString::fromLatin1(text, length);
}

// The screens' own forms, "yyyy/MM/dd" and "yyyy-MM-dd" with or without " HH:mm:ss", read without the
// general pattern; a null value for any other text.
QVariant fixedFormDate(const QString& text)
{
    // Accepts only text of 10 or 19 characters whose separators sit where the screens put them;
    // parseStoredDate then checks the digits and the calendar.
    if (text.size() != 10 && text.size() != 19)
        return {};
    const QByteArray latin = text.toLatin1();
    const auto separator
        = [&](int at, const char* allowed) { return std::strchr(allowed, latin[at]) != nullptr; };
    // The second date separator must equal the first, so yyyy/MM-dd is not a fixed form and is
    // left to the general pattern.
    const bool dateSeparators = separator(4, "/-") && latin[7] == latin[4];
    // A 10-character text has no time part to check; a 19-character one needs a space or T before
    // the hour and colons at 13 and 16.
    const bool timeSeparators
        = latin.size() == 10 || (separator(10, " T") && latin[13] == ':' && latin[16] == ':');
    if (!dateSeparators || !timeSeparators)
        return {};
    return parseStoredDate(latin.constData(), static_cast<int>(latin.size()));
}

} // namespace

// Turns whatever a caller holds into the one stored text "yyyy-MM-dd HH:mm:ss". QDateTime keeps
// its time and QDate becomes midnight. Text tries the fixed forms first and then a looser pattern.
// A null value, or text that names no valid date, gives a null value.
QVariant storedDate(const QVariant& value)
{
    if (value.isNull())
        return {};
    if (value.metaType().id() == QMetaType::QDateTime)
        return storedForm(value.toDateTime().date(), value.toDateTime().time());
    if (value.metaType().id() == QMetaType::QDate)
        return storedForm(value.toDate(), QTime(0, 0));
    if (const QVariant fixed = fixedFormDate(value.toString()); !fixed.isNull())
        return storedForm(fixed.toDateTime().date(), fixed.toDateTime().time());
    // The looser form allows one-digit month, day and hour, either separator in the date, a
    // missing seconds part and blanks around; each part is padded on writing, so month 1 is
    // written 01.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(\d{4})[/-](\d{1,2})[/-](\d{1,2})(?:[ T](\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch m = form.match(value.toString());
    if (!m.hasMatch())
        return {};
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // A time group that is absent captures an empty text, which toInt reads as 0, so a date alone
    // is midnight and missing seconds are 00.
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (!date.isValid() || !time.isValid())
        return {};
    return storedForm(date, time);
}

// The declaration typeCode reads back as the same field type for every case: Long gives LONG,
// which reads as Long again, and Text gives TEXT(n) with 255 when no size is set. Boolean columns
// default to 0, so a row inserted without them reads no rather than null.
QString columnType(const FieldDef& field)
{
    switch (field.type) {
    case Boolean:
        return QStringLiteral("BOOLEAN DEFAULT 0");
    case Byte:
        return QStringLiteral("BYTE");
    case Integer:
        return QStringLiteral("SMALLINT");
    case Long:
        return QStringLiteral("LONG");
    case Currency:
        return QStringLiteral("CURRENCY");
    case Single:
        return QStringLiteral("SINGLE");
    case Double:
        return QStringLiteral("DOUBLE");
    case Date:
        return QStringLiteral("DATETIME");
    case Memo:
        return QStringLiteral("LONGTEXT");
    default:
        return QStringLiteral("TEXT(%1)").arg(field.size > 0 ? field.size : 255);
    }
}

// Decides from the first 32 bytes whether the path is a database this program opens: the SQLite
// header text, the two Jet header texts at offset 4, an empty file or anything else. A missing
// path, a directory or a file that can't be opened is told apart first, so the message can name
// the cause.
FileKind fileKind(const QString& path)
{
    QFileInfo info(path);
    if (!info.exists())
        return FileKind::Missing;
    QFile file(path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly))
        return FileKind::Unreadable;
    const QByteArray head = file.read(32);
    if (head.isEmpty())
        return FileKind::Empty;
    if (head.startsWith("SQLite format 3"))
        return FileKind::SQLite;
    if (head.mid(4, 15) == "Standard Jet DB" || head.mid(4, 15) == "Standard ACE DB")
        return head.size() > 0x14 && head[0x14] == 0 ? FileKind::Jet3 : FileKind::Jet4;
    return FileKind::Other;
}

// ---------------------------------------------------------------- Database

namespace {

// The servers this program is connected to, so that a file's "in 'url'" clause can read from them.
std::vector<Database*>& connectedServers()
{
    // Each Database built on a server connection adds itself here and removes itself in its
    // destructor, so the list holds only live server connections.
    static std::vector<Database*> servers;
    return servers;
}

// Compares the URL as given with each server's path, then its password-masked form with
// serverName(); the first match wins.
Database* connectedServer(const QString& url)
{
    for (Database* server : connectedServers())
        if (server->path() == url || server->serverName() == maskPassword(url))
            return server;
    return nullptr;
}

} // namespace

// Takes ownership of the open handle, which the destructor closes.
Database::Database(sqlite3* db, QString path)
    : db_(db)
    , path_(std::move(path))
    , cache_(std::make_unique<StatementCache>())
{
}

// A server database registers itself so that insertFromServer on another Database can find it by
// URL.
Database::Database(std::unique_ptr<ServerConnection> server)
    : db_(nullptr)
    , server_(std::move(server))
    , path_(server_->url())
    , cache_(std::make_unique<StatementCache>())
{
    connectedServers().push_back(this);
}

// Unregisters first, then finalizes the cached statements before the handle closes; with
// statements still open, sqlite3_close_v2 would leave the connection alive until they were
// finalized.
Database::~Database()
{
    std::erase(connectedServers(), this);
    cache_.reset();
    if (db_)
        sqlite3_close_v2(db_);
}

// Drops everything that depends on the schema or on names: local prepared statements, the Jet
// translations and the statements prepared on the server by preparedOnServer. Statements borrowed
// at the time are not among them.
void Database::forgetStatements()
{
    cache_->clear();
    translations_.clear();
    for (const QByteArray& name : std::as_const(serverPrepared_))
        server_->forget(name);
    serverPrepared_.clear();
}

std::unique_ptr<Database> Database::connect(const QString& url)
{
    return std::unique_ptr<Database>(new Database(ServerConnection::connect(url)));
}

QString Database::serverName() const
{
    return server_ ? server_->displayName() : QString();
}

// On a server the name is looked up in lower case in the connection's name table and quoted as
// found there; a name not found is quoted as given. Locally it is quoted unchanged.
QString Database::quotedName(const QString& name) const
{
    return server_ ? identifier(server_->names().value(name.toLower(), name)) : identifier(name);
}

namespace {

// The reason an open is stopped before the engine sees the file; a SQLite file gives an empty
// text, meaning no problem.
QString kindProblem(const QString& path, FileKind kind)
{
    switch (kind) {
    case FileKind::Missing:
        return QStringLiteral("ファイルが見つかりません。");
    case FileKind::Unreadable:
        return QStringLiteral("ファイルを読めません。");
    case FileKind::Empty:
        return QStringLiteral("ファイルが空です。");
    case FileKind::Jet3:
    case FileKind::Jet4:
        return QStringLiteral("Access 形式のファイルです。このプログラムのデータベースではありません。");
    case FileKind::Other:
        return QStringLiteral("データベースではありません。");
    case FileKind::SQLite:
        break;
    }
    return {};
}

} // namespace

// A connection text goes to a server; anything else is a file opened for reading and writing, with
// SQLITE_OPEN_URI so file: names with parameters are honoured.
std::unique_ptr<Database> Database::open(const QString& path)
{
    if (isConnectionText(path))
        return connect(path);
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI);
}

std::unique_ptr<Database> Database::openReadOnly(const QString& path)
{
    if (isConnectionText(path))
        return std::unique_ptr<Database>(new Database(ServerConnection::connect(path, true)));
    return openWithFlags(path, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI);
}

// Refuses an existing path, since the create flag would otherwise open that file and a new
// database would go into it.
std::unique_ptr<Database> Database::create(const QString& path)
{
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("ファイルが既にあります: %1").arg(path));
    return openWithFlags(path, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI);
}

// Without the URI flag, ":memory:" names a private database that disappears when the connection
// closes.
std::unique_ptr<Database> Database::createInMemory()
{
    return openWithFlags(QStringLiteral(":memory:"), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
}

std::unique_ptr<Database> Database::openWithFlags(const QString& path, int flags)
{
    // Only when the file must exist already: its first bytes are checked, so a Jet file, an empty
    // file or a foreign one gets a plain Japanese reason instead of the engine's message.
    if (!(flags & SQLITE_OPEN_CREATE)) {
        const QString problem = kindProblem(path, fileKind(path));
        if (!problem.isEmpty())
            throw Error(problem, 0, problem);
    }
    sqlite3* handle = nullptr;
    const QByteArray name = QFile::encodeName(path);
    // A connection is used by the thread that opened it alone (its caches are not shared either), so the
    // engine need not lock it on every call: reading a long listing made two locks per field.
    const int rc = sqlite3_open_v2(name.constData(), &handle, flags | SQLITE_OPEN_NOMUTEX, nullptr);
    // The engine can return a handle even when opening fails; its message is read and then it is
    // closed, which does nothing when the handle is null.
    if (rc != SQLITE_OK) {
        const QString text = describeFailure(rc, handle ? engineMessage(handle) : QString());
        sqlite3_close_v2(handle);
        throw Error(text, rc, plainFailure(rc));
    }
    // Extended codes from the start, so plainFailure and Error::isConflict see codes such as
    // SQLITE_CONSTRAINT_UNIQUE and not bare primary codes.
    sqlite3_extended_result_codes(handle, 1);
    sqlite3_busy_timeout(handle, BusyTimeoutMs);
    addJetLike(handle);
    // A handle without the Japanese collation is refused, since any text naming that collation
    // would fail to prepare on it.
    if (!addJapaneseCollation(handle)) {
        sqlite3_close_v2(handle);
        throw Error(QStringLiteral("日本語の並べ替えを用意できませんでした。"));
    }
    auto database = std::unique_ptr<Database>(new Database(handle, path));
    // Reading the catalogue proves the file is a healthy, unlocked database before anyone relies on it.
    database->scalar(QStringLiteral("select count(*) from sqlite_master"));
    return database;
}

// Gives each distinct path one alias for the connection's life: asking again for the same path
// returns the alias made first. Aliases are in1, in2 and so on, in order of attachment. A file
// that is not a SQLite database is refused with the path and the reason.
QString Database::attach(const QString& path)
{
    for (const auto& [attachedPath, alias] : attached_)
        if (attachedPath == path)
            return alias;
    const QString problem = kindProblem(path, fileKind(path));
    if (!problem.isEmpty())
        throw Error(QStringLiteral("%1\n%2").arg(path, problem));
    const QString alias = QStringLiteral("in%1").arg(attached_.size() + 1);
    Statement statement = prepare(QStringLiteral("attach database ? as %1").arg(alias));
    // QUrl percent-encodes spaces and non-ASCII characters before mode=ro is appended, so the file
    // is attached read-only and reading it does not write to it.
    statement.bind(
        1, QString(QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded) + QStringLiteral("?mode=ro")));
    statement.step();
    attached_.emplace_back(path, alias);
    // As after any schema change, cached statements are dropped.
    cache_->clear();
    return alias;
}

// On the server an "in" clause can only name the server itself: the table is then its own.
QString Database::serverAttach(const QString& path) const
{
    // Returning an empty alias lets an "in" clause name this server, by its URL or by its masked
    // form. Any other URL is refused, even one naming another connected server, and the message
    // masks the password.
    if (path == path_ || maskPassword(path) == serverName())
        return {};
    throw Error(
        QStringLiteral("サーバーのデータからは、ほかのデータベースを読めません: %1").arg(maskPassword(path)));
}

// Translates a Jet text once per connection and returns the remembered translation afterwards. On
// a server the PostgreSQL dialect and the server's name table are used, and an "in" clause must
// name the server itself. Locally an "in" clause attaches the named file and its alias comes from
// attach.
QString Database::prepareSql(const QString& jetSql)
{
    if (const auto known = translations_.constFind(jetSql); known != translations_.cend())
        return *known;
    const QString sql = server_ ? translateJet(
                            jetSql, [this](const QString& path) { return serverAttach(path); },
                            Dialect::PostgreSQL, &server_->names())
                                : translateJet(jetSql, [this](const QString& path) { return attach(path); });
    // Texts with values written into them are seldom run twice: the cache starts over rather than grow.
    if (translations_.size() >= TranslationCapacity)
        translations_.clear();
    translations_.insert(jetSql, sql);
    return sql;
}

// The rows of a select on a connected server, inserted here by one prepared statement; all of them or,
// when one fails, none.
int Database::insertFromServer(const ServerInsert& insert)
{
    // An unknown URL fails before anything is written.
    Database* server = connectedServer(insert.url);
    if (!server)
        throw Error(QStringLiteral("サーバー %1 に接続していません。").arg(maskPassword(insert.url)));
    Statement rows = server->prepare(insert.select);
    std::optional<Statement> add;
    std::vector<int> visible;
    int count = 0;
    // A savepoint instead of begin, so this also works inside a caller's Transaction. On failure,
    // rollback to undoes only these rows, and release then closes the savepoint.
    execute(QStringLiteral("savepoint server_rows"));
    try {
        while (rows.step()) {
            // The insert is prepared at the first row, once the select's columns are known; with
            // no rows nothing is prepared and 0 is returned.
            if (!add) {
                QStringList columns = insert.columns;
                // The server's hidden key column is left out and the rest are bound in order. With
                // no columns given, the insert names the visible columns themselves, quoted as the
                // server spells them.
                for (int i = 0; i < rows.columnCount(); ++i)
                    if (rows.columnName(i) != QLatin1String(RowKey))
                        visible.push_back(i);
                if (columns.isEmpty())
                    for (const int i : visible)
                        columns << quotedName(rows.columnName(i));
                QStringList marks;
                // One mark per target column: three columns give values (?,?,?).
                for (int i = 0; i < columns.size(); ++i)
                    marks << QStringLiteral("?");
                add.emplace(prepare(
                    QStringLiteral("insert into %1 (%2) values (%3)")
                        .arg(insert.table, columns.join(QLatin1Char(',')), marks.join(QLatin1Char(',')))));
            }
            for (size_t k = 0; k < visible.size(); ++k)
                add->bind(static_cast<int>(k) + 1, rows.column(visible[k]));
            add->step();
            // Clears the result and the bound values for the next row.
            add->reset();
            ++count;
        }
    } catch (const Error&) {
        add.reset();
        execute(QStringLiteral("rollback to server_rows"));
        execute(QStringLiteral("release server_rows"));
        throw;
    }
    add.reset();
    execute(QStringLiteral("release server_rows"));
    return count;
}

// Runs a text for its effect and returns the count of changed rows. On a server the text is
// translated and run, and a schema change also forgets the server's names and every kept
// statement. Locally the numbers taken out by liftComparedNumbers are bound as parameters, so
// texts differing only in those numbers share one cached statement under "x:" plus the lifted
// text.
int Database::execute(const QString& jetSql)
{
    if (server_) {
        const int changes = server_->run(prepareSql(jetSql), jetSql)->changes();
        if (changesSchema(jetSql)) {
            server_->forgetNames();
            forgetStatements();
        }
        return changes;
    }
    const LiftedNumbers lifted = liftComparedNumbers(jetSql);
    const QString key = QStringLiteral("x:") + lifted.text;
    // A hit needs no translation: the cache is keyed by the lifted Jet text and holds its
    // translation already prepared.
    if (Borrowed cached(*cache_, key); cached->stmt) {
        bindNumbers(db_, cached->stmt, lifted.values, jetSql);
        return runToEnd(cached->stmt, jetSql);
    }
    // Only a text naming a URL can read from a server; the rest is not tokenized twice.
    if (jetSql.contains(QLatin1String("://")))
        if (const std::optional<ServerInsert> fromServer = splitServerInsert(jetSql))
            return insertFromServer(*fromServer);
    const QString translated = prepareSql(lifted.text);
    const QByteArray sql = translated.toUtf8();
    const char* tail = sql.constData();
    const char* end = tail + sql.size();
    int changes = 0;
    // A translated text may hold several statements: each is prepared from where the previous one
    // ended, run to its end, and its changes are added to the total.
    for (bool first = true; tail < end; first = false) {
        StatementGuard guard;
        check(db_, sqlite3_prepare_v2(db_, tail, static_cast<int>(end - tail), &guard.stmt, &tail), jetSql);
        if (!guard.stmt)
            break; // only blanks or a trailing semicolon were left
        if (first) // a text with numbers taken out is one statement
            bindNumbers(db_, guard.stmt, lifted.values, jetSql);
        changes += runToEnd(guard.stmt, jetSql);
        // Only a text that proved to be a single statement is cached, and only when it reads or
        // changes rows. exchange empties the guard so it does not finalize what the cache now
        // holds.
        const bool whole = first && QByteArray(tail, end - tail).trimmed().isEmpty();
        if (whole && keepsPrepared(translated))
            cache_->giveBack(key, { std::exchange(guard.stmt, nullptr), nullptr });
    }
    // Judged on the translated text, after the whole text has run.
    if (changesSchema(translated))
        forgetStatements();
    return changes;
}

// Steps past every row without reading it; a failure throws with the Jet text as context. The
// count comes from sqlite3_changes.
int Database::runToEnd(sqlite3_stmt* stmt, const QString& jetSql)
{
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) { }
    check(db_, rc, jetSql);
    return sqlite3_changes(db_);
}

// The first column of the first row, or a null value when there is no row. Numbers are lifted only
// locally, where the statement comes from the cache under "s:".
QVariant Database::scalar(const QString& jetSql)
{
    const LiftedNumbers lifted = server_ ? LiftedNumbers { jetSql, {} } : liftComparedNumbers(jetSql);
    Statement statement = reuse(lifted.text);
    // Bound as qlonglong so that bindValue takes its 64-bit integer path.
    for (size_t i = 0; i < lifted.values.size(); ++i)
        statement.bind(static_cast<int>(i) + 1, static_cast<qlonglong>(lifted.values[i]));
    return statement.step() ? statement.column(0) : QVariant();
}

// Gives a Statement that goes back to the cache when destroyed: the cached one under "s:" plus the
// text, or a fresh one given the same home and key. The text is not lifted here, so the caller's
// own ? marks are the parameters. On a server a new statement is made each time.
Statement Database::reuse(const QString& jetSql)
{
    if (server_)
        return prepare(jetSql);
    const QString key = QStringLiteral("s:") + jetSql;
    const StatementCache::Prepared cached = cache_->take(key);
    if (cached.stmt)
        return Statement(db_, cached.stmt, cache_.get(), key);
    Statement statement = prepare(jetSql);
    statement.home_ = cache_.get();
    statement.key_ = key;
    return statement;
}

// A statement owned by the caller alone and finalized when destroyed. Only the first statement of
// the text is prepared, and a blank text, which prepares nothing, is refused.
Statement Database::prepare(const QString& jetSql)
{
    if (server_)
        return Statement(*server_, prepareSql(jetSql).toUtf8(), jetSql);
    const QByteArray sql = prepareSql(jetSql).toUtf8();
    sqlite3_stmt* stmt = nullptr;
    check(
        db_, sqlite3_prepare_v2(db_, sql.constData(), static_cast<int>(sql.size()), &stmt, nullptr), jetSql);
    if (!stmt)
        throw Error(QStringLiteral("空の SQL です。"));
    return Statement(db_, stmt);
}

// Server only: streams rows into the table with COPY FROM STDIN through copyIn, handing it
// nextRow. Table and field names are quoted as the server spells them.
qint64 Database::copyRows(
    const QString& table, const QStringList& fields, const std::function<bool(QByteArray&)>& nextRow)
{
    if (!server_)
        throw Error(QStringLiteral("COPY はサーバーのデータベースにだけ使えます。"));
    QStringList quoted;
    for (const QString& field : fields)
        quoted << quotedName(field);
    const QString sql
        = QStringLiteral("copy %1 (%2) from stdin").arg(quotedName(table), quoted.join(QLatin1Char(',')));
    return server_->copyIn(sql.toUtf8(), nextRow, sql);
}

// A text without a blank is a table name and becomes "select * from [name]"; anything else is
// taken as SQL.
std::unique_ptr<Recordset> Database::openRecordset(const QString& sqlOrTable, RowReading reading)
{
    const bool bareTable = !sqlOrTable.trimmed().contains(QLatin1Char(' '));
    const QString jetSql
        = bareTable ? QStringLiteral("select * from [%1]").arg(sqlOrTable.trimmed()) : sqlOrTable;
    if (server_) {
        // On a server the lifted numbers travel as values of the run, and preparedOnServer
        // prepares the text when there are any.
        const LiftedNumbers lifted = liftComparedNumbers(jetSql);
        return openServerRecordset(prepareSql(lifted.text), lifted.values, sqlOrTable);
    }
    // The server's rows arrive whole in any case: a forward-only row set there is a scrollable one.
    return readRows(jetSql, sqlOrTable, reading);
}

namespace {

// A row set's statement prepared, with the reading of its columns.
StatementCache::Prepared prepareRows(sqlite3* db, const QString& sql, const QString& context)
{
    // Prepares a row set's text and records how its columns are read. A single-table select gets
    // the row key as column 0 through withRowid, so edits can find the row; shape->first then
    // skips that column when naming fields.
    auto shape = std::make_shared<RecordShape>();
    shape->table = singleTableOf(sql);
    const QByteArray utf8 = (shape->table.isEmpty() ? sql : withRowid(sql)).toUtf8();
    StatementGuard guard;
    check(db, sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &guard.stmt, nullptr),
        context);
    if (!guard.stmt)
        throw Error(QStringLiteral("空の SQL です。"));
    shape->first = shape->table.isEmpty() ? 0 : 1;
    const int count = sqlite3_column_count(guard.stmt);
    // Names and declared types come from the prepared statement itself, before any row is read.
    for (int i = shape->first; i < count; ++i)
        shape->add(QString::fromUtf8(sqlite3_column_name(guard.stmt, i)), declType(guard.stmt, i));
    return { std::exchange(guard.stmt, nullptr), std::move(shape) };
}

} // namespace

// The statement a row set reads, borrowed from the cache for as long as the row set reads it.
struct ForwardReading {
    // Holds a borrowed statement for a forward-only row set; when the row set drops it, the
    // statement goes back to the cache reset.
    ForwardReading(StatementCache& cache, QString key, QString context)
        : statement(cache, std::move(key))
        , context(std::move(context))
    {
    }
    Borrowed statement;
    // The caller's text, used in messages when a later step fails.
    QString context;
};

// Every row set statement is cached under "r:" plus the lifted text, and is prepared again when
// its column count no longer matches the shape: a single-table shape with 5 fields expects 6
// columns, the key and 5. A scrollable set reads all its rows now into packed cells; a
// forward-only one keeps the statement and reads one row at a time.
std::unique_ptr<Recordset> Database::readRows(
    const QString& jetSql, const QString& context, RowReading reading)
{
    const LiftedNumbers lifted = liftComparedNumbers(jetSql);
    auto reader = std::make_unique<ForwardReading>(*cache_, QStringLiteral("r:") + lifted.text, context);
    Borrowed& statement = reader->statement;
    // Another connection may have changed the table since it was prepared; the engine prepares it again,
    // and the columns are read again when their number changed.
    if (!statement->stmt
        || sqlite3_column_count(statement->stmt) != statement->shape->first + statement->shape->names.size())
        *statement = prepareRows(db_, prepareSql(lifted.text), context);
    bindNumbers(db_, statement->stmt, lifted.values, context);
    auto rs = std::unique_ptr<Recordset>(new Recordset(*this));
    rs->shape_ = statement->shape;
    if (reading == RowReading::ForwardOnly) {
        rs->forwardOnly_ = true;
        // The borrowed statement moves into the row set, so it stays out of the cache until the
        // last row has been read or the row set is destroyed.
        rs->forward_ = std::move(reader);
        rs->readForward();
        return rs;
    }
    const RecordShape& shape = *statement->shape;
    // Room is made from what the last run of the same text read: cells_ holds rows times fields,
    // bytes_ the texts and blobs end to end.
    rs->cells_.reserve(statement->rows * shape.names.size());
    rs->bytes_.reserve(statement->bytes);
    if (shape.first)
        rs->rowids_.reserve(statement->rows);
    sqlite3_stmt* stmt = statement->stmt;
    int rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rs->appendRow(stmt, shape.first);
        if (shape.first)
            rs->rowids_.push_back(sqlite3_column_int64(stmt, 0));
    }
    check(db_, rc, context);
    // Remembered for the next run of this text, which then reserves once.
    statement->rows = static_cast<size_t>(rs->rowCount_);
    statement->bytes = rs->bytes_.size();
    return rs;
}

// The server's rows keyed by the hidden identity column, which the row set keeps apart from the fields.
// A text whose numbers were taken out is prepared once on the server (a slip is read by two such texts):
// the server then neither parses nor plans it again for every slip.
QByteArray Database::preparedOnServer(const QString& sql, const QString& context)
{
    if (const auto known = serverPrepared_.constFind(sql); known != serverPrepared_.cend()) {
        // A name the connection no longer knows is dropped and the text is prepared again under a
        // new name.
        if (server_->knows(*known))
            return *known;
        serverPrepared_.erase(known);
    }
    // At Capacity names everything is forgotten, local statements and translations included, and
    // preparing starts over.
    if (serverPrepared_.size() >= StatementCache::Capacity)
        forgetStatements();
    const QByteArray name = server_->prepare(sql.toUtf8(), context);
    serverPrepared_.insert(sql, name);
    return name;
}

// Numbers travel as their decimal text. The statement is prepared on the server only when there
// are numbers; otherwise prepared is empty and the text is run as it is.
std::unique_ptr<Recordset> Database::openServerRecordset(
    const QString& sql, const std::vector<qint64>& numbers, const QString& sqlOrTable)
{
    auto rs = std::unique_ptr<Recordset>(new Recordset(*this));
    std::vector<ServerValue> values;
    for (const qint64 number : numbers)
        values.push_back({ QByteArray::number(number) });
    const QByteArray prepared = numbers.empty() ? QByteArray() : preparedOnServer(sql, sqlOrTable);
    const std::unique_ptr<ServerResult> result = server_->run(sql.toUtf8(), values, sqlOrTable, prepared);
    auto shape = std::make_shared<RecordShape>();
    // The first column named RowKey becomes the key; it and any later column of that name are kept
    // out of the fields.
    int key = -1;
    std::vector<int> visible;
    for (int i = 0; i < result->columns(); ++i) {
        if (result->columnName(i) == QLatin1String(RowKey)) {
            key = key < 0 ? i : key;
            continue;
        }
        visible.push_back(i);
        shape->add(result->columnName(i), result->declaredType(i));
    }
    const QString table = singleTableOf(sql);
    // A bare name is the server's in lower case; a quoted one is as it is written.
    const bool quoted = sql.contains(QLatin1Char('"') + table + QLatin1Char('"'));
    // Editable only with both a key column and a single-table text; otherwise shape->table stays
    // empty and requireTable refuses edits.
    shape->table = key >= 0 && !table.isEmpty() ? (quoted ? table : serverIdentifier(table)) : QString();
    rs->shape_ = shape;
    // All rows are copied at once into held cells; rowids_ is filled only for an editable set.
    for (int row = 0; row < result->rows(); ++row) {
        std::vector<QVariant> values;
        values.reserve(visible.size());
        for (const int i : visible)
            values.push_back(result->value(row, i));
        rs->appendRow(std::move(values));
        if (!shape->table.isEmpty())
            rs->rowids_.push_back(result->value(row, key).toLongLong());
    }
    return rs;
}

// Locally: table names from the catalogue without the engine's own sqlite_ tables, in the
// catalogue's binary order. On a server: the base tables of the current schema, ordered by collate
// "C".
QStringList Database::tableNames() const
{
    QStringList names;
    if (server_) {
        const auto result
            = server_->run(QStringLiteral("select table_name from information_schema.tables where "
                                          "table_schema = current_schema() and table_type = 'BASE "
                                          "TABLE' order by table_name collate \"C\""),
                QString());
        for (int row = 0; row < result->rows(); ++row)
            names << result->value(row, 0).toString();
        return names;
    }
    StatementGuard guard;
    const char* sql = "select name from sqlite_master where type = 'table' and substr(name, 1, 7) <> "
                      "'sqlite_' order by name";
    check(db_, sqlite3_prepare_v2(db_, sql, -1, &guard.stmt, nullptr));
    while (sqlite3_step(guard.stmt) == SQLITE_ROW)
        names << columnValue(guard.stmt, 0).toString();
    return names;
}

// Compared without regard to case; reads the whole list of tables on each call.
bool Database::hasTable(const QString& table) const
{
    for (const QString& name : tableNames())
        if (name.compare(table, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

namespace {

// A column of the server's catalogue as the field types the schema knows.
FieldDef serverField(const QString& name, const QString& dataType, const QVariant& length)
{
    // Maps the catalogue's data_type text to the schema's field types. A type not listed,
    // character types among them, becomes Text with the declared maximum length, or 255 when none
    // is declared; text becomes Memo.
    static const std::vector<std::pair<const char*, int>> types { { "boolean", Boolean },
        { "smallint", Integer }, { "integer", Long }, { "bigint", Long }, { "numeric", Currency },
        { "real", Single }, { "double precision", Double }, { "timestamp without time zone", Date },
        { "timestamp with time zone", Date }, { "date", Date }, { "text", Memo } };
    FieldDef field { name, Text, 0 };
    for (const auto& [typeName, code] : types)
        if (dataType == QLatin1String(typeName))
            field.type = code;
    if (field.type == Text)
        field.size = length.isNull() ? 255 : length.toInt();
    return field;
}

} // namespace

// Column definitions in declared order; on a server the hidden key column is left out. A table
// that gives no columns is reported as missing on both sides.
std::vector<FieldDef> Database::fields(const QString& table) const
{
    std::vector<FieldDef> result;
    if (server_) {
        const auto columns = server_->run(
            QByteArrayLiteral("select column_name, data_type, character_maximum_length from "
                              "information_schema.columns where table_schema = current_schema() and "
                              "lower(table_name) = lower($1) order by ordinal_position"),
            { serverValue(table) }, table);
        for (int row = 0; row < columns->rows(); ++row)
            if (columns->value(row, 0).toString() != QLatin1String(RowKey))
                result.push_back(serverField(columns->value(row, 0).toString(),
                    columns->value(row, 1).toString(), columns->value(row, 2)));
        if (result.empty())
            throw Error(QStringLiteral("テーブル %1 がありません。").arg(table));
        return result;
    }
    StatementGuard guard;
    // Column 1 of table_info is the name and column 2 the declared type, read back through
    // typeCode.
    const QByteArray sql = QStringLiteral("pragma table_info(%1)").arg(identifier(table)).toUtf8();
    check(db_, sqlite3_prepare_v2(db_, sql.constData(), -1, &guard.stmt, nullptr));
    while (sqlite3_step(guard.stmt) == SQLITE_ROW) {
        FieldDef field;
        field.name = columnValue(guard.stmt, 1).toString();
        field.type = typeCode(columnValue(guard.stmt, 2).toString(), &field.size);
        result.push_back(field);
    }
    if (result.empty())
        throw Error(QStringLiteral("テーブル %1 がありません。").arg(table));
    return result;
}

// On a server the text goes through execute, whose alter forgets names and kept statements.
// Locally the statement runs directly with quoted names, and every cached statement is dropped
// afterwards, since a select * text now returns one more column.
void Database::appendField(const QString& table, const FieldDef& field)
{
    fields(table); // a missing table is an error, never a new table
    if (server_) {
        execute(
            QStringLiteral("alter table [%1] add column [%2] %3").arg(table, field.name, columnType(field)));
        return;
    }
    const QByteArray sql = QStringLiteral("alter table %1 add column %2 %3")
                               .arg(identifier(table), identifier(field.name), columnType(field))
                               .toUtf8();
    check(db_, sqlite3_exec(db_, sql.constData(), nullptr, nullptr, nullptr), field.name);
    forgetStatements();
}

void Database::begin()
{
    if (server_)
        return server_->begin();
    // begin immediate takes the write lock at once, so a second writer waits, up to BusyTimeoutMs,
    // at begin instead of failing in the middle of the transaction.
    check(db_, sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr));
}
void Database::commit()
{
    if (server_)
        return server_->commit();
    check(db_, sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr));
}
void Database::rollback()
{
    if (server_)
        return server_->rollback();
    check(db_, sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr));
}

// Copies the database into a new file through the engine's backup API. The target is made by
// create, so an existing file is refused. On any failure the half-written target is closed and
// deleted before the Error is thrown.
void Database::backupTo(const QString& path)
{
    if (server_) {
        const QString summary
            = QStringLiteral("サーバーのデータは、サーバーの pg_dump でバックアップしてください。");
        throw Error(summary, 0, summary);
    }
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("ファイルが既にあります: %1").arg(path));
    auto target = create(path);
    sqlite3_backup* backup = sqlite3_backup_init(target->db_, "main", db_, "main");
    if (!backup) {
        const int code = sqlite3_errcode(target->db_);
        const QString text = describeFailure(code, engineMessage(target->db_));
        target.reset();
        QFile::remove(path);
        throw Error(text, code, plainFailure(code), path);
    }
    // In one step: the copy reads one committed state while writers on other connections wait for it
    // (a copy in small steps starts again after every change they make, and may never end).
    int rc = SQLITE_OK;
    // A step of -1 copies all pages at once. Busy or locked retries after 10 ms, until the step
    // finishes with SQLITE_DONE or fails in some other way.
    do {
        rc = sqlite3_backup_step(backup, -1);
        if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED)
            sqlite3_sleep(10);
    } while (rc == SQLITE_OK || rc == SQLITE_BUSY || rc == SQLITE_LOCKED);
    // finish runs on every path out of the loop, before the result is judged.
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE) {
        const QString text = describeFailure(rc, engineMessage(target->db_));
        target.reset();
        QFile::remove(path);
        throw Error(text, rc, plainFailure(rc), path);
    }
}

// The engine answers a single row "ok" when all is well, which becomes an empty list; otherwise
// each row is one problem.
QStringList Database::integrityProblems(bool quick)
{
    // The server keeps its own pages whole (write-ahead log, checksums); there is nothing for a client to
    // check, and its problems are reported by the server's own tools.
    if (server_)
        return {};
    QStringList problems;
    try {
        Statement check = prepare(
            quick ? QStringLiteral("PRAGMA quick_check") : QStringLiteral("PRAGMA integrity_check"));
        while (check.step())
            problems << check.column(0).toString();
    } catch (const Error& error) {
        // A file damaged badly enough stops the check itself.
        return { error.message() };
    }
    if (problems == QStringList { QStringLiteral("ok") })
        problems.clear();
    return problems;
}

// ---------------------------------------------------------------- Transaction

void Database::proveWritable()
{
    // A file the engine could only open for reading (permissions, an immutable file, a read-only mount).
    if (db_ && sqlite3_db_readonly(db_, "main") == 1)
        throw Error(describeFailure(SQLITE_READONLY, QStringLiteral("attempt to write a readonly database")),
            SQLITE_READONLY, plainFailure(SQLITE_READONLY));
    // A change opens the journal beside the file; rolled back, it leaves the file's bytes alone. On a server
    // it proves that the role may write there and the database is not read-only.
    Transaction probe(*this);
    // Created inside the probe transaction, whose destructor rolls it back, so the file keeps no
    // trace of it. A failure leaves as the engine's Error after that rollback.
    execute(QStringLiteral("create table [書き込みの確認] (x LONG)"));
}

// Begins when built, so a Transaction whose begin throws never exists and has nothing to roll
// back.
Transaction::Transaction(Database& db)
    : db_(db)
{
    db_.begin();
}

// Only a committed transaction skips the rollback; leaving the scope by an exception rolls back.
Transaction::~Transaction()
{
    if (done_)
        return;
    try {
        db_.rollback();
    } catch (const Error&) {
        // The engine has already rolled back when a statement failed hard; nothing is left to undo.
    }
}

// done_ is set only after the commit succeeded, so a failed commit is still rolled back by the
// destructor.
void Transaction::commit()
{
    db_.commit();
    done_ = true;
}

// ---------------------------------------------------------------- Statement

// A statement runs once unprepared; run again (bulk work) it is prepared on the server, so that the
// server plans it once.
struct Statement::Server {
    ServerConnection& connection;
    QByteArray sql;
    QString jetSql;
    std::vector<ServerValue> values;
    std::unique_ptr<ServerResult> result;
    // -1 before the first step; step raises it before comparing with the row count.
    int row = -1;
    // How many times the text has run; from the second run on it is prepared on the server.
    int runs = 0;
    // The server's name for the prepared statement, empty until then; released when the Statement
    // is destroyed.
    QByteArray prepared;
};

// home and key are given only for a statement of the cache; without them the statement is
// finalized when destroyed.
Statement::Statement(sqlite3* db, sqlite3_stmt* stmt, StatementCache* home, QString key)
    : db_(db)
    , stmt_(stmt)
    , home_(home)
    , key_(std::move(key))
{
}

Statement::Statement(ServerConnection& server, QByteArray sql, QString jetSql)
    : server_(new Server { server, std::move(sql), std::move(jetSql), {}, {}, -1, 0, {} })
{
}

// The moved-from object keeps neither a statement nor server state, so its destructor releases
// nothing and gives nothing back.
Statement::Statement(Statement&& other) noexcept
    : db_(other.db_)
    , stmt_(std::exchange(other.stmt_, nullptr))
    , server_(std::move(other.server_))
    , home_(other.home_)
    , key_(std::move(other.key_))
{
}

// A statement with a home goes back to its cache reset; a name prepared on the server is released.
Statement::~Statement()
{
    if (server_ && !server_->prepared.isEmpty())
        server_->connection.forget(server_->prepared);
    if (home_ && stmt_)
        home_->giveBack(key_, { stmt_, nullptr });
    else
        sqlite3_finalize(stmt_);
}

// On a server, values are gathered by position, counted from 1, and sent with the next run. The
// vector grows to fit, leaving positions not yet set default-constructed.
void Statement::bind(int index, const QVariant& value)
{
    if (server_) {
        if (server_->values.size() < static_cast<size_t>(index))
            server_->values.resize(index);
        server_->values[index - 1] = serverValue(value);
        return;
    }
    bindValue(db_, stmt_, index, value);
}

// Binds bytes already in UTF-8 without a QString round trip; the engine copies them, so the
// caller's buffer may change right after.
void Statement::bindUtf8(int index, const char* text, int length)
{
    if (server_) {
        if (server_->values.size() < static_cast<size_t>(index))
            server_->values.resize(index);
        server_->values[index - 1] = { QByteArray(text, length) };
        return;
    }
    check(db_, sqlite3_bind_text(stmt_, index, text, length, SQLITE_TRANSIENT));
}

// On a server the first step runs the text with the bound values and keeps the whole result; later
// steps walk its rows. Locally a failed step throws with the statement's text.
bool Statement::step()
{
    if (server_) {
        Server& s = *server_;
        if (!s.result) {
            // From the second run on, a name the server doesn't know is prepared first. For a
            // thousand runs of one text, the first runs unprepared and the other 999 use the
            // prepared name.
            if (s.runs > 0 && !s.connection.knows(s.prepared))
                s.prepared = s.connection.prepare(s.sql, s.jetSql);
            s.result = s.connection.run(s.sql, s.values, s.jetSql, s.prepared);
            ++s.runs;
            s.row = -1;
        }
        return ++s.row < s.result->rows();
    }
    const int rc = sqlite3_step(stmt_);
    // The statement's text only for the message: bulk copies step a million times.
    if (rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(db_, rc, QString::fromUtf8(sqlite3_sql(stmt_)));
    return rc == SQLITE_ROW;
}

// On a server the result is dropped and the values cleared so the next step runs again; the
// prepared name is kept.
void Statement::reset()
{
    if (server_) {
        server_->result.reset();
        server_->values.clear();
        server_->row = -1;
        return;
    }
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

const ServerResult& Statement::serverResult() const
{
    if (!server_->result)
        throw Error(QStringLiteral("結果を読む前に実行されていません。"));
    return *server_->result;
}

// A position outside the rows on a server gives a null value, not an error. Locally the value is
// converted by its declared type on every call.
QVariant Statement::column(int index) const
{
    if (server_) {
        const ServerResult& result = serverResult();
        if (server_->row < 0 || server_->row >= result.rows() || index < 0 || index >= result.columns())
            return {};
        return result.value(server_->row, index);
    }
    return readForm(declType(stmt_, index), columnValue(stmt_, index));
}

int Statement::columnCount() const
{
    return server_ ? serverResult().columns() : sqlite3_column_count(stmt_);
}

QString Statement::columnName(int index) const
{
    return server_ ? serverResult().columnName(index) : QString::fromUtf8(sqlite3_column_name(stmt_, index));
}

// ---------------------------------------------------------------- Recordset

Recordset::Recordset(Database& db)
    : db_(db)
{
}

Recordset::~Recordset() = default;

// A forward-only set may stay on its first row, but going back after rows were passed is refused.
void Recordset::moveFirst()
{
    if (forwardOnly_ && passed_ > 0)
        requireScrollable();
    pos_ = 0;
}
void Recordset::moveNext()
{
    if (forwardOnly_) {
        if (!eof())
            readForward();
        return;
    }
    // Stops one past the last row.
    if (pos_ < recordCount())
        ++pos_;
}
void Recordset::movePrevious()
{
    requireScrollable();
    // Goes down to -1 at most, before the first row.
    if (pos_ >= 0)
        --pos_;
}
void Recordset::moveLast()
{
    requireScrollable();
    // An empty set leaves pos_ at -1.
    pos_ = recordCount() - 1;
}
void Recordset::moveTo(int row)
{
    requireScrollable();
    if (row < 0 || row >= recordCount())
        throw Error(QStringLiteral("カレント レコードがありません。"));
    pos_ = row;
}

QStringList Recordset::fieldNames() const
{
    return shape_->names;
}

// A reference into the shape, which the cached statement and every row set of the same text share.
const QStringList& Recordset::names() const
{
    return shape_->names;
}

// The field names as this engine's SQL writes them, made once for the row set's stores.
const QStringList& Recordset::quotedNames() const
{
    // Built on first use and kept; quotedName may look in the server's name table, so this saves a
    // lookup per stored field.
    if (quotedNames_.isEmpty())
        for (const QString& name : names())
            quotedNames_ << db_.quotedName(name);
    return quotedNames_;
}

int Recordset::indexOf(const QString& name) const
{
    // Callers mostly spell a name as the engine gives it and read a row's fields in the order of its columns:
    // the search starts after the field found last, so that such a read finds each at once.
    const QStringList& all = names();
    const int count = static_cast<int>(all.size());
    // Sizes are compared first, so this count of bytes covers both names.
    const auto bytes = static_cast<size_t>(name.size()) * sizeof(QChar);
    for (int k = 0; k < count; ++k) {
        // With fields A, B, C and lastFound_ at 0, a search for B tries index 1 first and finds it
        // at once; a search for A tries B, then C, then A.
        const int i = (lastFound_ + 1 + k) % count;
        // Compared as bytes: exact equality is all this needs, and it is the most frequent call of a listing.
        if (all[i].size() == name.size() && std::memcmp(all[i].constData(), name.constData(), bytes) == 0) {
            lastFound_ = i;
            return i;
        }
    }
    // Jet also matches a name in any case.
    for (int i = 0; i < names().size(); ++i)
        if (names()[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    // -1 only when no name matches even without regard to case; requireIndex turns it into an
    // Error.
    return -1;
}

int Recordset::requireIndex(const QString& name) const
{
    const int i = indexOf(name);
    if (i < 0)
        throw Error(QStringLiteral("フィールド %1 がありません。").arg(name));
    return i;
}

// Cells have a fixed size: the bytes of texts and blobs go end to end into bytes_, and the cell
// keeps their offset in integer and their length. Columns are read from first, which skips the key
// column when there is one.
void Recordset::appendRow(sqlite3_stmt* stmt, int first)
{
    const int count = static_cast<int>(names().size());
    for (int i = first; i < first + count; ++i) {
        Cell cell;
        const int type = sqlite3_column_type(stmt, i);
        switch (type) {
        case SQLITE_NULL:
            break;
        case SQLITE_INTEGER:
            cell.type = Cell::Integer;
            cell.integer = sqlite3_column_int64(stmt, i);
            break;
        case SQLITE_FLOAT:
            cell.type = Cell::Real;
            cell.real = sqlite3_column_double(stmt, i);
            break;
        default: {
            const bool blob = type == SQLITE_BLOB;
            const char* data = blob ? static_cast<const char*>(sqlite3_column_blob(stmt, i))
                                    : reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
            cell.type = blob ? Cell::Blob : Cell::Text;
            cell.length = sqlite3_column_bytes(stmt, i);
            // An offset, not a pointer, because bytes_ may move when it grows.
            cell.integer = static_cast<qint64>(bytes_.size());
            bytes_.insert(bytes_.end(), data, data + cell.length);
        }
        }
        cells_.push_back(cell);
    }
    ++rowCount_;
}

// Rows built by the program, server rows and rows written by update, keep whole QVariants in
// held_, and each cell holds its index there.
void Recordset::appendRow(std::vector<QVariant> values)
{
    for (QVariant& value : values) {
        Cell cell;
        cell.type = Cell::Held;
        cell.integer = static_cast<qint64>(held_.size());
        held_.push_back(std::move(value));
        cells_.push_back(cell);
    }
    ++rowCount_;
}

// Only the row's cells change, to point at the new values; the old values remain in held_ or
// bytes_ unused.
void Recordset::replaceRow(int row, std::vector<QVariant> values)
{
    const auto width = static_cast<std::ptrdiff_t>(names().size());
    for (std::ptrdiff_t i = 0; i < width; ++i) {
        Cell& cell = cells_[row * width + i];
        cell.type = Cell::Held;
        cell.integer = static_cast<qint64>(held_.size());
        held_.push_back(std::move(values[i]));
    }
}

// The value the screens read: bool for yes/no, QDateTime for dates.
QVariant Recordset::value(int row, int column) const
{
    // A Text cell in a Date column is parsed straight from its bytes; a text not in the stored
    // form comes back as its QString. Held values come back as they were put in held_.
    const Cell& cell = cellAt(row, column);
    const ColumnKind kind = shape_->kinds[column];
    switch (cell.type) {
    case Cell::Null:
        return {};
    case Cell::Integer:
        return readForm(kind, static_cast<qlonglong>(cell.integer));
    case Cell::Real:
        return readForm(kind, cell.real);
    case Cell::Blob:
        return readForm(kind, QByteArray(bytesOf(cell), cell.length));
    case Cell::Held:
        return held_[cell.integer];
    case Cell::Text:
        break;
    }
    if (kind == ColumnKind::Date) {
        const QVariant date = parseStoredDate(bytesOf(cell), cell.length);
        if (!date.isNull())
            return date;
    }
    return readForm(kind, QString::fromUtf8(bytesOf(cell), cell.length));
}

// Row-major: row r, column c is cell r times the field count plus c.
const Recordset::Cell& Recordset::cellAt(int row, int column) const
{
    return cells_[static_cast<size_t>(row) * names().size() + column];
}

// An empty text is an empty value, never a null one, as the engine gives it.
const char* Recordset::bytesOf(const Cell& cell) const
{
    return cell.length ? bytes_.data() + cell.integer : "";
}

QVariant Recordset::field(const QString& name) const
{
    return fieldAt(requireIndex(name));
}

// While adding or editing, the buffer is read in read form instead of the row; otherwise the
// current row is read, and it must exist.
QVariant Recordset::fieldAt(int i) const
{
    if (mode_ != Mode::None)
        return readForm(shape_->kinds[i], buffer_[i]);
    if (eof() || bof())
        throw Error(QStringLiteral("カレント レコードがありません。"));
    return value(pos_, i);
}

// Reads the cell directly when a row is current and nothing is being edited; a null yes/no is
// still null here.
bool Recordset::isNull(const QString& name) const
{
    const int i = requireIndex(name);
    if (mode_ != Mode::None || eof() || bof())
        return fieldAt(i).isNull();
    const Cell& cell = cellAt(pos_, i);
    return cell.type == Cell::Null || (cell.type == Cell::Held && held_[cell.integer].isNull());
}

// Dates print as yyyy/MM/dd without their time, and null gives an empty text.
QString Recordset::text(const QString& name) const
{
    const int i = requireIndex(name);
    // A stored text of a plain column is read straight from its bytes (lists read thousands of them).
    if (mode_ == Mode::None && !eof() && !bof()) {
        const Cell& cell = cellAt(pos_, i);
        if (cell.type == Cell::Text && shape_->kinds[i] == ColumnKind::Plain)
            return QString::fromUtf8(bytesOf(cell), cell.length);
    }
    const QVariant value = fieldAt(i);
    if (value.metaType().id() == QMetaType::QDateTime)
        return value.toDateTime().toString(QStringLiteral("yyyy/MM/dd"));
    return value.isNull() ? QString() : value.toString();
}

double Recordset::number(const QString& name) const
{
    return field(name).toDouble();
}

void Recordset::requireScrollable() const
{
    if (forwardOnly_)
        throw Error(
            QStringLiteral("前へ進むだけのレコードセットです。戻ることも書き換えることもできません。"));
}

// Forward-only: the statement's next row becomes the one row held; past the last, the statement goes back.
void Recordset::readForward()
{
    // passed_ counts the rows already left behind, so moveFirst can tell whether the set is still
    // on its first row.
    passed_ += rowCount_;
    cells_.clear();
    bytes_.clear();
    rowCount_ = 0;
    pos_ = 0;
    if (!forward_)
        return;
    sqlite3_stmt* stmt = forward_->statement->stmt;
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        appendRow(stmt, shape_->first);
        return;
    }
    // Copied first, since forward_ and its context are destroyed before check may throw;
    // destroying it hands the statement back to the cache reset.
    const QString context = forward_->context;
    forward_.reset();
    check(db_.handle(), rc, context);
}

void Recordset::requireTable(const char* operation) const
{
    requireScrollable();
    if (shape_->table.isEmpty())
        throw Error(
            QStringLiteral("このレコードセットは更新できません (%1)。").arg(QLatin1String(operation)));
}

// The buffer starts all null and untouched; update writes only touched fields plus the yes/no
// fields.
void Recordset::addNew()
{
    requireTable("addNew");
    mode_ = Mode::Add;
    buffer_.assign(names().size(), QVariant());
    touched_.assign(names().size(), false);
}

// The buffer is filled with the current row in stored form, so a field read while editing shows
// the row's value until it is set.
void Recordset::edit()
{
    requireTable("edit");
    if (eof() || bof())
        throw Error(QStringLiteral("カレント レコードがありません。"));
    mode_ = Mode::Edit;
    buffer_.clear();
    for (int i = 0; i < names().size(); ++i)
        buffer_.push_back(toStored(i, value(pos_, i)));
    touched_.assign(names().size(), false);
}

// rowCount_ counts the rows held; none means a new row is added.
void Recordset::editFirstOrAddNew()
{
    if (rowCount_ == 0) {
        addNew();
        return;
    }
    moveFirst();
    edit();
}

// Makes a value ready to write: yes/no becomes 1 or 0, with the texts true and -1 as yes and a
// null as no; dates become the stored text; any value in a text column becomes text; a text in
// another column becomes a double. A text " 12.5 " gives 12.5, "abc" throws and a blank text gives
// null.
QVariant Recordset::toStored(int column, const QVariant& value) const
{
    const ColumnKind kind = shape_->kinds[column];
    if (kind == ColumnKind::YesNo) {
        if (value.metaType().id() == QMetaType::QString)
            return value.toString().compare(QLatin1String("true"), Qt::CaseInsensitive) == 0
                    || value.toString() == QLatin1String("-1")
                ? 1
                : 0;
        return value.toBool() ? 1 : 0; // yes/no is never NULL
    }
    if (value.isNull())
        return {};
    if (kind == ColumnKind::Date) {
        const QVariant stored = storedDate(value);
        // A blank text clears the date; a non-blank text that is not a date is refused rather than
        // stored.
        if (stored.isNull() && !value.toString().trimmed().isEmpty())
            throw Error(QStringLiteral("日付ではありません: %1").arg(value.toString()));
        return stored;
    }
    if (shape_->texts[column])
        return value.toString();
    if (value.metaType().id() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            return {};
        bool ok = false;
        const double number = text.toDouble(&ok);
        if (!ok)
            throw Error(QStringLiteral("数値ではありません: %1").arg(text));
        return number;
    }
    return value;
}

// touched_ is set only after both checks pass, so a refused value is never written by update.
void Recordset::setField(const QString& name, const QVariant& value)
{
    const int i = requireIndex(name);
    if (mode_ == Mode::None)
        throw Error(QStringLiteral("編集中ではありません。"));
    buffer_[i] = toStored(i, value);
    requireDeclaredLength(i, buffer_[i]);
    touched_[i] = true;
}

// SQLite keeps a text of any length, but the file is the program's and its tables declare lengths that
// every other reader (and the server engine) holds to: a longer text is refused, not kept whole or cut.
void Recordset::requireDeclaredLength(int column, const QVariant& value) const
{
    const int limit = shape_->lengths[column];
    if (limit <= 0 || value.isNull())
        return;
    const QString text = value.toString();
    if (text.size() <= limit) // never fewer UTF-16 units than characters
        return;
    // Counted in code points: a character outside the basic plane takes two UTF-16 units but
    // counts once. With a limit of 5, a text of 6 units holding one such character has 5
    // characters and passes.
    if (const qsizetype length = text.toUcs4().size(); length > limit) {
        const QString problem = QStringLiteral("「%1」は %2 文字までですが、%3 文字あります。")
                                    .arg(names()[column])
                                    .arg(limit)
                                    .arg(length);
        throw Error(problem, 0, problem);
    }
}

// Add mode inserts the touched fields plus every untouched yes/no field as 0, then appends the row
// in read form with its new key. Edit mode updates only the touched fields of the current row,
// found by its key, and replaces the row's cells. An edit that touched nothing writes nothing.
void Recordset::update()
{
    requireTable("update");
    if (mode_ == Mode::None)
        throw Error(QStringLiteral("編集中ではありません。"));
    QStringList columns;
    std::vector<QVariant> values;
    columns.reserve(names().size());
    values.reserve(names().size());
    for (int i = 0; i < names().size(); ++i) {
        if (touched_[i] || (mode_ == Mode::Add && shape_->kinds[i] == ColumnKind::YesNo)) {
            columns << quotedNames()[i];
            values.push_back(mode_ == Mode::Add && !touched_[i] ? QVariant(0) : buffer_[i]);
        }
    }
    // The row's key: rowid locally, the hidden key column on a server.
    const QString key = db_.isServer() ? db_.quotedName(QLatin1String(RowKey)) : QStringLiteral("rowid");
    if (mode_ == Mode::Add) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i)
            marks << QStringLiteral("?");
        const QString sql
            = (columns.isEmpty()
                      ? QStringLiteral("insert into %1 default values").arg(db_.quotedName(shape_->table))
                      : QStringLiteral("insert into %1 (%2) values (%3)")
                            .arg(db_.quotedName(shape_->table), columns.join(QLatin1Char(',')),
                                marks.join(QLatin1Char(','))))
            + (db_.isServer() ? QStringLiteral(" returning ") + key : QString());
        // Through reuse, so repeated inserts of the same shape share one statement; on a server
        // the insert returns the new key.
        Statement statement = db_.reuse(sql);
        for (size_t i = 0; i < values.size(); ++i)
            statement.bind(static_cast<int>(i) + 1, values[i]);
        statement.step();
        std::vector<QVariant> row;
        row.reserve(names().size());
        for (int i = 0; i < names().size(); ++i)
            row.push_back(readForm(shape_->kinds[i],
                touched_[i] ? buffer_[i]
                            : (shape_->kinds[i] == ColumnKind::YesNo ? QVariant(0) : QVariant())));
        appendRow(std::move(row));
        // On a server the key comes from the returned column; locally it is the engine's last
        // inserted rowid.
        rowids_.push_back(
            db_.isServer() ? statement.column(0).toLongLong() : sqlite3_last_insert_rowid(db_.handle()));
    } else if (!columns.isEmpty()) {
        QStringList sets;
        for (const QString& column : columns)
            sets << column + QStringLiteral(" = ?");
        Statement statement
            = db_.reuse(QStringLiteral("update %1 set %2 where %3 = ?")
                            .arg(db_.quotedName(shape_->table), sets.join(QLatin1Char(',')), key));
        for (size_t i = 0; i < values.size(); ++i)
            statement.bind(static_cast<int>(i) + 1, values[i]);
        // The key is the last parameter, after one per set column.
        statement.bind(static_cast<int>(values.size()) + 1, static_cast<qlonglong>(rowids_[pos_]));
        statement.step();
        std::vector<QVariant> row;
        row.reserve(names().size());
        for (int i = 0; i < names().size(); ++i)
            row.push_back(readForm(shape_->kinds[i], buffer_[i]));
        replaceRow(pos_, std::move(row));
    }
    mode_ = Mode::None;
}

// Leaves buffer_ and touched_ as they are; the next addNew or edit fills them again.
void Recordset::cancelUpdate()
{
    mode_ = Mode::None;
}

// Deletes by key, then removes the row's cells and its key. pos_ is not moved, so the row that
// followed now sits at the same position, or pos_ is one past the last.
void Recordset::deleteCurrent()
{
    requireTable("delete");
    if (eof() || bof())
        throw Error(QStringLiteral("カレント レコードがありません。"));
    const QString key = db_.isServer() ? db_.quotedName(QLatin1String(RowKey)) : QStringLiteral("rowid");
    Statement statement
        = db_.reuse(QStringLiteral("delete from %1 where %2 = ?").arg(db_.quotedName(shape_->table), key));
    statement.bind(1, static_cast<qlonglong>(rowids_[pos_]));
    statement.step();
    const auto width = static_cast<std::ptrdiff_t>(names().size());
    cells_.erase(cells_.begin() + pos_ * width, cells_.begin() + (pos_ + 1) * width);
    --rowCount_;
    rowids_.erase(rowids_.begin() + pos_);
}

} // namespace db
