#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct pg_conn;
struct pg_result;

namespace db {

// Whether libpq takes text as a connection text: a postgresql:// (or postgres://) URI, a local server's
// socket included, or key=value settings. A file path is neither.
bool isConnectionText(const QString& text);
// Whether the connection text sets a password.
bool carriesPassword(const QString& text);
// The connection text with its password, in any form libpq reads one, replaced by ***: the one form in
// which a message, a log or a screen names a server.
QString maskPassword(const QString& text);

// A value sent to the server: text form, or bytes for a byte array; none for NULL.
struct ServerValue {
    std::optional<QByteArray> data;
    bool binary = false;
};
ServerValue serverValue(const QVariant& value);
// Appends a value in COPY's text form (the text serverValue sends): \N for NULL, backslash, tab, newline
// and carriage return escaped, bytes as a bytea's hex text.
void appendCopyField(QByteArray& row, const ServerValue& value);

// One result of the server, freed with it.
class ServerResult {
public:
    explicit ServerResult(pg_result* result);
    ~ServerResult();
    ServerResult(const ServerResult&) = delete;
    ServerResult& operator=(const ServerResult&) = delete;

    int rows() const;
    int columns() const;
    QString columnName(int column) const;
    // The column's kind in the words the SQLite side declares ("BOOLEAN", "DATETIME", "TEXT", ...), so
    // that the row sets treat both engines' values alike.
    QString declaredType(int column) const;
    // The value as the SQLite side reads it: bool, QDateTime (UTC), qlonglong, double or QString. Like
    // SQLite, only a table's field is read as yes/no or date; a computed one (max(日付)) as number or text.
    QVariant value(int row, int column) const;
    // Rows changed by an insert, update or delete.
    int changes() const;

private:
    bool isField(int column) const;
    pg_result* result_;
};

// A connection to a PostgreSQL database through libpq. Every failure throws Error; a connection that
// breaks is made again by the next call, and a transaction that was open then is reported lost to every
// call until it is rolled back, so that nothing of it is ever applied in part.
class ServerConnection {
public:
    // url: any connection text of libpq (isConnectionText); the password only from ~/.pgpass or
    // PGPASSWORD. Connecting waits a few seconds at most, and a statement no longer than a few seconds for
    // another session's lock. A read-only connection's transactions cannot change anything.
    static std::unique_ptr<ServerConnection> connect(const QString& url, bool readOnly = false);
    ~ServerConnection();
    ServerConnection(const ServerConnection&) = delete;
    ServerConnection& operator=(const ServerConnection&) = delete;

    QString url() const { return url_; }
    // The URL with its password masked, as messages and screens name the server.
    QString displayName() const { return displayName_; }

    // Runs a translated statement text, which may hold several statements (no parameters).
    std::unique_ptr<ServerResult> run(const QString& sql, const QString& context);
    // Runs one statement with parameters ($1, $2, ...); prepared under name when the name is not empty
    // (prepare() first).
    std::unique_ptr<ServerResult> run(const QByteArray& sql, const std::vector<ServerValue>& parameters,
        const QString& context, const QByteArray& preparedName = {});
    // Prepares sql under a new name for repeated runs; empty when the connection was made again since.
    QByteArray prepare(const QByteArray& sql, const QString& context);
    // Whether a name from prepare() is still known to the server (not lost with a broken connection).
    bool knows(const QByteArray& preparedName) const;
    void forget(const QByteArray& preparedName);

    void begin();
    void commit();
    void rollback();

    // Runs a "copy ... from stdin" and streams the rows nextRow appends (each in COPY's text form, ended
    // by a newline) until it returns false; returns the rows the server stored. A failure while the rows are
    // made ends the copy with an error, so that none of its rows are stored.
    qint64 copyIn(
        const QByteArray& copySql, const std::function<bool(QByteArray&)>& nextRow, const QString& context);

    // The table and field names that hold upper-case letters, by their lower-case form (read once, and
    // again after a change of the tables: forgetNames()).
    const QHash<QString, QString>& names();
    void forgetNames() { names_.reset(); }

private:
    explicit ServerConnection(pg_conn* connection, QString url);
    // Makes a broken connection again; throws while a lost transaction has not been rolled back.
    void ensureConnected();
    std::unique_ptr<ServerResult> checked(pg_result* result, const QString& context);
    [[noreturn]] void connectionLost(const QString& context);
    void prepareSession();
    void sendCopyRows(const std::function<bool(QByteArray&)>& nextRow, const QString& context);
    pg_result* finishCopy();

    pg_conn* connection_;
    QString url_;
    QString displayName_;
    int generation_ = 0; // counts the connections made; prepared names belong to one
    int nextName_ = 0;
    std::vector<std::pair<QByteArray, int>> prepared_;
    std::optional<QHash<QString, QString>> names_;
    bool inTransaction_ = false;
    bool transactionLost_ = false;
};

} // namespace db
