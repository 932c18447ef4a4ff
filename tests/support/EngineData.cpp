/*
 * Prepares one engine case. The work database always opens from the folder's file; the data
 * database opens from the file or from a fresh server database created as --create-server creates
 * it.
 */
#include "support/EngineData.h"

#include "core/ServerJobs.h"
#include "support/PrivatePostgres.h"

namespace testing_support {

void DataOnEngine::SetUp()
{
    work = db::Database::open(folder.workDb());
    if (GetParam() == Engine::File) {
        data = db::Database::open(folder.dataDb());
        return;
    }
    ZAZIZ_REQUIRE_POSTGRES(server);
    url = server->freshDatabase();
    const core::JobReport made = core::CreateServer(url, false);
    ASSERT_TRUE(made.done) << made.text.toStdString();
    data = db::Database::connect(url);
}

std::unique_ptr<db::Database> DataOnEngine::otherPc()
{
    // An empty url means the file engine.
    return url.isEmpty() ? db::Database::open(folder.dataDb()) : db::Database::connect(url);
}

} // namespace testing_support
