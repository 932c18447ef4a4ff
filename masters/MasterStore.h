#pragma once

#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
}

namespace masters {

// What the product master knows of a product.
struct ProductValues {
    QString unit;
    db::Money price;
    bool exempt = false;
    QString reading;
    bool reduced = false;
};

// What the customer master knows of a customer; NULL fields stay null.
struct CustomerValues {
    QVariant address;
    QVariant reading;
    QVariant honorific;
    QVariant telephone;
    QVariant postalCode;
};

// A customer as a slip names it; empty texts leave the master's values.
struct CustomerOnSlip {
    QString name;
    QString address;
    QString telephone;
    QString postalCode;
    QString honorific; // stored in every case, empty included
};

// The masters as the slip screen reads and adds to them. Failures are thrown (db::Error), so that a
// registration rolls back whole and a screen can tell the cause.

// A product without a row gives empty values.
ProductValues Seek商品(db::Database& data, const QString& product);
std::optional<CustomerValues> Seek顧客情報(db::Database& data, const QString& customer);

// Adds the customer or brings its row up to the slip; the reading is left alone.
void AutoEntry顧客マスタ(db::Database& data, const CustomerOnSlip& customer);
// Every line of the work table with a product name and a price or a quantity adds or updates its product.
void AutoEntry商品(db::Database& data, db::Database& work);
// Puts a name into the first free position of a code list; true if it did.
bool AutoEntryコードマスタ(db::Database& data, const QString& kind, const QString& name);

// The customer names in reading order, and the names of a code list in code order.
QStringList CustomerNames(db::Database& data);
QStringList CodeNames(db::Database& data, const QString& kind);

} // namespace masters
