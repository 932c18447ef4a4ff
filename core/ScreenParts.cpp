#include "core/ScreenParts.h"

#include "core/ModZaziz.h"

namespace core {

namespace {

db::Database& Open(const std::unique_ptr<db::Database>& database)
{
    if (!database)
        throw db::Error(QStringLiteral("データベースは閉じられています。"));
    return *database;
}

} // namespace

db::Database& DataDb()
{
    return Open(app().dbData);
}
db::Database& WorkDb()
{
    return Open(app().dbWork);
}

} // namespace core
