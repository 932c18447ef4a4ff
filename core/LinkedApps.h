#pragma once

#include "platform/db/Database.h"
#include "platform/db/JetReader.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <utility>

class QWidget;

namespace core {

// The other business programs whose files can be read, by the names the settings store.
enum class LinkedApp { None, Wexa, Yuno, Zamo, Orbi, Pella, Rinto, Suvi, Tarn };

// The application of that exact name; None for any other name, the empty one included.
LinkedApp LinkedAppNamed(const QString& name);

// A screen's readers with the application each reads, in the order they are tested.
template <typename Screen> using Readers = std::initializer_list<std::pair<LinkedApp, void (Screen::*)()>>;

// Runs the screen's reader of the application of that exact name; a name it has none for reads nothing.
template <typename Screen> void RunReader(Screen& screen, const QString& application, Readers<Screen> readers)
{
    const LinkedApp named = LinkedAppNamed(application);
    for (const auto& [app, reader] : readers)
        if (app == named) {
            (screen.*reader)();
            return;
        }
}

// The names the settings offer for customers (all eight) and for products and slips (the five sales
// programs), in the order the readers test them.
const QStringList& CustomerApplications();
const QStringList& SalesApplications();

// The first steps of every linked read: the notices for a missing application name, path or file.
// fileArgument names the link in the missing-file notice ("顧客リンク", "商品リンク", "伝票リンク").
bool CheckLink(
    const QString& application, const QString& path, const QString& fileArgument, QWidget* owner = nullptr);

// The linked file opened for reading with the named tables. A file that cannot be read (damaged, not a
// database, a format not known) or that lacks one of the tables is told to the user, naming the file
// and the cause, and gives null; the linked file is never written.
// A filter leaves out rows that the caller's condition would not find anyway.
std::unique_ptr<db::Database> OpenLinked(const QString& path, const QStringList& tables,
    QWidget* owner = nullptr, const std::optional<db::RowFilter>& filter = {});

// The rows of a linked table that a work table would not take, each named by its key with the reason.
struct RefusedRows {
    QStringList rows; // the first few
    int count = 0;
};

// Adds a row to `to` for each row of `from`, filled by fill. A row the work table refuses (a text where
// a number or date belongs) is left out and noted by the linked field keyField; the others are added.
RefusedRows AddLinkedRows(db::Recordset& from, db::Recordset& to,
    const std::function<void(const db::Recordset& linked, db::Recordset& row)>& fill,
    const QString& keyField);

// Tells the user which rows were left out (nothing when none was) and that the others were read.
void TellRefusedRows(const RefusedRows& refused, const QString& path, QWidget* owner = nullptr);

// A field of the current linked row. Another program's table that lacks the field reads as NULL there,
// so that the rest of the row is still taken.
QVariant LinkedValue(const db::Recordset& row, const QString& field);

} // namespace core
