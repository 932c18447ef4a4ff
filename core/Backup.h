#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace core {

struct DataLocations;

// Where and how many copies of the data database are kept. Kept beside the data in a file of its own,
// not in the data database, so that restoring a copy never changes where the copies go.
struct BackupSettings {
    QString folder; // empty: backup/ beside the data
    int keep = 10;
};

BackupSettings ReadBackupSettings(const DataLocations& paths);
void StoreBackupSettings(const DataLocations& paths, const BackupSettings& settings);
// The folder the copies go to.
QString BackupFolder(const DataLocations& paths, const BackupSettings& settings);
// True when the copies would be lost with the disk that holds the data.
bool OnSameDisk(const QString& backupFolder, const QString& dataFolder);

struct BackupCopy {
    QString path;
    QDateTime taken;
    int slips = -1; // -1 when the copy cannot be read
};

// Copies the data database into folder as ZazizData2K-YYYYMMDD-HHMMSS.mdb and keeps the newest `keep`
// copies. Returns the copy's path; throws db::Error (a folder that cannot be made is told the same way).
QString TakeBackup(db::Database& data, const QString& folder, int keep, const QDateTime& now);
// The copies in folder, newest first, with the number of slips each holds.
std::vector<BackupCopy> ListBackups(const QString& folder);
// No copy has been taken today.
bool BackupDue(const QString& folder, const QDate& today);
// Why a copy cannot take the data's place (damaged, not this program's data), or empty when it can.
QString CheckBackupCopy(const QString& path);
// Puts a checked copy in the data database's place; the data database must be closed. The file it replaces
// is renamed to keptAs, or, with keptAs empty, dropped (the caller has taken a copy of it beforehand).
// Throws db::Error; then the data file is as it was.
void ReplaceDataFile(const QString& copy, const QString& dataDbPath, const QString& keptAs = {});

} // namespace core
