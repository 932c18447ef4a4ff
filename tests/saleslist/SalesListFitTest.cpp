/*
 * Checks that the printed sales list keeps a long customer name inside its column. The preview
 * pages are written to a PDF, and the customer field's placed rectangle is found. Every PDF word
 * whose centre falls in that rectangle is then checked against its right edge.
 */
#include "SalesListFixture.h"

#include "platform/report/Painter.h"
#include "support/PdfText.h"

#include <QTemporaryDir>

using namespace saleslist_testing;

namespace {

// A customer name wider than its column prints shrunk and cut at the column's edge, never over the
// amount beside it.
TEST_F(SalesListTest, ALongCustomerNameStaysInItsColumn)
{
    const QString longName = T("株式会社山田商店大阪支店営業部第一課販売促進係ご担当者様ほか関係者各位");
    store({ { 41, At(2004, 4, 10), longName, 1234567 } });
    open();
    read(QString(), std::nullopt, std::nullopt);
    screen->cmd印刷->click();
    ASSERT_EQ(presenter.previews.size(), 1u);
    const report::Page& page = presenter.previews[0].request.pages.at(0);
    QTemporaryDir dir;
    const QString pdf = dir.filePath(T("list.pdf"));
    report::WritePdf(presenter.previews[0].request.pages, pdf, T("売上一覧"));

    const report::PlacedItem* customer = page.find(T("rpt売上一覧"), T("Field1"));
    ASSERT_TRUE(customer);
    const QRectF column = testing_support::Mm(customer->rect);
    QString read;
    // Words are joined in page order, so the text gathered must be the start of the name.
    for (const testing_support::Word& w : testing_support::WordsOf(pdf, 1)) {
        if (!column.contains(w.mm.center()))
            continue;
        read += w.text;
        // The 0.3 mm leaves room for rounding between the layout and the PDF text positions.
        EXPECT_LE(w.mm.right(), column.right() + 0.3) << w.text.toStdString();
    }
    // At least 25 characters must still print, so the name is shrunk rather than cut short.
    EXPECT_GE(read.size(), 25) << read.toStdString();
    EXPECT_TRUE(longName.startsWith(read)) << read.toStdString();
}

} // namespace
