#include "core/Backup.h"

#include "core/ModZaziz.h"
#include "core/Schema.h"
#include "core/Startup.h"
#include "platform/db/Database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStorageInfo>
#include <filesystem>
#include <mutex>

namespace core {

namespace {

const QString CopyPrefix = QStringLiteral("ZazizData2K-");
const QString BeforeRestorePrefix = QStringLiteral("ZazizData2K-before-restore-");
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");
// A copy being written; a run cut short leaves it behind, and it never counts as a copy.
const QString PartialSuffix = QStringLiteral(".part");

QString SettingsFile(const DataLocations& paths)
{
    return QDir(paths.dataFolder).filePath(QStringLiteral("ZazizBackup.ini"));
}

struct CopyName {
    QDateTime taken; // invalid for a file that is not one of the copies
    CopyKind kind = CopyKind::Daily;
};

// When and why a copy was taken, read from its name.
CopyName ReadCopyName(const QString& fileName)
{
    static const QRegularExpression name(
        QStringLiteral(R"(^ZazizData2K-(before-restore-)?(\d{8}-\d{6})\.mdb$)"));
    const QRegularExpressionMatch match = name.match(fileName);
    if (!match.hasMatch())
        return {};
    return { QDateTime::fromString(match.captured(2), StampFormat),
        match.hasCaptured(1) ? CopyKind::BeforeRestore : CopyKind::Daily };
}

// The copies in folder, newest first, without opening them.
QFileInfoList CopiesIn(const QString& folder)
{
    QFileInfoList copies;
    for (const QFileInfo& file :
        QDir(folder).entryInfoList({ CopyPrefix + QStringLiteral("*.mdb") }, QDir::Files))
        if (ReadCopyName(file.fileName()).taken.isValid())
            copies << file;
    std::sort(copies.begin(), copies.end(), [](const QFileInfo& a, const QFileInfo& b) {
        return ReadCopyName(a.fileName()).taken > ReadCopyName(b.fileName()).taken;
    });
    return copies;
}

int SlipsIn(const QString& copy)
{
    try {
        auto database = db::Database::openReadOnly(copy);
        return database->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt();
    } catch (const db::Error&) {
        return -1; // shown as a copy whose slips cannot be read
    }
}

// Keeps the newest `keep` whole daily copies. A copy that cannot be read (cut short by an earlier release)
// goes too: it could never be restored. The copies kept before a restore are the user's to remove.
void KeepNewest(const QString& folder, int keep)
{
    int whole = 0;
    for (const QFileInfo& file : CopiesIn(folder)) {
        if (ReadCopyName(file.fileName()).kind != CopyKind::Daily)
            continue;
        const bool readable = SlipsIn(file.filePath()) >= 0;
        if (readable && whole < std::max(keep, 1))
            ++whole;
        else
            QFile::remove(file.filePath());
    }
}

// What a copy cut short left behind: the partial file and its journal.
void RemovePartialCopies(const QString& folder)
{
    const QString pattern = CopyPrefix + QStringLiteral("*.mdb") + PartialSuffix;
    for (const QFileInfo& file :
        QDir(folder).entryInfoList({ pattern, pattern + QStringLiteral("-journal") }, QDir::Files))
        QFile::remove(file.filePath());
}

void MakeFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("バックアップのフォルダ %1 を作れません。").arg(folder), 0,
            QStringLiteral("バックアップのフォルダを作れません。"), folder);
}

// Two copies within one second: the later one takes the next free second, and none is overwritten.
QString FreeName(const QString& folder, const QString& prefix, const QDateTime& now)
{
    QDateTime stamp = now;
    QString copy;
    do {
        copy = QDir(folder).filePath(prefix + stamp.toString(StampFormat) + QStringLiteral(".mdb"));
        stamp = stamp.addSecs(1);
    } while (QFileInfo::exists(copy));
    return copy;
}

// One copy at a time: the day's copy runs on a thread of its own beside the copies the user asks for,
// and neither may take the other's name or remove its partial file.
std::mutex copying;

// Writes the copy under a temporary name, checks it and only then gives it its name: a copy is whole
// or absent.
QString WriteCheckedCopy(
    db::Database& data, const QString& folder, const QString& prefix, const QDateTime& now)
{
    const std::lock_guard<std::mutex> oneAtATime(copying);
    MakeFolder(folder);
    RemovePartialCopies(folder);
    const QString copy = FreeName(folder, prefix, now);
    const QString partial = copy + PartialSuffix;
    data.backupTo(partial);
    if (const QString problem = CheckBackupCopy(partial); !problem.isEmpty()) {
        QFile::remove(partial);
        throw db::Error(QStringLiteral("%1 を確かめたところ、使えませんでした。%2").arg(partial, problem), 0,
            QStringLiteral("バックアップを確かめたところ、使えませんでした。"), partial);
    }
    if (!QFile::rename(partial, copy)) {
        QFile::remove(partial);
        throw db::Error(QStringLiteral("%1 を %2 にできません。").arg(partial, copy), 0,
            QStringLiteral("バックアップに名前を付けられません。"), copy);
    }
    return copy;
}

std::filesystem::path FsPath(const QString& path)
{
    return std::filesystem::path(path.toStdU16String());
}

} // namespace

BackupSettings ReadBackupSettings(const DataLocations& paths)
{
    const QSettings file(SettingsFile(paths), QSettings::IniFormat);
    BackupSettings settings;
    settings.folder = file.value(QStringLiteral("backup/folder")).toString();
    settings.keep = std::max(1, file.value(QStringLiteral("backup/keep"), settings.keep).toInt());
    return settings;
}

void StoreBackupSettings(const DataLocations& paths, const BackupSettings& settings)
{
    QSettings file(SettingsFile(paths), QSettings::IniFormat);
    file.setValue(QStringLiteral("backup/folder"), settings.folder);
    file.setValue(QStringLiteral("backup/keep"), settings.keep);
}

QString BackupFolder(const DataLocations& paths, const BackupSettings& settings)
{
    return settings.folder.isEmpty() ? QDir(paths.dataFolder).filePath(QStringLiteral("backup"))
                                     : settings.folder;
}

bool OnSameDisk(const QString& backupFolder, const QString& dataFolder)
{
    // The folder may not exist yet: judge by the nearest folder that does.
    QFileInfo folder(backupFolder);
    while (!folder.exists() && folder.path() != folder.filePath())
        folder = QFileInfo(folder.path());
    return QStorageInfo(folder.filePath()).device() == QStorageInfo(dataFolder).device();
}

QString TakeBackup(db::Database& data, const QString& folder, int keep, const QDateTime& now)
{
    const QString copy = WriteCheckedCopy(data, folder, CopyPrefix, now);
    KeepNewest(folder, keep);
    return copy;
}

QString KeepBeforeRestore(db::Database& data, const QString& folder, const QDateTime& now)
{
    return WriteCheckedCopy(data, folder, BeforeRestorePrefix, now);
}

std::optional<db::Error> TakeDailyBackup(const DataLocations& paths, const QDate& today)
{
    const BackupSettings settings = ReadBackupSettings(paths);
    const QString folder = BackupFolder(paths, settings);
    try {
        if (!BackupDue(folder, today))
            return std::nullopt;
        auto data = db::Database::openReadOnly(paths.dataDbPath);
        TakeBackup(*data, folder, settings.keep, QDateTime::currentDateTime());
    } catch (const db::Error& error) {
        return error;
    }
    return std::nullopt;
}

DailyBackupRunner::~DailyBackupRunner()
{
    wait();
}

void DailyBackupRunner::start(
    const DataLocations& paths, QObject* context, std::function<void(const db::Error&)> failed)
{
    wait();
    thread_ = std::thread([paths, context, failed = std::move(failed)] {
        const std::optional<db::Error> failure = TakeDailyBackup(paths, QDate::currentDate());
        if (failure)
            QMetaObject::invokeMethod(
                context, [failed, error = *failure] { failed(error); }, Qt::QueuedConnection);
    });
}

void DailyBackupRunner::wait()
{
    if (thread_.joinable())
        thread_.join();
}

std::vector<BackupCopy> ListBackups(const QString& folder)
{
    std::vector<BackupCopy> copies;
    for (const QFileInfo& file : CopiesIn(folder)) {
        const CopyName name = ReadCopyName(file.fileName());
        if (const int slips = SlipsIn(file.filePath()); slips >= 0)
            copies.push_back({ file.filePath(), name.taken, slips, name.kind });
    }
    return copies;
}

bool BackupDue(const QString& folder, const QDate& today)
{
    for (const BackupCopy& copy : ListBackups(folder))
        if (copy.kind == CopyKind::Daily)
            return copy.taken.date() < today;
    return true;
}

QString CheckBackupCopy(const QString& path)
{
    std::unique_ptr<db::Database> copy;
    try {
        copy = db::Database::openReadOnly(path);
    } catch (const db::Error& error) {
        return error.summary().isEmpty() ? error.message() : error.summary();
    }
    if (!copy->integrityProblems(false).isEmpty())
        return QStringLiteral("ファイルが壊れています。");
    if (!MissingTables(*copy, schema::stampedDataTables()).isEmpty())
        return QStringLiteral("このプログラムのデータではありません。");
    return {};
}

void ReplaceDataFile(const QString& copy, const QString& dataDbPath, const QString& keptAs)
{
    // Copied beside the data first, so that the data file is replaced whole or not at all.
    const QString incoming = dataDbPath + QStringLiteral(".restoring");
    QFile::remove(incoming);
    if (!QFile::copy(copy, incoming))
        throw db::Error(QStringLiteral("%1 を写せません。").arg(copy), 0,
            QStringLiteral("バックアップをデータのフォルダに写せません。"), dataDbPath);
    QFile::setPermissions(incoming, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const QString journal = dataDbPath + QStringLiteral("-journal");
    std::error_code failure;
    if (!keptAs.isEmpty()) {
        std::filesystem::rename(FsPath(dataDbPath), FsPath(keptAs), failure);
        // A journal left by a broken run belongs to the file set aside, never to the restored one.
        if (!failure && QFile::exists(journal))
            std::filesystem::rename(FsPath(journal), FsPath(keptAs + QStringLiteral("-journal")), failure);
    }
    if (!failure)
        std::filesystem::rename(FsPath(incoming), FsPath(dataDbPath), failure);
    if (failure) {
        QFile::remove(incoming);
        throw db::Error(QStringLiteral("%1 を置き換えられません。(%2)")
                            .arg(dataDbPath, QString::fromLocal8Bit(failure.message())),
            0, QStringLiteral("データのファイルを置き換えられません。"), dataDbPath);
    }
}

} // namespace core
