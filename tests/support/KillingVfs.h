#pragma once

#include <QString>

namespace testing_support {

// Makes the engine's default file system one that counts every write, sync, truncation and deletion of
// any database file or journal, and kills this process (SIGKILL) at the one it is armed for. Install it
// before the connections under test open: a connection keeps the file system it was opened with.
// Disarmed, it only counts and passes everything on.
void InstallKillingVfs();
// Kills at the n-th write counted from now; 0 disarms.
void KillAtWrite(int n);
// The writes counted since the last KillAtWrite.
int WritesCounted();
// Every write from now on fails with this engine code, as the operating system's refusal would (a full
// disk: SQLITE_FULL); 0 lets them through again.
void FailWritesWith(int code);

// Leaves the engine's journal of an unfinished change beside the database file at path, as a run killed
// in the middle of a registration does. False when no kill left one.
bool LeaveHotJournal(const QString& path);

} // namespace testing_support
