#pragma once

#include "support/Fixtures.h"

#include <QString>

namespace postal_test {

// The search screen writes its scratch tables into the dictionary: each test gets a copy of its own,
// so that tests running side by side never wait on each other's locks.
QString CopyDictionary(const testing_support::ProgramFolder& folder);

// Writes the home area into the settings row of the data database.
void SetHomeArea(const QString& dataDb, const QString& area, bool on);

} // namespace postal_test
