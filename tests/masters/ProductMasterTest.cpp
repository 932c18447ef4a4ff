/*
 * Drives the product master screen through its buttons, grid and detail panel and checks the
 * master table, the grid and the presenter's messages afterwards. The fixture opens both databases
 * in core::app(), turns decimals on and empties the products and the 単位 codes. Tests write rows
 * straight into the master with store() and storeUnits() and then call open(), which builds a new
 * screen that reads them. The screen's hand-over callback appends each call to handedOver, and the
 * presenter answers questions from a queue set before each click. typeInto() feeds ASCII as key
 * clicks and any other text as one input method commit.
 */
#include "masters/ProductMaster.h"
#include "core/ModZaziz.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Screen = masters::Frm商品情報;

// Builds a QString from a UTF-8 literal so Japanese names and texts pass to Qt as written.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// One master row to store; a null QVariant leaves its column NULL, and reduced is null when a row
// omits it.
struct Product {
    QString name;
    QVariant unit;
    QVariant price;
    QVariant exempt;
    QVariant reading;
    QVariant reduced {};
};

// What the hand-over callback received, one call per entry.
struct HandedOver {
    QString product;
    QString unit;
    QVariant price;
    QVariant exempt;
    QString reading;
    QVariant reduced;
};

class ProductMasterTest : public ::testing::Test {
protected:
    // Decimals are on by default so prices keep their fraction; only the 単位 kind is cleared from
    // the code master.
    void SetUp() override
    {
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
        core::app().settings.小数 = T("使用する");
        data().execute(T("delete * from 商品マスタ"));
        data().execute(T("delete * from コードマスタ where kcode = '単位'"));
    }

    void TearDown() override
    {
        // screen is a QPointer, so it is null if the screen was already destroyed, and deleting
        // null does nothing.
        delete screen.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        // Resets settings so one test's decimals choice cannot reach the next.
        core::app().settings = {};
    }

    void open()
    {
        // Each open starts a new screen that reads the master as it is now.
        delete screen.data();
        screen = new Screen(nullptr,
            [this](const QString& product, const QString& unit, const QVariant& price, const QVariant& exempt,
                const QString& reading, const QVariant& reduced) {
                handedOver.push_back({ product, unit, price, exempt, reading, reduced });
            });
        screen->show();
        // Makes the screen the active window so focus, key clicks and hasFocus() checks apply to
        // it.
        QApplication::setActiveWindow(screen);
    }

    static db::Database& data() { return *core::app().dbData; }
    static db::Database& work() { return *core::app().dbWork; }

    static void store(const std::vector<Product>& products)
    {
        // Writes through a recordset rather than SQL text, so null QVariants stay NULL and names
        // with quotes need no escaping.
        auto table = data().openRecordset(T("商品マスタ"));
        for (const Product& p : products) {
            table->addNew();
            table->setField(T("品名"), p.name);
            table->setField(T("単位"), p.unit);
            table->setField(T("単価"), p.price);
            table->setField(T("非課税"), p.exempt);
            table->setField(T("ふりがな"), p.reading);
            table->setField(T("軽減税率"), p.reduced);
            table->update();
        }
    }

    static void storeUnits(const std::vector<std::pair<const char*, QVariant>>& units)
    {
        auto table = data().openRecordset(T("コードマスタ"));
        // Every code goes under kind 単位; a null name is stored as NULL.
        for (const auto& [code, name] : units) {
            table->addNew();
            table->setField(T("kcode"), T("単位"));
            table->setField(T("code"), T(code));
            table->setField(T("sname"), name);
            table->update();
        }
    }

    static QStringList column(db::Database& database, const QString& sql, const QString& field)
    {
        QStringList found;
        auto rows = database.openRecordset(sql);
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            found << rows->text(field);
        return found;
    }
    static QStringList storedNames()
    {
        return column(data(), T("select 品名 from 商品マスタ order by 品名"), T("品名"));
    }
    static QVariantMap stored(const QString& name)
    {
        QVariantMap fields;
        auto rows = data().openRecordset(T("select * from 商品マスタ where 品名 = %1").arg(db::quote(name)));
        // A name not in the master gives an empty map, which the tests use to check that a product
        // is absent.
        if (!rows->eof())
            for (const char* field : { "品名", "単位", "単価", "非課税", "ふりがな", "軽減税率" })
                fields[T(field)] = rows->field(T(field));
        return fields;
    }

    QStringList listed() const
    {
        QStringList names;
        // Names in the order the grid shows them.
        for (int row = 0; row < grid().rowCount(); ++row)
            names << grid().value(row, Screen::Col品名).toString();
        return names;
    }
    ui::DataGrid& grid() const { return *screen->Grid商品マスタ; }
    QString shown(int row, int column) const { return grid().model()->index(row, column).data().toString(); }
    // Returns -1 when the name is not listed.
    int rowOf(const QString& name) const { return static_cast<int>(listed().indexOf(name)); }
    void check(const QStringList& names)
    {
        for (const QString& name : names)
            grid().setValue(rowOf(name), T("チェック"), true);
    }

    // Text arrives as a user's would: ASCII key by key, Japanese as one string committed by the input method.
    static void typeInto(QWidget* field, const QString& text)
    {
        field->setFocus();
        bool ascii = true;
        // Any character at or above 0x80 sends the whole text as one commit; an empty text counts
        // as ASCII and sends no keys.
        for (QChar c : text)
            ascii = ascii && c.unicode() < 0x80;
        if (ascii) {
            QTest::keyClicks(field, text);
            return;
        }
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(field, &event);
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    QPointer<Screen> screen;
    std::vector<HandedOver> handedOver;
};

TEST_F(ProductMasterTest, OpeningListsEveryProductInReadingOrderAndOnlyTheNamedUnits)
{
    // Readings in three forms: sorted by code point, リンゴ would come before ﾐｶﾝ.
    store({ { T("みかん"), T("個"), 80, false, T("ﾐｶﾝ") },
        { T("いちご"), T("パック"), 500, true, T("いちご") }, { T("りんご"), {}, {}, {}, T("リンゴ") } });
    // Stored out of code order with a NULL name at 02; the screen must offer 個, 箱, パック, the codes
    // in order with the nameless one left out.
    storeUnits({ { "03", T("箱") }, { "01", T("個") }, { "02", QVariant() }, { "04", T("パック") } });
    open();
    EXPECT_EQ(listed(), (QStringList { T("いちご"), T("みかん"), T("りんご") }));
    const QStringList units = { T("個"), T("箱"), T("パック") };
    // Opening fills the work table w単位参照商品情報 with the units that are offered.
    EXPECT_EQ(column(work(), T("select sname from w単位参照商品情報"), T("sname")), units);
    QStringList offered;
    for (int i = 0; i < screen->cmb単位->count(); ++i)
        offered << screen->cmb単位->itemText(i);
    EXPECT_EQ(offered, units);
    // At opening the unit box is empty and neither the message frame nor the detail panel shows.
    EXPECT_TRUE(screen->cmb単位->text().isEmpty());
    EXPECT_FALSE(screen->CnSyohinMsg->isVisible());
    EXPECT_FALSE(screen->Cn商品詳細->isVisible());
    EXPECT_EQ(screen->windowTitle(), T("商品情報"));
}

TEST_F(ProductMasterTest, UnitPricesAreShownInTheFormatOfTheDecimalsSetting)
{
    const struct {
        const char* decimals;
        double price;
        const char* inGrid;
        const char* inDetail;
    } cases[] = {
        { "使用しない", 1234567.25, "1,234,567", "1,234,567" }, { "使用しない", 80, "80", "80" },
        { "使用する", 1234567.25, "1,234,567.25", "1,234,567.25" }, { "使用する", 80, "80.00", "80" },
        { "", 0.5, "0.50", ".5" }, // the detail format has no 0 placeholder
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.decimals) + " " + std::to_string(c.price));
        data().execute(T("delete * from 商品マスタ"));
        store({ { T("品"), T("個"), c.price, false, T("ｼﾅ") } });
        core::app().settings.小数 = T(c.decimals);
        open();
        EXPECT_EQ(shown(0, Screen::Col単価), T(c.inGrid));
        // The detail panel loads the current row, so row 0 is made current first.
        grid().setCurrentCell(0, Screen::Col品名);
        screen->cmd詳細->click();
        EXPECT_EQ(screen->num単価->text(), T(c.inDetail));
    }
}

TEST_F(ProductMasterTest, SearchBoxesNarrowTheListToNamesAndReadingsContainingTheTypedText)
{
    store({ { T("りんご"), {}, {}, false, T("ﾘﾝｺﾞ") }, { T("りんごジュース"), {}, {}, false, T("ﾘﾝｺﾞｼﾞｭｰｽ") },
        { T("みかん"), {}, {}, false, T("ﾐｶﾝ") }, { T("星*印"), {}, {}, false, T("ﾎｼｼﾞﾙｼ") },
        { T("星印"), {}, {}, false, T("ﾎｼｼﾞﾙｼ2") }, { T("50%引"), {}, {}, false, T("ﾜﾘﾋﾞｷ") },
        { T("500円"), {}, {}, false, T("ｺﾞﾋｬｸｴﾝ") }, { T("a?c"), {}, {}, false, T("ｴｰ") },
        { T("abc"), {}, {}, false, T("ｴｰﾋﾞｰ") }, { T("O'Neil"), {}, {}, false, T("ｵﾆｰﾙ") },
        { T("\"引用\""), {}, {}, false, T("ｲﾝﾖｳ") } });
    const struct {
        const char* name;
        const char* reading;
        QStringList found;
    } cases[] = {
        { "", "りんご", { T("りんご"), T("りんごジュース") } }, // hiragana finds half-width katakana
        { "", "ジュース", { T("りんごジュース") } }, { "", "ﾐｶ", { T("みかん") } },
        { "りんご", "ｼﾞｭ", { T("りんごジュース") } }, // both boxes must match
        { "みかん", "ﾘﾝｺﾞ", {} }, { "*", "", { T("星*印") } }, { "?", "", { T("a?c") } },
        { "%", "", { T("50%引") } }, { "'", "", { T("O'Neil") } }, { "\"", "", { T("\"引用\"") } },
        { "", "", {} }, // every product, checked below by count
    };
    open();
    const QStringList before = storedNames();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " / " + c.reading);
        // Both boxes are cleared because typeInto adds to what a box already holds.
        screen->txt品名->clear();
        screen->txtかな->clear();
        typeInto(screen->txt品名, T(c.name));
        typeInto(screen->txtかな, T(c.reading));
        screen->cmd読込->click();
        if (*c.name || *c.reading)
            EXPECT_EQ(listed(), c.found);
        else
            EXPECT_EQ(listed().size(), before.size());
        EXPECT_EQ(storedNames(), before) << "a search changes nothing in the master";
    }
}

TEST_F(ProductMasterTest, ClearingEmptiesTheSearchBoxesAndTheListButNotTheMaster)
{
    store({ { T("りんご"), {}, {}, false, T("ﾘﾝｺﾞ") } });
    open();
    typeInto(screen->txtかな, T("りん"));
    typeInto(screen->txt品名, T("x"));
    screen->cmdクリア->click();
    EXPECT_TRUE(screen->txt品名->text().isEmpty());
    EXPECT_TRUE(screen->txtかな->text().isEmpty());
    // クリア leaves the list empty instead of reading every product again.
    EXPECT_EQ(listed(), QStringList {});
    EXPECT_EQ(storedNames(), QStringList { T("りんご") });
}

TEST_F(ProductMasterTest, StoringTheListWritesEveryRowOnlyAfterYes)
{
    const QString longName = QString(20, QChar(u'長')); // the 40 bytes a slip line holds
    // Each pass stores the same three products again and reopens the screen, so the No pass begins
    // from an unchanged master.
    for (const core::MsgAnswer answer : { core::MsgAnswer::Yes, core::MsgAnswer::No }) {
        const bool yes = answer == core::MsgAnswer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        data().execute(T("delete * from 商品マスタ"));
        store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") }, { T("りんご"), {}, {}, {}, T("ﾘﾝｺﾞ") },
            { T("O'Neil"), {}, 10, false, T("ｵﾆｰﾙ") } });
        open();
        grid().setValue(rowOf(T("みかん")), T("単価"), 95.5);
        grid().setValue(rowOf(T("みかん")), T("非課税"), false);
        grid().setValue(rowOf(T("O'Neil")), T("ふりがな"), T("ｵﾆｰﾙ2"));
        grid().setValue(rowOf(T("りんご")), T("品名"), longName); // a renamed product is stored anew
        // The single question is answered from this queue, and the message log is cleared so the
        // question is the only message counted.
        presenter.answers = { answer };
        presenter.messages.clear();
        screen->cmd登録->click();
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].request.text, T("商品情報 を登録します。よろしいですか"));
        if (!yes) {
            EXPECT_EQ(stored(T("みかん"))[T("単価")].toDouble(), 80);
            EXPECT_EQ(storedNames().size(), 3);
            continue;
        }
        EXPECT_EQ(stored(T("みかん"))[T("単価")].toDouble(), 95.5);
        EXPECT_EQ(stored(T("みかん"))[T("非課税")], QVariant(false));
        EXPECT_EQ(stored(T("O'Neil"))[T("ふりがな")], T("ｵﾆｰﾙ2"));
        // Four names after Yes: みかん, O'Neil, the kept りんご and the new long name.
        EXPECT_EQ(storedNames().size(), 4);
        const QVariantMap renamed = stored(longName);
        EXPECT_EQ(renamed[T("ふりがな")], T("ﾘﾝｺﾞ"));
        EXPECT_TRUE(renamed[T("単価")].isNull());
        // りんご was stored with a NULL exemption, which the list writes back as false.
        EXPECT_EQ(renamed[T("非課税")], QVariant(false)) << "never NULL";
        EXPECT_FALSE(stored(T("りんご")).isEmpty()) << "the old name stays";
        EXPECT_FALSE(screen->CnSyohinMsg->isVisible());
    }
}

TEST_F(ProductMasterTest, APriceTheWorkTableRefusesIsToldKeptAndTheListIsNotStored)
{
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") } });
    open();
    // Every update of the work table now aborts, so writing an edited cell back fails.
    work().execute(T("create trigger full before update on w商品マスタ "
                     "begin select raise(abort, 'database or disk is full'); end"));
    grid().setFocus();
    grid().setCurrentCell(rowOf(T("みかん")), Screen::Col単価);
    // F2 opens the cell editor, Ctrl+A selects its text, and Return tries to write 95 back.
    QTest::keyClick(&grid(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), T("95"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(presenter.messages[0].request.text.startsWith(T("入力した値を保存できませんでした。")));
    // After the failure the editor stays open and focused, still holding the typed 95.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), T("95"));

    // 登録 first stores the open cell, which fails again: nothing is asked and nothing stored.
    presenter.answers = { core::MsgAnswer::Yes };
    screen->cmd登録->click();
    EXPECT_EQ(presenter.messages.size(), 2u);
    // Escape drops the edit; 登録 is then refused with a single message and the master keeps 80.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    screen->cmd登録->click();
    ASSERT_EQ(presenter.messages.size(), 3u);
    EXPECT_TRUE(presenter.messages[2].request.text.startsWith(T("商品情報を登録できません。")));
    EXPECT_EQ(stored(T("みかん"))[T("単価")].toDouble(), 80);
}

TEST_F(ProductMasterTest, DeletingRemovesTheCheckedProductsFromMasterAndListOnlyAfterYes)
{
    // Sorted by name, the order storedNames() returns, so ASCII O'Neil comes first.
    const QStringList all = { T("O'Neil"), T("みかん"), T("りんご") };
    const struct {
        const char* name;
        QStringList checked;
        core::MsgAnswer answer;
        QStringList left;
    } cases[] = {
        { "one", { T("みかん") }, core::MsgAnswer::Yes, { T("O'Neil"), T("りんご") } },
        { "several with a quote", { T("O'Neil"), T("りんご") }, core::MsgAnswer::Yes, { T("みかん") } },
        { "answered No", { T("みかん") }, core::MsgAnswer::No, all },
        { "nothing checked", {}, core::MsgAnswer::Yes, all },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data().execute(T("delete * from 商品マスタ"));
        store({ { T("みかん"), {}, {}, false, T("ﾐｶﾝ") }, { T("りんご"), {}, {}, false, T("ﾘﾝｺﾞ") },
            { T("O'Neil"), {}, {}, false, T("ｵﾆｰﾙ") } });
        open();
        // Checks are set on the grid rows before 削除, so only those rows are deleted.
        check(c.checked);
        presenter.answers = { c.answer };
        presenter.messages.clear();
        screen->cmd削除->click();
        ASSERT_EQ(presenter.messages.size(), 1u) << "the question only, no notice";
        EXPECT_EQ(presenter.messages[0].request.text, T("指定された 商品情報 を削除します。よろしいですか"));
        EXPECT_EQ(storedNames(), c.left);
        QStringList onScreen = listed();
        // The grid lists by reading, so its names are sorted before comparing with the master.
        onScreen.sort();
        EXPECT_EQ(onScreen, c.left);
    }
}

TEST_F(ProductMasterTest, AClickTogglesTheCheckMarkAndTheExemptionButNotTheName)
{
    store({ { T("りんご"), {}, {}, false, T("ﾘﾝｺﾞ") } });
    open();
    const struct {
        int column;
        const char* field;
        bool toggles;
    } cases[] = {
        { Screen::Colチェック, "チェック", true },
        { Screen::Col非課税, "非課税", true },
        { Screen::Col軽減, "軽減税率", true },
        { Screen::Col品名, "チェック", false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.column);
        // The value is read before each click, so every case compares with the state the last
        // click left.
        const bool before = grid().value(0, T(c.field)).toBool();
        const QRect cell = grid().visualRect(grid().model()->index(0, c.column));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_EQ(grid().value(0, T(c.field)).toBool(), c.toggles ? !before : before);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); // leave an editor the click opened
    }
}

TEST_F(ProductMasterTest, DetailsShowTheCurrentRowOrKeepWhatThePanelHolds)
{
    // りんご has a unit that is not stored as a code, no price and NULL flags; no unit codes are
    // stored in this test at all.
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ"), true },
        { T("りんご"), T("ダース"), {}, {}, T("ﾘﾝｺﾞ") } });
    open();
    const struct {
        const char* name;
        const char* unit;
        const char* price;
        bool exempt;
        bool reduced;
    } cases[] = {
        { "みかん", "個", "80", true, true },
        { "りんご", "ダース", "", false, false }, // a unit not in the code master, no price, NULL flags
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        grid().setCurrentCell(rowOf(T(c.name)), Screen::Col単価);
        screen->cmd詳細->click();
        EXPECT_TRUE(screen->Cn商品詳細->isVisible());
        EXPECT_TRUE(screen->txt品名詳細->hasFocus());
        EXPECT_EQ(screen->txt品名詳細->text(), T(c.name));
        EXPECT_EQ(screen->cmb単位->text(), T(c.unit));
        EXPECT_EQ(screen->num単価->text(), T(c.price));
        EXPECT_EQ(screen->Chk非課税->isChecked(), c.exempt);
        EXPECT_EQ(screen->Chk軽減税率->isChecked(), c.reduced);
    }
    // After the loop the panel holds the last row shown, りんご.
    EXPECT_EQ(screen->txtかな詳細->text(), T("ﾘﾝｺﾞ"));

    // Closing the panel gives focus back to the grid.
    screen->cmd詳細閉じる->click();
    EXPECT_FALSE(screen->Cn商品詳細->isVisible());
    EXPECT_TRUE(grid().hasFocus());

    // With no product in the list the panel opens on what it held, ready for a new product.
    screen->cmdクリア->click();
    screen->cmd詳細->click();
    EXPECT_TRUE(screen->Cn商品詳細->isVisible());
    EXPECT_EQ(screen->txt品名詳細->text(), T("りんご"));
}

TEST_F(ProductMasterTest, StoringTheDetailsAddsOrOverwritesOneProductWithoutAsking)
{
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") } });
    // Only 個 and 箱 are codes; the third case's 手書き shows that a unit that is not a code is stored
    // as typed.
    storeUnits({ { "01", T("個") }, { "02", T("箱") } });
    const QString longName = QString(20, QChar(u'長')); // the 40 bytes a slip line holds
    const struct {
        QString name;
        const char* reading;
        const char* unit;
        const char* price;
        bool exempt;
        QVariant storedPrice;
        bool reduced;
    } cases[] = {
        { T("みかん"), "ﾐｶﾝ2", "箱", "1,500", false, 1500.0, true }, // overwrites, unchecked stores false
        { T("O'Neil"), "ｵﾆｰﾙ", "", "", true, QVariant(), false }, // new, empty price stays empty
        { longName, "ﾅｶﾞｲ", "手書き", "12.34", false, 12.34, false },
    };
    open();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // The panel is opened and cleared before each product, so no field carries over from the
        // case before.
        screen->cmd詳細->click();
        screen->cmdクリア詳細->click();
        typeInto(screen->txt品名詳細, c.name);
        typeInto(screen->txtかな詳細, T(c.reading));
        screen->cmb単位->setText(T(c.unit));
        typeInto(screen->num単価, T(c.price));
        screen->Chk非課税->setChecked(c.exempt);
        // After clearing the panel the reduced box is unchecked, so one click sets it, while the
        // exemption is set directly.
        if (c.reduced)
            QTest::mouseClick(screen->Chk軽減税率, Qt::LeftButton);
        screen->cmd商品登録->setFocus(); // the price box reads what was typed when it is left
        screen->cmd商品登録->click();
        const QVariantMap product = stored(c.name);
        EXPECT_EQ(product[T("ふりがな")], T(c.reading));
        EXPECT_EQ(product[T("単位")].toString(), T(c.unit));
        EXPECT_EQ(product[T("単価")].isNull(), c.storedPrice.isNull());
        EXPECT_DOUBLE_EQ(product[T("単価")].toDouble(), c.storedPrice.toDouble());
        EXPECT_EQ(product[T("非課税")], QVariant(c.exempt)) << "never NULL";
        EXPECT_EQ(product[T("軽減税率")], QVariant(c.reduced)) << "never NULL";
        EXPECT_TRUE(listed().contains(c.name)) << "the list is read again";
        EXPECT_TRUE(screen->Cn商品詳細->isVisible());
        EXPECT_EQ(screen->txt品名詳細->text(), c.name);
    }
    // Three products: みかん overwritten, O'Neil and the long name added.
    EXPECT_EQ(storedNames().size(), 3);
    EXPECT_TRUE(presenter.messages.empty());
}

// A product name stops at the 40 Shift_JIS bytes a slip line prints, in the list and in the details; a
// longer name from elsewhere (a linked program's list) is refused at 登録 by name, and nothing is stored.
TEST_F(ProductMasterTest, ANameKeepsToWhatASlipLineHolds)
{
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") } });
    open();
    // 30 full-width characters are 60 Shift_JIS bytes, 20 over the limit.
    const QString typed(30, QChar(u'長'));
    grid().setFocus();
    grid().setCurrentCell(0, Screen::Col品名);
    QTest::keyClick(&grid(), Qt::Key_F2);
    typeInto(QApplication::focusWidget(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The grid editor keeps only the first 20 characters.
    EXPECT_EQ(grid().value(0, Screen::Col品名).toString(), typed.left(20));

    screen->cmd詳細->click();
    screen->cmdクリア詳細->click();
    typeInto(screen->txt品名詳細, typed);
    EXPECT_EQ(screen->txt品名詳細->text(), typed.left(20));

    // setValue goes around the editor, so the full 60-byte name reaches 登録, which must refuse it
    // by name.
    grid().setValue(0, T("品名"), typed);
    presenter.answers = { core::MsgAnswer::Yes };
    screen->cmd登録->click();
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].request.text,
        T("「%1」は登録できません。\n「品名」は Shift_JIS で 40 バイト（全角で 20 文字）までですが、60 "
          "バイトあります。\n品名を短くしてから登録してください。")
            .arg(typed));
    EXPECT_EQ(storedNames(), QStringList { T("みかん") });
}

TEST_F(ProductMasterTest, AnEmptyDetailNameStoresAndDeletesNothing)
{
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") } });
    open();
    screen->cmd詳細->click();
    // Only the reading is filled; with an empty name both 登録 and 削除詳細 do nothing and show no
    // message.
    typeInto(screen->txtかな詳細, T("ｶﾗ"));
    screen->cmd商品登録->click();
    screen->cmd削除詳細->click();
    EXPECT_EQ(storedNames(), QStringList { T("みかん") });
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(ProductMasterTest, DeletingTheDetailProductAsksByNameThenEmptiesThePanel)
{
    // No runs first, so the Yes pass starts over from a freshly stored master.
    for (const core::MsgAnswer answer : { core::MsgAnswer::No, core::MsgAnswer::Yes }) {
        const bool yes = answer == core::MsgAnswer::Yes;
        SCOPED_TRACE(yes ? "Yes" : "No");
        data().execute(T("delete * from 商品マスタ"));
        store({ { T("O'Neil"), T("個"), 80, true, T("ｵﾆｰﾙ") }, { T("みかん"), {}, {}, false, T("ﾐｶﾝ") } });
        open();
        grid().setCurrentCell(rowOf(T("O'Neil")), Screen::Col品名);
        screen->cmd詳細->click();
        presenter.answers = { answer };
        presenter.messages.clear();
        screen->cmd削除詳細->click();
        ASSERT_EQ(presenter.messages.size(), 1u);
        EXPECT_EQ(presenter.messages[0].request.text, T("O'Neil を削除します。よろしいですか"));
        EXPECT_EQ(storedNames().contains(T("O'Neil")), !yes);
        EXPECT_EQ(listed().contains(T("O'Neil")), !yes);
        EXPECT_TRUE(storedNames().contains(T("みかん")));
        // After Yes the panel is emptied; after No it still holds O'Neil with the exemption
        // checked.
        EXPECT_EQ(screen->txt品名詳細->text().isEmpty(), yes);
        EXPECT_EQ(screen->Chk非課税->isChecked(), !yes);
    }
}

TEST_F(ProductMasterTest, ClearingTheDetailsEmptiesEveryFieldAndStoresNothing)
{
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") } });
    open();
    grid().setCurrentCell(0, Screen::Col品名);
    screen->cmd詳細->click();
    // Focus is moved to 登録 first, so the check below shows that clearing puts focus back on the
    // name.
    screen->cmd商品登録->setFocus();
    screen->cmdクリア詳細->click();
    EXPECT_TRUE(screen->txt品名詳細->text().isEmpty());
    EXPECT_TRUE(screen->txtかな詳細->text().isEmpty());
    EXPECT_TRUE(screen->cmb単位->text().isEmpty());
    EXPECT_TRUE(screen->num単価->text().isEmpty());
    // An empty price box holds no value at all, not zero.
    EXPECT_FALSE(screen->num単価->value().has_value());
    EXPECT_FALSE(screen->Chk非課税->isChecked());
    EXPECT_TRUE(screen->txt品名詳細->hasFocus());
    EXPECT_EQ(stored(T("みかん"))[T("単価")].toDouble(), 80);
}

TEST_F(ProductMasterTest, ChoosingHandsTheCurrentRowOverAndTheScreenStaysOpen)
{
    // りんご has no unit, price or reading, a false exemption and a set reduced rate, so the callback
    // must receive empty strings, a null price, false and true.
    store({ { T("みかん"), T("個"), 80, true, T("ﾐｶﾝ") }, { T("りんご"), {}, {}, false, {}, true } });
    open();
    const int row = rowOf(T("りんご"));
    grid().setCurrentCell(row, Screen::Col単価);
    screen->cmd選択->click();
    ASSERT_EQ(handedOver.size(), 1u);
    const HandedOver& given = handedOver[0];
    EXPECT_EQ(given.product, T("りんご"));
    EXPECT_TRUE(given.unit.isEmpty()) << "an empty unit leaves the slip's as it is";
    EXPECT_TRUE(given.price.isNull()) << "an empty price leaves the slip's as it is";
    EXPECT_EQ(given.exempt, QVariant(false));
    EXPECT_TRUE(given.reading.isEmpty());
    EXPECT_EQ(given.reduced, QVariant(true));
    // Choosing hands the row over with one callback call and leaves the screen open.
    EXPECT_TRUE(screen->isVisible());
}

} // namespace
