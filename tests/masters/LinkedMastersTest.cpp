#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"

#include "core/ModZaziz.h"
#include "masters/MasterTestSupport.h"
#include "platform/ui/DataGrid.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

using masters::Frm商品情報;
using masters::顧客情報;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

QString Linked(const char* file)
{
    return QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/") + QString::fromUtf8(file);
}

// A work-table row as text, NULL shown as "∅" so that an empty value and a missing one differ.
QStringList Row(db::Recordset& rows, std::initializer_list<const char*> fields)
{
    QStringList values;
    for (const char* field : fields) {
        const QVariant value = rows.field(QString::fromUtf8(field));
        values << (value.isNull() ? QStringLiteral("∅") : value.toString());
    }
    return values;
}

// Both master screens on fresh copies of the shipped databases; the master holds one customer and one
// product of its own, so that a list left alone can be told from a replaced one.
class LinkedMastersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        masters_testing::OpenProgramOn(folder);
        data().execute(T("insert into 顧客マスタ (顧客名, ふりがな) values ('自社の顧客', 'じしゃ')"));
        data().execute(T("insert into 商品マスタ (品名, ふりがな) values ('自社の商品', 'じしゃ')"));
        customers = new 顧客情報(nullptr, {}, folder.path());
        products = new Frm商品情報(nullptr, {});
    }

    void TearDown() override
    {
        delete customers.data();
        delete products.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().paths = {};
        core::app().settings = {};
    }

    static db::Database& data() { return *core::app().dbData; }
    static db::Database& work() { return *core::app().dbWork; }

    void readCustomers(const char* application, const QString& path)
    {
        core::app().settings.顧客リンクアプリ = T(application);
        core::app().settings.顧客リンクパス = path;
        customers->cmdリンク参照->click();
    }

    void readProducts(const char* application, const QString& path)
    {
        core::app().settings.商品リンクアプリ = T(application);
        core::app().settings.商品リンクパス = path;
        products->cmd商品参照->click();
    }

    // The customer list as the screen holds it, in its order.
    std::vector<QStringList> customerRows()
    {
        std::vector<QStringList> rows;
        auto table = work().openRecordset(T("w顧客マスタ"));
        for (table->moveFirst(); !table->eof(); table->moveNext())
            rows.push_back(Row(*table, { "顧客名", "住所", "郵便番号", "電話番号", "ふりがな", "敬称" }));
        return rows;
    }

    std::vector<QStringList> productRows()
    {
        std::vector<QStringList> rows;
        auto table = work().openRecordset(T("w商品マスタ"));
        for (table->moveFirst(); !table->eof(); table->moveNext())
            rows.push_back(Row(*table, { "品名", "単位", "単価", "非課税", "ふりがな" }));
        return rows;
    }

    QStringList listedCustomers() const
    {
        QStringList names;
        for (int row = 0; row < customers->Grid顧客マスタ->rowCount(); ++row)
            names << customers->Grid顧客マスタ->value(row, 顧客情報::Col顧客名).toString();
        return names;
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    QPointer<顧客情報> customers;
    QPointer<Frm商品情報> products;
};

// The linked customers in reading order. Addresses: the parts joined, 住所2 alone, none at all right
// after a customer with one, and a 44-byte address cut at 40 Shift-JIS bytes before the double-byte 館.
std::vector<QStringList> LinkedCustomers(
    const char* aoki, const char* ueda, const char* okawa, const char* oneil)
{
    const auto tel = [](const char* number) { return number ? T(number) : QStringLiteral("∅"); };
    return {
        { T("青木商店"), T("大阪市北区梅田1-1"), T("530-0001"), tel(aoki), T("あおき"), T("御中") },
        { T("井上工業"), T("二丁目ビル3F"), T("∅"), T("∅"), T("いのうえ"), T("御中") },
        { T("上田商会"), T("京都市下京区"), T("600-8001"), tel(ueda), T("うえだ"), T("様") },
        { T("江口物産"), T("∅"), T("∅"), T("∅"), T("えぐち"), T("∅") },
        { T("大川製作所"), T("北海道札幌市中央区北一条西二丁目1２３号"), T("060-0001"), tel(okawa),
            T("おおかわ"), T("様") },
        { T("O'Neil商会"), T("東京都"), T("100-0001"), tel(oneil), T("おにーる"), T("様") },
    };
}

TEST_F(LinkedMastersTest, EachCustomerProgramIsReadWithItsOwnTelephoneField)
{
    const auto own = LinkedCustomers("06-1111-1111", "075-111-2222", "011-222-3333", "03-0000-0000");
    const auto none = LinkedCustomers(nullptr, nullptr, nullptr, nullptr);
    const struct {
        const char* application;
        const char* file;
        std::vector<QStringList> rows;
    } cases[] = {
        { "Wexa顧客管理", "linked_wexa.mdb", own },
        { "Yuno顧客管理", "linked_yuno.mdb", own }, // a Jet 3 file
        // The first number by code and no; none keeps the telephone empty; the apostrophe finds its number.
        { "Zamo顧客管理", "linked_zamo.mdb",
            LinkedCustomers("06-1000-0002", "075-999-0000", nullptr, "03-9999-9999") },
        { "Orbi販売管理", "linked_sales.mdb", own },
        { "Pella販売管理", "linked_sales.mdb", own },
        { "Rinto販売管理", "linked_sales.mdb", own },
        { "Suvi販売仕入管理", "linked_sales.mdb", own },
        { "Tarn販売仕入在庫管理", "linked_sales.mdb", own },
        // A file without the program's telephone field: everything else is still read.
        { "Wexa顧客管理", "linked_yuno.mdb", none },
        { "Yuno顧客管理", "linked_wexa.mdb", none },
        { "Orbi販売管理", "linked_zamo.mdb", none },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.application) + " " + c.file);
        customers->Read顧客マスタ();
        readCustomers(c.application, Linked(c.file));
        EXPECT_EQ(customerRows(), c.rows);
        EXPECT_EQ(listedCustomers().size(), static_cast<int>(c.rows.size()));
        EXPECT_TRUE(customers->CnKokyakuMsg->isHidden());
    }
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(LinkedMastersTest, LinkedCustomersReachTheMasterOnlyWhenTheListIsStored)
{
    const QStringList before = { T("自社の顧客") };
    readCustomers("Orbi販売管理", Linked("linked_sales.mdb"));
    ASSERT_EQ(listedCustomers().first(), T("青木商店"));
    EXPECT_EQ(data().scalar(T("select count(*) from 顧客マスタ")).toInt(), 1);

    presenter.answers = { core::MsgAnswer::Yes };
    customers->cmd登録->click();
    EXPECT_EQ(data().scalar(T("select count(*) from 顧客マスタ")).toInt(), 7);
    EXPECT_EQ(
        data().scalar(T("select 住所 from 顧客マスタ where 顧客名 = 'O''Neil商会'")).toString(), T("東京都"));
}

TEST_F(LinkedMastersTest, EachSalesProgramsProductsComeInItsOrderWithItsReadingField)
{
    const QStringList cable = { T("Cケーブル"), T("m"), T("80.5"), T("false"), T("けーぶる") };
    const QStringList stamp = { T("A印紙"), T("∅"), T("∅"), T("true"), T("∅") };
    const QStringList bolt = { T("Bボルト"), T("本"), T("120"), T("false"), T("ぼると") };
    const auto unread = [](QStringList row) {
        row.last() = QStringLiteral("∅");
        return row;
    };
    const struct {
        const char* application;
        const char* file;
        std::vector<QStringList> rows;
    } cases[] = {
        { "Orbi販売管理", "linked_sales.mdb", { cable, stamp, bolt } },
        { "Pella販売管理", "linked_sales.mdb", { cable, stamp, bolt } },
        { "Rinto販売管理", "linked_rinto.mdb", { cable, stamp, bolt } },
        { "Suvi販売仕入管理", "linked_sales.mdb", { stamp, bolt, cable } },
        { "Tarn販売仕入在庫管理", "linked_sales.mdb", { stamp, bolt, cable } },
        // The reading is looked for in the program's own field.
        { "Rinto販売管理", "linked_sales.mdb", { unread(cable), stamp, unread(bolt) } },
        { "Orbi販売管理", "linked_rinto.mdb", { unread(cable), stamp, unread(bolt) } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.application) + " " + c.file);
        products->Read商品マスタ();
        readProducts(c.application, Linked(c.file));
        EXPECT_EQ(productRows(), c.rows);
        EXPECT_EQ(products->Grid商品マスタ->rowCount(), static_cast<int>(c.rows.size()));
        EXPECT_TRUE(products->CnSyohinMsg->isHidden());
    }
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(data().scalar(T("select count(*) from 商品マスタ")).toInt(), 1);
}

// Missing settings, a missing file, a damaged file or a name no reader knows: the list stays as it was
// and the linked file is never touched.
TEST_F(LinkedMastersTest, ALinkThatCannotBeReadLeavesBothListsAsTheyWere)
{
    const QString sales = Linked("linked_sales.mdb");
    const testing_support::FileState untouched = testing_support::fileState(sales);
    const struct {
        const char* name;
        const char* application;
        QString path;
        const char* customerNotice;
        const char* productNotice;
    } cases[] = {
        { "no application", "", sales, "リンクアプリが指定されてません", "リンクアプリが指定されてません" },
        { "no path", "Orbi販売管理", QString(), "リンクパスが指定されてません",
            "リンクパスが指定されてません" },
        { "no file", "Orbi販売管理", folder.path() + T("/none.mdb"),
            "顧客リンクがありません。確認してください。", "商品リンクがありません。確認してください。" },
        { "a folder, not a file", "Orbi販売管理", folder.path(), "顧客リンクがありません。確認してください。",
            "商品リンクがありません。確認してください。" },
        { "unknown program", "Zazu見積書", sales, nullptr, nullptr },
        { "a near name", "Orbi販売管理 ", sales, nullptr, nullptr },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        presenter.messages.clear();
        readCustomers(c.application, c.path);
        readProducts(c.application, c.path);
        EXPECT_EQ(listedCustomers(), QStringList { T("自社の顧客") });
        EXPECT_EQ(productRows().size(), 1u);
        QStringList notices;
        for (const char* notice : { c.customerNotice, c.productNotice })
            if (notice)
                notices << T(notice);
        EXPECT_EQ(presenter.texts(), notices);
    }
    EXPECT_EQ(testing_support::fileState(sales), untouched);
}

// A file that cannot serve the program (damaged, of an unknown format, or a readable file of another
// program, picked by mistake) is told, naming the file and the cause; the list stays as it was.
TEST_F(LinkedMastersTest, ALinkedFileThatCannotServeIsNamedWithItsCauseAndChangesNothing)
{
    const struct {
        bool customers;
        const char* application;
        const char* file;
        const char* cause;
    } cases[] = {
        { true, "Wexa顧客管理", "truncated.mdb", "壊れています" },
        { false, "Orbi販売管理", "truncated.mdb", "壊れています" },
        { true, "Wexa顧客管理", "damaged_count.mdb", "テーブル「顧客マスタ」が壊れています" },
        { false, "Orbi販売管理", "unsupported_format.mdb", "対応していません" },
        // The same layout's file whose catalogue lost the table it still holds, beside a sound one that
        // never had it.
        { true, "Orbi販売管理", "damaged_catalogue.mdb", "Access のデータベース (.mdb) が壊れています" },
        { true, "Orbi販売管理", "linked_rinto.mdb", "「顧客マスタ」テーブルがありません" },
        { true, "Zamo顧客管理", "linked_wexa.mdb", "「電話番号」テーブルがありません" },
        { false, "Orbi販売管理", "access_fruit.mdb", "「商品マスタ」テーブルがありません" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        presenter.messages.clear();
        const QString path = Linked(c.file);
        if (c.customers)
            readCustomers(c.application, path);
        else
            readProducts(c.application, path);
        ASSERT_EQ(presenter.messages.size(), 1u);
        const auto& message = presenter.messages[0].request;
        EXPECT_EQ(message.title, T("エラー"));
        EXPECT_TRUE(message.text.startsWith(T("リンク先のデータを読み込めませんでした。")))
            << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(T(c.cause))) << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(QDir::toNativeSeparators(path))) << message.text.toStdString();
        EXPECT_FALSE(message.text.contains(T("メモリ")));
        EXPECT_EQ(listedCustomers(), QStringList { T("自社の顧客") });
        EXPECT_EQ(productRows().size(), 1u);
        EXPECT_TRUE(customers->CnKokyakuMsg->isHidden());
        EXPECT_TRUE(products->CnSyohinMsg->isHidden());
    }
}

// A program that keeps prices as text: the product whose price is no number is named, the others come.
TEST_F(LinkedMastersTest, ARowTheListRefusesIsNamedByItsKeyAndTheOthersAreRead)
{
    readProducts("Orbi販売管理", Linked("linked_text_values.mdb"));
    EXPECT_EQ(productRows(),
        (std::vector<QStringList> { { T("Cケーブル"), T("m"), T("80.5"), T("false"), T("けーぶる") },
            { T("Bボルト"), T("本"), T("120"), T("false"), T("ぼると") } }));
    EXPECT_EQ(products->Grid商品マスタ->rowCount(), 2);
    ASSERT_EQ(presenter.messages.size(), 1u);
    const QString text = presenter.messages[0].request.text;
    EXPECT_TRUE(text.contains(T("1 行は"))) << text.toStdString();
    EXPECT_TRUE(text.contains(T("名称「A印紙」: 数値ではありません: 時価"))) << text.toStdString();
    EXPECT_TRUE(products->CnSyohinMsg->isHidden());
}

// The list is never emptied without a word.
TEST_F(LinkedMastersTest, ALinkedTableWithoutRowsEmptiesTheListAndSaysSo)
{
    // An old Zaziz file whose masters hold no row.
    readCustomers("Orbi販売管理", Linked("old_format_slips_jet3.mdb"));
    EXPECT_TRUE(listedCustomers().isEmpty());
    EXPECT_EQ(presenter.texts(),
        QStringList { T("リンク先の「顧客マスタ」には行がありません。一覧は空になりました。\nファイル: ")
            + QDir::toNativeSeparators(Linked("old_format_slips_jet3.mdb")) });
}

// A query the linked table cannot answer (no field to order by) reads nothing and says so.
TEST_F(LinkedMastersTest, AQueryTheLinkedTableCannotAnswerIsToldAndTheListStays)
{
    // An old Zaziz file has a 商品マスタ, but not the code the sales programs order it by.
    readProducts("Orbi販売管理", Linked("old_format_jet3.mdb"));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(presenter.messages[0].request.text.contains(T("一覧は前のままです")));
    EXPECT_EQ(productRows().size(), 1u);
}

} // namespace
