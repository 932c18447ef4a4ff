#pragma once

#include "core/Settings.h"
#include "platform/db/Database.h"

#include <QString>
#include <memory>

namespace core {

// Where the program's files lie for this run.
struct DataLocations {
    // Set for an installed program: the shipped databases the user's data folder is made from.
    QString templateFolder;
    QString dataFolder;
    QString helpFolder;
    QString yubinPath;
    QString dataDbPath;
    QString workDbPath;
    QString helpPagePath;
    // The server the data lives on (a PostgreSQL URL without password); empty when it lives in the data
    // database file. The work database and the postal dictionary are local files either way.
    QString server;
};

// The file an installed program finds beside its executable; a portable program folder has none.
inline constexpr const char* InstalledMarker = "installed";

// Portable, a program folder keeps data/ beside the program. Installed (the marker beside the program),
// the data lives in the user's data location and the shipped databases in templates/ beside the program.
// programFolder is used exactly as given (a drive root keeps its trailing separator).
DataLocations DecideLocations(const QString& programFolder, bool developmentRun);

// What the whole run shares: the data locations, the two open databases and the settings.
struct ModZaziz {
    DataLocations paths;
    std::unique_ptr<db::Database> dbData;
    std::unique_ptr<db::Database> dbWork;
    Settings settings;
};

ModZaziz& app();

// The cause start-up shows when a database cannot be opened (cause: the database's words). A data
// database that is an Access file is the data of a release before 2.00 under the new name: the user is
// also told how to bring that data in.
QString OpenFailureCause(const QString& failedPath, const QString& cause);

} // namespace core
