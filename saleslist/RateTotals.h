#pragma once

#include "core/Tax.h"

#include <QString>
#include <vector>

namespace db {
class Database;
}

namespace saleslist {

// The figures per rate stored with the slips of 顧客元帳ヘッダ that the conditions select (a where
// clause, or empty for all), summed by rate and kind: the highest rate first, the standard kind before
// the reduced one at the same rate. Slips registered before these figures were stored hold NULL rates
// and count in no rate. A rate whose sums are both zero is left out. Throws db::Error.
std::vector<core::RateTotal> SumRates(db::Database& data, const QString& conditions);

// How the list names a rate: "10%", or "8%（軽減）" for the reduced rate, which a list over several years
// shows beside the standard 8 % of 2014-2019.
QString RateCaption(const core::RateTotal& total);

} // namespace saleslist
