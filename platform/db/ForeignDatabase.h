#pragma once

#include "platform/db/Database.h"
#include "platform/db/JetReader.h"

#include <QString>
#include <QStringList>
#include <cstdio>
#include <memory>

namespace db {

// Opens another program's database file for reading, never writing it. A Jet file (.mdb) is read by
// the Jet reader program in a process of its own, so that a damaged file cannot bring this program
// down; the named tables it has arrive in a private in-memory database, the missing ones are left out
// (queries on them fail like queries on a missing table). A SQLite file is opened read-only.
// Throws Error with a message for the user when the file or one of the named tables cannot be read; its
// summary says what went wrong in plain words (as JetFile's errors do).
// A filter narrows a Jet file's tables to the rows a query on them can find (see RowFilter); a SQLite
// file is used as it is.
std::unique_ptr<Database> openForeign(
    const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter = {});

// Where the Jet reader program lies; by default beside the running executable.
void setJetReaderProgram(const QString& path);
QString jetReaderProgram();

// The reader program's side: copies the named tables of a Jet file (all when none are named) and
// returns the image of the SQLite database that holds them.
QByteArray copyJetTables(
    const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter = {});

// The reader program's refusal of a file (exit code 2): written to its image channel, read back by
// openForeign as an Error with the same summary (the problem in plain words), message and file.
void writeReaderRefusal(std::FILE* out, const Error& error);

// The reader program's command line, written by the one side and read by the other.
QStringList readerArguments(
    const QString& path, const QStringList& tables, const std::optional<RowFilter>& filter);
struct ReaderRequest {
    QString path;
    QStringList tables;
    std::optional<RowFilter> filter;
};
// Throws Error on a command line that is not one.
ReaderRequest parseReaderArguments(const QStringList& arguments);

// A database made from such an image.
std::unique_ptr<Database> databaseFromImage(const QByteArray& image);

} // namespace db
