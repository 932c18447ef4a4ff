/*
 * Tests slip::Proc管理, which serves the 最大売伝番号 counter held in the first 自社情報 row: "Get" proposes
 * the next slip number and "Set" offers a registered one to store. The table-driven cases start
 * from one of four row states, play a sequence of requests and check each result and the counter
 * left in the row. The fixture tests start with no row at all. They cover row creation, extra
 * rows, names other than this counter, stored slips that outrun the counter, and databases where
 * the counter cannot be read.
 */
#include "slip/Counter.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace {

const QString Name = QStringLiteral("最大売伝番号");

// What the settings row holds before the first request.
enum class Start { NoRow, NullCounter, EmptyTextCounter, Counter10 };

struct Request {
    const char* request;
    QVariant value;
    std::optional<qint64> result; // nothing: an empty result
};

struct CounterCase {
    const char* name;
    Start start;
    std::vector<Request> requests;
    std::optional<qint64> counterAfter; // nothing: NULL in the row
};

// The row a case starts from takes the place of the shipped one.
void Prepare(db::Database& data, Start start)
{
    data.execute(QStringLiteral("delete * from 自社情報"));
    switch (start) {
    case Start::NoRow:
        return;
    case Start::NullCounter:
        data.execute(QStringLiteral("insert into 自社情報 (自社名) values ('梅田商店')"));
        return;
    case Start::EmptyTextCounter:
        data.execute(QStringLiteral("insert into 自社情報 (最大売伝番号) values ('')"));
        return;
    case Start::Counter10:
        data.execute(QStringLiteral("insert into 自社情報 (最大売伝番号) values (10)"));
        return;
    }
}

// From a counter of 10, Get gives 11; Set 5 is lower and leaves it, while Set 20 raises it, so Get
// then gives 21. Offered text is trimmed and read with thousands separators, so " 1,234 " stores
// 1234, and empty, non-numeric or fractional offers such as 12.5 leave the counter as it was.
const std::vector<CounterCase> counterCases {
    { "EmptyLedgerProposes1ThenFollowsTheFirstSlip", Start::NullCounter,
        { { "Get", {}, 1 }, { "Set", 1, std::nullopt }, { "Get", {}, 2 } }, 1 },
    { "LowerNumberLeavesTheCounterHigherMovesIt", Start::Counter10,
        { { "Get", {}, 11 }, { "Set", 5, std::nullopt }, { "Get", {}, 11 }, { "Set", 20, std::nullopt },
            { "Get", {}, 21 } },
        20 },
    { "EqualNumberLeavesTheCounter", Start::Counter10, { { "Set", 10, std::nullopt } }, 10 },
    { "NullCounterTakesTheOfferedNumber", Start::NullCounter,
        { { "Set", 100, std::nullopt }, { "Get", {}, 101 } }, 100 },
    { "EmptyTextCounterCountsAsNoCounter", Start::EmptyTextCounter,
        { { "Get", {}, 1 }, { "Set", 7, std::nullopt }, { "Get", {}, 8 } }, 7 },
    { "NumberFieldTextIsOffered", Start::Counter10,
        { { "Set", QStringLiteral(" 1,234 "), std::nullopt }, { "Get", {}, 1235 } }, 1234 },
    { "EmptyOrNonNumericOfferLeavesTheCounter", Start::Counter10,
        { { "Set", QString(), std::nullopt }, { "Set", QStringLiteral("abc"), std::nullopt },
            { "Set", 12.5, std::nullopt } },
        10 },
    { "UnknownRequestDoesNothing", Start::Counter10, { { "Reset", 50, std::nullopt } }, 10 },
};

class CounterCases : public ::testing::TestWithParam<CounterCase> { };

TEST_P(CounterCases, ProposesAndStores)
{
    testing_support::ProgramFolder folder;
    auto data = db::Database::open(folder.dataDb());
    Prepare(*data, GetParam().start);
    for (const Request& r : GetParam().requests) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2").arg(QString::fromUtf8(r.request), r.value.toString()).toStdString());
        // Get hands back its number, while Set and unknown requests return an invalid QVariant, as
        // the empty expectations check.
        const QVariant result = slip::Proc管理(*data, Name, QString::fromUtf8(r.request), r.value);
        if (r.result)
            EXPECT_EQ(result.toLongLong(), *r.result);
        else
            EXPECT_FALSE(result.isValid());
    }
    // No sequence of requests may leave a second row or remove the one there.
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 自社情報")).toInt(), 1);
    const QVariant stored = data->scalar(QStringLiteral("select 最大売伝番号 from 自社情報"));
    if (GetParam().counterAfter)
        EXPECT_EQ(stored.toLongLong(), *GetParam().counterAfter);
    else
        EXPECT_TRUE(stored.isNull());
}

// The case name becomes the test name, so it has to stay a plain identifier.
INSTANTIATE_TEST_SUITE_P(Counter, CounterCases, ::testing::ValuesIn(counterCases),
    [](const auto& info) { return std::string(info.param.name); });

class CounterTest : public ::testing::Test {
protected:
    // Every case starts without a settings row (a data file from before the row was shipped).
    void SetUp() override
    {
        data = db::Database::open(folder.dataDb());
        data->execute(QStringLiteral("delete * from 自社情報"));
    }
    int rows() { return data->scalar(QStringLiteral("select count(*) from 自社情報")).toInt(); }

    testing_support::ProgramFolder folder;
    std::unique_ptr<db::Database> data;
};

TEST_F(CounterTest, WithoutRowGetProposes1AndRegisteringCreatesTheRow)
{
    // Get proposes without writing: the row count stays 0 until a Set creates the row.
    EXPECT_EQ(slip::Proc管理(*data, Name, QStringLiteral("Get"), {}).toLongLong(), 1);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(slip::Proc管理(*data, Name, QStringLiteral("Set"), 1).isValid());
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(data->scalar(QStringLiteral("select 最大売伝番号 from 自社情報")).toLongLong(), 1);
    EXPECT_EQ(slip::Proc管理(*data, Name, QStringLiteral("Get"), {}).toLongLong(), 2);
}

TEST_F(CounterTest, WithoutRowAnyOtherRequestCreatesTheRowWithTheValue)
{
    // Without a row even an unknown request writes its value, whereas with a row Reset does
    // nothing.
    slip::Proc管理(*data, Name, QStringLiteral("Reset"), QStringLiteral("30"));
    ASSERT_EQ(rows(), 1);
    EXPECT_EQ(data->scalar(QStringLiteral("select 最大売伝番号 from 自社情報")).toLongLong(), 30);
}

TEST_F(CounterTest, OnlyTheFirstRowCounts)
{
    // With two rows, Get reads 10 from the first, and Set changes only that row, as min and max
    // show with 500 left in the other.
    data->execute(QStringLiteral("insert into 自社情報 (最大売伝番号) values (10)"));
    data->execute(QStringLiteral("insert into 自社情報 (最大売伝番号) values (500)"));
    EXPECT_EQ(slip::Proc管理(*data, Name, QStringLiteral("Get"), {}).toLongLong(), 11);
    slip::Proc管理(*data, Name, QStringLiteral("Set"), 20);
    EXPECT_EQ(data->scalar(QStringLiteral("select max(最大売伝番号) from 自社情報")).toLongLong(), 500);
    EXPECT_EQ(data->scalar(QStringLiteral("select min(最大売伝番号) from 自社情報")).toLongLong(), 20);
}

TEST_F(CounterTest, OtherNamesAreNotServed)
{
    data->execute(QStringLiteral("insert into 自社情報 (最大売伝番号) values (10)"));
    // Another counter's name and an empty name both give no result and leave the stored 10
    // untouched.
    for (const QString& name : { QStringLiteral("最大顧客番号"), QString() }) {
        EXPECT_FALSE(slip::Proc管理(*data, name, QStringLiteral("Get"), {}).isValid());
        EXPECT_FALSE(slip::Proc管理(*data, name, QStringLiteral("Set"), 99).isValid());
    }
    EXPECT_EQ(data->scalar(QStringLiteral("select 最大売伝番号 from 自社情報")).toLongLong(), 10);
}

// Whatever happened to the counter (the settings row deleted, an older file brought in), a number that
// holds a stored slip is never proposed again.
TEST_F(CounterTest, TheHighestStoredSlipWinsOverALaggingOrMissingCounter)
{
    // Get gives one more than the higher of the counter and the highest stored slip: 25 beats a
    // missing row and a counter of 10, while a counter of 40 gives 41.
    data->execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 顧客名) values (25, 'a')"));
    EXPECT_EQ(slip::Proc管理(*data, Name, QStringLiteral("Get"), {}).toLongLong(), 26) << "no settings row";
    data->execute(QStringLiteral("insert into 自社情報 (最大売伝番号) values (10)"));
    EXPECT_EQ(slip::Proc管理(*data, Name, QStringLiteral("Get"), {}).toLongLong(), 26);
    data->execute(QStringLiteral("update 自社情報 set 最大売伝番号 = 40"));
    EXPECT_EQ(slip::Proc管理(*data, Name, QStringLiteral("Get"), {}).toLongLong(), 41);
}

// The screen skips a failed proposal; a registration must hear of a failed store to roll back.
TEST_F(CounterTest, AnUnreadableCounterThrows)
{
    // A database without the settings table, and one whose row lacks the counter field.
    auto bare = db::Database::create(folder.path() + QStringLiteral("/bare.db"));
    auto older = db::Database::create(folder.path() + QStringLiteral("/older.db"));
    older->execute(QStringLiteral("create table 自社情報 (自社名 text)"));
    older->execute(QStringLiteral("insert into 自社情報 (自社名) values ('梅田商店')"));
    // Both requests must throw db::Error rather than return a number; the older file still holds
    // its one row afterwards, so the failed Set added none.
    for (db::Database* db : { bare.get(), older.get() }) {
        EXPECT_THROW(slip::Proc管理(*db, Name, QStringLiteral("Get"), {}), db::Error);
        EXPECT_THROW(slip::Proc管理(*db, Name, QStringLiteral("Set"), 5), db::Error);
    }
    EXPECT_EQ(older->scalar(QStringLiteral("select count(*) from 自社情報")).toInt(), 1);
}

} // namespace
