/*
 * Drives the sales list's print button and checks the pages that reach the preview. It also checks
 * what those pages become as a PDF or on a printer's paper. The scripted presenter records each
 * preview request in place of showing it, and the tests look up placed items by the report name
 * and item name. Some tests turn pages into a PDF and read them back with pdftotext. One starts a
 * private print system so that a printer's paper can be chosen.
 */
#include "SalesListFixture.h"

#include "core/Presenter.h"
#include "platform/report/Painter.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/Fields.h"
#include "support/PdfText.h"
#include "support/PrivateCups.h"

#include <QPrinter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace saleslist_testing;
using testing_support::RunTool;

namespace {

const QString Report = T("rpt売上一覧");

// Adds helpers that press the print button and pick out placed items of the sales list report by
// name.
class SalesListReportTest : public SalesListTest {
protected:
    // The pages the preview window was given by the screen's print button.
    const std::vector<report::Page>& printed()
    {
        screen->cmd印刷->click();
        EXPECT_FALSE(presenter.previews.empty());
        return presenter.previews.back().request.pages;
    }

    // Returns an empty string for a missing item, after recording a failure naming it, so one
    // missing item does not stop the other checks.
    static QString textOf(const report::Page& page, const char* name)
    {
        const report::PlacedItem* item = page.find(Report, T(name));
        EXPECT_NE(item, nullptr) << name;
        return item ? item->text : QString();
    }

    // Collects every item of that name in page order, as detail lines repeat one name per line.
    static QStringList textsOf(const report::Page& page, const char* name)
    {
        QStringList texts;
        for (const report::PlacedItem& item : page.items)
            if (item.report == Report && item.name == T(name))
                texts << item.text;
        return texts;
    }

    // Slips 1 to count for 山田商店, slip i of i × 1,000 yen in April 2004; 120 of them total 1,000 ×
    // 120 × 121 / 2 = 7,260,000.
    static std::vector<Slip> numbered(int count)
    {
        std::vector<Slip> slips;
        for (int i = 1; i <= count; ++i)
            slips.push_back({ i, At(2004, 4, 1 + i % 28), T("山田商店"), i * 1000 });
        return slips;
    }
};

TEST_F(SalesListReportTest, HeaderShowsCustomerPeriodInTheEraSettingsFormAndTotal)
{
    store({ { 7, At(2004, 4, 10), T("山田商店"), 12345 } });
    const struct {
        const char* era;
        const char* start;
        const char* end;
        const char* date;
    } cases[] = {
        { "西暦", "2004/04/01", "2004/04/30", "2004/04/10" },
        { "和暦", "H16/04/01", "H16/04/30", "H16/04/10" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.era);
        core::app().settings.年号 = T(c.era);
        open();
        // OpenFor lists the whole month of the given day for the customer, which sets the printed
        // period to April 1 to 30.
        screen->OpenFor(T("山田商店"), QDate(2004, 4, 10));
        const report::Page& page = printed().at(0);
        EXPECT_EQ(textOf(page, "txt顧客名"), T("山田商店"));
        EXPECT_EQ(textOf(page, "txt開始"), T(c.start));
        EXPECT_EQ(textOf(page, "txt終了"), T(c.end));
        EXPECT_EQ(textOf(page, "txt合計金額"), T("12,345"));
        EXPECT_EQ(textsOf(page, "txt日付"), QStringList { T(c.date) });
        EXPECT_EQ(textOf(page, "Label1"), T("売上一覧"));
        EXPECT_EQ(textOf(page, "Label11"), T("顧　客　名"));
    }
}

// Reading without customer or period still prints, and the header fields for the missing
// conditions stay blank.
TEST_F(SalesListReportTest, AListWithoutConditionsPrintsEmptyCustomerAndPeriod)
{
    store({ { 1, At(2004, 4, 1), T("山田商店"), 100 }, { 2, At(2004, 5, 1), T("安藤"), 200 } });
    open();
    screen->cmd読込->click();
    const report::Page& page = printed().at(0);
    for (const char* empty : { "txt顧客名", "txt開始", "txt終了" })
        EXPECT_TRUE(textOf(page, empty).isEmpty()) << empty;
    // Both customers' slips are listed: 100 + 200.
    EXPECT_EQ(textOf(page, "txt合計金額"), T("300"));
}

// A list that cannot be read for printing prints nothing rather than an empty list, and says why.
TEST_F(SalesListReportTest, AListThatCannotBeReadIsToldAndNotPrinted)
{
    store({ { 1, At(2004, 4, 1), T("山田商店"), 100 } });
    open();
    screen->cmd読込->click();
    // Renames the work table after it has been read, so that only the print's own read fails.
    core::app().dbWork->execute(T("alter table w売上一覧 rename to w売上一覧_gone"));
    screen->cmd印刷->click();
    // Restores the table before any assertion can end the test early.
    core::app().dbWork->execute(T("alter table w売上一覧_gone rename to w売上一覧"));
    EXPECT_TRUE(presenter.previews.empty());
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(presenter.messages[0].request.text.startsWith(T("売上一覧を印刷できませんでした。")));
    EXPECT_TRUE(presenter.messages[0].request.text.contains(T("原因: ")));
}

// The rows add up to 1,500 + 0 − 1,500 = 0, so the grand total field prints empty while each line
// keeps its figure.
TEST_F(SalesListReportTest, DetailLinesShowEveryAmountWhileAZeroGrandTotalShowsNothing)
{
    store({ { 1, At(2004, 4, 1), T("山田商店"), 1500 }, { 2, At(2004, 4, 2), T("山田商店"), 0 },
        { 3, At(2004, 4, 3), T("山田商店"), -1500 } });
    open();
    screen->cmd読込->click();
    const report::Page& page = printed().at(0);
    EXPECT_EQ(textsOf(page, "txt合計"), (QStringList { T("1,500"), T("0"), T("-1,500") }));
    EXPECT_EQ(textsOf(page, "txt伝票番号"), (QStringList { T("1"), T("2"), T("3") }));
    EXPECT_EQ(textOf(page, "txt合計金額"), QString());
}

TEST_F(SalesListReportTest, AnEmptyListPrintsTheHeaderAloneWithAnEmptyTotal)
{
    open();
    screen->cmd読込->click();
    const std::vector<report::Page>& pages = printed();
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(textsOf(pages[0], "txt伝票番号").isEmpty());
    EXPECT_EQ(textOf(pages[0], "txt合計金額"), QString());
    // Field2 and Field3 are the page number and page count, as the long-list test shows: an empty
    // list still has page 1 of 1.
    EXPECT_EQ(textOf(pages[0], "Field2"), T("1"));
    EXPECT_EQ(textOf(pages[0], "Field3"), T("1"));
}

TEST_F(SalesListReportTest, LongListsRunOverPagesNumberedOutOfTheirCount)
{
    // 120 lines overflow one page; each page repeats the grand total and the header.
    store(numbered(120));
    open();
    screen->cmd読込->click();
    const std::vector<report::Page>& pages = printed();
    ASSERT_GE(pages.size(), 2u);
    int lines = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOf(pages[i], "Field2"), QString::number(i + 1));
        EXPECT_EQ(textOf(pages[i], "Field3"), QString::number(pages.size()));
        EXPECT_EQ(textOf(pages[i], "txt合計金額"), T("7,260,000"));
        lines += textsOf(pages[i], "txt伝票番号").size();
        EXPECT_EQ(pages[i].orientation, QPageLayout::Portrait);
    }
    // Every slip is printed once across all pages, none lost or repeated at page breaks.
    EXPECT_EQ(lines, 120);
}

TEST_F(SalesListReportTest, EveryPrintShowsWhatTheScreenLastListed)
{
    store({ { 1, At(2004, 4, 1), T("山田商店"), 100 }, { 2, At(2004, 5, 1), T("安藤"), 200 } });
    open();
    // Each print reads the work table as the last read left it, not as the first print saw it.
    read(T("安藤"), {}, {});
    EXPECT_EQ(textsOf(printed().at(0), "Field1"), QStringList { T("安藤") });
    read(T("山田商店"), {}, {});
    EXPECT_EQ(textsOf(printed().at(0), "Field1"), QStringList { T("山田商店") });
    EXPECT_EQ(presenter.previews.back().request.title, T("売上一覧"));
    EXPECT_EQ(presenter.previews.back().owner, screen.data());
}

TEST_F(SalesListReportTest, PrintedListReadsBackFromPdf)
{
    core::app().settings.年号 = T("和暦");
    // On the wide paper, 1,234,567 − 800 = 1,233,767 is the grand total that pdftotext has to
    // find.
    store({ { 41, At(2004, 4, 10), T("山田商店"), 1234567 }, { 42, At(2004, 4, 20), T("山田商店"), -800 } });
    open();
    screen->OpenFor(T("山田商店"), QDate(2004, 4, 10));
    QTemporaryDir dir;
    const QString pdf = dir.filePath(T("list.pdf"));
    report::WritePdf(printed(), pdf, T("売上一覧"));
    const QString text = RunTool(T("pdftotext"), { T("-layout"), pdf, T("-") });
    for (const char* expected : { "売上一覧", "山田商店", "H16/04/01", "H16/04/30", "1,233,767", "H16/04/10",
             "1,234,567", "-800", "41" })
        EXPECT_TRUE(text.contains(T(expected))) << expected << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(T(R"(Page\s+1\s*/\s*1)")))) << text.toStdString();
}

TEST_F(SalesListReportTest, ThePreviewShowsTheListOnThePaperOfThePrinterAPrintStartsOn)
{
    testing_support::PrivateCups cups;
    // Skips when no private print system can be started with Letter as the default paper.
    if (const QString reason = cups.start(T("Letter")); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    store(numbered(3));
    open();
    read(T("山田商店"), {}, {});

    // The preview pages take the default printer's paper, not a fixed size.
    for (const report::Page& page : printed()) {
        EXPECT_EQ(page.size.id(), QPageSize::Letter);
        EXPECT_EQ(page.orientation, QPageLayout::Portrait);
    }
}

// The list is laid out again on the paper chosen in the printer dialog, as the preview showed it even
// when the screen has listed something else since.
TEST_F(SalesListReportTest, PrintingLaysTheListOutAgainOnThePaperChosenInThePrinterDialog)
{
    // 44 slips for 山田商店 and one for 安藤, who is listed only after the preview is open.
    store(numbered(44));
    store({ { 99, At(2004, 5, 1), T("安藤"), 500 } });
    open();
    read(T("山田商店"), {}, {});
    screen->cmd印刷->click();
    ASSERT_EQ(presenter.previews.size(), 1u);
    // Shows the recorded request in a real preview window, whose print button is needed below.
    core::QtPresenter().showPreview(screen, presenter.previews[0].request);
    auto* preview = screen->findChild<report::PreviewWindow*>();
    ASSERT_NE(preview, nullptr);
    // Changes the screen's list while the preview is open; the printout must not follow it.
    read(T("安藤"), {}, {});

    QTemporaryDir dir;
    const QString pdf = dir.filePath(T("list.pdf"));
    // The scripted printer writes to this PDF, and the dialog choice switches the paper to Letter.
    presenter.printers = { pdf };
    presenter.printerChoices
        = { [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::Letter)); } };
    QTest::mouseClick(preview->printButton, Qt::LeftButton);
    preview->close();

    ASSERT_EQ(presenter.printerRequests.size(), 1u);
    EXPECT_TRUE(presenter.printerRequests[0].request.choosesPaper);
    const std::vector<QSizeF> sheets = testing_support::PageSizesOf(pdf);
    // 44 lines need two Letter sheets.
    ASSERT_EQ(sheets.size(), 2u) << "42 lines fit on a sheet of Letter, 45 on A4";
    QString text;
    for (int page = 1; page <= 2; ++page) {
        // Letter is 215.9 × 279.4 mm.
        EXPECT_NEAR(sheets[page - 1].width(), 215.9, 0.5);
        EXPECT_NEAR(sheets[page - 1].height(), 279.4, 0.5);
        const QString sheet = RunTool(T("pdftotext"),
            { T("-layout"), T("-f"), QString::number(page), T("-l"), QString::number(page), pdf, T("-") });
        EXPECT_TRUE(sheet.contains(QRegularExpression(T(R"(Page\s+%1\s*/\s*2)").arg(page))))
            << sheet.toStdString();
        text += sheet;
    }
    // 44 lines plus one header per sheet: 44 + 2 = 46.
    EXPECT_EQ(text.count(T("山田商店")), 46) << "each sheet's header and every line";
    EXPECT_FALSE(text.contains(T("安藤")));
}

} // namespace
