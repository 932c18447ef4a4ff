#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QStringList>
#include <memory>

class QWidget;

namespace core {

// The other business programs whose files can be read, by the names the settings store.
enum class LinkedApp { None, Wexa, Yuno, Zamo, Orbi, Pella, Rinto, Suvi, Tarn };

// The application of that exact name; None for any other name, the empty one included.
LinkedApp LinkedAppNamed(const QString& name);

// The names the settings offer for customers (all eight) and for products and slips (the five sales
// programs), in the order the readers test them.
const QStringList& CustomerApplications();
const QStringList& SalesApplications();

// The first steps of every linked read: the notices for a missing application name, path or file.
// fileArgument names the link in the missing-file notice ("顧客リンク", "商品リンク", "伝票リンク").
bool CheckLink(
    const QString& application, const QString& path, const QString& fileArgument, QWidget* owner = nullptr);

// The linked file opened for reading with the named tables. A file that cannot be read (damaged, not a
// database) is told to the user and gives null; the linked file is never written.
std::unique_ptr<db::Database> OpenLinked(
    const QString& path, const QStringList& tables, QWidget* owner = nullptr);

} // namespace core
