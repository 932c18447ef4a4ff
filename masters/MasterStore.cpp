#include "masters/MasterStore.h"

#include "platform/db/Database.h"

namespace masters {

namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

} // namespace

ProductValues Seek商品(db::Database& data, const QString& product)
{
    ProductValues values;
    auto rs
        = data.openRecordset(QStringLiteral("select * from 商品マスタ where 品名 = ") + db::quote(product));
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
    for (const auto& [field, value] : fromSlip)
        if (!value.isEmpty())
            rs->setField(T(field), value);
    rs->setField(QStringLiteral("敬称"), customer.honorific);
    rs->update();
}

// Only lines that are stored with the slip (a product name, and a price or a quantity) become products.
void AutoEntry商品(db::Database& data, db::Database& work)
{
    auto lines = work.openRecordset(QStringLiteral("select * from w明細 where not (isnull(品名)) "));
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        if (lines->field(QStringLiteral("単価")).isNull() && lines->field(QStringLiteral("数量")).isNull())
            continue;
        const QString product = lines->text(QStringLiteral("品名")).trimmed();
        if (product.isEmpty())
            continue;
        auto rs = data.openRecordset(
            QStringLiteral("select * from 商品マスタ where 品名 = ") + db::quote(product));
        rs->editFirstOrAddNew();
        rs->setField(QStringLiteral("品名"), product);
        for (const char* field : { "単位", "単価", "非課税", "ふりがな", "軽減税率" })
            rs->setField(T(field), lines->field(T(field)));
        rs->update();
    }
}

bool AutoEntryコードマスタ(db::Database& data, const QString& kind, const QString& name)
{
    auto codes = data.openRecordset(QStringLiteral("select * from コードマスタ where kcode = ")
        + db::quote(kind) + QStringLiteral(" order by code"));
    for (codes->moveFirst(); !codes->eof(); codes->moveNext())
        if (codes->text(QStringLiteral("sname")) == name)
            return false;
    for (codes->moveFirst(); !codes->eof(); codes->moveNext()) {
        if (codes->field(QStringLiteral("sname")).isNull()) {
            codes->edit();
            codes->setField(QStringLiteral("sname"), name);
            codes->update();
            return true;
        }
    }
    return false;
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
    for (codes->moveFirst(); !codes->eof(); codes->moveNext())
        if (!codes->field(QStringLiteral("sname")).isNull())
            names << codes->text(QStringLiteral("sname"));
    return names;
}

} // namespace masters
