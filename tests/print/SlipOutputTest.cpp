#include "PrintTestSupport.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QWidget>

using namespace print_testing;

namespace {

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

int PdfPages(const QString& path)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"), { path });
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral(R"(Pages:\s+(\d+))")).match(info);
    return match.hasMatch() ? match.captured(1).toInt() : -1;
}

class SlipOutput : public PrintTest {
protected:
    QTemporaryDir dir;
    QString pdf = dir.filePath(QStringLiteral("printer.pdf"));
};

TEST_F(SlipOutput, PreviewShowsAllPagesInOneWindow)
{
    setNumberedLines(25);
    QWidget owner;

    EXPECT_TRUE(print::PrintSlip(slip(), true, &owner));

    ASSERT_EQ(presenter.previews.size(), 1u);
    EXPECT_EQ(presenter.previews[0].owner, &owner);
    EXPECT_EQ(presenter.previews[0].request.title, U("納品書 123"));
    const std::vector<report::Page>& shown = presenter.previews[0].request.pages;
    ASSERT_EQ(shown.size(), 3u);
    for (int p = 0; p < 3; ++p)
        EXPECT_EQ(TextOf(shown[p], DetailReport, U("txtカレントページ")), QString::number(p + 1));
    EXPECT_TRUE(presenter.printerRequests.empty());
}

TEST_F(SlipOutput, PreviewTwiceShowsTheSameSlipTwice)
{
    setNumberedLines(3);

    print::PrintSlip(slip(), true, nullptr);
    print::PrintSlip(slip(), true, nullptr);

    ASSERT_EQ(presenter.previews.size(), 2u);
    EXPECT_EQ(TextsOf(presenter.previews[1].request.pages[0], DetailReport, U("txt商品名")),
        TextsOf(presenter.previews[0].request.pages[0], DetailReport, U("txt商品名")));
}

TEST_F(SlipOutput, PrintingOffersThePrinterDialogOnceForOneJobOfAllPages)
{
    setNumberedLines(25);
    presenter.printers = { pdf };

    EXPECT_TRUE(print::PrintSlip(slip(), false, nullptr));

    ASSERT_EQ(presenter.printerRequests.size(), 1u);
    EXPECT_EQ(presenter.printerRequests[0].request, U("納品書 123"));
    EXPECT_EQ(PdfPages(pdf), 3);
    EXPECT_TRUE(presenter.previews.empty());
    EXPECT_TRUE(presenter.messages.empty());
}

TEST_F(SlipOutput, CancellingThePrinterDialogPrintsNothing)
{
    setNumberedLines(25);
    presenter.printers = { std::nullopt };

    EXPECT_TRUE(print::PrintSlip(slip(), false, nullptr));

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
    const Case cases[] = {
        { "printer that cannot take the job", false,
            [this] { presenter.printers = { dir.filePath(QStringLiteral("missing/printer.pdf")) }; },
            "伝票を印刷できませんでした。" },
        { "work table gone", true, [this] { work().execute(QStringLiteral("drop table w売伝明細印刷")); },
            "伝票のプレビューを表示できませんでした。" },
    };
    for (const Case& c : cases) {
        setNumberedLines(3);
        presenter.messages.clear();
        c.breakIt();

        EXPECT_FALSE(print::PrintSlip(slip(), c.preview, nullptr)) << c.name;

        ASSERT_EQ(presenter.messages.size(), 1u) << c.name;
        EXPECT_EQ(presenter.messages[0].request.icon, core::MsgIcon::Exclamation) << c.name;
        EXPECT_TRUE(presenter.messages[0].request.text.startsWith(U(c.what)))
            << presenter.messages[0].request.text.toStdString();
        EXPECT_TRUE(presenter.previews.empty()) << c.name;
    }
}

} // namespace
