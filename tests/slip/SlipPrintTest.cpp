/*
 * Tests the slip screen's preview, print and register-and-print paths against a scripted
 * presenter, whose printers and answers lists the tests fill in advance and whose previews,
 * printerRequests and messages lists they read back. Each test fills a header and lines, opens the
 * registration panel with cmd登録, clicks one of the panel's buttons, and then checks three things:
 * what the presenter recorded, the page count of any PDF written (read with pdfinfo), and the row
 * count of 顧客元帳ヘッダ. The last test swaps in a presenter that opens the real Qt printer dialog and
 * preview window. It prints through a private CUPS queue and compares the printed sheets with the
 * PDF saved from the preview.
 */
#include "SlipTestSupport.h"
#include "support/PdfText.h"
#include "support/PrivateCups.h"

#include "platform/report/PreviewWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <algorithm>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

class SlipPrinting : public SlipScreenTest {
protected:
    // Gives every test a known company name, account number and 外税 tax setting.
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報")); // this row in place of the shipped one
        data.execute(QStringLiteral("insert into 自社情報 (自社名, 口座番号, 税区分) values ('梅田文具店', "
                                    "'0012340000567', '外税')"));
    }

    // Twelve lines make a slip of two pages.
    void fillTwoPageSlip()
    {
        fillHeader(QStringLiteral("山田商会"));
        std::vector<Line> lines;
        for (int i = 1; i <= 12; ++i)
            lines.push_back({ QStringLiteral("品%1").arg(i), 1, QStringLiteral("個"), 100, 100 });
        setLines(lines);
    }

    // Blocks until pdfinfo exits, then reads its "Pages: N" line. It returns -1 when there is no
    // match, as when the file was never written, so a check against 2 fails instead of passing.
    int pdfPages(const QString& path)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), { path });
        info.waitForFinished();
        const QString out = QString::fromUtf8(info.readAllStandardOutput());
        const auto match = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(out);
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
};

TEST_F(SlipPrinting, PreviewShowsEveryPageInOneWindowAndStoresNothing)
{
    fillTwoPageSlip();
    // cmd登録 opens the panel holding the preview and print buttons; the checks below expect
    // previewing to close it again and re-enable cmd登録.
    screen->cmd登録->click();
    screen->cmdプレビュー->click();
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].request.pages.size(), 2u);
    EXPECT_FALSE(screen->Cn登録選択->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->cmd登録->isEnabled());
    // Previewing registers nothing: the header table stays empty.
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
}

TEST_F(SlipPrinting, PrintingIsOneJobAndCancellingPrintsNothing)
{
    fillTwoPageSlip();
    const QString pdf = folder.path() + QStringLiteral("/printed.pdf");
    // The scripted printer dialog is answered with this path, so printing writes the slip as a PDF
    // there.
    presenter->printers.push_back(pdf);
    screen->cmd登録->click();
    screen->cmd印刷->click();
    // Both pages come from one printer request, that is, one job.
    EXPECT_EQ(presenter->printerRequests.size(), 1u) << "the printer dialog is offered once";
    EXPECT_EQ(pdfPages(pdf), 2);

    // Removed first, so the check below can only see a file written by the second print.
    QFile::remove(pdf);
    // A nullopt entry answers the printer dialog as a cancel.
    presenter->printers.push_back(std::nullopt);
    screen->cmd登録->click();
    screen->cmd印刷->click();
    EXPECT_FALSE(QFile::exists(pdf));
}

TEST_F(SlipPrinting, RegisterAndPrintPrintsFirstThenRegisters)
{
    fillTwoPageSlip();
    const QString pdf = folder.path() + QStringLiteral("/printed.pdf");
    presenter->printers.push_back(pdf);
    registerSlip(); // answers Yes, but on the register-only button
    ASSERT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);

    fillTwoPageSlip();
    // Answers the question that register-and-print asks; with No, nothing is printed and the panel
    // stays open, which leaves cmd登録 disabled.
    presenter->answers.push_back(core::MsgAnswer::No);
    screen->cmd登録->click();
    screen->cmd登録印刷->click();
    EXPECT_FALSE(QFile::exists(pdf)) << "No leaves the slip unprinted";
    EXPECT_FALSE(screen->cmd登録->isEnabled());

    presenter->answers.push_back(core::MsgAnswer::Yes);
    // Yes prints both pages and adds the second header row.
    screen->cmd登録印刷->click();
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 2);
}

TEST_F(SlipPrinting, APrintingFailureIsToldAndTheSlipIsStillRegistered)
{
    fillTwoPageSlip();
    // The folder does not exist, so writing the PDF fails. The slip must still be registered (one
    // header row), and the user gets a message containing 印刷できませんでした.
    presenter->printers.push_back(folder.path() + QStringLiteral("/no such folder/printed.pdf"));
    presenter->answers.push_back(core::MsgAnswer::Yes);
    screen->cmd登録->click();
    screen->cmd登録印刷->click();
    const QStringList texts = presenter->texts();
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const QString& t) {
        return t.contains(QStringLiteral("印刷できませんでした"));
    })) << texts.join(QLatin1Char('|')).toStdString();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
}

TEST_F(SlipPrinting, ASlipWithoutLinesProducesNothing)
{
    // A header with no lines: neither a preview nor a printer dialog is requested.
    fillHeader(QStringLiteral("山田商会"));
    screen->cmd登録->click();
    screen->cmdプレビュー->click();
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->printerRequests.empty());
}

// Only a reduced-rate line that bears tax carries the mark: one also marked 非課税 bears none.
TEST_F(SlipPrinting, OnlyTaxedReducedRateLinesAreMarked)
{
    fillHeader(QStringLiteral("山田商会"), QDate(2024, 5, 1));
    // The last two Line fields are 非課税 and reduced rate. 牛乳 is reduced and taxed, 切手 is reduced
    // but 非課税, and 洗剤 is neither, so only the first gets ※.
    setLines({ { QStringLiteral("牛乳"), 1, {}, 200, 200, false, true },
        { QStringLiteral("切手"), 1, {}, 84, 84, true, true }, { QStringLiteral("洗剤"), 1, {}, 300, 300 } });
    screen->cmd登録->click();
    screen->cmdプレビュー->click();
    ASSERT_EQ(presenter->previews.size(), 1u);
    QStringList marks;
    for (const report::PlacedItem& item : presenter->previews[0].request.pages.at(0).items)
        if (item.name == QStringLiteral("txt軽減"))
            marks << item.text;
    EXPECT_EQ(marks, (QStringList { QStringLiteral("※"), QString(), QString() }));
}

// Lines that cannot be read print nothing rather than a slip without them, and the user is told why.
TEST_F(SlipPrinting, LinesThatCannotBeReadAreToldAndNothingIsPrinted)
{
    fillTwoPageSlip();
    // Hiding w明細 makes reading the lines fail; the last line of the test renames it back.
    work().execute(QStringLiteral("alter table w明細 rename to w明細_gone"));
    // Runs the preview path first, then the print path; messages are cleared each time so each
    // path must give exactly one message.
    for (const bool preview : { true, false }) {
        presenter->messages.clear();
        screen->cmd登録->click();
        (preview ? screen->cmdプレビュー : screen->cmd印刷)->click();
        const QStringList texts = presenter->texts();
        ASSERT_EQ(texts.size(), 1) << texts.join(QLatin1Char('|')).toStdString();
        EXPECT_TRUE(
            texts[0].startsWith(QStringLiteral("明細を読めなかったため、伝票を確かめられませんでした。")))
            << texts[0].toStdString();
        EXPECT_TRUE(texts[0].contains(QStringLiteral("原因"))) << texts[0].toStdString();
    }
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->printerRequests.empty());
    work().execute(QStringLiteral("alter table w明細_gone rename to w明細"));
}

// The real printer dialog and preview window; every other question stays scripted.
class RealPrintWindows : public test::ScriptedPresenter {
public:
    bool choosePrinter(QWidget* owner, QPrinter& printer, const core::PrinterRequest& request) override
    {
        printerRequests.push_back({ owner, request });
        return real_.choosePrinter(owner, printer, request);
    }
    void showPreview(QWidget* owner, const core::PreviewRequest& request) override
    {
        previews.push_back({ owner, request });
        real_.showPreview(owner, request);
    }

private:
    core::QtPresenter real_;
};

// What the printer dialog showed when the test answered it.
struct Offered {
    QString printer;
    int minPage = 0;
    int maxPage = 0;
    bool pageRange = false;
    bool paper = false;
};

// Answers the next printer dialog as a user does: looks at it, then clicks its print button. Gives up
// with the window that waits for it.
void AcceptPrinterDialog(QObject* waiting, Offered& offered)
{
    // The timer is tied to waiting, so Qt drops a pending poll once that object is destroyed.
    // offered is captured by reference and must outlive the dialog.
    QTimer::singleShot(20, waiting, [waiting, &offered] {
        QPrintDialog* dialog = testing_support::ShownWindow<QPrintDialog>();
        if (!dialog)
            return AcceptPrinterDialog(waiting, offered);
        // Found by object name; when no combo box has that name, printer stays empty and the check
        // against the queue name fails.
        if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
            offered.printer = printers->currentText();
        offered.minPage = dialog->minPage();
        offered.maxPage = dialog->maxPage();
        offered.pageRange = dialog->testOption(QAbstractPrintDialog::PrintPageRange);
        offered.paper = dialog->testOption(QAbstractPrintDialog::PrintShowPageSize);
        // Only the dialog's direct button box is searched; clicking its Ok button accepts the
        // dialog.
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QString(), Qt::FindDirectChildrenOnly);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
}

// The slip printed through a private CUPS queue whose printer holds A4 paper by default: the file the
// queue writes has the slip's pages on JIS B5, with every text where the PDF saved from the preview has it.
TEST_F(SlipPrinting, PrintsThroughThePrintServiceOnJisB5AsThePreviewSavesIt)
{
    testing_support::PrivateCups cups;
    // An empty reason means the queue is running; any other reason skips the test.
    if (const QString reason = cups.start(); !reason.isEmpty())
        GTEST_SKIP() << reason.toStdString();
    ASSERT_TRUE(QPrinterInfo::availablePrinterNames().contains(cups.queue()))
        << "Qt's CUPS print support (libqt6printsupport6) does not see the queue";
    presenter.reset();
    presenter = std::make_unique<RealPrintWindows>();
    fillTwoPageSlip();

    const QString saved = folder.path() + QStringLiteral("/preview.pdf");
    screen->cmd登録->click();
    screen->cmdプレビュー->click();
    auto* preview = testing_support::ShownWindow<report::PreviewWindow>();
    ASSERT_NE(preview, nullptr);
    // The save button's file question is answered with this path.
    presenter->saveFiles.push_back(saved);
    QTest::mouseClick(preview->savePdfButton, Qt::LeftButton);
    preview->close();

    Offered offered;
    // Must be armed before the print click, because the modal dialog's own event loop is what runs
    // the timer.
    AcceptPrinterDialog(screen.get(), offered);
    screen->cmd登録->click();
    screen->cmd印刷->click();
    EXPECT_EQ(offered.printer, cups.queue());
    EXPECT_EQ(offered.minPage, 1);
    EXPECT_EQ(offered.maxPage, 2);
    EXPECT_TRUE(offered.pageRange);
    // PrintShowPageSize must be off, so the user cannot pick paper for the slip.
    EXPECT_FALSE(offered.paper) << "the slip keeps its own paper";
    EXPECT_TRUE(presenter->messages.empty()) << presenter->texts().join(QLatin1Char('|')).toStdString();

    // Waits for the queue to finish and expects exactly one job.
    EXPECT_EQ(cups.waitForJobs(), 1);
    const std::vector<QSizeF> sheets = testing_support::PageSizesOf(cups.output());
    ASSERT_EQ(sheets.size(), 2u);
    for (const QSizeF& sheet : sheets) {
        // JIS B5 is 182 × 257 mm, within 0.5 mm, although the queue's printer defaults to A4.
        EXPECT_NEAR(sheet.width(), 182, 0.5);
        EXPECT_NEAR(sheet.height(), 257, 0.5);
    }
    for (int page = 1; page <= 2; ++page) {
        const std::vector<testing_support::Word> expected = testing_support::WordsOf(saved, page);
        const std::vector<testing_support::Word> printed = testing_support::WordsOf(cups.output(), page);
        ASSERT_EQ(printed.size(), expected.size()) << "page " << page;
        // More than 20 words per page, so matching positions is not trivially true.
        EXPECT_GT(expected.size(), 20u);
        // Words are paired by index, so the printed PDF must also yield them in the preview's
        // order.
        for (size_t i = 0; i < expected.size(); ++i) {
            EXPECT_EQ(printed[i].text, expected[i].text);
            EXPECT_NEAR(printed[i].mm.left(), expected[i].mm.left(), 0.5) << expected[i].text.toStdString();
            EXPECT_NEAR(printed[i].mm.top(), expected[i].mm.top(), 0.5) << expected[i].text.toStdString();
        }
    }
}

} // namespace
