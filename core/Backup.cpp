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

namespace core {

namespace {

const QString CopyPrefix = QStringLiteral("ZazizData2K-");
const QString StampFormat = QStringLiteral("yyyyMMdd-HHmmss");

QString SettingsFile(const DataLocations& paths)
{
    return QDir(paths.dataFolder).filePath(QStringLiteral("ZazizBackup.ini"));
}

// The time a copy was taken, read from its name; invalid for a file that is not one of the copies.
QDateTime TakenAt(const QString& fileName)
{
    static const QRegularExpression name(QStringLiteral(R"(^ZazizData2K-(\d{8}-\d{6})\.mdb$)"));
    const QRegularExpressionMatch match = name.match(fileName);
    return match.hasMatch() ? QDateTime::fromString(match.captured(1), StampFormat) : QDateTime();
}

// The copies in folder, newest first, without opening them.
QFileInfoList CopiesIn(const QString& folder)
{
    QFileInfoList copies;
    for (const QFileInfo& file :
        QDir(folder).entryInfoList({ CopyPrefix + QStringLiteral("*.mdb") }, QDir::Files))
        if (TakenAt(file.fileName()).isValid())
            copies << file;
    std::sort(copies.begin(), copies.end(),
        [](const QFileInfo& a, const QFileInfo& b) { return a.fileName() > b.fileName(); });
    return copies;
}

void KeepNewest(const QString& folder, int keep)
{
    const QFileInfoList copies = CopiesIn(folder);
    for (qsizetype i = std::max(keep, 1); i < copies.size(); ++i)
        QFile::remove(copies[i].filePath());
}

int SlipsIn(const QString& copy)
{
    try {
        auto database = db::Database::openReadOnly(copy);
        return database->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toInt();
    } catch (const db::Error&) {
        return -1;
    }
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
    if (!QDir().mkpath(folder))
        throw db::Error(QStringLiteral("バックアップのフォルダ %1 を作れません。").arg(folder), 0,
            QStringLiteral("バックアップのフォルダを作れません。"), folder);
    // Two copies within one second: the later one takes the next free second, and none is overwritten.
    QDateTime stamp = now;
    QString copy;
    do {
        copy = QDir(folder).filePath(CopyPrefix + stamp.toString(StampFormat) + QStringLiteral(".mdb"));
        stamp = stamp.addSecs(1);
    } while (QFileInfo::exists(copy));
    data.backupTo(copy);
    KeepNewest(folder, keep);
    return copy;
}

std::vector<BackupCopy> ListBackups(const QString& folder)
{
    std::vector<BackupCopy> copies;
    for (const QFileInfo& file : CopiesIn(folder))
        copies.push_back({ file.filePath(), TakenAt(file.fileName()), SlipsIn(file.filePath()) });
    return copies;
}

bool BackupDue(const QString& folder, const QDate& today)
{
    const QFileInfoList copies = CopiesIn(folder);
    return copies.isEmpty() || TakenAt(copies.first().fileName()).date() < today;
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
