#pragma once

#include "platform/db/Database.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

namespace core::schema {

struct Index {
    QString name;
    QStringList fields;
    bool unique = false;
    // Kept in Japanese reading order, so that lists ordered by these texts need no sorting.
    bool readingOrder = false;
};

// The statement that makes the index on table, if it is not there yet.
QString createIndexSql(const QString& table, const Index& index);

struct Table {
    QString name;
    std::vector<db::FieldDef> fields;
    std::vector<Index> indexes;
};

// This release's version stamp of the data database.
inline const QString Version = QStringLiteral("2.02");
inline const QString LastUpdate = QStringLiteral("2004/11/13");

// Every table of this release with every field, as new files are made.
const std::vector<Table>& dataTables();
const std::vector<Table>& workTables();

// The data tables as the "2.02" stamp knows them: what the upgrade description lists.
const std::vector<Table>& stampedDataTables();

// What came after the stamp: a table named here that a file lacks is created whole; one that it has gets
// the fields listed here that it lacks.
const std::vector<Table>& dataAdditions();
const std::vector<Table>& workAdditions();

// The rows of 税率 that the program ships; rates are fractions (0.10 for 10 %).
struct ShippedRate {
    QDate from;
    double standard = 0;
    std::optional<double> reduced;
};
const std::vector<ShippedRate>& shippedRates();
const std::vector<Table>& dictionaryTables();

// The characters a text field of a data table holds; 0 for a field without a limit (memo, number).
int textLength(const QString& table, const QString& field);

// Creates the tables and their indexes in an empty database.
void createTables(db::Database& db, const std::vector<Table>& tables);
// The same inside a transaction the caller holds.
void addTables(db::Database& db, const std::vector<Table>& tables);

} // namespace core::schema
