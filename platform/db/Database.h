#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace db {

class ServerConnection;
class ServerResult;
struct ServerInsert;

// The server's SQLSTATEs for a wait that ran out: another session held a lock past lock_timeout, or a
// statement ran past statement_timeout.
inline constexpr const char* LockNotAvailable = "55P03";
inline constexpr const char* StatementTimedOut = "57014";

// A failure of the database layer, carrying the engine's message (in the engine's words).
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message, int code = 0, const QString& summary = QString(),
        const QString& file = QString(), const QString& sqlState = QString());
    QString message() const { return message_; }
    int code() const { return code_; }
    // The cause in plain Japanese, without statement or engine wording; empty when the cause is not a
    // common one.
    QString summary() const { return summary_; }
    // Another program holds the file.
    bool isBusy() const;
    // Another user's work got in the way (a lock, a deadlock, a serialization failure, or a unique key
    // another one stored first): trying again may succeed.
    bool isConflict() const;
    // The server gave up waiting (LockNotAvailable, StatementTimedOut): the same action may succeed once
    // another PC lets go of the data.
    bool isWaitTimeout() const;
    // The connection to the server broke (or could not be made); an open transaction is gone with it.
    bool isConnectionLost() const;
    // The server's SQLSTATE; empty for SQLite.
    QString sqlState() const { return sqlState_; }
    // The database file the failure happened in; empty when not known or in memory.
    QString file() const { return file_; }

private:
    QString message_;
    int code_;
    QString summary_;
    QString file_;
    QString sqlState_;
};

// Field type codes of the table definitions, as the schema upgrade's description table stores them.
enum FieldType : int {
    Boolean = 1,
    Byte = 2,
    Integer = 3,
    Long = 4,
    Currency = 5,
    Single = 6,
    Double = 7,
    Date = 8,
    Text = 10,
    Memo = 12,
};

struct FieldDef {
    QString name;
    int type = Text;
    int size = 0;
};

// The column type under which a field is declared; fields() reads type and size back from it.
QString columnType(const FieldDef& field);

// What a file is, judged by its first bytes and never by its name.
enum class FileKind { Missing, Unreadable, Empty, SQLite, Jet3, Jet4, Other };
FileKind fileKind(const QString& path);

// Gives a connection Jet's like (jetLike: folded, with Jet's wildcards) in place of the engine's own, as
// the layer does for every database it opens.
void addJetLike(sqlite3* handle);

// The one way a text value enters SQL: between single quotes, inner quotes doubled.
QString quote(const QString& text);

// Stored form of a date: "yyyy-MM-dd HH:mm:ss". Accepts "yyyy/mm/dd", "yyyy/mm/dd hh:mm:ss",
// ISO texts, QDate and QDateTime; anything else gives a null value.
QVariant storedDate(const QVariant& value);

// A stored date text ("yyyy-MM-dd HH:mm:ss" or "yyyy-MM-dd") as the QDateTime (UTC) the screens read; a
// null value for any other text.
QVariant parseStoredDate(const char* text, int length);

class Recordset;
class Statement;
class StatementCache;
struct RecordShape;
struct ForwardReading;

// How a row set is read: every row at once (it moves either way and knows its count), or one row at a time
// as the caller moves on, for a long listing read once from top to bottom (DAO's dbOpenForwardOnly). A
// forward-only row set keeps its statement until its last row is passed or it goes, so it must go before
// its database.
enum class RowReading { Scrollable, ForwardOnly };

// One connection, for the thread that opened it: neither the connection nor its caches are locked.
class Database {
public:
    // Opens an existing file for reading and writing; never creates one. A server URL (DataDb().path() of a
    // server ledger, handed to a component) connects to that server instead, read-only for openReadOnly.
    static std::unique_ptr<Database> open(const QString& path);
    static std::unique_ptr<Database> openReadOnly(const QString& path);
    // Creates a new, empty database file (build tools and tests); fails if the file exists.
    static std::unique_ptr<Database> create(const QString& path);
    // A private database in memory, gone when closed (the copies of Jet tables live there).
    static std::unique_ptr<Database> createInMemory();
    // Connects to a PostgreSQL database through any connection text of libpq (isConnectionText), the
    // password only from ~/.pgpass or PGPASSWORD. Throws Error whose summary names the server, its
    // password masked, and the cause.
    static std::unique_ptr<Database> connect(const QString& url);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // The file, or the server's URL, so that "in '<path>'" clauses reach this database.
    QString path() const { return path_; }
    bool isServer() const { return server_ != nullptr; }
    // The server's connection text with its password masked; empty for a file.
    QString serverName() const;
    // A table or field name quoted for this engine's SQL.
    QString quotedName(const QString& name) const;

    // Runs a statement in the Jet dialect; returns the number of rows changed.
    int execute(const QString& jetSql);
    // Opens a row set from a Jet SQL text or a bare table name.
    std::unique_ptr<Recordset> openRecordset(
        const QString& sqlOrTable, RowReading reading = RowReading::Scrollable);
    // The first column of the first row of a query, or a null value when it has no row.
    QVariant scalar(const QString& jetSql);
    // A prepared statement for bulk work (tools, benchmarks); the text is translated like any other.
    Statement prepare(const QString& jetSql);

    // Server only: appends rows to a table through COPY, a stream instead of a round trip per row. nextRow
    // appends one row of the fields in COPY's text form (appendCopyField, tab between, a newline after) and
    // returns false when none is left. Returns the rows the server stored.
    qint64 copyRows(
        const QString& table, const QStringList& fields, const std::function<bool(QByteArray&)>& nextRow);

    QStringList tableNames() const;
    bool hasTable(const QString& table) const;
    std::vector<FieldDef> fields(const QString& table) const;
    // Appends a field to an existing table. Text in SQLite always allows zero length.
    void appendField(const QString& table, const FieldDef& field);

    void begin();
    void commit();
    void rollback();

    // Writes a consistent copy of the whole database to a new file at path through the engine's online
    // backup, while the database stays open and in use. A copy cut short is removed. Throws Error.
    void backupTo(const QString& path);
    // The engine's own check of every page ("ok" or the problems found); quick skips the index contents.
    QStringList integrityProblems(bool quick);

    // Proves that a change can be stored, and stores none: the file and its folder (where the engine
    // keeps its journal) must both take writes. Throws Error when they do not.
    void proveWritable();

    // The SQLite handle; null for a server.
    sqlite3* handle() const { return db_; }

private:
    friend class Recordset;
    Database(sqlite3* db, QString path);
    explicit Database(std::unique_ptr<ServerConnection> server);
    static std::unique_ptr<Database> openWithFlags(const QString& path, int flags);
    QString prepareSql(const QString& jetSql);
    // A statement of the cache (prepared once per text), handed back when it goes; for the layer's own
    // short uses only, since it must not outlive this database.
    Statement reuse(const QString& jetSql);
    // Steps a statement to its end; returns the rows it changed.
    int runToEnd(sqlite3_stmt* stmt, const QString& jetSql);
    std::unique_ptr<Recordset> readRows(const QString& jetSql, const QString& context, RowReading reading);
    // The schema (or what an alias names) changed: translations and prepared statements are made anew.
    void forgetStatements();
    QString attach(const QString& path);
    QString serverAttach(const QString& path) const;
    int insertFromServer(const ServerInsert& insert);
    std::unique_ptr<Recordset> openServerRecordset(
        const QString& sql, const std::vector<qint64>& numbers, const QString& sqlOrTable);
    QByteArray preparedOnServer(const QString& sql, const QString& context);

    sqlite3* db_;
    std::unique_ptr<ServerConnection> server_;
    QString path_;
    std::vector<std::pair<QString, QString>> attached_; // path, alias
    std::unique_ptr<StatementCache> cache_;
    // The translations of the texts run so far (both engines), by their Jet text.
    static constexpr int TranslationCapacity = 256;
    QHash<QString, QString> translations_;
    // The server's row-set statements prepared so far, by their translated text, and their names there.
    QHash<QString, QByteArray> serverPrepared_;
};

// Rolls back in its destructor unless commit() was reached.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    bool done_ = false;
};

class Statement {
public:
    Statement(Statement&& other) noexcept;
    ~Statement();
    void bind(int index, const QVariant& value); // 1-based
    // Text already in UTF-8 (bulk copies), bound without a round trip through QString.
    void bindUtf8(int index, const char* text, int length);
    bool step(); // true while a row is there
    void reset();
    QVariant column(int index) const; // 0-based
    int columnCount() const;
    QString columnName(int index) const; // 0-based

private:
    friend class Database;
    Statement(sqlite3* db, sqlite3_stmt* stmt, StatementCache* home = nullptr, QString key = QString());
    Statement(ServerConnection& server, QByteArray sql, QString jetSql);
    const ServerResult& serverResult() const;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* stmt_ = nullptr;
    // The server's side: the text, its values, its last result and the row reached in it.
    struct Server;
    std::unique_ptr<Server> server_;
    // The cache the statement goes back to, and its key there; none for a statement of the caller's own.
    StatementCache* home_ = nullptr;
    QString key_;
};

// A scrollable row set read at once, with the DAO-like moves and field access the screens use.
// Rows of a single table (a table name or "select * from T ...") can be edited, added and deleted.
class Recordset {
public:
    ~Recordset();

    bool eof() const { return pos_ >= rowCount_ || rowCount_ == 0; }
    bool bof() const { return pos_ < 0 || rowCount_ == 0; }
    void moveFirst();
    void moveNext();
    void movePrevious();
    void moveLast();
    // Makes the row at a zero-based position current (the grids reach rows by their place on screen).
    void moveTo(int row);
    // Forward-only: the rows reached so far.
    int recordCount() const { return forwardOnly_ ? passed_ + rowCount_ : rowCount_; }

    QStringList fieldNames() const;
    bool hasField(const QString& name) const { return indexOf(name) >= 0; }
    // The current row's field by name: a null QVariant for NULL; bool for yes/no fields,
    // QDateTime for dates. Throws when there is no current row or no such field.
    QVariant field(const QString& name) const;
    // Whether the current row's field is NULL, without reading its value.
    bool isNull(const QString& name) const;
    // NULL reads as an empty text / zero.
    QString text(const QString& name) const;
    double number(const QString& name) const;

    void addNew();
    void edit();
    // Edits the first row, or starts a new one when there is none: how a single-row table is written.
    void editFirstOrAddNew();
    // Throws Error for a text longer (in characters) than its column declares, naming field and limit.
    void setField(const QString& name, const QVariant& value);
    void update();
    void cancelUpdate();
    void deleteCurrent();

private:
    friend class Database;
    explicit Recordset(Database& db);
    int indexOf(const QString& name) const;
    int requireIndex(const QString& name) const;
    void requireTable(const char* operation) const;
    QVariant toStored(int column, const QVariant& value) const;
    void requireDeclaredLength(int column, const QVariant& value) const;

    const QStringList& names() const;
    const QStringList& quotedNames() const;
    // A value as the engine gave it: a text stays UTF-8 in bytes_ until its field is read, so that rows of
    // which a caller reads a few fields cost no conversion of the others.
    struct Cell {
        enum Type : unsigned char { Null, Integer, Real, Text, Blob, Held };
        Type type = Null;
        int length = 0; // Text, Blob
        union {
            qint64 integer = 0; // Integer; the offset in bytes_ (Text, Blob); the index in held_ (Held)
            double real;
        };
    };
    void appendRow(sqlite3_stmt* stmt, int first);
    void readForward();
    void requireScrollable() const;
    void appendRow(std::vector<QVariant> values);
    void replaceRow(int row, std::vector<QVariant> values);
    QVariant value(int row, int column) const;
    QVariant fieldAt(int column) const;
    const Cell& cellAt(int row, int column) const;
    const char* bytesOf(const Cell& cell) const;

    Database& db_;
    // The columns: names, declared types and the editable table; shared with the statement cache.
    std::shared_ptr<const RecordShape> shape_;
    std::vector<Cell> cells_; // row after row
    std::vector<char> bytes_;
    std::vector<QVariant> held_; // values written through the row set, and the server's
    int rowCount_ = 0;
    std::vector<qint64> rowids_;
    mutable QStringList quotedNames_;
    mutable int lastFound_ = -1; // where indexOf starts its next search
    // Forward-only: the statement being read (none once its rows are done), and the rows passed.
    std::unique_ptr<ForwardReading> forward_;
    bool forwardOnly_ = false;
    int passed_ = 0;
    int pos_ = 0;
    enum class Mode { None, Add, Edit } mode_ = Mode::None;
    std::vector<QVariant> buffer_;
    std::vector<bool> touched_;
};

} // namespace db
