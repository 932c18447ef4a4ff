#include "masters/LinkedImport.h"

#include "core/LinkedApps.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"

#include <QDir>

namespace masters {

std::unique_ptr<db::Database> ImportLinked(const LinkedImport& import, QWidget* owner)
{
    auto linked = core::OpenLinked(import.path, import.tables, owner);
    if (!linked)
        return nullptr;
    core::RefusedRows refused;
    int read = 0;
    try {
        auto from = linked->openRecordset(import.query);
        read = from->recordCount();
        // One transaction: a list of thousands of rows is written at once, not row by row to the disk,
        // and a failure leaves the old list.
        db::Transaction transaction(core::WorkDb());
        core::WorkDb().execute(QStringLiteral("delete * from ") + import.workTable);
        auto to = core::WorkDb().openRecordset(QStringLiteral("select * from ") + import.workTable);
        refused = core::AddLinkedRows(*from, *to, import.fill, import.keyField);
        transaction.commit();
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("リンク先のデータを読み込めませんでした。一覧は前のままです。\nファイル: %1")
                .arg(QDir::toNativeSeparators(import.path)),
            error, owner);
        return nullptr;
    }
    if (read == 0)
        core::Tell(QStringLiteral("リンク先の「%1」には行がありません。一覧は空になりました。\nファイル: %2")
                       .arg(import.tables.value(0), QDir::toNativeSeparators(import.path)),
            owner);
    core::TellRefusedRows(refused, import.path, owner);
    return linked;
}

} // namespace masters
