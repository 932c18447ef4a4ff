#pragma once

#include <QString>

namespace bench {

// Ledgers are made once and kept in the cache folder, because filling one takes a while. A cached
// ledger older than the file it was made from is made again, so a schema change reaches it.

// A copy of the shipped data database holding `slips` registered slips (1 to 5 lines each, dates spread
// over six years, a few hundred customers), the customers' master rows and a settings row of this
// release. Slip numbers run from 1 in date order.
QString CachedLedger(const QString& shippedDataDb, const QString& cacheFolder, int slips);

// The same ledger as a release before the version stamp left it: 自社情報 without Version and
// LastUpdate, and the headers without 済, so that start-up has to upgrade it.
QString CachedOlderLedger(const QString& ledger);

// Copies source over target; throws db::Error when it cannot.
void ReplaceFile(const QString& source, const QString& target);

} // namespace bench
