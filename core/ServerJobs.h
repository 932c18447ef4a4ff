#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace db {
class Database;
class Statement;
} // namespace db

namespace core {

namespace schema {
struct Table;
} // namespace schema

// What a job from the command line did: done or not, and the lines it tells the user.
struct JobReport {
    bool done = false;
    QString text;
};

// Makes the tables and indexes of this release in the server database at url and fills in the rows a new
// data file starts with. A database that already holds this program's tables is left alone unless
// replace is given; then those tables are dropped first.
JobReport CreateServer(const QString& url, bool replace);

// Copies every table of the data file at dataFile into the server database at url, in one transaction,
// and compares the row counts of each table before it commits. The file is only read. The same refusal
// as CreateServer for a database that already holds data.
JobReport CopyToServer(const QString& dataFile, const QString& url, bool replace);

// The fields of a table that a copy takes: this release's fields that the file's table holds (an older file
// lacks later fields, which the server's table gets empty), in the release's order.
QStringList CopiedFields(db::Database& file, const schema::Table& table);

// Appends the statement's current row, its first columns fields, in COPY's text form with the values the
// row-by-row insert would send.
void AppendCopyRow(QByteArray& rows, const db::Statement& read, int columns);

} // namespace core
