#include "core/Startup.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Schema.h"
#include "core/Upgrade.h"

#include <QFileInfo>
#include <QStorageInfo>

namespace core {

namespace {

struct DatabaseFile {
    QString what; // how the user knows the file
    QString path;
    const std::vector<schema::Table>& tables;
};

const QString TryAgain = QStringLiteral("もう一度起動してください。");

StartupRefusal Refused(
    const DatabaseFile& file, const QString& cause, const QString& advice, const QString& details)
{
    QStringList lines { QStringLiteral("%1を使えないため、プログラムを起動できません。").arg(file.what),
        QStringLiteral("ファイル: ") + file.path, cause };
    if (!advice.isEmpty())
        lines << advice;
    return { lines.join(QLatin1Char('\n')), details };
}

QString OpenAdvice(const QString& path, const db::Error& error)
{
    if (db::fileKind(path) == db::FileKind::Missing)
        return QStringLiteral("ファイルを元の場所に戻してから、") + TryAgain;
    if (error.isBusy())
        return QStringLiteral("ファイルを使っているプログラムを終了してから、") + TryAgain;
    return QStringLiteral("バックアップしておいたファイルを同じ名前で置いてから、") + TryAgain;
}

// The tables that every release's file holds: the prefecture table came with a later release.
QStringList MissingTables(db::Database& database, const std::vector<schema::Table>& tables)
{
    QStringList missing;
    for (const schema::Table& table : tables)
        if (table.name != QStringLiteral("都道府県") && !database.hasTable(table.name))
            missing << table.name;
    return missing;
}

// The plain cause of a file that takes no writes, as far as the file system tells it.
QString UnwritableCause(const QString& path)
{
    const QFileInfo file(path);
    if (QStorageInfo(file.absolutePath()).isReadOnly())
        return QStringLiteral("ファイルが読み取り専用のドライブにあります。");
    if (!file.isWritable())
        return QStringLiteral("ファイルが読み取り専用になっているか、書き込みが禁止されています。");
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("ファイルのあるフォルダ %1 に書き込めません。").arg(file.absolutePath());
    return QStringLiteral("ファイルに書き込めません。");
}

std::unique_ptr<db::Database> OpenChecked(const DatabaseFile& file, std::optional<StartupRefusal>& refusal)
{
    std::unique_ptr<db::Database> database;
    try {
        database = db::Database::open(file.path);
    } catch (const db::Error& error) {
        const QString cause
            = error.summary().isEmpty() ? QStringLiteral("ファイルを開けません。") : error.summary();
        // The data of an older release comes with steps of its own to bring it in.
        const QString explained = OpenFailureCause(file.path, cause);
        refusal = Refused(
            file, explained, explained == cause ? OpenAdvice(file.path, error) : QString(), error.message());
        return nullptr;
    }
    // Only this program's own tables may be upgraded and written; another program's file stays untouched.
    if (const QStringList missing = MissingTables(*database, file.tables); !missing.isEmpty()) {
        refusal = Refused(file, QStringLiteral("このプログラムのデータベースではありません。"),
            QStringLiteral("ファイルはそのまま残しています。このプログラムの %1 を置いてから、")
                    .arg(QFileInfo(file.path).fileName())
                + TryAgain,
            QStringLiteral("ないテーブル: ") + missing.join(QStringLiteral(", ")));
        return nullptr;
    }
    try {
        database->proveWritable();
    } catch (const db::Error& error) {
        refusal = Refused(file, UnwritableCause(file.path),
            QStringLiteral("ファイルとフォルダに書き込めるようにしてから、") + TryAgain, error.message());
        return nullptr;
    }
    return database;
}

} // namespace

std::optional<StartupRefusal> OpenRunDatabases(ModZaziz& run)
{
    run.dbData.reset();
    run.dbWork.reset();
    std::optional<StartupRefusal> refusal;
    auto data = OpenChecked(
        { QStringLiteral("データのファイル"), run.paths.dataDbPath, schema::stampedDataTables() }, refusal);
    if (!data)
        return refusal;
    auto work = OpenChecked(
        { QStringLiteral("作業用のファイル"), run.paths.workDbPath, schema::workTables() }, refusal);
    if (!work)
        return refusal;
    run.dbData = std::move(data);
    run.dbWork = std::move(work);
    return std::nullopt;
}

void TellNewerRelease(ModZaziz& run, QWidget* owner)
{
    const QString stamp = NewerReleaseStamp(*run.dbData);
    if (stamp.isEmpty())
        return;
    ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
        QStringLiteral(
            "データのファイル %1 は、新しいリリース (Ver %2) のプログラムで使われています。\n"
            "このプログラム (Ver %3) では、新しいリリースで増えた項目は使えませんが、消えずに残ります。\n"
            "新しいリリースのプログラムで使うことをお勧めします。")
            .arg(run.paths.dataDbPath, stamp, schema::Version),
        owner);
}

} // namespace core
