#include "core/Startup.h"

#include "core/Backup.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/Schema.h"
#include "core/Upgrade.h"
#include "platform/db/ServerConnection.h"

#include <QDir>
#include <QFile>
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

// Why a file takes no writes, as far as the file system tells it; empty when it tells nothing.
QString WriteBlock(const QString& path)
{
    const QFileInfo file(path);
    if (QStorageInfo(file.absolutePath()).isReadOnly())
        return QStringLiteral("ファイルが読み取り専用のドライブにあります。");
    if (!file.isWritable())
        return QStringLiteral("ファイルが読み取り専用になっているか、書き込みが禁止されています。");
    if (!QFileInfo(file.absolutePath()).isWritable())
        return QStringLiteral("ファイルのあるフォルダ %1 に書き込めません。").arg(file.absolutePath());
    return {};
}

// The plain cause of a file that takes no writes.
QString UnwritableCause(const QString& path)
{
    const QString block = WriteBlock(path);
    return block.isEmpty() ? QStringLiteral("ファイルに書き込めません。") : block;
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

// Which shipped file a copy was made from: its size and time, kept beside the copy, since the program
// writes scratch rows into the copy itself.
QString TemplateIdentity(const QFileInfo& shipped)
{
    return QStringLiteral("%1 %2").arg(shipped.size()).arg(shipped.lastModified().toMSecsSinceEpoch());
}

QString IdentityFile(const QString& copy)
{
    return copy + QStringLiteral(".shipped");
}

bool IsCurrentCopy(const QFileInfo& copy, const QFileInfo& shipped)
{
    QFile identity(IdentityFile(copy.filePath()));
    return copy.exists() && identity.open(QIODevice::ReadOnly)
        && QString::fromUtf8(identity.readAll()) == TemplateIdentity(shipped);
}

// Copies through a temporary name, so that a copy cut short never takes the file's place.
QString CopyTemplate(const QFileInfo& shipped, const QString& copy)
{
    const QString partial = copy + QStringLiteral(".part");
    QFile::remove(partial);
    QFile source(shipped.filePath());
    if (!source.copy(partial))
        return source.errorString();
    QFile::setPermissions(partial, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QFile::remove(copy);
    if (!QFile::rename(partial, copy))
        return QStringLiteral("%1 を置けません。").arg(copy);
    return {};
}

QString RememberTemplate(const QFileInfo& shipped, const QString& copy)
{
    QFile identity(IdentityFile(copy));
    if (!identity.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || identity.write(TemplateIdentity(shipped).toUtf8()) < 0)
        return identity.errorString();
    return {};
}

} // namespace

QStringList MissingTables(db::Database& database, const std::vector<schema::Table>& tables)
{
    QStringList missing;
    // The prefecture table came with a later release.
    for (const schema::Table& table : tables)
        if (table.name != QStringLiteral("都道府県") && !database.hasTable(table.name))
            missing << table.name;
    return missing;
}

std::optional<StartupRefusal> PrepareUserData(const DataLocations& paths)
{
    if (paths.templateFolder.isEmpty())
        return std::nullopt;
    if (!QDir().mkpath(paths.dataFolder))
        return StartupRefusal { QStringLiteral(
                                    "データのフォルダを作れないため、プログラムを起動できません。\n"
                                    "フォルダ: %1")
                                    .arg(paths.dataFolder),
            {} };
    struct Shipped {
        QString path;
        bool refreshed; // the user's data database is never replaced
    };
    for (const Shipped& file : { Shipped { paths.dataDbPath, false }, Shipped { paths.workDbPath, true },
             Shipped { paths.yubinPath, true } }) {
        // Data kept on a server leaves no data file on this PC.
        if (file.path == paths.dataDbPath && !paths.server.isEmpty())
            continue;
        const QFileInfo copy(file.path);
        const QFileInfo shipped(paths.templateFolder + copy.fileName());
        if (copy.exists() && (!file.refreshed || IsCurrentCopy(copy, shipped)))
            continue;
        QString failure = CopyTemplate(shipped, copy.filePath());
        // Only the files a later package replaces need to know which template they came from.
        if (failure.isEmpty() && file.refreshed)
            failure = RememberTemplate(shipped, copy.filePath());
        if (!failure.isEmpty())
            return StartupRefusal { QStringLiteral(
                                        "データのフォルダを用意できないため、プログラムを起動できません。\n"
                                        "ファイル: %1\n%2")
                                        .arg(copy.filePath(), failure),
                {} };
    }
    return std::nullopt;
}

namespace {

QString RunningMarker(const DataLocations& paths)
{
    return paths.dataDbPath + QStringLiteral(".running");
}

// The newest copy that may take the data's place.
std::optional<BackupCopy> NewestGoodBackup(const DataLocations& paths)
{
    for (const BackupCopy& copy : ListBackups(BackupFolder(paths, ReadBackupSettings(paths))))
        if (CheckBackupCopy(copy.path).isEmpty())
            return copy;
    return std::nullopt;
}

StartupRefusal DamagedDataRefusal(const DataLocations& paths, const QString& why, const QStringList& problems)
{
    return { QStringLiteral("データのファイルが壊れているため、プログラムを起動できません。\n"
                            "ファイル: %1\n%2\nファイルには何も書き込んでいません。")
                 .arg(paths.dataDbPath, why),
        problems.join(QLatin1Char('\n')) };
}

// The broken run's unfinished change must be undone by the engine before the file can be judged; a file
// or folder that takes no writes keeps it from doing so.
StartupRefusal CannotRollBackRefusal(const DataLocations& paths, const QString& block, const QString& details)
{
    return Refused({ QStringLiteral("データのファイル"), paths.dataDbPath, schema::stampedDataTables() },
        QStringLiteral(
            "前回、プログラムが正しく終了しなかったため、書きかけの変更を取り消す必要がありますが、"
            "ファイルに書き込めないため取り消せません。\n")
            + block,
        QStringLiteral("ファイルとフォルダに書き込めるようにしてから、") + TryAgain
            + QStringLiteral("ファイルには何も書き込んでいません。"),
        details);
}

struct DataHealth {
    QStringList problems; // empty: healthy
    int slips = -1; // the slips the file still shows; -1 when they cannot be read
};

// Opens the file for writing, so that the engine rolls back what the broken run left unfinished (a
// connection that only reads can merely report it), then checks its pages.
DataHealth CheckData(const QString& path)
{
    auto data = db::Database::open(path);
    DataHealth health { data->integrityProblems(true) };
    if (health.problems.isEmpty())
        return health;
    try {
        health.slips = data->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt();
    } catch (const db::Error&) {
        // A damage that hides the ledger itself: the question says the slips cannot be read.
    }
    return health;
}

QString DamagedSlipsText(int slips)
{
    return slips < 0 ? QStringLiteral("壊れたファイルの伝票は読めません。")
                     : QStringLiteral("壊れたファイルで読める伝票は %1 件です。").arg(slips);
}

std::optional<StartupRefusal> OfferBackup(
    const DataLocations& paths, const DataHealth& health, QWidget* owner)
{
    const std::optional<BackupCopy> copy = NewestGoodBackup(paths);
    if (!copy)
        return DamagedDataRefusal(paths, QStringLiteral("戻せるバックアップがありません。"), health.problems);
    const QString keptAs
        = QDir(paths.dataFolder)
              .filePath(QStringLiteral("ZazizData2K-damaged-%1.mdb")
                            .arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"))));
    if (!AskQNo(
            QStringLiteral("前回、プログラムが正しく終了しませんでした。データのファイルを確かめたところ、"
                           "壊れていました。\nファイル: %1\n%2\n\n"
                           "%3 のバックアップ (伝票 %4 件) に戻しますか。\n"
                           "壊れたファイルは %5 として残します。")
                .arg(paths.dataDbPath, DamagedSlipsText(health.slips),
                    copy->taken.toString(QStringLiteral("yyyy/MM/dd HH:mm")))
                .arg(copy->slips)
                .arg(QFileInfo(keptAs).fileName()),
            owner))
        return DamagedDataRefusal(
            paths, QStringLiteral("バックアップには戻しませんでした。"), health.problems);
    try {
        ReplaceDataFile(copy->path, paths.dataDbPath, keptAs);
    } catch (const db::Error& error) {
        return DamagedDataRefusal(paths, error.summary(), QStringList(health.problems) << error.message());
    }
    return std::nullopt;
}

} // namespace

std::optional<StartupRefusal> CheckAfterUncleanStop(const DataLocations& paths, QWidget* owner)
{
    if (!paths.server.isEmpty() || !QFile::exists(RunningMarker(paths)) || !QFile::exists(paths.dataDbPath))
        return std::nullopt;
    // Told before the engine tries: it would undo part of the change and then fail to remove its journal.
    const QString block = WriteBlock(paths.dataDbPath);
    if (!block.isEmpty() && QFileInfo(paths.dataDbPath + QStringLiteral("-journal")).size() > 0)
        return CannotRollBackRefusal(paths, block, {});
    DataHealth health;
    try {
        health = CheckData(paths.dataDbPath);
    } catch (const db::Error& error) {
        // A file another program holds is refused by the opening itself, with its cause.
        if (error.isBusy())
            return std::nullopt;
        if (!block.isEmpty())
            return CannotRollBackRefusal(paths, block, error.message());
        health.problems = QStringList { error.message() };
    }
    if (health.problems.isEmpty())
        return std::nullopt;
    return OfferBackup(paths, health, owner);
}

void MarkRunning(const DataLocations& paths)
{
    // A server looks after its own data after a crash; the check reads the local file only.
    if (!paths.server.isEmpty())
        return;
    QFile marker(RunningMarker(paths));
    marker.open(QIODevice::WriteOnly);
}

void MarkCleanStop(const DataLocations& paths)
{
    QFile::remove(RunningMarker(paths));
}

namespace {

// A server that does not answer or holds no data of this program stops the start: the data is never
// looked for elsewhere.
std::unique_ptr<db::Database> ConnectChecked(const QString& url, std::optional<StartupRefusal>& refusal)
{
    const QString cannotStart
        = QStringLiteral("サーバー %1 のデータを使えないため、プログラムを起動できません。");
    std::unique_ptr<db::Database> database;
    try {
        database = db::Database::connect(url);
    } catch (const db::Error& error) {
        const QString cause
            = error.summary().isEmpty() ? QStringLiteral("サーバーに接続できません。") : error.summary();
        refusal = StartupRefusal {
            QStringList { cannotStart.arg(db::maskPassword(url)), cause,
                QStringLiteral("サーバーが動いているか、接続先の設定が正しいかを確かめてから、") + TryAgain }
                .join(QLatin1Char('\n')),
            error.message()
        };
        return nullptr;
    }
    if (const QStringList missing = MissingTables(*database, schema::stampedDataTables());
        !missing.isEmpty()) {
        refusal = StartupRefusal { QStringList { cannotStart.arg(database->serverName()),
                                       QStringLiteral(
                                           "サーバーのデータベースに、このプログラムの表がありません。"),
                                       QStringLiteral("PrjZaziz --create-server で表を作るか、PrjZaziz "
                                                      "--copy-to-server でデータを写してから、")
                                           + TryAgain }
                                       .join(QLatin1Char('\n')),
            QStringLiteral("ないテーブル: ") + missing.join(QStringLiteral(", ")) };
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
    auto data = run.paths.server.isEmpty() ? OpenChecked(
                    { QStringLiteral("データのファイル"), run.paths.dataDbPath, schema::stampedDataTables() },
                    refusal)
                                           : ConnectChecked(run.paths.server, refusal);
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
    const QString data = run.paths.server.isEmpty()
        ? QStringLiteral("データのファイル %1").arg(run.paths.dataDbPath)
        : QStringLiteral("サーバー %1 のデータ").arg(run.dbData->serverName());
    ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
        QStringLiteral(
            "%1 は、新しいリリース (Ver %2) のプログラムで使われています。\n"
            "このプログラム (Ver %3) では、新しいリリースで増えた項目は使えませんが、消えずに残ります。\n"
            "新しいリリースのプログラムで使うことをお勧めします。")
            .arg(data, stamp, schema::Version),
        owner);
}

} // namespace core
