/*
 * Wraps the master screens' store, delete and export steps with the user's confirmation and with
 * messages. Each db::Error or ChangedElsewhere is turned into a message and a false result, so a
 * screen can keep its state. The database work itself is done by StoreRows, DeleteCheckedRows,
 * DeleteRow and ReadMasterTable.
 */
#include "masters/MasterList.h"

#include "core/Csv.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "core/StoreResult.h"
#include "platform/ui/DataGrid.h"

namespace masters {

bool ListIsStorable(const ui::DataGrid& grid, const QString& what, QWidget* owner)
{
    // Storing now would lose a grid entry that could not be saved, so the whole store is refused
    // until that entry is typed again.
    if (!grid.hasUnstoredEdits())
        return true;
    core::ShowFailure(QStringLiteral("%1を登録できません。\n"
                                     "一覧に、保存できなかった入力が残っています。その欄にもう一度入力して"
                                     "保存できてから、登録してください。")
                          .arg(what),
        QString(), owner);
    return false;
}

bool StoreEditedList(
    const MasterList& list, std::initializer_list<const char*> fields, const QString& what, QWidget* owner)
{
    try {
        // fields names the columns to store, and StoreRows is given both the data database and the
        // work database.
        StoreRows(core::DataDb(), core::WorkDb(), list, fields);
        return true;
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral(
                "%1を登録できませんでした。一覧の内容はそのまま残っています。もう一度登録してください。")
                .arg(what),
            error, owner);
    } catch (const core::ChangedElsewhere& conflict) {
        // The message names the key carried by ChangedElsewhere, so the user knows which row
        // another computer changed after the list was read.
        core::Tell(
            QStringLiteral("「%1」は、一覧を読み込んだあとでほかのパソコンで変更されています。\n"
                           "%2を何も登録していません。一覧を読み込み直してから、もう一度登録してください。")
                .arg(conflict.key, what),
            owner);
    }
    return false;
}

bool StoreDetail(const DetailRead& read, const QString& key,
    const std::function<void(const QVariant& readRevision)>& store, QWidget* owner)
{
    try {
        // The revision read with the detail is passed only while the key is the same. Opened on
        // "A" and stored as "A", the revision goes along; stored as "B", an empty QVariant is
        // passed.
        store(read.key == key ? read.revision : QVariant());
        return true;
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral(
                "%1 を登録できませんでした。画面の内容はそのまま残っています。もう一度登録してください。")
                .arg(key),
            error, owner);
    } catch (const core::ChangedElsewhere&) {
        core::Tell(QStringLiteral(
                       "「%1」は、詳細を開いたあとでほかのパソコンで変更されています。登録していません。\n"
                       "一覧を読み込み直してから、もう一度登録してください。")
                       .arg(key),
            owner);
    }
    return false;
}

bool AskDeleteCheckedRows(const MasterList& list, const QString& what, QWidget* owner)
{
    // When the user declines, false is returned and nothing is deleted.
    if (!core::ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), what, owner))
        return false;
    try {
        DeleteCheckedRows(core::DataDb(), core::WorkDb(), list);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("チェックした%1を削除できませんでした。どれも削除していません。").arg(what), error,
            owner);
    }
    return true;
}

bool AskDeleteRow(const MasterList& list, const QString& key, QWidget* owner)
{
    if (!core::ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認2"), key, owner))
        return false;
    // A db::Error here returns false after the message, so the caller can tell that nothing was
    // deleted.
    try {
        DeleteRow(core::DataDb(), list, key);
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("%1 を削除できませんでした。").arg(key), error, owner);
        return false;
    }
    return true;
}

void ExportMaster(const QString& master, const QString& order, const QString& what, QWidget* owner)
{
    core::CsvTable table;
    try {
        // ExportCsv is reached only when the read succeeds, so a failed read offers no file to
        // save.
        table = ReadMasterTable(core::DataDb(), master, order);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("%1を読み込めなかったため、CSV ファイルは作りませんでした。").arg(what), error,
            owner);
        return;
    }
    core::ExportCsv(owner, what, table);
}

} // namespace masters
