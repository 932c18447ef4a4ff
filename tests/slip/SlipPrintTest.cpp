#include "SlipTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

class SlipPrinting : public SlipScreenTest {
protected:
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
    screen->cmd登録->click();
    screen->cmdプレビュー->click();
    ASSERT_EQ(presenter->previews.size(), 1u);
    EXPECT_EQ(presenter->previews[0].request.pages.size(), 2u);
    EXPECT_FALSE(screen->Cn登録選択->isVisibleTo(screen.get()));
    EXPECT_TRUE(screen->cmd登録->isEnabled());
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 0);
}

TEST_F(SlipPrinting, PrintingIsOneJobAndCancellingPrintsNothing)
{
    fillTwoPageSlip();
    const QString pdf = folder.path() + QStringLiteral("/printed.pdf");
    presenter->printers.push_back(pdf);
    screen->cmd登録->click();
    screen->cmd印刷->click();
    EXPECT_EQ(presenter->printerRequests.size(), 1u) << "the printer dialog is offered once";
    EXPECT_EQ(pdfPages(pdf), 2);

    QFile::remove(pdf);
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
    presenter->answers.push_back(core::MsgAnswer::No);
    screen->cmd登録->click();
    screen->cmd登録印刷->click();
    EXPECT_FALSE(QFile::exists(pdf)) << "No leaves the slip unprinted";
    EXPECT_FALSE(screen->cmd登録->isEnabled());

    presenter->answers.push_back(core::MsgAnswer::Yes);
    screen->cmd登録印刷->click();
    EXPECT_EQ(pdfPages(pdf), 2);
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 2);
}

TEST_F(SlipPrinting, APrintingFailureIsToldAndTheSlipIsStillRegistered)
{
    fillTwoPageSlip();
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
    fillHeader(QStringLiteral("山田商会"));
    screen->cmd登録->click();
    screen->cmdプレビュー->click();
    EXPECT_TRUE(presenter->previews.empty());
    EXPECT_TRUE(presenter->printerRequests.empty());
}

} // namespace
