/*
 * Drives print::PrintSlip end to end through a scripted presenter, which records every preview,
 * printer-dialog request and message and answers with the printers and printer choices a test
 * queues beforehand. A printer given as a file path makes the job come out as a PDF, which
 * poppler's pdfinfo and pdftotext then read back. Each test sets the presenter's answers before
 * calling PrintSlip and checks the recorded requests afterwards. With 25 numbered lines the slip
 * runs to three pages whose first lines are 品物1, 品物11 and 品物21, and the page-selection cases rely
 * on that.
 */
#include "PrintTestSupport.h"

#include <QFile>
#include <QPageRanges>
#include <QPrinter>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// Reads the "Pages:" count from pdfinfo; -1 when the line is absent, e.g. when no file was
// written, so a comparison fails instead of reading garbage.
int PdfPages(const QString& path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), { path });
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class SlipOutput : public PrintTest {
protected:
    QTemporaryDir dir;
    // Initialised after dir because dir is declared first, so the path lies in the temporary
    // folder that is removed with the fixture.
    QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
};

TEST_F(SlipOutput, PreviewShowsAllPagesInOneWindow)
{
    setNumberedLines(25);
    QWidget owner;

    // Preview mode: the owner widget must reach the presenter unchanged, and nothing may go to a
    // printer.
    EXPECT_TRUE(print::PrintSlip(slip(), settings(), true, &owner));

    ASSERT_EQ(presenter.previews.size(), 1u);
    EXPECT_EQ(presenter.previews[0].owner, &owner);
    EXPECT_EQ(presenter.previews[0].request.title, U("納品書 123"));
    const std::vector<report::Page>& shown = presenter.previews[0].request.pages;
    // 25 lines make 3 pages, and each page's current-page field holds its own number.
    ASSERT_EQ(shown.size(), 3u);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(TextOf(shown[p], DetailReport, U("txtカレントページ")), QString::number(p + 1));
    EXPECT_TRUE(presenter.printerRequests.empty());
}

TEST_F(SlipOutput, PreviewTwiceShowsTheSameSlipTwice)
{
    setNumberedLines(3);

    // Preparing the pages must leave the slip and settings as they were, so a second preview shows
    // the same product names on its first page.
    print::PrintSlip(slip(), settings(), true, nullptr);
    print::PrintSlip(slip(), settings(), true, nullptr);

    ASSERT_EQ(presenter.previews.size(), 2u);
    EXPECT_EQ(TextsOf(presenter.previews[1].request.pages[0], DetailReport, U("txt商品名")),
        TextsOf(presenter.previews[0].request.pages[0], DetailReport, U("txt商品名")));
}

TEST_F(SlipOutput, PrintingOffersThePrinterDialogOnceForOneJobOfAllPages)
{
    setNumberedLines(25);
    presenter.printers = { pdf };

    EXPECT_TRUE(print::PrintSlip(slip(), settings(), false, nullptr));

    ASSERT_EQ(presenter.printerRequests.size(), 1u);
    // The dialog is offered the slip's title, its page count of 3 and no choice of paper.
    EXPECT_EQ(presenter.printerRequests[0].request, (core::PrinterRequest { U("納品書 123"), 3, false }));
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(presenter.previews.empty());
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(SlipOutput, CancellingThePrinterDialogPrintsNothing)
{
    setNumberedLines(25);
    // An empty answer is the dialog being cancelled: PrintSlip still reports success, writes no
    // file and shows no message.
    presenter.printers = { std::nullopt };

    EXPECT_TRUE(print::PrintSlip(slip(), settings(), false, nullptr));

    EXPECT_EQ(presenter.printerRequests.size(), 1u);
    EXPECT_FALSE(QFile::exists(pdf));
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(SlipOutput, FailuresAreToldToTheUser)
{
    struct Case {
        const char* name;
        bool preview;
        std::function<void()> breakIt;
        const char* what;
    };
    // A file in a folder that does not exist cannot be written, so the job fails and PrintSlip
    // must return false and show one exclamation message.
    const Case cases[] = {
        { "printer that cannot take the job", false,
            [this] { presenter.printers = { dir.filePath(QStringLiteral("missing/printer.pdf")) }; },
            "伝票を印刷できませんでした。" },
    };
    for (const Case& c : cases) {
        setNumberedLines(3);
        // Cleared for each case so the single message counted below belongs to this case.
        presenter.messages.clear();
        c.breakIt();

        EXPECT_FALSE(print::PrintSlip(slip(), settings(), c.preview, nullptr)) << c.name;

        ASSERT_EQ(presenter.messages.size(), 1u) << c.name;
        EXPECT_EQ(presenter.messages[0].request.icon, core::MsgIcon::Exclamation) << c.name;
        EXPECT_TRUE(presenter.messages[0].request.text.startsWith(U(c.what)))
            << presenter.messages[0].request.text.toStdString();
        EXPECT_TRUE(presenter.previews.empty()) << c.name;
    }
}

// The first detail line of each page of a printed PDF tells which page of the slip it is.
QStringList FirstLinesOf(const QString& pdf)
{
    QStringList lines;
    // Pages are taken one by one with -f/-l, so text from one page never mixes into another's
    // first line.
    const int pages = static_cast<int>(testing_support::PageSizesOf(pdf).size());
    for (int page = 1; page <= pages; ++page) {
        const QString text = RunTool(QStringLiteral("pdftotext"),
            { QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"), QString::number(page), pdf,
                QStringLiteral("-") });
        // A page with no product line gives an empty entry, since captured() of a failed match is
        // empty.
        lines << QRegularExpression(U("品物\\d+")).match(text).captured();
    }
    return lines;
}

TEST_F(SlipOutput, PrintsThePagesCopiesAndOrderChosenInThePrinterDialog)
{
    struct Case {
        const char* name;
        QString pages; // as typed in the dialog; empty for all pages
        int copies;
        bool collate;
        QStringList printed; // each sheet's first line
        QPrinter::PageOrder order = QPrinter::FirstPageFirst;
    };
    // Ten lines per page put these three names at the top of pages 1, 2 and 3.
    const QString one = U("品物1"), two = U("品物11"), three = U("品物21");
    const Case cases[] = {
        { "all pages", {}, 1, true, { one, two, three } },
        { "pages 2 to 3", U("2-3"), 1, true, { two, three } },
        { "the last page", U("3"), 1, true, { three } },
        { "two collated copies of pages 1 to 2", U("1-2"), 2, true, { one, two, one, two } },
        { "two copies page by page", U("2-3"), 2, false, { two, two, three, three } },
        { "last page first", {}, 1, true, { three, two, one }, QPrinter::LastPageFirst },
        { "two copies of pages 1 to 2 last first", U("1-2"), 2, true, { two, one, two, one },
            QPrinter::LastPageFirst },
    };
    setNumberedLines(25);
    for (const Case& c : cases) {
        const QString file = dir.filePath(U(c.name) + U(".pdf"));
        presenter.printers = { file };
        // Acts as the user's choices in the dialog; c is captured by reference, which holds
        // because PrintSlip runs within this iteration.
        presenter.printerChoices = { [&c](QPrinter& printer) {
            if (!c.pages.isEmpty()) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setPageRanges(QPageRanges::fromString(c.pages));
            }
            printer.setCopyCount(c.copies);
            printer.setCollateCopies(c.collate);
            printer.setPageOrder(c.order);
        } };

        EXPECT_TRUE(print::PrintSlip(slip(), settings(), false, nullptr)) << c.name;

        EXPECT_EQ(FirstLinesOf(file), c.printed) << c.name;
    }
    // One dialog per case, so a case never reuses another's printer or choices.
    ASSERT_EQ(presenter.printerRequests.size(), std::size(cases));
    EXPECT_EQ(presenter.printerRequests[0].request.pageCount, 3) << "the dialog offers the slip's pages";
}

TEST_F(SlipOutput, TheSlipStaysOnJisB5WhateverPaperThePrinterDialogChose)
{
    setNumberedLines(3);
    presenter.printers = { pdf };
    // The dialog picks A4, yet the PDF must keep JIS B5's 182 x 257 mm.
    presenter.printerChoices = { [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A4)); } };

    EXPECT_TRUE(print::PrintSlip(slip(), settings(), false, nullptr));

    EXPECT_FALSE(presenter.printerRequests.at(0).request.choosesPaper) << "the dialog offers no paper";
    const std::vector<QSizeF> sheets = testing_support::PageSizesOf(pdf);
    ASSERT_EQ(sheets.size(), 1u);
    EXPECT_NEAR(sheets[0].width(), 182, 0.5);
    EXPECT_NEAR(sheets[0].height(), 257, 0.5);
}

} // namespace
