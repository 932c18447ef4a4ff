#pragma once

#include "core/StoreResult.h"
#include "slip/Ledger.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace slip {

// The ledger of this program as the slip screen uses it: reading, registering, deleting and the next
// number. Every outcome is returned, failures included, for the screen to show; nothing is dropped.

// The transfer-form entries the user changed on the slip; only those go back into the settings row.
struct TransferChanges {
    std::optional<QString> region;
    std::optional<QString> approval;
    std::optional<QVariant> account; // the stored form of the 13 boxes
};

// A slip as the screen hands it over for registration; its lines are the work table's.
struct SlipEntry {
    int number = 0; // the number on screen
    // A new slip under the number the counter proposed takes the next free number when it is stored:
    // another PC on the same server may have used the proposed one meanwhile.
    bool takeNextNumber = false;
    // Read from the ledger under this number: the same sale keeps its paid mark. Another slip put in the
    // place of a stored one is a new sale, not yet paid.
    bool keepsPaidMark = false;
    // The 変更回数 the slip had when it was read under this number: it is stored only over that very
    // version. Nullopt stores whatever the number holds (a new slip, or a replacement the user confirmed).
    std::optional<int> readRevision;
    QDate date;
    QString customer;
    QString address;
    QString staff;
    QString postalCode;
    QString telephone;
    QString honorific;
    QString memo;
    QString message; // 通信欄
    QString special; // 特殊取扱
    TransferChanges transfer;
    QString taxKind; // 税区分
    QString taxRounding; // 税端数
};

// The slip stored under a number; nullopt when the number holds none.
core::StoreResult<std::optional<StoredSlip>> Read売伝(db::Database& data, int number);
// The same from a linked sales program's ledger.
core::StoreResult<std::optional<StoredSlip>> ReadLinked売伝(db::Database& linked, int number);
// The customer of the slip stored under a number (empty for a slip without one); nullopt when none is.
core::StoreResult<std::optional<QString>> StoredCustomer(db::Database& data, int number);
// The number the counter proposes for a new slip.
core::StoreResult<int> NextSlipNumber(db::Database& data);
// Registers the slip with its lines from the work table, the masters it adds to and the counter, all in
// one transaction; the value is the number it was stored under. A slip read under its number that another
// PC changed or deleted since is not stored: the outcome is a conflict.
core::StoreResult<int> Entry売伝(db::Database& data, db::Database& work, const SlipEntry& slip);
// Deletes the slip's header and lines together; with the 変更回数 it was read at, only that version (a
// conflict otherwise).
core::StoreResult<> Delete売伝(
    db::Database& data, int number, std::optional<int> readRevision = std::nullopt);

} // namespace slip
