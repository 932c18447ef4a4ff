/*
 * Checks the conversion helpers with table-driven cases. It covers rounding money by mode name,
 * cutting text at a Shift_JIS byte count, laying out postal codes, and finding month ends and
 * ranges from loosely written dates. It also covers address lookup in the postal dictionary, and
 * the colour and open-file dialogs driven through a scripted presenter. Strings go through Show so
 * that failures print as text. The address tests point the shared dictionary path at a file of
 * their choosing and put it back afterwards.
 */
#include "core/Conversions.h"
#include "core/Dialogs.h"
#include "core/ModZaziz.h"
#include "platform/ui/Ime.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QColorDialog>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>

using namespace Qt::Literals::StringLiterals;

namespace {

// Readable failures: gtest prints a QString as raw UTF-16 units.
std::string Show(const QString& text)
{
    // toStdString yields UTF-8, which gtest prints as readable characters.
    return text.toStdString();
}

// A decimal value as the exact amount it stands for, to six places.
core::ExactAmount Exact(double x)
{
    // Scales by a million and rounds to the nearest unit, so 2.49 becomes 2490000 over 1000000 and
    // 10.000001 keeps its sixth decimal place.
    return { std::llround(x * 1000000), 1000000 };
}

TEST(ConvRounding, RoundsEachModeAsTheAmountsNeed)
{
    // Each case pairs a value and a rounding mode's name with the whole amount expected.
    struct Case {
        double x;
        const char* mode;
        std::int64_t expected;
    };
    // Halves round away from zero (-2.5 to -3), and rounding up also moves away from zero (-2.1 to
    // -3). An empty or unknown mode acts as 切り上げ, and 切り捨て cuts toward zero. A few millionths
    // above a whole number (10.000001, 2.000005) are not rounded up, while 10.01 is.
    const Case cases[] = {
        { 2.5, "四捨五入", 3 },
        { -2.5, "四捨五入", -3 },
        { 2.49, "四捨五入", 2 },
        { -2.49, "四捨五入", -2 },
        { 0.0, "四捨五入", 0 },
        { 10.0, "切り上げ", 10 },
        { 10.000001, "切り上げ", 10 },
        { 10.01, "切り上げ", 11 },
        { 2.1, "切り上げ", 3 },
        { -2.1, "切り上げ", -3 },
        { 2.000005, "切り上げ", 2 },
        { 0.0, "切り上げ", 0 },
        { 2.1, "", 3 },
        { 2.1, "unknown", 3 },
        { -7.9, "切り捨て", -7 },
        { 7.9, "切り捨て", 7 },
        { 28.999999, "切り捨て", 28 },
        { 9999999999.99, "切り捨て", 9999999999 },
        { -9999999999.99, "四捨五入", -10000000000 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(core::Calc端数(Exact(c.x), QString::fromUtf8(c.mode)), db::Money::whole(c.expected))
            << c.x << " " << c.mode;
}

TEST(ConvRounding, AmountsOutOfRangeGiveZeroInEveryMode)
{
    // Range is judged on the exact amount before rounding. -9999999999.99 above rounds to
    // -10000000000, yet 9999999999.991 here gives an empty Money, as does anything of ten billion
    // or more.
    for (const char* mode : { "四捨五入", "切り捨て", "切り上げ", "" })
        for (double x : { 10000000000.0, -10000000000.0, 9999999999.991 })
            EXPECT_EQ(core::Calc端数(Exact(x), QString::fromUtf8(mode)), db::Money()) << x << " " << mode;
}

TEST(ConvLeftByte, CutsAtShiftJisBytesWithoutSplittingACharacter)
{
    // Twenty full-width characters take 40 bytes, two each.
    const QString twenty = u"あ"_s.repeated(20);
    struct Case {
        QString text;
        int n;
        QString expected;
    };
    // A cut that would fall inside a double-byte character drops that character whole. At 39
    // bytes, 19 characters remain, and aあ at 2 keeps only a. ABｱ漢 is 1+1+1+2 = 5 bytes, so 6 bytes
    // still leave no room for 字.
    const Case cases[] = {
        { twenty, 40, twenty },
        { twenty, 39, u"あ"_s.repeated(19) },
        { u"aあ"_s, 2, u"a"_s },
        { u"abc"_s, 3, u"abc"_s },
        { u"abc"_s, 0, QString() },
        // Half-width kana take one byte each.
        { u"ｱｲｳｴｵ"_s, 3, u"ｱｲｳ"_s },
        { u"ABｱ漢字"_s, 5, u"ABｱ漢"_s },
        { u"ABｱ漢字"_s, 6, u"ABｱ漢"_s },
        // Characters of the code page 932 extensions are double-byte like any other kanji.
        { u"①㈱～－Ⅲ"_s, 8, u"①㈱～－"_s },
        { u"①㈱～－Ⅲ"_s, 7, u"①㈱～"_s },
    };
    for (const Case& c : cases)
        EXPECT_EQ(Show(core::LeftByte(c.text, c.n)), Show(c.expected)) << Show(c.text) << " " << c.n;
}

TEST(ConvPostalCode, HyphenatesOnlySevenCharacterCodes)
{
    // Only a code of exactly seven characters gains a hyphen after its third character;
    // hyphenated, shorter or longer codes come back as given.
    const std::pair<QString, QString> cases[] = {
        { "", "" },
        { "5300001", "530-0001" },
        { "530-0001", "530-0001" },
        { "53-0001", "53-0001" },
        { "53000", "53000" },
        { "53000012", "53000012" },
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(Show(core::Fmt郵便番号(code)), Show(expected)) << Show(code);
}

TEST(ConvMonth, LastDayOfTheMonth)
{
    // Leap years follow the Gregorian rule: 2000 is one and 1900 is not. An impossible month or
    // unreadable text gives 30, and empty text gives 0.
    const std::pair<QString, int> cases[] = {
        { "2000/02/10", 29 },
        { "1900/02/10", 28 },
        { "2004/02/01", 29 },
        { "2003/02/01", 28 },
        { "2004/04/10", 30 },
        { "2004/11/30", 30 },
        { "2004/12/31", 31 },
        { "2004/1/5", 31 },
        { "20040601", 30 },
        { "2004-09-15", 30 },
        // A day that does not exist still names its month.
        { "2004/02/30", 29 },
        { "2004/13/01", 30 },
        { "2004/00/01", 30 },
        { "abc", 30 },
        // The short layout is read as yy/mm/dd.
        { "04/02/10", 29 },
        { "03/02/10", 28 },
        { "", 0 },
    };
    for (const auto& [date, days] : cases)
        EXPECT_EQ(core::Get月末日(date), days) << Show(date);
}

TEST(ConvMonth, RangeRunsFromTheFirstToTheLastDay)
{
    struct Case {
        QString date, first, last;
    };
    // First and last days come back as yyyy/MM/dd, whatever separator or padding the input used.
    const Case cases[] = {
        { "2004/04/10", "2004/04/01", "2004/04/30" },
        { "2004/2/5", "2004/02/01", "2004/02/29" },
        { "20041231", "2004/12/01", "2004/12/31" },
        { "2001-02-03", "2001/02/01", "2001/02/28" },
    };
    for (const Case& c : cases) {
        const auto range = core::Get月範囲(c.date);
        ASSERT_TRUE(range) << Show(c.date);
        EXPECT_EQ(Show(range->first), Show(c.first));
        EXPECT_EQ(Show(range->last), Show(c.last));
    }
    // Empty input gives no range at all.
    EXPECT_FALSE(core::Get月範囲(""));
}

// dir_ is a fresh empty folder for each test, removed along with the fixture.
class ConvAddress : public ::testing::Test {
protected:
    // core::app() is shared by all tests, so the dictionary path is saved here and restored in
    // TearDown.
    void SetUp() override { saved_ = core::app().paths.yubinPath; }
    void TearDown() override { core::app().paths.yubinPath = saved_; }

    QTemporaryDir dir_;

private:
    QString saved_;
};

// Without a dictionary a code has no address, as before; a dictionary that cannot be read is a failure,
// never taken for a code that is not there.
TEST_F(ConvAddress, MissingDictionaryGivesNoAddressButAnUnreadableOneFails)
{
    // A path inside the empty folder, so no dictionary file exists there.
    core::app().paths.yubinPath = dir_.filePath("yubin2000.mdb");
    const core::StoreResult<QString> missing = core::Get住所("5300001");
    EXPECT_TRUE(missing.done());
    EXPECT_EQ(Show(missing.value), "");

    // A file now exists at the path but is not a database, so the lookup must report Failed with a
    // message instead of an empty address.
    testing_support::writeNonDatabase(core::app().paths.yubinPath);
    const core::StoreResult<QString> unreadable = core::Get住所("5300001");
    EXPECT_EQ(unreadable.outcome, core::Outcome::Failed);
    ASSERT_TRUE(unreadable.failure);
    EXPECT_FALSE(unreadable.failure->message().isEmpty());
    EXPECT_EQ(Show(unreadable.value), "");
}

TEST_F(ConvAddress, LooksTheCodeUpExactlyAsGiven)
{
    // The dictionary shipped in the program's data folder.
    core::app().paths.yubinPath = ZAZIZ_PROGRAM_DIR "/data/yubin2000.mdb";
    // Only the plain seven digits match. A hyphenated form, a code not in the dictionary, and a
    // code followed by quote marks and query text all give an empty address, yet still count as
    // done.
    const std::pair<QString, QString> cases[] = {
        { "5300001", "大阪府大阪市北区梅田" },
        { "530-0001", "" },
        { "0000000", "" },
        { "5300001' or '1'='1", "" },
    };
    for (const auto& [code, address] : cases) {
        const core::StoreResult<QString> found = core::Get住所(code);
        EXPECT_TRUE(found.done()) << Show(code);
        EXPECT_EQ(Show(found.value), Show(address)) << Show(code);
    }
}

TEST(ConvDialogs, ColourComesBackAsBlueGreenRed)
{
    // The presenter answers dialogs from its queue in order: first the colour, then a cancel.
    test::ScriptedPresenter presenter;
    QColorDialog::setCustomColor(3, Qt::red);
    presenter.colours = { QColor(0x12, 0x34, 0x56), std::nullopt };

    // The colour chosen as red 0x12, green 0x34, blue 0x56 comes back as 0x563412, blue high and
    // red low; a cancel gives -1.
    EXPECT_EQ(core::ShowColorDialog(nullptr, 0xFFFFFF), 0x563412);
    EXPECT_EQ(core::ShowColorDialog(nullptr, 0xFFFFFF), -1);

    ASSERT_EQ(presenter.colourRequests.size(), 2u);
    // Although 0xFFFFFF is passed in, the request carries no valid starting colour.
    EXPECT_FALSE(presenter.colourRequests[0].request.isValid()) << "the colour must not be preselected";
    // The red custom colour set before the calls is gone: all sixteen slots are white afterwards.
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(QColorDialog::customColor(i), QColor(Qt::white)) << i;
}

TEST(ConvDialogs, OpenFilterIsTranslatedForTheDialog)
{
    struct Case {
        QString filter;
        int index;
        QString qtFilter, selected;
    };
    // Pipe-separated name and pattern pairs become name (patterns). A semicolon between patterns
    // becomes a space, and pairs are joined by ;;. The index counts from one: 2 selects the second
    // pair, and 3 with only two pairs selects none.
    const Case cases[] = {
        { "MDB ファイル(*.mdb)|*.mdb|", 1, "MDB ファイル(*.mdb) (*.mdb)", "MDB ファイル(*.mdb) (*.mdb)" },
        { "MDB ファイル(*.mdb)|wexadata.mdb|", 1, "MDB ファイル(*.mdb) (wexadata.mdb)",
            "MDB ファイル(*.mdb) (wexadata.mdb)" },
        { "Data|*.mdb;*.db|All|*.*|", 2, "Data (*.mdb *.db);;All (*.*)", "All (*.*)" },
        { "Data|*.mdb|All|*.*", 3, "Data (*.mdb);;All (*.*)", "" },
        { "", 1, "", "" },
    };
    for (const Case& c : cases) {
        test::ScriptedPresenter presenter;
        core::ShowOpenDialog(nullptr, c.filter, c.index, "リンクパスを指定する", "/tmp");
        ASSERT_EQ(presenter.fileRequests.size(), 1u);
        // Title and folder are passed through unchanged.
        const core::OpenFileRequest expected { "リンクパスを指定する", "/tmp", c.qtFilter, c.selected };
        const core::OpenFileRequest& asked = presenter.fileRequests[0].request;
        EXPECT_EQ(std::tie(asked.title, asked.folder, asked.filter, asked.selectedFilter),
            std::tie(expected.title, expected.folder, expected.filter, expected.selectedFilter))
            << Show(c.filter);
    }
}

TEST(ConvDialogs, OpenReportsTheChosenPathOrCancel)
{
    test::ScriptedPresenter presenter;
    // A chosen path, then a cancel.
    presenter.files = { QString("/data/wexadata.mdb"), std::nullopt };

    const core::OpenFileResult chosen = core::ShowOpenDialog(nullptr, "", 1, "t", "/");
    EXPECT_TRUE(chosen.ok);
    // The path comes back in the platform's native separators.
    EXPECT_EQ(Show(chosen.path), Show(QDir::toNativeSeparators("/data/wexadata.mdb")));

    const core::OpenFileResult cancelled = core::ShowOpenDialog(nullptr, "", 1, "t", "/");
    EXPECT_FALSE(cancelled.ok);
    EXPECT_EQ(Show(cancelled.path), "");
}

#ifndef Q_OS_WIN
// Off Windows the switch shows up as the widget's input-method attribute; a null widget must be
// accepted.
TEST(ConvIme, SwitchesTheWidgetsInputMethod)
{
    ui::SetIme(nullptr, true);
    QLineEdit edit;
    ui::SetIme(&edit, false);
    EXPECT_FALSE(edit.testAttribute(Qt::WA_InputMethodEnabled));
    ui::SetIme(&edit, true);
    EXPECT_TRUE(edit.testAttribute(Qt::WA_InputMethodEnabled));
}
#endif

} // namespace
