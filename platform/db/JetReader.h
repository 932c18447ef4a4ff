#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace db {

// The rows of a table that a query's condition on one field can find: those whose number field holds
// one number, or else those whose date field lies within the days from first to last (inclusive; an open
// end is unbounded). A reader that reads one slip or lists one month of a large ledger copies just
// those rows: the same query on the copy gives the same result, at a fraction of the cost.
struct RowFilter {
    QString field;
    std::optional<QDate> first;
    std::optional<QDate> last;
    std::optional<qint64> number;
};

// A Jet 3 or Jet 4 file (.mdb), opened read-only with libmdb. Its tables are copied on demand into a
// SQLite database, so that the same Jet SQL runs on them. The file itself is never written.
class JetFile {
public:
    // Throws Error when the file is missing, is not a Jet file by its content, is of a format libmdb does
    // not know, or is damaged. Every Error of the reader names the file and holds the problem in plain
    // words as its summary; libmdb's own words, where it had any, follow in the message.
    explicit JetFile(const QString& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    QString path() const { return path_; }
    FileKind kind() const { return kind_; }
    // The user tables, system tables left out.
    QStringList tableNames() const;
    // The stored spelling of a table name; ASCII letters match regardless of case. Throws when missing.
    QString tableName(const QString& name) const;
    // False only for a file whose catalogue is whole; one that lost tables throws Error (damaged).
    bool hasTable(const QString& name) const;
    // Creates the table under its stored name in target and copies every row; returns the row count.
    // With a filter, only its rows are copied where the table has that field as a date or a number; a
    // table without it is copied whole. Throws Error naming the table when it is missing, or damaged:
    // libmdb warned while reading it, or read another number of rows than its definition declares.
    // A damaged table leaves nothing of itself in target.
    int copyTable(const QString& name, Database& target, const std::optional<RowFilter>& filter = {}) const;

private:
    void failIfCatalogueLostTables() const;

    QString path_;
    FileKind kind_;
    struct Handle;
    std::unique_ptr<Handle> handle_;
};

} // namespace db
