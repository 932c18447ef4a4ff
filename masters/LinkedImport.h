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
// become the list (in its order), how a linked row fills a row of the work table, and the linked field
// by which the user knows a row (named when the row cannot be taken).
struct LinkedImport {
    QString path;
    QStringList tables;
    QString query;
    QString workTable;
    FillFromLinked fill;
    QString keyField;
};

// Replaces the screen's list with the linked rows, in one transaction. A file that cannot be read,
// lacks a table or cannot run the query is told to the user and leaves the list as it was; then null
// is returned. A row that the work table refuses (a text where a number belongs) is left out, the
// others are read, and the user is told which rows by their key. A linked table without rows empties
// the list, and the user is told so. Otherwise the still open linked
// database is returned for any further step.
std::unique_ptr<db::Database> ImportLinked(const LinkedImport& import, QWidget* owner);

} // namespace masters
