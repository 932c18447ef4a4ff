#pragma once

#include "core/Schema.h"

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace core {

struct ModZaziz;
struct DataLocations;

// Why start-up cannot go on: the plain sentences the user reads first, and the engine's words for 詳細.
struct StartupRefusal {
    QString what;
    QString details;
};

// The tables of this program that every release's file holds and database lacks: a file that lacks any is
// not this program's database.
QStringList MissingTables(db::Database& database, const std::vector<schema::Table>& tables);

// Installed, makes the user's data folder from the shipped templates: the data database only when it is
// missing, the work database and the postal dictionary also when the package brought different ones.
// Does nothing for a portable program folder.
std::optional<StartupRefusal> PrepareUserData(const DataLocations& paths);

// After a run that did not close cleanly, checks the data database without writing to it. A damaged file
// is told; the newest intact backup is offered in its place (the damaged file is kept beside it under
// another name). Refuses the start when the damaged file stays.
std::optional<StartupRefusal> CheckAfterUncleanStop(const DataLocations& paths, QWidget* owner);
// The mark of a run using the data database, left behind when the program does not close cleanly.
void MarkRunning(const DataLocations& paths);
void MarkCleanStop(const DataLocations& paths);

// Opens the run's data and work databases at run.paths. A file that is missing, damaged, in use, not
// this program's database or not writable is refused and left exactly as it was; then both databases
// stay closed. With a server (run.paths.server) the data database is the server's, and a server that
// cannot be reached or holds none of this program's tables is refused the same way.
std::optional<StartupRefusal> OpenRunDatabases(ModZaziz& run);

// Tells the user, once per start, that the data database comes from a newer release of the program.
void TellNewerRelease(ModZaziz& run, QWidget* owner);

} // namespace core
