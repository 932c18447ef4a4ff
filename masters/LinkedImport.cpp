/*
 * Copies rows from another program's file into the work database for a master screen. The linked
 * file is opened, its rows are copied by the given LinkedCopy, and the user is told of a read
 * failure, an empty table or refused rows.
 */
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
    CopiedRows copied;
    try {
        // If this throws, null is returned and the opened linked database is dropped with it.
        copied = CopyLinkedRows(core::WorkDb(), *linked, import.copy);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("リンク先のデータを読み込めませんでした。一覧は前のままです。\nファイル: %1")
                .arg(QDir::toNativeSeparators(import.path)),
            error, owner);
        return nullptr;
    }
    // An empty table is still a success, so the linked database is returned after the notice.
    if (copied.read == 0)
        core::Tell(QStringLiteral("リンク先の「%1」には行がありません。一覧は空になりました。\nファイル: %2")
                       .arg(import.tables.value(0), QDir::toNativeSeparators(import.path)),
            owner);
    core::TellRefusedRows(copied.refused, import.path, owner);
    return linked;
}

} // namespace masters
