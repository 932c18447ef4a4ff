/*
 * Tests how core::Read自社情報 fills a core::Settings from the 自社情報 table of a fixture data database,
 * and how core::AccountDisplayForm shows a stored account number. SetUp empties the table, so each
 * case chooses whether the reader meets no row, a row of NULLs or a row of chosen values. read()
 * then runs the reader on a fresh Settings. The cases pin three rules: with no row nothing is
 * assigned, NULL fields take fixed defaults, and stored values win except empty titles and zero
 * sizes.
 */
#include "core/Settings.h"
#include "support/Fixtures.h"

#include <gtest/gtest.h>

namespace {

class SettingsTest : public ::testing::Test {
protected:
    // Each case writes the row it reads, in place of the row the shipped data holds.
    void SetUp() override
    {
        // The database stays open for the whole case, so the rows a case inserts are what read()
        // sees.
        data = db::Database::open(folder.dataDb());
        data->execute(QStringLiteral("delete * from 自社情報"));
    }

    core::Settings read()
    {
        // A default-constructed Settings is the baseline: any field the reader leaves alone keeps
        // an empty string or zero, which the no-row case checks.
        core::Settings settings;
        core::Read自社情報(*data, settings);
        return settings;
    }

    testing_support::ProgramFolder folder;
    std::unique_ptr<db::Database> data;
};

TEST_F(SettingsTest, WithoutARowNothingIsAssigned)
{
    const core::Settings s = read();
    EXPECT_EQ(s.年号, QString());
    EXPECT_EQ(s.税区分, QString());
    EXPECT_EQ(s.売伝タイトル, QString());
    EXPECT_EQ(s.口座番号, QString());
    EXPECT_EQ(s.取扱票文字色A, 0);
    EXPECT_EQ(s.顧客名サイズ, 0);
}

TEST_F(SettingsTest, NullFieldsTakeTheirDefaults)
{
    // Naming only 自社名 leaves every other column NULL as well, so each field shows its default.
    data->execute(QStringLiteral("insert into 自社情報 (自社名) values (null)"));
    const core::Settings s = read();
    EXPECT_EQ(s.自社名, QString());
    EXPECT_EQ(s.年号, QStringLiteral("和暦"));
    EXPECT_EQ(s.税端数, QStringLiteral("四捨五入"));
    EXPECT_EQ(s.税区分, QStringLiteral("外税"));
    EXPECT_EQ(s.小数, QStringLiteral("使用しない"));
    EXPECT_EQ(s.行端数, QStringLiteral("四捨五入"));
    EXPECT_EQ(s.K770TopMargin, 0.0);
    EXPECT_EQ(s.売伝タイトル, QStringLiteral("納品書"));
    EXPECT_EQ(s.メモタイトル, QStringLiteral("メモ"));
    // The default account number is thirteen spaces, the same width as the display form of a NULL
    // account below.
    EXPECT_EQ(s.口座番号, QString(13, QLatin1Char(' ')));
    EXPECT_EQ(s.取扱票文字色A, 0x484DFB);
    EXPECT_EQ(s.顧客名サイズ, 14);
    EXPECT_EQ(s.顧客情報サイズ, 12);
    EXPECT_EQ(s.自社名サイズ, 14);
    EXPECT_EQ(s.画面自社名サイズ, 14);
    EXPECT_EQ(s.自社情報サイズ, 12);
    EXPECT_EQ(s.合計印刷, QStringLiteral("最初のページ"));
    EXPECT_EQ(s.取扱票印刷, QStringLiteral("最初のページ"));
}

TEST_F(SettingsTest, StoredValuesWinExceptEmptyTitlesAndZeroSizes)
{
    // The doubled apostrophe is SQL quoting and reads back as one. The empty titles and the zero
    // sizes fall back to their defaults, while the size 20 and the margin 1.5 are kept.
    data->execute(QStringLiteral("insert into 自社情報 (自社名, 年号, 税区分, 売伝タイトル, メモタイトル, "
                                 "顧客名サイズ, 顧客情報サイズ, 画面自社名サイズ, "
                                 "K770LeftMargin, 取扱票文字色A, 取扱票印刷) values ('O''Hara商会', '西暦', "
                                 "'内税', '', '', 0, 0, 20, 1.5, 255, "
                                 "'すべてのページ')"));
    // A second row shows that only the first row is read.
    data->execute(QStringLiteral("insert into 自社情報 (自社名) values ('二行目は読まない')"));
    const core::Settings s = read();
    EXPECT_EQ(s.自社名, QStringLiteral("O'Hara商会"));
    EXPECT_EQ(s.年号, QStringLiteral("西暦"));
    EXPECT_EQ(s.税区分, QStringLiteral("内税"));
    EXPECT_EQ(s.売伝タイトル, QStringLiteral("納品書"));
    EXPECT_EQ(s.メモタイトル, QStringLiteral("メモ"));
    EXPECT_EQ(s.顧客名サイズ, 14);
    EXPECT_EQ(s.顧客情報サイズ, 12);
    EXPECT_EQ(s.画面自社名サイズ, 20);
    EXPECT_EQ(s.K770LeftMargin, 1.5);
    EXPECT_EQ(s.取扱票文字色A, 255);
    EXPECT_EQ(s.取扱票印刷, QStringLiteral("すべてのページ"));
}

TEST_F(SettingsTest, FieldMissingFromAnOlderRowStaysUnassigned)
{
    // Without the 年号 column the reader must leave that field empty and still go on to the fields
    // after it.
    data->execute(QStringLiteral("alter table 自社情報 drop column 年号"));
    data->execute(QStringLiteral("insert into 自社情報 (税区分) values ('非課税')"));
    const core::Settings s = read();
    EXPECT_EQ(s.年号, QString());
    EXPECT_EQ(s.税区分, QStringLiteral("非課税"));
    EXPECT_EQ(s.小数, QStringLiteral("使用しない")); // the fields after the missing one are still read
}

TEST(AccountDisplayForm, SuppressesLeadingZerosOfTheLastSevenBoxesOnly)
{
    // The first six characters stay as they are; in the last seven, leading zeros become spaces.
    // For example, "0000010000012" splits into "000001" and "0000012", which shows as "     12". A
    // NULL value gives thirteen spaces, and a value of five characters is returned unchanged.
    const std::pair<QVariant, const char*> cases[] = {
        { QVariant(), "             " },
        { QStringLiteral("0000010000012"), "000001     12" },
        { QStringLiteral("1234565000678"), "1234565000678" },
        { QStringLiteral("1234560000678"), "123456    678" },
        { QStringLiteral("0000000000000"), "000000       " },
        { QStringLiteral("123456007"), "123456  7" },
        { QStringLiteral("12345"), "12345" },
    };
    for (const auto& [stored, shown] : cases)
        EXPECT_EQ(core::AccountDisplayForm(stored), QString::fromUtf8(shown))
            << stored.toString().toStdString();
}

} // namespace
