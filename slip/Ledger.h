#pragma once

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace slip {

// The header of a slip as a ledger keeps it, in the screen's terms. NULL fields stay null; a field the
// ledger does not keep at all is nullopt, so the screen leaves what it shows.
struct StoredHeader {
    std::optional<QDate> date;
    QVariant customer;
    QVariant address;
    QVariant honorific;
    std::optional<QVariant> message;
    QVariant telephone;
    QVariant postalCode;
    QVariant staff;
    QVariant tax;
    QVariant sumBeforeTax;
    QVariant total;
    std::optional<QVariant> memo;
    int revision = 0; // 変更回数: how often the slip was stored; linked ledgers keep none
};

struct StoredLine {
    QVariant product;
    QVariant quantity;
    QVariant unit;
    QVariant price;
    QVariant amount;
    QVariant exempt;
    QVariant reading;
    QVariant reduced = false; // linked programs keep no reduced-rate flag: the standard rate
};

// A slip as a ledger keeps it.
struct StoredSlip {
    StoredHeader header;
    std::vector<StoredLine> lines;
};

// This program's ledger (顧客元帳ヘッダ, 顧客元帳): nullopt when the number holds no slip.
std::optional<StoredHeader> ReadOwnHeader(db::Database& data, int slip);
// Every stored line of the slip, in the ledger's order.
std::vector<StoredLine> ReadOwnLines(db::Database& data, int slip);

// A linked sales program's ledger: the same tables, other field names, no memo or message, and lines of
// other kinds (carry-overs, discounts) that are not part of the sale.
std::optional<StoredHeader> ReadLinkedHeader(db::Database& linked, int slip);
std::vector<StoredLine> ReadLinkedLines(db::Database& linked, int slip);

} // namespace slip
