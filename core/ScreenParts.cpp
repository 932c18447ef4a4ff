/*
 * Gives the screens their open databases, a notice for grid values that could not be stored, and
 * typing limits taken from the schema; DataDb and WorkDb both go through Open, which turns a
 * closed (null) database into a db::Error.
 */
#include "core/ScreenParts.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "platform/ui/Fields.h"

#include <QDir>
#include <QPointer>
#include <QWidget>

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

std::function<void(const QString& cause)> TellCellNotStored(QWidget* owner)
{
    // Held as a QPointer, the owner turns null rather than dangling if the widget is destroyed
    // before a store fails.
    return [owner = QPointer<QWidget>(owner)](const QString& cause) {
        ShowFailure(QStringLiteral("入力した値を保存できませんでした。値は欄に残してあります。\n"
                                   "ディスクの空きと、作業用のファイル %1 に書き込めるかを確かめてから、"
                                   "もう一度入力してください。")
                        .arg(QDir::toNativeSeparators(app().paths.workDbPath)),
            cause, owner);
    };
}

void LimitTypingToStoredLengths(
    std::initializer_list<std::tuple<QLineEdit*, const char*, const char*>> fields)
{
    for (const auto& [line, table, field] : fields)
        ui::LimitTyping(line, schema::textLength(QString::fromUtf8(table), QString::fromUtf8(field)));
}

} // namespace core
