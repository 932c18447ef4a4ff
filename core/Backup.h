#pragma once

#include "platform/db/Database.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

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

enum class CopyKind {
    Daily, // counted against the number kept
    BeforeRestore, // the data as it was before a restore: never pruned
};

struct BackupCopy {
    QString path;
    QDateTime taken;
    int slips = 0;
    CopyKind kind = CopyKind::Daily;
};

// Copies the data database into folder as ZazizData2K-YYYYMMDD-HHMMSS.mdb and keeps the newest `keep`
// whole copies. The copy is written under a temporary name and checked before it takes its own, so a copy
// cut short never counts. Returns the copy's path; throws db::Error (a folder that cannot be made is told
// the same way).
QString TakeBackup(db::Database& data, const QString& folder, int keep, const QDateTime& now);
// Copies the data database as it is before a restore, under a name of its own that pruning leaves alone.
QString KeepBeforeRestore(db::Database& data, const QString& folder, const QDateTime& now);
// Takes the day's copy of the data database at paths, on a connection of its own (so that it may run off
// the window's thread), unless a whole copy of today exists. Empty when a copy was taken or none was due.
std::optional<db::Error> TakeDailyBackup(const DataLocations& paths, const QDate& today);
// Takes the day's copy on a thread of its own, so that the window is ready meanwhile. A failure is handed
// to `failed` on the thread of `context`. Going, it waits for the copy to end.
class DailyBackupRunner {
public:
    DailyBackupRunner() = default;
    DailyBackupRunner(const DailyBackupRunner&) = delete;
    DailyBackupRunner& operator=(const DailyBackupRunner&) = delete;
    ~DailyBackupRunner();

    void start(const DataLocations& paths, QObject* context, std::function<void(const db::Error&)> failed);
    // Waits for a copy under way; the data file may then be closed or replaced.
    void wait();

private:
    std::thread thread_;
};

// The whole copies in folder, newest first, with the number of slips each holds. Copies that cannot be
// read are left out: they are never offered, and the next backup removes them.
std::vector<BackupCopy> ListBackups(const QString& folder);
// No whole copy has been taken today.
bool BackupDue(const QString& folder, const QDate& today);
// Why a copy cannot take the data's place (damaged, not this program's data), or empty when it can.
QString CheckBackupCopy(const QString& path);
// Puts a checked copy in the data database's place; the data database must be closed. The file it replaces
// is renamed to keptAs, or, with keptAs empty, dropped (the caller has taken a copy of it beforehand).
// Throws db::Error; then the data file is as it was.
void ReplaceDataFile(const QString& copy, const QString& dataDbPath, const QString& keptAs = {});

} // namespace core
