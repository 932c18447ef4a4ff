/*
 * Checks the slip arithmetic. LineAmount turns a typed quantity and unit price into a rounded
 * amount, and ReadLineSums sums the work lines into all, taxable and reduced totals. RatesOn picks
 * a day's rates from the rate table. ComputeSlipFigures turns sums and rates into the net sum,
 * tax, total and a per-rate breakdown under a tax kind and a rounding mode. Most cases are tables
 * run under SCOPED_TRACE, with optional amounts compared through Show so that an empty one and a
 * present one print differently.
 */
#include "slip/Calculation.h"
#include "core/Tax.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using db::Money;

// Turns units() into text, or "empty", so a failure shows plainly which side lacks an amount.
std::string Show(const std::optional<Money>& m)
{
    return m ? std::to_string(m->units()) : std::string("empty");
}

struct LineCase {
    const char* quantity;
    const char* unitPrice;
    const char* rounding;
    // Empty when the two inputs cannot be read as numbers.
    std::optional<double> amount;
};

TEST(LineAmount, RoundsThePriceTimesQuantityOrGivesNothing)
{
    // 2.5 × 3 = 7.5 gives 8 under 四捨五入, 7 under 切り捨て and 8 under 切り上げ, and negatives round by
    // size, so −7.5 gives −8 or −7. Full-width digits, signs and commas, padding spaces and
    // thousands groups are all read. A unit suffix, groups like 1,2,3 or inf give no amount.
    const std::vector<LineCase> cases {
        { "2.5", "3", "四捨五入", 8 },
        { "2.5", "3", "切り捨て", 7 },
        { "2.5", "3", "切り上げ", 8 },
        { "3", "0.5", "切り上げ", 2 },
        { "-2.5", "3", "四捨五入", -8 },
        { "-2.5", "3", "切り捨て", -7 },
        { "-1", "100", "四捨五入", -100 },
        { "2.1", "1", "", 3 }, // no settings row: away from zero
        { "0.1", "3", "切り上げ", 1 },
        { "3", "", "四捨五入", std::nullopt },
        { "", "100", "四捨五入", std::nullopt },
        { "", "", "四捨五入", std::nullopt },
        { "abc", "100", "四捨五入", std::nullopt },
        { "3", "１００円", "四捨五入", std::nullopt },
        { "1,2,3", "1", "四捨五入", std::nullopt },
        { "inf", "1", "四捨五入", std::nullopt },
        { "1,234", "2", "四捨五入", 2468 },
        { " 2 ", "1,000.5", "切り捨て", 2001 },
        { "１２", "１，０００", "四捨五入", 12000 },
        { "－３", "１００", "四捨五入", -300 },
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " x " + c.unitPrice + " " + c.rounding);
        // Present expectations become Money through fromDouble, and empty ones stay empty, so both
        // sides go through Show alike.
        const std::optional<Money> expected
            = c.amount ? std::optional<Money>(Money::fromDouble(*c.amount)) : std::nullopt;
        const std::optional<Money> amount = slip::LineAmount(
            QString::fromUtf8(c.quantity), QString::fromUtf8(c.unitPrice), QString::fromUtf8(c.rounding));
        EXPECT_EQ(Show(amount), Show(expected));
    }
}

struct FiguresCase {
    const char* name;
    const char* taxKind;
    const char* taxRounding;
    double sum;
    double taxable;
    double sumBeforeTax;
    // Empty when the tax kind bears no tax.
    std::optional<double> tax;
    std::optional<double> total;
};

std::optional<Money> MoneyOf(std::optional<double> value)
{
    return value ? std::optional<Money>(Money::fromDouble(*value)) : std::nullopt;
}

// The rates of a day as the shipped data file gives them.
core::TaxRates RatesOn(const QDate& day)
{
    testing_support::ProgramFolder folder;
    return core::RatesOn(*db::Database::open(folder.dataDb()), day);
}

// A slip of the 5 % years: every figure is what a constant 5 % gave.
const QDate FivePercentDay(2004, 4, 10);

// Quantity × price is exact: a product on a half yen rounds as the mode says, never a hair below it.
TEST(LineAmount, HalfYenProductsRoundByTheMode)
{
    struct Case {
        const char* quantity;
        const char* price;
        std::int64_t roundedHalfUp; // 四捨五入
        std::int64_t cut; // 切り捨て
        std::int64_t roundedUp; // 切り上げ
    };
    // Each product lies exactly on a half, so a product computed a hair below it would round down.
    // 110 × 135.45 = 14,899.5 gives 14,900 under 四捨五入 and 切り上げ and 14,899 under 切り捨て, while 0.3
    // shows that 切り上げ lifts any fraction.
    const Case cases[] = {
        { "110", "135.45", 14900, 14899, 14900 }, // 14,899.5
        { "50", "4708.65", 235433, 235432, 235433 }, // 235,432.5
        { "35.30", "113545", 4008139, 4008138, 4008139 }, // 4,008,138.5
        { "-110", "135.45", -14900, -14899, -14900 },
        { "3", "0.1", 0, 0, 1 }, // 0.3
        { "1.5", "1000", 1500, 1500, 1500 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.quantity) + " x " + c.price);
        const QString q = QString::fromUtf8(c.quantity), price = QString::fromUtf8(c.price);
        EXPECT_EQ(slip::LineAmount(q, price, QStringLiteral("四捨五入")), Money::whole(c.roundedHalfUp));
        EXPECT_EQ(slip::LineAmount(q, price, QStringLiteral("切り捨て")), Money::whole(c.cut));
        EXPECT_EQ(slip::LineAmount(q, price, QStringLiteral("切り上げ")), Money::whole(c.roundedUp));
    }
}

TEST(CalcSlipFigures, FollowTheTaxKindAndRounding)
{
    // At 5 %, 1,234 × 0.05 = 61.7 rounds to 62, for a total of 1,296. Under 内税, 1,050 × 5/105 = 50
    // comes out, for a net of 1,000. On 100 the tax of 4.76 rounds to 5 (net 95) or cuts to 4 (net
    // 96), so the net is the sum less the rounded tax. Exempt lines count in the sum but not the
    // base: 1,500 with 1,000 taxable gives 50.
    const std::vector<FiguresCase> cases {
        { "外税 rounds 61.7 up", "外税", "四捨五入", 1234, 1234, 1234, 62, 1296 },
        { "外税 skips exempt lines", "外税", "四捨五入", 1500, 1000, 1500, 50, 1550 },
        { "内税 takes the tax out", "内税", "四捨五入", 1050, 1050, 1000, 50, 1050 },
        { "内税 from a four-decimal net", "内税", "四捨五入", 100, 100, 95, 5, 100 },
        { "内税 net cut down", "内税", "切り捨て", 100, 100, 96, 4, 100 },
        { "非課税 has no tax", "非課税", "四捨五入", 1000, 1000, 1000, std::nullopt, 1000 },
        { "empty tax kind has no tax", "", "", 1000, 1000, 1000, std::nullopt, 1000 },
        { "unknown tax kind has no tax", "別途", "四捨五入", 1000, 1000, 1000, std::nullopt, 1000 },
        { "外税 all exempt", "外税", "四捨五入", 800, 0, 800, 0, 800 },
        { "内税 all exempt", "内税", "四捨五入", 800, 0, 800, 0, 800 },
        { "外税 切り上げ of 1,001", "外税", "切り上げ", 1001, 1001, 1001, 51, 1052 },
        { "外税 切り捨て of 1,001", "外税", "切り捨て", 1001, 1001, 1001, 50, 1051 },
        { "外税 negative slip", "外税", "四捨五入", -100, -100, -100, -5, -105 },
        // Lines that sum to 0 still bear their rates' tax, and the slip totals 0 or what the tax makes it.
        { "外税 sum 0", "外税", "四捨五入", 0, 0, 0, 0, 0 },
        { "内税 sum 0", "内税", "四捨五入", 0, 0, 0, 0, 0 },
        { "非課税 sum 0", "非課税", "四捨五入", 0, 0, 0, std::nullopt, 0 },
        { "cancelling lines bear the taxable lines' tax", "外税", "四捨五入", 0, -500, 0, -25, -25 },
        { "typed decimal amounts", "外税", "四捨五入", 100.5, 100.5, 100.5, 5, 105.5 },
    };
    // On this day there is a single standard rate with no reduced one, so each case bears 5 %.
    const core::TaxRates rates = RatesOn(FivePercentDay);
    for (const FiguresCase& c : cases) {
        SCOPED_TRACE(c.name);
        const slip::SlipFigures figures
            = slip::ComputeSlipFigures({ Money::fromDouble(c.sum), Money::fromDouble(c.taxable), {}, true },
                rates, QString::fromUtf8(c.taxKind), QString::fromUtf8(c.taxRounding));
        EXPECT_EQ(figures.sumBeforeTax.toDouble(), c.sumBeforeTax);
        EXPECT_EQ(Show(figures.tax), Show(MoneyOf(c.tax)));
        EXPECT_EQ(Show(figures.total), Show(MoneyOf(c.total)));
    }
    // A slip without amounts has no figures yet, whatever the tax kind.
    for (const char* kind : { "外税", "内税", "非課税" }) {
        // Default sums give no tax and no total under every kind, while a sum of 0 still gets
        // both.
        const slip::SlipFigures none = slip::ComputeSlipFigures({}, rates, QString::fromUtf8(kind), {});
        EXPECT_EQ(none.tax, std::nullopt) << kind;
        EXPECT_EQ(none.total, std::nullopt) << kind;
    }
}

TEST(TaxRatesOn, TheLatestRowOnOrBeforeTheDay)
{
    struct RatesCase {
        QDate day;
        std::optional<double> standard;
        std::optional<double> reduced;
    };
    // Each change is checked on its last old day and its first new day; before the first row there
    // are no rates, and a reduced rate only comes with the last row.
    const std::vector<RatesCase> cases {
        { QDate(1989, 3, 31), std::nullopt, std::nullopt },
        { QDate(1989, 4, 1), 0.03, std::nullopt },
        { QDate(1997, 3, 31), 0.03, std::nullopt },
        { QDate(1997, 4, 1), 0.05, std::nullopt },
        { QDate(2014, 3, 31), 0.05, std::nullopt },
        { QDate(2014, 4, 1), 0.08, std::nullopt },
        { QDate(2019, 9, 30), 0.08, std::nullopt },
        { QDate(2019, 10, 1), 0.10, 0.08 },
        { QDate(2040, 1, 1), 0.10, 0.08 },
    };
    testing_support::ProgramFolder folder;
    auto data = db::Database::open(folder.dataDb());
    for (const RatesCase& c : cases) {
        SCOPED_TRACE(c.day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(core::RatesOn(*data, c.day), (core::TaxRates { c.standard, c.reduced }));
    }
    // A change of the law is one more row.
    data->execute(QStringLiteral(
        "insert into 税率 (適用開始日, 標準税率, 軽減税率) values (#2031/04/01#, 0.12, 0.08)"));
    EXPECT_EQ(core::RatesOn(*data, QDate(2031, 3, 31)), (core::TaxRates { 0.10, 0.08 }));
    EXPECT_EQ(core::RatesOn(*data, QDate(2031, 4, 1)), (core::TaxRates { 0.12, 0.08 }));
}

struct RateCase {
    const char* name;
    QDate day;
    const char* taxKind;
    const char* taxRounding;
    double all;
    double taxable;
    double reduced;
    double sumBeforeTax;
    std::optional<double> tax;
    std::optional<double> total;
    std::vector<core::RateTotal> rates;
};

core::RateTotal Rate(double rate, bool reduced, double taxable, double tax)
{
    return { rate, reduced, Money::fromDouble(taxable), Money::fromDouble(tax) };
}

// Each rate is rounded once for the slip; before 2019-10-01 a reduced line bears the standard rate.
TEST(CalcSlipFigures, PerRateAcrossEveryChangeOfTheLaw)
{
    const QDate beforeTax(1989, 3, 31), threeFrom(1989, 4, 1), threeLast(1997, 3, 31), fiveFrom(1997, 4, 1),
        fiveLast(2014, 3, 31), eightFrom(2014, 4, 1), eightLast(2019, 9, 30), tenFrom(2019, 10, 1);
    // At 10 %, taxable 15,000 with 3,000 reduced splits into 12,000 × 10 % = 1,200 and 3,000 × 8 %
    // = 240, a tax of 1,440 on 15,500. Under 内税, 12,000 × 10/110 = 1,090.9 and 3,000 × 8/108 =
    // 222.2 give 1,091 and 222, for a net of 15,500 − 1,313 = 14,187, or 14,188 when cut. On the
    // last 8 % day the reduced share has no rate of its own, so all 15,000 bears 8 %.
    const std::vector<RateCase> cases {
        { "before consumption tax", beforeTax, "外税", "四捨五入", 1000, 1000, 0, 1000, std::nullopt, 1000,
            {} },
        { "first day of 3 %", threeFrom, "外税", "四捨五入", 1000, 1000, 0, 1000, 30, 1030,
            { Rate(0.03, false, 1000, 30) } },
        { "last day of 3 %", threeLast, "外税", "四捨五入", 1234, 1234, 0, 1234, 37, 1271,
            { Rate(0.03, false, 1234, 37) } },
        { "first day of 5 %", fiveFrom, "外税", "四捨五入", 1234, 1234, 0, 1234, 62, 1296,
            { Rate(0.05, false, 1234, 62) } },
        { "last day of 5 %, 切り上げ", fiveLast, "外税", "切り上げ", 1001, 1001, 0, 1001, 51, 1052,
            { Rate(0.05, false, 1001, 51) } },
        { "first day of 8 %, 切り上げ", eightFrom, "外税", "切り上げ", 1001, 1001, 0, 1001, 81, 1082,
            { Rate(0.08, false, 1001, 81) } },
        { "reduced lines bear 8 % before the reduced rate", eightLast, "外税", "四捨五入", 15500, 15000, 3000,
            15500, 1200, 16700, { Rate(0.08, false, 15000, 1200) } },
        { "mixed 外税 at 10 % and 8 %", tenFrom, "外税", "四捨五入", 15500, 15000, 3000, 15500, 1440, 16940,
            { Rate(0.10, false, 12000, 1200), Rate(0.08, true, 3000, 240) } },
        { "mixed 内税", tenFrom, "内税", "四捨五入", 15500, 15000, 3000, 14187, 1313, 15500,
            { Rate(0.10, false, 12000, 1091), Rate(0.08, true, 3000, 222) } },
        { "mixed 内税 切り捨て", tenFrom, "内税", "切り捨て", 15500, 15000, 3000, 14188, 1312, 15500,
            { Rate(0.10, false, 12000, 1090), Rate(0.08, true, 3000, 222) } },
        { "mixed 外税 切り捨て", tenFrom, "外税", "切り捨て", 2002, 2002, 1001, 2002, 180, 2182,
            { Rate(0.10, false, 1001, 100), Rate(0.08, true, 1001, 80) } },
        { "mixed 外税 切り上げ", tenFrom, "外税", "切り上げ", 2002, 2002, 1001, 2002, 182, 2184,
            { Rate(0.10, false, 1001, 101), Rate(0.08, true, 1001, 81) } },
        { "reduced lines only", tenFrom, "外税", "四捨五入", 1000, 1000, 1000, 1000, 80, 1080,
            { Rate(0.08, true, 1000, 80) } },
        { "exempt only keeps the standard rate at 0", tenFrom, "外税", "四捨五入", 800, 0, 0, 800, 0, 800,
            { Rate(0.10, false, 0, 0) } },
        { "非課税 kind has no rates", tenFrom, "非課税", "四捨五入", 1000, 1000, 300, 1000, std::nullopt,
            1000, {} },
        { "lines summing to 0", tenFrom, "外税", "四捨五入", 0, 0, 0, 0, 0, 0, { Rate(0.10, false, 0, 0) } },
        // The tax is per rate whatever the other lines sum to; a negative one is a return and is kept.
        { "a taxable and an exempt line that cancel", tenFrom, "外税", "四捨五入", 0, 1000, 0, 0, 100, 100,
            { Rate(0.10, false, 1000, 100) } },
        { "a reduced and a standard line that cancel", tenFrom, "外税", "四捨五入", 0, 0, 1000, 0, -20, -20,
            { Rate(0.10, false, -1000, -100), Rate(0.08, true, 1000, 80) } },
        { "the same under 内税", tenFrom, "内税", "四捨五入", 0, 0, 1000, 17, -17, 0,
            { Rate(0.10, false, -1000, -91), Rate(0.08, true, 1000, 74) } },
    };
    testing_support::ProgramFolder folder;
    auto data = db::Database::open(folder.dataDb());
    // In the cancelling 内税 case, −1,000 × 10/110 = −90.9 rounds to −91 and 1,000 × 8/108 = 74.07
    // to 74, so the tax is −17 and the net 0 − (−17) = 17.
    for (const RateCase& c : cases) {
        SCOPED_TRACE(c.name);
        const slip::SlipFigures figures = slip::ComputeSlipFigures(
            { Money::fromDouble(c.all), Money::fromDouble(c.taxable), Money::fromDouble(c.reduced), true },
            core::RatesOn(*data, c.day), QString::fromUtf8(c.taxKind), QString::fromUtf8(c.taxRounding));
        EXPECT_EQ(figures.sumBeforeTax.toDouble(), c.sumBeforeTax);
        EXPECT_EQ(Show(figures.tax), Show(MoneyOf(c.tax)));
        EXPECT_EQ(Show(figures.total), Show(MoneyOf(c.total)));
        // The breakdown is compared whole. The cases expect the standard rate dropped when reduced
        // lines make up all of the taxable sum, but kept at 0 when nothing is taxable. They expect
        // no rates under 非課税 or before any rate exists.
        EXPECT_EQ(figures.rates, c.rates);
    }
}

TEST(CalcSlipFigures, TransferFormShowsTheTotalOnlyWhenThereIsOne)
{
    // The total is written with thousands separators; with no total there is nothing for the form,
    // even when a sum exists.
    EXPECT_EQ(slip::TransferFormAmount({ Money::whole(1234), Money::whole(62), Money::whole(1296) }),
        QStringLiteral("1,296"));
    EXPECT_EQ(slip::TransferFormAmount({ Money::whole(1000), std::nullopt, Money::whole(1000) }),
        QStringLiteral("1,000"));
    EXPECT_EQ(slip::TransferFormAmount({ Money(), std::nullopt, std::nullopt }), std::nullopt);
}

struct Line {
    std::optional<double> amount; // nothing: no amount (a line without a price)
    bool exempt;
    bool reduced = false;
};

class CalcLineSums : public ::testing::Test {
protected:
    void SetUp() override { work = db::Database::open(folder.workDb()); }

    // Writes one row per line with row numbers from 1 and a quantity of 1; a line without an
    // amount stores NULL in 金額.
    void Add(const std::vector<Line>& lines)
    {
        auto rows = work->openRecordset(QStringLiteral("w明細"));
        int number = 0;
        for (const Line& line : lines) {
            rows->addNew();
            rows->setField(QStringLiteral("行番号"), ++number);
            rows->setField(QStringLiteral("数量"), 1);
            rows->setField(QStringLiteral("金額"), line.amount ? QVariant(*line.amount) : QVariant());
            rows->setField(QStringLiteral("非課税"), line.exempt);
            rows->setField(QStringLiteral("軽減税率"), line.reduced);
            rows->update();
        }
    }

    testing_support::ProgramFolder folder;
    std::unique_ptr<db::Database> work;
};

TEST_F(CalcLineSums, SumAllLinesAndTheTaxableOnes)
{
    struct SumsCase {
        const char* name;
        std::vector<Line> lines;
        double all;
        double taxable;
        double reduced;
    };
    // A NULL amount counts 0, a negative line lowers both sums, and a line that is exempt and
    // reduced falls out of the taxable and the reduced sums alike.
    const std::vector<SumsCase> cases {
        { "no lines", {}, 0, 0, 0 },
        { "taxable and exempt", { { 1000, false }, { 500, true } }, 1500, 1000, 0 },
        { "all exempt", { { 300, true }, { 200, true } }, 500, 0, 0 },
        { "negative line lowers both", { { 1000, false }, { -100, false } }, 900, 900, 0 },
        { "line without amount counts 0", { { std::nullopt, false }, { 250, false } }, 250, 250, 0 },
        { "typed decimals", { { 0.1, false }, { 0.2, false } }, 0.3, 0.3, 0 },
        { "reduced lines", { { 1000, false }, { 300, false, true }, { 200, false, true } }, 1500, 1500, 500 },
        { "exempt and reduced bears no tax", { { 1000, false }, { 300, true, true } }, 1300, 1000, 0 },
    };
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptying the table first means each case sums only its own lines.
        work->execute(QStringLiteral("delete * from w明細"));
        Add(c.lines);
        const slip::LineSums sums = slip::ReadLineSums(*work);
        EXPECT_EQ(sums.all, Money::fromDouble(c.all));
        EXPECT_EQ(sums.taxable, Money::fromDouble(c.taxable));
        EXPECT_EQ(sums.reduced, Money::fromDouble(c.reduced));
    }
}

// A sum that cannot be read is no sum of 0: the screen must not show a total that is not the slip's.
TEST_F(CalcLineSums, AFailedSumIsAFailure)
{
    // Without the table the read cannot succeed, and it must throw rather than hand back zeros.
    work->execute(QStringLiteral("drop table w明細"));
    EXPECT_THROW(slip::ReadLineSums(*work), db::Error);
}

TEST_F(CalcLineSums, WorkLinesGiveTheSlipFigures)
{
    // 1,000 taxable, a line with no amount and 500 exempt give a sum of 1,500, a tax of 1,000 ×
    // 0.05 = 50 and a total of 1,550.
    Add({ { 1000, false }, { std::nullopt, false }, { 500, true } });
    const slip::SlipFigures figures = slip::ComputeSlipFigures(slip::ReadLineSums(*work),
        RatesOn(FivePercentDay), QStringLiteral("外税"), QStringLiteral("四捨五入"));
    EXPECT_EQ(figures,
        (slip::SlipFigures { Money::whole(1500), Money::whole(50), Money::whole(1550),
            { { 0.05, false, Money::whole(1000), Money::whole(50) } } }));
}

} // namespace
