#pragma once

#include "platform/db/Money.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace db {
class Database;
class Recordset;
} // namespace db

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

// A product as the product screen's detail panel gives it; empty texts are stored as NULL.
struct ProductEntry {
    QString name;
    QString reading;
    QString unit;
    bool exempt = false;
    bool reduced = false;
    std::optional<double> price;
    QVariant readRevision = {}; // the 変更回数 of the row the panel was opened on; NULL for a new entry
};

// A customer as the customer screen's detail panel gives it; empty texts are stored as NULL.
struct CustomerEntry {
    QString name;
    QString postalCode;
    QString address;
    QString telephone;
    QString reading;
    QString honorific;
    QVariant readRevision = {}; // as for a product
};

// Adds the product or the customer, or replaces the row stored under its name; over the version read when
// the panel was opened on a listed row (core::ChangedElsewhere when another PC stored it since).
void StoreProduct(db::Database& data, const ProductEntry& product);
void StoreCustomer(db::Database& data, const CustomerEntry& customer);

// Replaces the screens' lists (w商品マスタ, w顧客マスタ) with the master's rows in reading order, narrowed by
// texts that match anywhere, literally; an empty text narrows nothing.
void ClearProductList(db::Database& work);
void ClearCustomerList(db::Database& work);
void ReadProductList(db::Database& work, db::Database& data, const QString& name, const QString& reading);
void ReadCustomerList(db::Database& work, db::Database& data, const QString& name, const QString& reading,
    const QString& address);
// The unit names the product screen offers, also copied for its grid's drop-down.
QStringList FillProductUnits(db::Database& work, db::Database& data);
// Each listed customer gets the first of its numbers in a linked program's 電話番号 table, by code and no.
void TakeFirstNumbers(db::Database& work, db::Database& linked);

// The customer names in reading order, and the names of a code list in code order.
QStringList CustomerNames(db::Database& data);
QStringList CodeNames(db::Database& data, const QString& kind);

} // namespace masters
