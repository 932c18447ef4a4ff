#include "slip/Calculation.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

using db::Money;

std::string Show(const std::optional<Money>& m)
{
    return m ? std::to_string(m->units()) : std::string("empty");
}

struct LineCase {
    const char* quantity;
    const char* unitPrice;
    const char* rounding;
    std::optional<double> amount;
};

TEST(LineAmount, RoundsThePriceTimesQuantityOrGivesNothing)
{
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
    std::optional<double> tax;
    std::optional<double> total;
};

std::optional<Money> MoneyOf(std::optional<double> value)
{
    return value ? std::optional<Money>(Money::fromDouble(*value)) : std::nullopt;
}

TEST(CalcSlipFigures, FollowTheTaxKindAndRounding)
{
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
        { "外税 sum 0 stops", "外税", "四捨五入", 0, 0, 0, std::nullopt, std::nullopt },
        { "内税 sum 0 stops", "内税", "四捨五入", 0, 0, 0, std::nullopt, std::nullopt },
        { "非課税 sum 0 stops", "非課税", "四捨五入", 0, 0, 0, std::nullopt, std::nullopt },
        { "cancelling lines stop despite taxable", "外税", "四捨五入", 0, -500, 0, std::nullopt,
            std::nullopt },
        { "typed decimal amounts", "外税", "四捨五入", 100.5, 100.5, 100.5, 5, 105.5 },
    };
    for (const FiguresCase& c : cases) {
        SCOPED_TRACE(c.name);
        const slip::SlipFigures figures
            = slip::ComputeSlipFigures({ Money::fromDouble(c.sum), Money::fromDouble(c.taxable) },
                QString::fromUtf8(c.taxKind), QString::fromUtf8(c.taxRounding));
        EXPECT_EQ(figures.sumBeforeTax.toDouble(), c.sumBeforeTax);
        EXPECT_EQ(Show(figures.tax), Show(MoneyOf(c.tax)));
        EXPECT_EQ(Show(figures.total), Show(MoneyOf(c.total)));
    }
}

TEST(CalcSlipFigures, TransferFormShowsTheTotalOnlyWhenThereIsOne)
{
    EXPECT_EQ(slip::TransferFormAmount({ Money::whole(1234), Money::whole(62), Money::whole(1296) }),
        QStringLiteral("1,296"));
    EXPECT_EQ(slip::TransferFormAmount({ Money::whole(1000), std::nullopt, Money::whole(1000) }),
        QStringLiteral("1,000"));
    EXPECT_EQ(slip::TransferFormAmount({ Money(), std::nullopt, std::nullopt }), std::nullopt);
}

struct Line {
    std::optional<double> amount; // nothing: no amount (a line without a price)
    bool exempt;
};

class CalcLineSums : public ::testing::Test {
protected:
    void SetUp() override { work = db::Database::open(folder.workDb()); }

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
    };
    const std::vector<SumsCase> cases {
        { "no lines", {}, 0, 0 },
        { "taxable and exempt", { { 1000, false }, { 500, true } }, 1500, 1000 },
        { "all exempt", { { 300, true }, { 200, true } }, 500, 0 },
        { "negative line lowers both", { { 1000, false }, { -100, false } }, 900, 900 },
        { "line without amount counts 0", { { std::nullopt, false }, { 250, false } }, 250, 250 },
        { "typed decimals", { { 0.1, false }, { 0.2, false } }, 0.3, 0.3 },
    };
    for (const SumsCase& c : cases) {
        SCOPED_TRACE(c.name);
        work->execute(QStringLiteral("delete * from w明細"));
        Add(c.lines);
        const slip::LineSums sums = slip::ReadLineSums(*work);
        EXPECT_EQ(sums.all, Money::fromDouble(c.all));
        EXPECT_EQ(sums.taxable, Money::fromDouble(c.taxable));
    }
}

TEST_F(CalcLineSums, FailedSumCountsAs0)
{
    work->execute(QStringLiteral("drop table w明細"));
    slip::LineSums sums { Money::whole(1), Money::whole(1) };
    EXPECT_NO_THROW(sums = slip::ReadLineSums(*work));
    EXPECT_EQ(sums.all, Money());
    EXPECT_EQ(sums.taxable, Money());
}

TEST_F(CalcLineSums, WorkLinesGiveTheSlipFigures)
{
    Add({ { 1000, false }, { std::nullopt, false }, { 500, true } });
    const slip::SlipFigures figures = slip::ComputeSlipFigures(
        slip::ReadLineSums(*work), QStringLiteral("外税"), QStringLiteral("四捨五入"));
    EXPECT_EQ(figures, (slip::SlipFigures { Money::whole(1500), Money::whole(50), Money::whole(1550) }));
}

} // namespace
