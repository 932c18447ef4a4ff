#include "masters/LinkedImport.h"

#include "core/LinkedApps.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"

#include <QDir>

namespace masters {

namespace {

// A longer list of refused rows is cut, with the count of the rest.
constexpr int ListedRows = 10;

// Rows of the linked table that the work table would not take, by their key, with the reason.
struct Refused {
    QStringList rows;
    int count = 0;
};

void TellRefused(const Refused& refused, const QString& path, QWidget* owner)
{
    if (refused.count == 0)
        return;
    QString list = refused.rows.join(QLatin1Char('\n'));
    if (refused.count > ListedRows)
        list += QStringLiteral("\nほか %1 行").arg(refused.count - ListedRows);
    core::ShowFailure(
        QStringLiteral("リンク先の次の %1 行は、値が一覧の項目に合わないため読み込みませんでした"
                       "。ほかの行は読み込みました。\n")
                .arg(refused.count)
            + list,
        QStringLiteral("ファイル: ") + QDir::toNativeSeparators(path), owner);
}

// Adds one work row per linked row; a refused row is noted and the next one taken.
Refused CopyRows(const LinkedImport& import, db::Recordset& from, db::Recordset& to)
{
    Refused refused;
    for (from.moveFirst(); !from.eof(); from.moveNext()) {
        try {
            to.addNew();
            import.fill(from, to);
            to.update();
        } catch (const db::Error& error) {
            to.cancelUpdate();
            if (++refused.count <= ListedRows)
                refused.rows << QStringLiteral("%1「%2」: %3")
                                    .arg(import.keyField, core::LinkedValue(from, import.keyField).toString(),
                                        error.summary().isEmpty() ? error.message() : error.summary());
        }
    }
    return refused;
}

} // namespace

std::unique_ptr<db::Database> ImportLinked(const LinkedImport& import, QWidget* owner)
{
    auto linked = core::OpenLinked(import.path, import.tables, owner);
    if (!linked)
        return nullptr;
    Refused refused;
    int read = 0;
    try {
        auto from = linked->openRecordset(import.query);
        read = from->recordCount();
        // One transaction: a list of thousands of rows is written at once, not row by row to the disk,
        // and a failure leaves the old list.
        db::Transaction transaction(core::WorkDb());
        core::WorkDb().execute(QStringLiteral("delete * from ") + import.workTable);
        auto to = core::WorkDb().openRecordset(QStringLiteral("select * from ") + import.workTable);
        refused = CopyRows(import, *from, *to);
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
    TellRefused(refused, import.path, owner);
    return linked;
}

} // namespace masters
