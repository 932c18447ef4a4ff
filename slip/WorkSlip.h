#pragma once

#include "print/PrintLines.h"
#include "slip/Ledger.h"

#include <QStringList>
#include <QVariant>
#include <vector>

namespace db {
class Database;
}

namespace slip {

// The slip's lines as the work table w明細 keeps them for the grid, and the grid's choice lists. Failures
// are thrown (db::Error) for the screen to tell.

// The work database holds scratch copies only: it need not wait for the disk on each of its writes.
// Nothing the user keeps depends on it, so a refusal is passed over.
void SpeedUpWorkWrites(db::Database& work);
// Empties the table and adds `lines` empty lines numbered from 1.
void ClearWorkLines(db::Database& work, int lines);
// Empties every line, then fills the lines from the first on, as many as the table has.
void FillWorkLines(db::Database& work, const std::vector<StoredLine>& lines);
// Every value of every line, in line order, as text: what the user has typed into the grid.
QStringList WorkLineValues(db::Database& work);
// Every line as the slip prints it, in line order: a reduced-rate line also marked 非課税 bears no tax and
// prints as a plain line.
std::vector<print::SlipLine> WorkLinesForPrint(db::Database& work);
// The number of the first line that holds a quantity, a price or an amount but no product name; null
// when there is none.
QVariant FirstLineWithoutProduct(db::Database& work);
// The grid's product and unit choices, copied from the masters of the data database.
void FillProductChoices(db::Database& work, db::Database& data);
void FillUnitChoices(db::Database& work, db::Database& data);

} // namespace slip
