#pragma once

#include "core/ModZaziz.h"
#include "support/Fixtures.h"

namespace masters_testing {

// Points the program at a test's own folder and opens its data and work databases, as the start does.
inline void OpenProgramOn(const testing_support::ProgramFolder& folder)
{
    core::ModZaziz& app = core::app();
    app.paths.dataFolder = folder.dataFolder();
    app.paths.dataDbPath = folder.dataDb();
    app.paths.workDbPath = folder.workDb();
    app.dbData = db::Database::open(folder.dataDb());
    app.dbWork = db::Database::open(folder.workDb());
}

} // namespace masters_testing
