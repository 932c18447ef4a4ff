/*
 * Wraps SQLite's default VFS so that tests can count the engine's writes, fail them, or die at one
 * of them. Each opened file is a KillingFile with the real file placed right after it, in space
 * SQLite allocates because szOsFile is enlarged. Every I/O method forwards to that real file, but
 * Write, Truncate, Sync and Delete first pass through WritePoint, which counts the call and raises
 * SIGKILL when the armed countdown reaches zero. The state is process-wide, so it covers every
 * connection opened through the wrapper. LeaveHotJournal uses forked children to search for a kill
 * point that leaves a journal behind.
 */
#include "support/KillingVfs.h"

#include "platform/db/Database.h"

#include <QFileInfo>
#include <atomic>
#include <csignal>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

namespace testing_support {

namespace {

// The number of writes left before the kill; 0 means disarmed.
std::atomic<int> left { 0 };
std::atomic<int> counted { 0 };
// When nonzero, Write returns this code instead of writing.
std::atomic<int> failure { 0 };
sqlite3_vfs* realVfs = nullptr;
sqlite3_vfs killingVfs;
sqlite3_io_methods killingIo;

// The file the engine sees; the real one follows it in the same allocation.
struct KillingFile {
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file)
{
    return reinterpret_cast<KillingFile*>(file)->real;
}

// Example: after KillAtWrite(3), the first write leaves 2, the second 1, and the third reaches 0
// and kills. The count still rises when disarmed.
void WritePoint()
{
    ++counted;
    if (left > 0 && --left == 0)
        raise(SIGKILL);
}

int Close(sqlite3_file* f)
{
    return Real(f)->pMethods->xClose(Real(f));
}
int Read(sqlite3_file* f, void* buffer, int amount, sqlite3_int64 offset)
{
    return Real(f)->pMethods->xRead(Real(f), buffer, amount, offset);
}
int Write(sqlite3_file* f, const void* buffer, int amount, sqlite3_int64 offset)
{
    WritePoint();
    // The write is counted, and may kill, before it fails. Truncates, syncs and deletes are not
    // failed.
    if (failure != 0)
        return failure;
    return Real(f)->pMethods->xWrite(Real(f), buffer, amount, offset);
}
int Truncate(sqlite3_file* f, sqlite3_int64 size)
{
    WritePoint();
    return Real(f)->pMethods->xTruncate(Real(f), size);
}
int Sync(sqlite3_file* f, int flags)
{
    WritePoint();
    return Real(f)->pMethods->xSync(Real(f), flags);
}
int FileSize(sqlite3_file* f, sqlite3_int64* size)
{
    return Real(f)->pMethods->xFileSize(Real(f), size);
}
int Lock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xLock(Real(f), level);
}
int Unlock(sqlite3_file* f, int level)
{
    return Real(f)->pMethods->xUnlock(Real(f), level);
}
int CheckReservedLock(sqlite3_file* f, int* out)
{
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
}
int FileControl(sqlite3_file* f, int op, void* arg)
{
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
}
int SectorSize(sqlite3_file* f)
{
    return Real(f)->pMethods->xSectorSize(Real(f));
}
int DeviceCharacteristics(sqlite3_file* f)
{
    return Real(f)->pMethods->xDeviceCharacteristics(Real(f));
}
int ShmMap(sqlite3_file* f, int page, int size, int extend, void volatile** out)
{
    return Real(f)->pMethods->xShmMap(Real(f), page, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags)
{
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f)
{
    Real(f)->pMethods->xShmBarrier(Real(f));
}
int ShmUnmap(sqlite3_file* f, int deleteFlag)
{
    return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag);
}
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int amount, void** out)
{
    return Real(f)->pMethods->xFetch(Real(f), offset, amount, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* page)
{
    return Real(f)->pMethods->xUnfetch(Real(f), offset, page);
}

int Open(sqlite3_vfs*, const char* name, sqlite3_file* file, int flags, int* outFlags)
{
    auto* killing = reinterpret_cast<KillingFile*>(file);
    // The real file occupies the bytes after the wrapper, within the size set at szOsFile.
    killing->real = reinterpret_cast<sqlite3_file*>(killing + 1);
    const int rc = realVfs->xOpen(realVfs, name, killing->real, flags, outFlags);
    // A null pMethods tells SQLite the open left nothing to close, so it will not call xClose on
    // the wrapper.
    killing->base.pMethods = killing->real->pMethods ? &killingIo : nullptr;
    return rc;
}

int Delete(sqlite3_vfs*, const char* name, int syncDir)
{
    WritePoint();
    return realVfs->xDelete(realVfs, name, syncDir);
}

} // namespace

void InstallKillingVfs()
{
    // Registration happens once per process.
    if (realVfs)
        return;
    realVfs = sqlite3_vfs_find(nullptr);
    killingIo
        = { 3, Close, Read, Write, Truncate, Sync, FileSize, Lock, Unlock, CheckReservedLock, FileControl,
              SectorSize, DeviceCharacteristics, ShmMap, ShmLock, ShmBarrier, ShmUnmap, Fetch, Unfetch };
    // Copying the real VFS keeps all of its other methods; only Open and Delete are replaced.
    killingVfs = *realVfs;
    killingVfs.pNext = nullptr;
    killingVfs.zName = "zaziz-killing";
    killingVfs.szOsFile = static_cast<int>(sizeof(KillingFile)) + realVfs->szOsFile;
    killingVfs.xOpen = Open;
    killingVfs.xDelete = Delete;
    // The second argument makes it the default VFS for connections opened from now on.
    sqlite3_vfs_register(&killingVfs, 1);
}

void KillAtWrite(int n)
{
    counted = 0;
    left = n;
}

int WritesCounted()
{
    return counted;
}

void FailWritesWith(int code)
{
    failure = code;
}

bool LeaveHotJournal(const QString& path)
{
    const QString journal = path + QStringLiteral("-journal");
    // Tries kill points 1 to 99, each in a fresh child, and stops at the first one whose death
    // leaves a non-empty journal.
    for (int n = 1; n < 100; ++n) {
        const pid_t child = fork();
        if (child == 0) {
            InstallKillingVfs();
            auto database = db::Database::open(path);
            KillAtWrite(n);
            db::Transaction change(*database);
            database->execute(QStringLiteral("update 自社情報 set 自社名 = '書きかけ'"));
            change.commit();
            // _exit skips the exit handlers and destructors inherited from the parent.
            _exit(0);
        }
        int status = 0;
        // A child that exits without being killed has run out of writes before reaching the n-th,
        // so no later n can kill it.
        if (child < 0 || waitpid(child, &status, 0) != child || !WIFSIGNALED(status))
            return false;
        if (QFileInfo(journal).size() > 0)
            return true;
    }
    return false;
}

} // namespace testing_support
