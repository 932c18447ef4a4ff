/*
 * Checks the per-rate summary that the sales list shows in lbl税率別 and prints below its lines. The
 * fixture writes slips with their standard and reduced rate figures straight into 顧客元帳ヘッダ. Each
 * test then reads the list through the screen and compares the label text or the report's placed
 * items. For each rate, a slip adds its taxable amount and its tax, and a slip whose figures are
 * NULL adds nothing.
 */
#include "SalesListFixture.h"

#include "platform/db/Database.h"

#include <QLabel>

using namespace saleslist_testing;

namespace {

const QString Report = T("rpt売上一覧");

// The figures per rate a registration stores with a slip; a rate of nothing leaves all three NULL.
struct Part {
    QVariant rate;
    QVariant taxable;
    QVariant tax;
};

// One header row to store: slip number, registration time, customer, and the standard and reduced
// parts kept beside it.
struct RatedSlip {
    int number;
    QDateTime date;
    const char* customer;
    Part standard;
    Part reduced;
};

class SalesListRates : public SalesListTest {
protected:
    void SetUp() override
    {
        SalesListTest::SetUp();
        // 2016: the standard 8 %. 2020 and 2021: 10 % and the reduced 8 %. 2012: stored before the
        // figures were kept.
        storeRated({
            { 1, At(2016, 5, 10), "山田商店", { 0.08, 10000, 800 }, {} },
            { 2, At(2020, 4, 1), "山田商店", { 0.10, 20000, 2000 }, { 0.08, 5000, 400 } },
            { 3, At(2021, 6, 30, 23, 59, 59), "山田商店", { 0.10, 1000, 100 }, { 0.08, 0, 0 } },
            { 4, At(2020, 8, 1), "田中工務店", { 0.10, 300000, 30000 }, {} },
            { 5, At(2012, 1, 5), "山田商店", {}, {} },
        });
    }

    // Adds one header row per slip through a recordset; update() stores each row before the next
    // addNew() starts another, and an empty Part writes NULL into all three of its columns.
    static void storeRated(const std::vector<RatedSlip>& slips)
    {
        auto table = data().openRecordset(T("顧客元帳ヘッダ"));
        for (const RatedSlip& s : slips) {
            table->addNew();
            table->setField(T("伝票番号"), s.number);
            table->setField(T("日付"), s.date);
            table->setField(T("顧客名"), T(s.customer));
            table->setField(T("標準税率"), s.standard.rate);
            table->setField(T("標準対象額"), s.standard.taxable);
            table->setField(T("標準消費税"), s.standard.tax);
            table->setField(T("軽減税率"), s.reduced.rate);
            table->setField(T("軽減対象額"), s.reduced.taxable);
            table->setField(T("軽減消費税"), s.reduced.tax);
            table->update();
        }
    }

    // The label holds one line per rate, joined by newlines, and is empty when nothing is to be
    // shown.
    QString shownRates() const { return screen->lbl税率別->text(); }
};

TEST_F(SalesListRates, ListedSlipsAreSummedPerRateAndKind)
{
    // Case one: 10 % taxable 20,000 + 1,000 + 300,000 = 321,000, tax 2,000 + 100 + 30,000 =
    // 32,100; the 2016 slip alone gives the standard 8 % line; slip 3's reduced 0 and 0 leave the
    // reduced line at 5,000 and 400. In June 2021 only slip 3 is listed, so its zero reduced sums
    // give no line at all.
    const ListCase cases[] = {
        { "every slip: the standard 8 % and the reduced 8 % apart, old slips nowhere", "", std::nullopt,
            std::nullopt, {},
            "10%対象 ¥321,000 消費税 ¥32,100\n8%対象 ¥10,000 消費税 ¥800\n8%（軽減）対象 ¥5,000 消費税 "
            "¥400" },
        { "one customer", "山田商店", std::nullopt, std::nullopt, {},
            "10%対象 ¥21,000 消費税 ¥2,100\n8%対象 ¥10,000 消費税 ¥800\n8%（軽減）対象 ¥5,000 消費税 ¥400" },
        { "a period whose last slip is registered at the end of its last day", "山田商店", QDate(2021, 6, 1),
            QDate(2021, 6, 30), {}, "10%対象 ¥1,000 消費税 ¥100" },
        { "only slips stored before the figures", "", QDate(2012, 1, 1), QDate(2012, 12, 31), {}, "" },
        { "nothing listed", "佐藤商店", std::nullopt, std::nullopt, {}, "" },
    };
    // One opening serves every case; each read replaces the list and the summary.
    open();
    for (const ListCase& c : cases) {
        SCOPED_TRACE(c.name);
        read(T(c.customer), c.start, c.end);
        EXPECT_EQ(shownRates(), T(c.total));
    }
}

// The linked sales program's ledger keeps no figures per rate: its list shows none, nor does a cleared one.
TEST_F(SalesListRates, ClearingAndTheLinkedListShowNoRates)
{
    core::app().settings.伝票リンクアプリ = T("Tarn販売仕入在庫管理");
    core::app().settings.伝票リンクパス = QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/linked_sales.mdb");
    open();
    read(QString(), std::nullopt, std::nullopt);
    ASSERT_FALSE(shownRates().isEmpty());

    // The linked-reference button lists the linked ledger's four slips in place of this ledger's.
    read(QString(), std::nullopt, std::nullopt, screen->cmdリンク参照);

    ASSERT_TRUE(screen->g伝票リンク表示);
    EXPECT_EQ(listedNumbers().size(), 4);
    EXPECT_TRUE(shownRates().isEmpty());

    // Reading this ledger again brings the rates back, so the clear below starts from a shown
    // summary.
    read(QString(), std::nullopt, std::nullopt);
    ASSERT_FALSE(shownRates().isEmpty());

    screen->cmdクリア->click();

    EXPECT_TRUE(shownRates().isEmpty());
    // Clearing must raise no message.
    EXPECT_TRUE(presenter.messages.empty());
}

// Below the list's lines on the last page, under the amounts; the pages before carry none.
TEST_F(SalesListRates, ReportPrintsTheRatesAfterTheLastLine)
{
    // A hundred 10 % slips in 2022 push the list onto more than one page.
    std::vector<RatedSlip> many;
    for (int i = 0; i < 100; ++i)
        many.push_back({ 100 + i, At(2022, 1, 1 + i % 28), "山田商店", { 0.10, 1000, 100 }, {} });
    storeRated(many);
    open();
    // Starting in 2020 leaves out the 2016 standard 8 % slip and the 2012 slip; the customer
    // condition leaves out 田中工務店.
    read(T("山田商店"), QDate(2020, 1, 1), std::nullopt);
    screen->cmd印刷->click();
    ASSERT_FALSE(presenter.previews.empty());
    const std::vector<report::Page>& pages = presenter.previews.back().request.pages;
    ASSERT_GE(pages.size(), 2u);

    const auto texts = [](const report::Page& page, const QString& name) {
        std::vector<const report::PlacedItem*> found;
        for (const report::PlacedItem& item : page.items)
            if (item.report == Report && item.name == name)
                found.push_back(&item);
        return found;
    };
    for (size_t i = 0; i + 1 < pages.size(); ++i)
        EXPECT_TRUE(texts(pages[i], T("txt税率別0")).empty()) << i;
    const report::Page& last = pages.back();
    // 100 × 1,000 + 20,000 + 1,000 = 121,000 taxable and 12,100 tax; the reduced line is slip 2's
    // alone, since slip 3 adds zeros.
    const QStringList expected { T("10%対象 ¥121,000 消費税 ¥12,100"),
        T("8%（軽減）対象 ¥5,000 消費税 ¥400") };
    // Tracks the lowest bottom edge so far: first that of the amount lines, then that of each rate
    // line. Each rate line must start below it.
    int below = 0;
    for (const report::PlacedItem* line : texts(last, T("txt合計")))
        below = std::max(below, line->rect.bottom());
    for (int i = 0; i < expected.size(); ++i) {
        const auto found = texts(last, QStringLiteral("txt税率別%1").arg(i));
        ASSERT_EQ(found.size(), 1u) << i;
        EXPECT_EQ(found.front()->text, expected[i]);
        EXPECT_GT(found.front()->rect.top(), below) << i;
        EXPECT_EQ(found.front()->rect.right(), texts(last, T("txt合計")).front()->rect.right()) << i;
        below = found.front()->rect.bottom();
    }
    // Only two rates have sums, so no third line is placed.
    EXPECT_TRUE(texts(last, T("txt税率別2")).empty());
}

} // namespace
