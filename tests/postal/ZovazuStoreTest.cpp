// The postal search screen's store on the real dictionary and data database, without the screen.
#include "postal/ZovazuStore.h"

#include "PostalTestSupport.h"
#include "platform/db/Database.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Each test opens two connections that stay open throughout: yubin on its dictionary copy and data
// on the program folder's data database.
class ZovazuStore : public ::testing::Test {
protected:
    void SetUp() override
    {
        dictionary = postal_test::CopyDictionary(folder);
        yubin = db::Database::open(dictionary);
        data = db::Database::open(folder.dataDb());
    }

    // Another connection changes the file, as another program would while the store's stays open.
    void DropFromDictionary(const QString& table)
    {
        // The connection lives only for this statement, so the drop lands while yubin stays open.
        db::Database::open(dictionary)->execute(QStringLiteral("drop table ") + table);
    }

    // Runs on the store's own connection, so counts see what that connection sees.
    qlonglong Count(const QString& sql) { return yubin->scalar(sql).toLongLong(); }

    testing_support::ProgramFolder folder;
    QString dictionary;
    std::unique_ptr<db::Database> yubin;
    std::unique_ptr<db::Database> data;
};

TEST_F(ZovazuStore, ListingsGiveEachNameOnceAndRefillTheScratchTheTypeAheadSearches)
{
    // A listing gives the distinct city names and the prefecture's rows; rows whose 町名漢字 is null
    // are left out of the rows.
    const postal::PlaceListing cities = postal::ListCities(*yubin, QStringLiteral("大阪府"));
    ASSERT_TRUE(cities.names);
    EXPECT_EQ(cities.names->size(),
        Count(QStringLiteral("select count(*) from (select distinct 市町村漢字 from 郵便番号 where 県漢字 = "
                             "'大阪府')")));
    EXPECT_EQ(cities.rows.rows().size(),
        Count(QStringLiteral("select count(*) from 郵便番号 where 県漢字 = "
                             "'大阪府' and 町名漢字 is not null")));
    // The scratch table gets one row per listed name, and FirstCity finds a city there by a
    // leading part of its reading.
    EXPECT_EQ(Count(QStringLiteral("select count(*) from 市町村名")), cities.names->size());
    EXPECT_EQ(postal::FirstCity(*yubin, QStringLiteral("ｵｵｻｶｼｷﾀ")), QStringLiteral("大阪市北区"));

    const postal::PlaceListing towns
        = postal::ListTowns(*yubin, QStringLiteral("大阪府"), QStringLiteral("大阪市北区"));
    ASSERT_TRUE(towns.names);
    EXPECT_EQ(postal::FirstTown(*yubin, QStringLiteral("ｳﾒ")), QStringLiteral("梅田"));

    // A second listing replaces the first one's scratch rows.
    postal::ListCities(*yubin, QStringLiteral("北海道"));
    // Osaka's city is no longer found once Hokkaido's cities have replaced Osaka's in the scratch
    // table.
    EXPECT_EQ(postal::FirstCity(*yubin, QStringLiteral("ｵｵｻｶｼｷﾀ")), QString());

    // A listing that finds no row gives no names at all, which leaves the screen's list as it was.
    const postal::PlaceListing none = postal::ListCities(*yubin, QStringLiteral("ない県"));
    EXPECT_FALSE(none.names);
    EXPECT_TRUE(none.rows.empty());
}

TEST_F(ZovazuStore, AListingThatFailsLeavesTheScratchRowsOfTheLastOne)
{
    postal::ListCities(*yubin, QStringLiteral("大阪府"));
    const qlonglong cities = Count(QStringLiteral("select count(*) from 市町村名"));
    DropFromDictionary(QStringLiteral("郵便番号"));

    // The failure throws db::Error and leaves the old scratch rows, so the city type-ahead still
    // finds Osaka's cities.
    EXPECT_THROW(postal::ListCities(*yubin, QStringLiteral("京都府")), db::Error);
    EXPECT_EQ(Count(QStringLiteral("select count(*) from 市町村名")), cities);
    EXPECT_EQ(postal::FirstCity(*yubin, QStringLiteral("ｵｵｻｶｼｷﾀ")), QStringLiteral("大阪市北区"));
}

// No read takes a table it cannot read for one without rows.
TEST_F(ZovazuStore, EveryReadOfATableThatIsGoneThrows)
{
    // Dictionary tables go through their own connection, the data tables through the store's data
    // connection.
    for (const char* table : { "郵便番号", "市町村名", "町名" })
        DropFromDictionary(QString::fromUtf8(table));
    for (const char* table : { "都道府県", "自社情報" })
        data->execute(QStringLiteral("drop table ") + QString::fromUtf8(table));
    // Each read carries a label for the failure message; FindCode is tried with a full code and
    // with a prefix.
    const std::pair<const char*, std::function<void()>> reads[] = {
        { "ReadPrefectures", [this] { postal::ReadPrefectures(*data); } },
        { "ReadHomeArea", [this] { postal::ReadHomeArea(*data); } },
        { "FirstPrefecture", [this] { postal::FirstPrefecture(*data, QStringLiteral("ｵ")); } },
        { "FirstCity", [this] { postal::FirstCity(*yubin, QStringLiteral("ｵ")); } },
        { "FirstTown", [this] { postal::FirstTown(*yubin, QStringLiteral("ｵ")); } },
        { "FindCode", [this] { postal::FindCode(*yubin, QStringLiteral("5300001")); } },
        { "FindCode prefix", [this] { postal::FindCode(*yubin, QStringLiteral("530")); } },
        { "FindReading",
            [this] { postal::FindReading(*yubin, postal::ReadingOf::Town, QStringLiteral("ｳﾒ")); } },
        { "FindTown",
            [this] {
                postal::FindTown(
                    *yubin, QStringLiteral("大阪府"), QStringLiteral("大阪市北区"), QStringLiteral("梅田"));
            } },
        { "ListTowns",
            [this] { postal::ListTowns(*yubin, QStringLiteral("大阪府"), QStringLiteral("大阪市北区")); } },
    };
    // Each read runs on its own, so one that returns without throwing is named in the failure.
    for (const auto& [name, read] : reads)
        EXPECT_THROW(read(), db::Error) << name;
}

} // namespace
