#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <vector>

namespace core::schema {

struct Index {
    QString name;
    QStringList fields;
    bool unique = false;
};

struct Table {
    QString name;
    std::vector<db::FieldDef> fields;
    std::vector<Index> indexes;
};

// This release's version stamp of the data database.
inline const QString Version = QStringLiteral("2.02");
inline const QString LastUpdate = QStringLiteral("2004/11/13");

const std::vector<Table>& dataTables();
const std::vector<Table>& workTables();
const std::vector<Table>& dictionaryTables();

// Creates the tables and their indexes in an empty database.
void createTables(db::Database& db, const std::vector<Table>& tables);

} // namespace core::schema
