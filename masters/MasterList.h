#pragma once

#include <QString>
#include <initializer_list>

namespace masters {

// A master table of the data database, the work table its screen edits, and the field that keys both.
struct MasterList {
    QString master;
    QString work;
    QString key;
};

// Stores the whole edited list in one transaction: each work row with a key replaces, or becomes, the
// master row of that key. Rows without a key are no entries and are passed over. Throws db::Error,
// and then nothing is stored.
void StoreRows(const MasterList& list, std::initializer_list<const char*> fields);

// Deletes the checked rows from the master in one transaction, then from the work table. Nothing
// checked deletes nothing. Throws db::Error, and then both tables are as they were.
void DeleteCheckedRows(const MasterList& list);

} // namespace masters
