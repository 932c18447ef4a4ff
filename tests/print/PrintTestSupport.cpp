/*
 * Gives each print test its own program folder, databases and settings, builds a slip from the
 * lines a test sets, and turns that slip into the pages that would print; free helpers then look
 * up placed items on a page by report and item name. SetUp must run before any other member,
 * because it points the app's paths and databases at the test folder and fills the settings that
 * slip() and pages() read. TearDown drops the databases and clears settings and paths, so no test
 * sees another's state. Every slip() copies the stored lines, numbered from 1 in the order given.
 */
#include "PrintTestSupport.h"

#include "platform/ui/Fonts.h"

namespace print_testing {

void PrintTest::SetUp()
{
    ui::InstallFontSubstitutions();
    core::ModZaziz& app = core::app();
    app.paths = core::DecideLocations(folder.path(), false);
    app.dbData = db::Database::open(folder.dataDb());
    app.dbWork = db::Database::open(folder.workDb());
    // Clearing first means every field the fixture does not set below keeps its default rather
    // than a value left by an earlier test.
    app.settings = {};
    app.settings.小数 = QStringLiteral("使用しない");
    app.settings.メモタイトル = QStringLiteral("メモ");
    app.settings.地域 = QStringLiteral("大阪");
    app.settings.加入者名 = QStringLiteral("山田商店");
    // Stored in display form, which the account-number boxes read one character per box: this
    // stored number shows as "001234____567".
    app.settings.口座番号 = core::AccountDisplayForm(QStringLiteral("0012340000567"));
    app.settings.承認地域 = QStringLiteral("大阪");
    app.settings.取扱票文字色A = 0x484DFB;
    app.settings.顧客名サイズ = 14;
    app.settings.顧客情報サイズ = 12;
    app.settings.自社名サイズ = 14;
    app.settings.自社情報サイズ = 12;
    // With both set to the first page, a slip of several pages carries its totals and its transfer
    // form on page 1 only, which tests expect unless they change these.
    app.settings.合計印刷 = QStringLiteral("最初のページ");
    app.settings.取扱票印刷 = QStringLiteral("最初のページ");
}

void PrintTest::TearDown()
{
    core::ModZaziz& app = core::app();
    app.dbData.reset();
    app.dbWork.reset();
    app.settings = {};
    app.paths = {};
}

void PrintTest::setLines(const std::vector<Line>& lines)
{
    // Cleared so a second call replaces the lines; each number is the count so far plus one, so
    // the first line is 1.
    lines_.clear();
    for (const Line& line : lines)
        lines_.push_back({ static_cast<int>(lines_.size()) + 1, line.product, line.quantity, line.unit,
            line.price, line.amount });
}

void PrintTest::setNumberedLines(int n)
{
    std::vector<Line> lines;
    for (int i = 1; i <= n; ++i)
        lines.push_back({ QStringLiteral("品物%1").arg(i), i, QStringLiteral("個"), 100, i * 100 });
    setLines(lines);
}

print::SlipOnScreen PrintTest::slip() const
{
    print::SlipOnScreen s;
    s.日付 = QStringLiteral("2004/04/10");
    s.伝票番号 = QStringLiteral("123");
    s.顧客名 = QStringLiteral("株式会社山田商店");
    s.敬称 = QStringLiteral("御中");
    s.顧客住所 = QStringLiteral("大阪府大阪市北区梅田1-2-3");
    s.郵便番号 = QStringLiteral("5300001");
    s.電話番号 = QStringLiteral("06-6345-1234");
    s.担当 = QStringLiteral("佐藤");
    s.メモ = QStringLiteral("毎度ありがとうございます。");
    s.自社名 = QStringLiteral("ザジズ商会");
    s.自社情報 = QStringLiteral("大阪市中央区本町1-1\nTEL 06-0000-0000");
    s.伝票タイトル = QStringLiteral("納品書");
    s.税抜計 = 11757;
    s.消費税 = 588;
    s.合計 = 12345;
    s.通信欄 = QStringLiteral("4月分のお支払いをお願いします。");
    s.私製承認 = QStringLiteral("12345");
    // The transfer-form page shows the settings' entries until the user changes them.
    const core::Settings& settings = core::app().settings;
    s.地域 = settings.地域;
    s.加入者名 = settings.加入者名;
    s.口座番号 = settings.口座番号;
    s.明細 = lines_;
    return s;
}

std::vector<report::Page> PrintTest::pages(print::Paper paper)
{
    return pages(slip(), paper);
}

std::vector<report::Page> PrintTest::pages(const print::SlipOnScreen& slip, print::Paper paper)
{
    return print::PrepareSlipPages(slip, core::app().settings, paper);
}

const report::PlacedItem& ItemOf(const report::Page& page, const QString& report, const QString& name)
{
    // find gives null when no such item is on the page; throwing makes the test fail with the
    // item's name instead of dereferencing null.
    const report::PlacedItem* item = page.find(report, name);
    if (!item)
        throw std::runtime_error("no item " + name.toStdString() + " of " + report.toStdString());
    return *item;
}

QString TextOf(const report::Page& page, const QString& report, const QString& name)
{
    return ItemOf(page, report, name).text;
}

QStringList TextsOf(const report::Page& page, const QString& report, const QString& name)
{
    QStringList texts;
    // Unlike ItemOf, an absent name yields an empty list rather than a failure.
    for (const report::PlacedItem& item : page.items)
        if (item.report == report && item.name == name)
            texts.append(item.text);
    return texts;
}

} // namespace print_testing
