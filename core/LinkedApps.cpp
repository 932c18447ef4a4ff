/*
 * Maps the names of linked programs to LinkedApp values and takes a link from its settings to
 * copied rows. CheckLink checks the settings, OpenLinked opens the other program's file and makes
 * sure it has the tables asked for, AddLinkedRows copies each of its rows through a fill function,
 * and TellRefusedRows reports the rows that could not be stored. Each failure is shown to the user
 * where it happens; callers see false, nullptr or a RefusedRows.
 */
#include "core/LinkedApps.h"

#include "core/Msg.h"
#include "platform/db/ForeignDatabase.h"

#include <QDir>
#include <QFileInfo>

namespace core {

namespace {

// The order matters: the first CustomerOnly entries are the customer-only programs, and the rest
// are the ones SalesApplications lists.
const struct {
    LinkedApp app;
    const char* name;
} Names[] = {
    { LinkedApp::Wexa, "Wexa顧客管理" },
    { LinkedApp::Yuno, "Yuno顧客管理" },
    { LinkedApp::Zamo, "Zamo顧客管理" },
    { LinkedApp::Orbi, "Orbi販売管理" },
    { LinkedApp::Pella, "Pella販売管理" },
    { LinkedApp::Rinto, "Rinto販売管理" },
    { LinkedApp::Suvi, "Suvi販売仕入管理" },
    { LinkedApp::Tarn, "Tarn販売仕入在庫管理" },
};

// The three customer-only programs come first in the table.
constexpr int CustomerOnly = 3;

QStringList NamesFrom(int first)
{
    QStringList names;
    for (int i = first; i < static_cast<int>(std::size(Names)); ++i)
        names << QString::fromUtf8(Names[i].name);
    return names;
}

} // namespace

LinkedApp LinkedAppNamed(const QString& name)
{
    for (const auto& entry : Names)
        if (name == QString::fromUtf8(entry.name))
            return entry.app;
    return LinkedApp::None;
}

const QStringList& CustomerApplications()
{
    // The customer list is the whole table and the sales list starts at the fourth entry; each is
    // built once, on its first call.
    static const QStringList names = NamesFrom(0);
    return names;
}

const QStringList& SalesApplications()
{
    static const QStringList names = NamesFrom(CustomerOnly);
    return names;
}

bool CheckLink(const QString& application, const QString& path, const QString& fileArgument, QWidget* owner)
{
    // The checks stop at the first failure, shown to the user: no program, then no path, then a
    // path that is not an existing regular file, for which fileArgument is shown.
    if (application.isEmpty()) {
        Msgその他(QStringLiteral("メッセージ"), QStringLiteral("リンクアプリが指定されてません"), owner);
        return false;
    }
    if (path.isEmpty()) {
        Msgその他(QStringLiteral("メッセージ"), QStringLiteral("リンクパスが指定されてません"), owner);
        return false;
    }
    if (!QFileInfo(path).isFile()) {
        Msgその他(QStringLiteral("ファイルなし"), fileArgument, owner);
        return false;
    }
    return true;
}

namespace {

// The first named table the file lacks; empty when it has them all.
QString MissingTable(db::Database& linked, const QStringList& tables)
{
    for (const QString& table : tables)
        if (!linked.hasTable(table))
            return table;
    return {};
}

} // namespace

std::unique_ptr<db::Database> OpenLinked(const QString& path, const QStringList& tables, QWidget* owner,
    const std::optional<db::RowFilter>& filter)
{
    const QString what = QStringLiteral("リンク先のデータを読み込めませんでした。\n"
                                        "自社情報画面のリンクアプリとリンクパスを確かめてください。");
    // Opening failures and missing tables both end in the catch below, so the user sees the same
    // guidance with the error and the caller gets nullptr.
    try {
        auto linked = db::openForeign(path, tables, filter);
        // A readable file of another program (the wrong file picked) lacks the tables asked for.
        if (const QString missing = MissingTable(*linked, tables); !missing.isEmpty()) {
            const QString problem
                = QStringLiteral("このファイルには「%1」テーブルがありません。").arg(missing);
            throw db::Error(QDir::toNativeSeparators(path) + QLatin1Char('\n') + problem, 0, problem, path);
        }
        return linked;
    } catch (const db::Error& error) {
        ShowFailure(what, error, owner);
        return nullptr;
    }
}

namespace {

// A longer list of refused rows is cut, with the count of the rest.
constexpr int ListedRows = 10;

} // namespace

RefusedRows AddLinkedRows(db::Recordset& from, db::Recordset& to,
    const std::function<void(const db::Recordset& linked, db::Recordset& row)>& fill, const QString& keyField)
{
    RefusedRows refused;
    for (from.moveFirst(); !from.eof(); from.moveNext()) {
        try {
            to.addNew();
            fill(from, to);
            to.update();
        } catch (const db::Error& error) {
            // Cancelling the failed new row lets the next addNew start clean; errors of other
            // types leave the loop. Every refusal is counted, but only the first ten are listed,
            // each with its key value and the error's summary, or its message when the summary is
            // empty.
            to.cancelUpdate();
            if (++refused.count <= ListedRows)
                refused.rows << QStringLiteral("%1「%2」: %3")
                                    .arg(keyField, LinkedValue(from, keyField).toString(),
                                        error.summary().isEmpty() ? error.message() : error.summary());
        }
    }
    return refused;
}

void TellRefusedRows(const RefusedRows& refused, const QString& path, QWidget* owner)
{
    if (refused.count == 0)
        return;
    QString list = refused.rows.join(QLatin1Char('\n'));
    // Example: 13 refused rows list 10 and end with a line for the other 3.
    if (refused.count > ListedRows)
        list += QStringLiteral("\nほか %1 行").arg(refused.count - ListedRows);
    ShowFailure(QStringLiteral("リンク先の次の %1 行は、値が一覧の項目に合わないため読み込みませんでした。"
                               "ほかの行は読み込みました。\n")
                    .arg(refused.count)
            + list,
        QStringLiteral("ファイル: ") + QDir::toNativeSeparators(path), owner);
}

QVariant LinkedValue(const db::Recordset& row, const QString& field)
{
    // A missing field gives a null value, so fill functions and the refusal list work with files
    // that lack the field.
    return row.hasField(field) ? row.field(field) : QVariant();
}

} // namespace core
