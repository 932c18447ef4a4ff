#pragma once

#include "masters/MasterListStore.h"
#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QWidget;

namespace masters {

// What a master screen takes from another program's file: which tables to open, and how the rows of one
// of them become the list.
struct LinkedImport {
    QString path;
    QStringList tables;
    LinkedCopy copy;
};

// Replaces the screen's list with the linked rows, in one transaction. A file that cannot be read,
// lacks a table or cannot run the query is told to the user and leaves the list as it was; then null
// is returned. A row that the work table refuses (a text where a number belongs) is left out, the
// others are read, and the user is told which rows by their key. A linked table without rows empties
// the list, and the user is told so. Otherwise the still open linked
// database is returned for any further step.
std::unique_ptr<db::Database> ImportLinked(const LinkedImport& import, QWidget* owner);

} // namespace masters
