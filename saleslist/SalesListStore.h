#pragma once

#include "core/LinkedApps.h"
#include "core/Tax.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace db {
class Database;
}

namespace saleslist {

// The sales list's reads and its one write, without the screen: the list lives in the work table
// w売上一覧, which the screen's grid shows. Failures are thrown (db::Error) for the screen to tell.

// What the list is narrowed to, as the screen's boxes say. Both dates are inclusive: the start from the
// beginning of its day, the end to the end of its day.
struct ListFilter {
    QString customer;
    std::optional<QDate> from;
    std::optional<QDate> to;
    bool unpaidOnly = false; // only this program's own ledger keeps the paid mark
};

// The where clause for a ledger whose customer field is customerField; empty without a condition.
QString FilterConditions(const ListFilter& filter, const QString& customerField, bool ownLedger);

void ClearList(db::Database& work);
// Replaces the list with the slips of this program's ledger.
void ReadOwnList(db::Database& work, db::Database& data, const ListFilter& filter);
// Replaces the list with the slips of a linked sales program's ledger, whole or not at all; rows the list
// cannot take are handed back.
core::RefusedRows ReadLinkedList(db::Database& work, db::Database& linked, const ListFilter& filter);
// A listed slip, as the printed list shows it.
struct ListedSlip {
    QVariant date;
    QVariant number;
    QVariant customer;
    QVariant total;
};
// The listed slips by date, then number.
std::vector<ListedSlip> ListedSlips(db::Database& work);
// The sum of the listed totals, and of those not yet paid; 0 for an empty list.
double ListTotal(db::Database& work);
double OwedTotal(db::Database& work);
// Each rate's sum and tax over the slips of the filter.
std::vector<core::RateTotal> ListRates(db::Database& data, const ListFilter& filter);
// Stores whether a slip is paid; false when no slip is stored under the number.
bool Store入金済(db::Database& data, int slip, bool paid);

} // namespace saleslist
