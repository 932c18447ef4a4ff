#pragma once

#include "masters/MasterList.h"

#include <QString>

class QWidget;

namespace masters {

// The screen's "CSV取込": asks for a CSV file whose heading names fields of the master (as CSV出力 writes
// them), shows its first rows and, when the user agrees, stores every row in one transaction: a row whose
// key is stored updates that row, any other row is added, and an empty cell leaves the stored value as it
// is. A file that cannot be read, or any row that is not fit to store, stores nothing and is told with
// its line number. what names the master for the user ("顧客情報"). True when rows were stored.
bool ImportMaster(const MasterList& list, const QString& what, QWidget* owner);

} // namespace masters
