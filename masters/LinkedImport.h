#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace masters {

// Fills the work row being added from the current row of the linked table.
using FillFromLinked = std::function<void(const db::Recordset& linked, db::Recordset& row)>;

// What a master screen takes from another program's file: which tables to open, the query whose rows
// become the list (in its order), and how a linked row fills a row of the work table.
struct LinkedImport {
    QString path;
    QStringList tables;
    QString query;
    QString workTable;
    FillFromLinked fill;
};

// Replaces the screen's list with the linked rows. The file is opened before the list is emptied, so
// that one that cannot be read (told to the user) leaves the list as it was; then null is returned.
// Otherwise the still open linked database is returned for any further step, and a failing step
// (a missing table or field) leaves its part of the list empty.
std::unique_ptr<db::Database> ImportLinked(const LinkedImport& import, QWidget* owner);

} // namespace masters
