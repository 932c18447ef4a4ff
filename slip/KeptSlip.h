#pragma once

#include "slip/Ledger.h"

#include <QDate>
#include <QStringList>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace slip {

// The slip on screen as the work database keeps it while it is typed and not registered, so that a
// crash does not lose it: which slip it is, its header fields in the screen's order, what it held when
// it was started or read, and its filled lines.
struct KeptSlip {
    QString number; // the number box as it stood
    std::optional<int> shownNumber;
    std::optional<int> revision; // the 変更回数 of the slip read under shownNumber; nullopt when none was
    bool proposed = false;
    int storedLines = 0;
    std::optional<QDate> date;
    QStringList header;
    QStringList baseline;
    std::vector<StoredLine> lines;
};

// The kept slip is the one the ledger holds under its number (same date, customer and products): the
// run stopped after registering it and before letting its copy go.
bool KeptSlipWasRegistered(const KeptSlip& kept, const std::optional<StoredSlip>& stored);

// Replaces the kept slip by this one, its lines copied from w明細, in one transaction. Throws db::Error.
void KeepSlip(db::Database& work, const KeptSlip& slip);
// Nothing is kept any more: the slip was registered, let go or is unchanged. Throws db::Error.
void LetGoKeptSlip(db::Database& work);
// The kept slip, when there is one. Throws db::Error.
std::optional<KeptSlip> ReadKeptSlip(db::Database& work);

} // namespace slip
