/*
 * Reads and writes the product, customer and code masters of the data database for the slip screen
 * and the master screens. The AutoEntry functions add customers, products and code names from a
 * slip, each raising 変更回数 so that a master screen's older read conflicts. The detail panels store
 * through OpenVersionedEntry. The list screens copy a master into their work table with one
 * insert-select that names the data database by its path, narrowed by like patterns. A linked
 * program's telephone numbers can then be laid over the customer list.
 */
#include "masters/MasterStore.h"

#include "core/StoreResult.h"
#include "masters/MasterListStore.h"
#include "masters/MasterSearch.h"
#include "platform/db/Database.h"

#include <QHash>
#include <vector>

namespace masters {

namespace {

using core::TextOrNull;

QString T(const char* text)
{
    // Field names are written as UTF-8 literals in char tables, so each passes through here.
    return QString::fromUtf8(text);
}

// The statement that copies a master into its screen's list, with one like condition per search text.
QString ListStatement(
    const QString& copy, db::Database& data, const std::vector<std::pair<const char*, QString>>& searches)
{
    // copy ends in "in ", so the data database's file path, quoted, becomes the source of a select
    // run on the work database.
    QString sql = copy + db::quote(data.path());
    QString joint = QStringLiteral(" where ");
    // Empty texts add nothing; the first kept text opens with where and each later one with and.
    // Example: an empty name and the reading あ give one condition, ふりがな like *あ*.
    for (const auto& [field, text] : searches) {
        if (text.isEmpty())
            continue;
        sql += joint + QStringLiteral(" %1 like ").arg(T(field)) + LikeContains(text);
        joint = QStringLiteral(" and ");
    }
    return sql + QStringLiteral(" order by ふりがな;");
}

} // namespace

ProductValues Seek商品(db::Database& data, const QString& product)
{
    ProductValues values;
    auto rs
        = data.openRecordset(QStringLiteral("select * from 商品マスタ where 品名 = ") + db::quote(product));
    // Without a row the values stay at their defaults: empty texts, a default Money and both flags
    // false. With several rows, the first is read.
    if (rs->recordCount() == 0)
        return values;
    rs->moveFirst();
    values.unit = rs->text(QStringLiteral("単位"));
    values.price = db::Money::fromVariant(rs->field(QStringLiteral("単価")));
    values.exempt = rs->field(QStringLiteral("非課税")).toBool();
    values.reading = rs->text(QStringLiteral("ふりがな"));
    values.reduced = rs->field(QStringLiteral("軽減税率")).toBool();
    return values;
}

std::optional<CustomerValues> Seek顧客情報(db::Database& data, const QString& customer)
{
    auto rs = data.openRecordset(
        QStringLiteral("select * from 顧客マスタ where 顧客名 = ") + db::quote(customer));
    if (rs->recordCount() == 0)
        return std::nullopt;
    rs->moveFirst();
    return CustomerValues { rs->field(QStringLiteral("住所")), rs->field(QStringLiteral("ふりがな")),
        rs->field(QStringLiteral("敬称")), rs->field(QStringLiteral("電話番号")),
        rs->field(QStringLiteral("郵便番号")) };
}

void AutoEntry顧客マスタ(db::Database& data, const CustomerOnSlip& customer)
{
    auto rs = data.openRecordset(
        QStringLiteral("select * from 顧客マスタ where 顧客名 = ") + db::quote(customer.name));
    rs->editFirstOrAddNew();
    rs->setField(QStringLiteral("顧客名"), customer.name);
    const std::pair<const char*, const QString&> fromSlip[] = { { "住所", customer.address },
        { "電話番号", customer.telephone }, { "郵便番号", customer.postalCode } };
    // Only texts the slip filled overwrite the master, so an address left blank keeps the stored
    // one.
    for (const auto& [field, value] : fromSlip)
        if (!value.isEmpty())
            rs->setField(T(field), value);
    rs->setField(QStringLiteral("敬称"), customer.honorific);
    // Counting the store makes a customer screen that read this row earlier get
    // core::ChangedElsewhere instead of overwriting the slip's values.
    RaiseRevision(*rs);
    rs->update();
}

// Only lines that are stored with the slip (a product name, and a price or a quantity) become products.
void AutoEntry商品(db::Database& data, db::Database& work)
{
    auto lines = work.openRecordset(QStringLiteral("select * from w明細 where not (isnull(品名)) "));
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        if (lines->field(QStringLiteral("単価")).isNull() && lines->field(QStringLiteral("数量")).isNull())
            continue;
        // The statement drops NULL names; names of spaces only pass it and are dropped here after
        // trimming.
        const QString product = lines->text(QStringLiteral("品名")).trimmed();
        if (product.isEmpty())
            continue;
        auto rs = data.openRecordset(
            QStringLiteral("select * from 商品マスタ where 品名 = ") + db::quote(product));
        rs->editFirstOrAddNew();
        rs->setField(QStringLiteral("品名"), product);
        // Each value comes from the line as it is, NULL included, so a line without a unit clears
        // the master's unit. Several lines of one product update it in turn, and the last line's
        // values remain.
        for (const char* field : { "単位", "単価", "非課税", "ふりがな", "軽減税率" })
            rs->setField(T(field), lines->field(T(field)));
        RaiseRevision(*rs);
        rs->update();
    }
}

bool AutoEntryコードマスタ(db::Database& data, const QString& kind, const QString& name)
{
    auto codes = data.openRecordset(QStringLiteral("select * from コードマスタ where kcode = ")
        + db::quote(kind) + QStringLiteral(" order by code"));
    // A name already in the list is not added again and gives false, as does a list without a free
    // position.
    for (codes->moveFirst(); !codes->eof(); codes->moveNext())
        if (codes->text(QStringLiteral("sname")) == name)
            return false;
    for (codes->moveFirst(); !codes->eof(); codes->moveNext()) {
        // A position is free when its sname is NULL; no row is ever added, so a list holds only as
        // many names as it has rows.
        if (codes->field(QStringLiteral("sname")).isNull()) {
            codes->edit();
            codes->setField(QStringLiteral("sname"), name);
            codes->update();
            return true;
        }
    }
    return false;
}

void StoreProduct(db::Database& data, const ProductEntry& product)
{
    // No work table is needed here: OpenVersionedEntry uses only the master and its key field.
    auto row
        = OpenVersionedEntry(data, { T("商品マスタ"), {}, T("品名") }, product.name, product.readRevision);
    row->setField(QStringLiteral("品名"), product.name);
    row->setField(QStringLiteral("ふりがな"), TextOrNull(product.reading));
    row->setField(QStringLiteral("単位"), TextOrNull(product.unit));
    row->setField(QStringLiteral("非課税"), product.exempt);
    row->setField(QStringLiteral("軽減税率"), product.reduced);
    // No price is stored as NULL, not 0.
    row->setField(QStringLiteral("単価"), product.price ? QVariant(*product.price) : QVariant());
    row->update();
}

void StoreCustomer(db::Database& data, const CustomerEntry& customer)
{
    auto row = OpenVersionedEntry(
        data, { T("顧客マスタ"), {}, T("顧客名") }, customer.name, customer.readRevision);
    row->setField(QStringLiteral("顧客名"), customer.name);
    const std::pair<const char*, const QString&> fields[] = { { "郵便番号", customer.postalCode },
        { "住所", customer.address }, { "電話番号", customer.telephone }, { "ふりがな", customer.reading },
        { "敬称", customer.honorific } };
    for (const auto& [field, value] : fields)
        row->setField(T(field), TextOrNull(value));
    row->update();
}

void ClearProductList(db::Database& work)
{
    work.execute(QStringLiteral("delete * from w商品マスタ"));
}

void ClearCustomerList(db::Database& work)
{
    work.execute(QStringLiteral("delete * from w顧客マスタ"));
}

void ReadProductList(db::Database& work, db::Database& data, const QString& name, const QString& reading)
{
    ClearProductList(work);
    // coalesce gives every listed row a count, 0 for a NULL one. In the list, NULL then marks only
    // rows typed on the screen, which StoreRows adds without a version check.
    work.execute(ListStatement(
        QStringLiteral("insert into w商品マスタ (品名,単位,単価,非課税,ふりがな,軽減税率,変更回数) select "
                       "品名,単位,単価,非課税,ふりがな,軽減税率,coalesce(変更回数, 0) from 商品マスタ in "),
        data, { { "品名", name }, { "ふりがな", reading } }));
}

void ReadCustomerList(db::Database& work, db::Database& data, const QString& name, const QString& reading,
    const QString& address)
{
    ClearCustomerList(work);
    work.execute(ListStatement(
        QStringLiteral(
            "insert into w顧客マスタ (顧客名,郵便番号,住所,電話番号,ふりがな,敬称,変更回数) select "
            "顧客名,郵便番号,住所,電話番号,ふりがな,敬称,coalesce(変更回数, 0) from 顧客マスタ in "),
        data, { { "顧客名", name }, { "ふりがな", reading }, { "住所", address } }));
}

QStringList FillProductUnits(db::Database& work, db::Database& data)
{
    QStringList names;
    work.execute(QStringLiteral("delete * from w単位参照商品情報"));
    auto units = data.openRecordset(QStringLiteral(
        "select * from コードマスタ where kcode ='単位' and sname is not null order by code;"));
    // Opened by table name so rows can be added one by one; the table was emptied first, so it
    // mirrors the current unit list.
    auto offered = work.openRecordset(QStringLiteral("w単位参照商品情報"));
    for (units->moveFirst(); !units->eof(); units->moveNext()) {
        offered->addNew();
        offered->setField(QStringLiteral("sname"), units->field(QStringLiteral("sname")));
        offered->update();
        // The same names, in code order, are returned for the detail panel's combo box.
        names << units->text(QStringLiteral("sname"));
    }
    return names;
}

// What a look-up per customer ("select * from 電話番号 where 名称  = '...' order by code,no;") would find.
// The numbers are read once instead, the first per name kept, and the list updated in one transaction, so
// that ten thousand customers take a fraction of a second; a failure leaves every number empty.
void TakeFirstNumbers(db::Database& work, db::Database& linked)
{
    QHash<QString, QVariant> firstNumbers;
    auto numbers
        = linked.openRecordset(QStringLiteral("select 名称, 電話番号 from 電話番号 order by code,no;"));
    for (numbers->moveFirst(); !numbers->eof(); numbers->moveNext()) {
        const QVariant name = numbers->field(QStringLiteral("名称"));
        // Rows arrive by code and no, so the first number met per name is kept and later ones are
        // ignored; a NULL name is skipped.
        if (!name.isNull() && !firstNumbers.contains(name.toString()))
            firstNumbers.insert(name.toString(), numbers->field(QStringLiteral("電話番号")));
    }
    db::Transaction transaction(work);
    std::vector<std::pair<qlonglong, QVariant>> found;
    db::Statement rows = work.prepare(QStringLiteral("select rowid, 顧客名 from w顧客マスタ"));
    // rowid keeps customers of the same name apart, so each such list row gets the number. A
    // customer without a number in the linked table keeps what the list holds.
    while (rows.step())
        if (const auto number = firstNumbers.constFind(rows.column(1).toString());
            number != firstNumbers.cend())
            found.emplace_back(rows.column(0).toLongLong(), *number);
    db::Statement update
        = work.prepare(QStringLiteral("update w顧客マスタ set 電話番号 = ? where rowid = ?"));
    // Each update resets the prepared statement and binds the number and the rowid, numbered from
    // 1.
    for (const auto& [row, number] : found) {
        update.reset();
        update.bind(1, number);
        update.bind(2, row);
        update.step();
    }
    transaction.commit();
}

QStringList CustomerNames(db::Database& data)
{
    QStringList names;
    auto customers = data.openRecordset(QStringLiteral("select * from 顧客マスタ order by ふりがな,顧客名;"));
    for (customers->moveFirst(); !customers->eof(); customers->moveNext())
        if (!customers->field(QStringLiteral("顧客名")).isNull())
            names << customers->text(QStringLiteral("顧客名"));
    return names;
}

QStringList CodeNames(db::Database& data, const QString& kind)
{
    QStringList names;
    auto codes = data.openRecordset(QStringLiteral("select * from コードマスタ where kcode = ")
        + db::quote(kind) + QStringLiteral(" order by code;"));
    // Free positions (NULL sname) are passed over, so the names keep code order with the gaps
    // closed.
    for (codes->moveFirst(); !codes->eof(); codes->moveNext())
        if (!codes->field(QStringLiteral("sname")).isNull())
            names << codes->text(QStringLiteral("sname"));
    return names;
}

} // namespace masters
