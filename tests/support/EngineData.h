#pragma once

#include "platform/db/Database.h"
#include "support/Engines.h"
#include "support/Fixtures.h"

#include <QString>
#include <gtest/gtest.h>
#include <memory>

namespace testing_support {

// A store's data and work databases with no screen, the data on the engine of the test's parameter: the
// shipped file of a program folder, or a server database made as --create-server makes it. Skips where no
// private server can run.
class DataOnEngine : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override;

    // A connection of its own to the same data, as another PC has.
    std::unique_ptr<db::Database> otherPc();

    ProgramFolder folder;
    QString url; // the server's; empty for the file
    std::unique_ptr<db::Database> data;
    std::unique_ptr<db::Database> work;
};

} // namespace testing_support
