#include "SlipTestSupport.h"

#include "core/Presenter.h"
#include "platform/report/PreviewWindow.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

using slip_testing::SlipScreenTest;
using testing_support::Mm;
using testing_support::Word;

const QString SlipReport = QStringLiteral("rpt売上伝票KN");
const QString DetailReport = QStringLiteral("rpt売伝明細K");

QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// A slip typed on the screen as a user types it, previewed, and saved as PDF from the preview window: what
// reaches paper is what the screen showed.
class SlipToPaper : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(QStringLiteral("delete * from 自社情報")); // this row in place of the shipped one
        data.execute(QStringLiteral(
            "insert into 自社情報 (自社名, 税区分, 税端数, 行端数, 小数, 口座番号, 地域, 加入者名, 承認地域) "
            "values ('梅田文具店', '外税', '四捨五入', '四捨五入', '使用しない', '0012340000567', '大阪', "
            "'山田商店', '大阪')"));
    }

    void SetUp() override
    {
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
    }

    // Replaces what a field holds, as a user selects it all and types over it.
    void retype(QWidget* field, const QString& text)
    {
        field->setFocus();
        QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
        typeInto(field, text);
    }

    void typeLine(int row, const QString& product, const QString& quantity, const QString& price)
    {
        grid().setFocus();
        grid().setCurrentCell(row, slip::Zaziz::Col品名);
        typeCell(product);
        typeCell(quantity);
        press(Qt::Key_Return); // the unit stays empty
        typeCell(price);
    }

    // Previews the slip and saves the preview as PDF with its PDF button; the pages the preview showed.
    std::vector<report::Page> previewAndSave(const QString& pdf)
    {
        screen->cmd登録->click();
        screen->cmdプレビュー->click();
        if (presenter->previews.size() != 1)
            return {};
        const core::PreviewRequest request = presenter->previews[0].request;
        core::QtPresenter real;
        real.showPreview(screen.get(), request);
        report::PreviewWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<report::PreviewWindow*>(widget))
                window = found;
        if (!window)
            return {};
        presenter->saveFiles = { pdf };
        QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return request.pages;
    }

    QTemporaryDir dir;
};

// The words whose middles lie in the area, left to right, joined without the blanks between them.
std::string Read(const std::vector<Word>& words, const QRectF& mm)
{
    std::vector<Word> inside;
    std::copy_if(words.begin(), words.end(), std::back_inserter(inside),
        [&](const Word& w) { return mm.contains(w.mm.center()); });
    std::sort(
        inside.begin(), inside.end(), [](const Word& a, const Word& b) { return a.mm.left() < b.mm.left(); });
    QString text;
    for (const Word& w : inside)
        text += w.text;
    return text.toStdString();
}

QRectF BoxOf(const report::Page& page, const QString& report, const QString& name)
{
    const report::PlacedItem* item = page.find(report, name);
    return item ? Mm(item->rect) : QRectF();
}

// The boxes from..to of a row of one-character boxes, as one area.
QRectF Boxes(const report::Page& page, const char* prefix, int from, int to)
{
    return BoxOf(page, SlipReport, U(prefix) + QString::number(from))
        .united(BoxOf(page, SlipReport, U(prefix) + QString::number(to)));
}

std::string TextOf(const report::Page& page, const char* name)
{
    const report::PlacedItem* item = page.find(SlipReport, U(name));
    if (!item)
        ADD_FAILURE() << "no " << name;
    return item ? item->text.toStdString() : std::string();
}

QString WithoutBlanks(QString text)
{
    return text.remove(QLatin1Char(' ')).remove(QChar(0x3000));
}

TEST_F(SlipToPaper, EveryValueOnTheScreenPrintsInItsField)
{
    // The slip page, field by field.
    screen->dt日付->setFocus();
    QTest::keyClicks(screen->dt日付, QStringLiteral("2024/04/10"));
    typeInto(screen->cmb担当, U("佐藤"));
    typeInto(screen->txt顧客住所, U("大阪市北区梅田1-2-3"));
    typeInto(screen->txt郵便番号, QStringLiteral("5300001"));
    typeInto(screen->txt顧客電話番号, QStringLiteral("06-6345-1234"));
    typeInto(screen->cmb顧客名, U("梅田商事"));
    typeInto(screen->cmb敬称, U("御中"));
    typeLine(0, U("ボールペン"), QStringLiteral("3"), QStringLiteral("1200"));
    typeLine(1, U("封筒"), QStringLiteral("2"), QStringLiteral("50"));
    typeInto(screen->txtメモ, U("月末締め"));
    // The transfer-form page: another region and a last digit of the account changed by hand.
    screen->tab->setCurrentIndex(1);
    retype(screen->txt地域, U("京都"));
    screen->txt口座番号[12]->setFocus();
    press(Qt::Key_Backspace);
    typeInto(screen->txt口座番号[12], QStringLiteral("8"));
    typeInto(screen->txt通信欄, U("4月分です"));
    screen->tab->setCurrentIndex(0);
    ASSERT_EQ(screen->num税抜計->text(), QStringLiteral("3,700"));
    ASSERT_EQ(screen->num消費税->text(), QStringLiteral("370"));
    ASSERT_EQ(screen->num合計->text(), QStringLiteral("4,070"));

    const QString pdf = dir.filePath(QStringLiteral("slip.pdf"));
    const std::vector<report::Page> pages = previewAndSave(pdf);

    ASSERT_EQ(pages.size(), 1u);
    const report::Page& page = pages[0];
    const std::vector<Word> words = testing_support::WordsOf(pdf, 1);
    struct Field {
        const QString& report;
        const char* name;
        QString screen;
    };
    const Field fields[] = {
        { DetailReport, "txt日付", screen->dt日付->text() },
        { DetailReport, "txt担当者", screen->cmb担当->text() },
        { DetailReport, "txt郵便番号", U("〒530-0001") },
        { DetailReport, "txt住所", screen->txt顧客住所->text() },
        { DetailReport, "txt顧客名", screen->cmb顧客名->text() + screen->cmb敬称->text() },
        { DetailReport, "txt税抜計", screen->num税抜計->text() },
        { DetailReport, "txt税計", screen->num消費税->text() },
        { DetailReport, "txt合計", screen->num合計->text() },
        { DetailReport, "txtメモ", screen->txtメモ->toPlainText() },
        { SlipReport, "txt郵便番号", QStringLiteral("530-0001") },
        { SlipReport, "txt住所", screen->txt顧客住所->text() },
        { SlipReport, "txt受領書住所", screen->txt顧客住所->text() },
        { SlipReport, "txt顧客名", screen->cmb顧客名->text() },
        { SlipReport, "txt顧客名1", screen->cmb顧客名->text() },
        { SlipReport, "txt電話番号", screen->txt顧客電話番号->text() },
        { SlipReport, "txt地域", screen->txt地域->text() },
        { SlipReport, "txt加入者名", screen->lbl加入者名->text() },
        { SlipReport, "txt加入者1", screen->lbl加入者名1->text() },
        { SlipReport, "txt通信欄", screen->txt通信欄->toPlainText() },
    };
    for (const Field& f : fields) {
        ASSERT_FALSE(f.screen.isEmpty()) << f.name;
        EXPECT_EQ(Read(words, BoxOf(page, f.report, U(f.name))), WithoutBlanks(f.screen).toStdString())
            << f.report.toStdString() << " " << f.name;
    }
    // The lines: name, quantity, price and amount each in its column.
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt商品名"))), "ボールペン");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt数量"))), "3");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt単価"))), "1,200");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt金額"))), "3,600");
    // The total in the amount boxes of both parts, right-aligned; the account number as the boxes on the
    // screen hold it, with the zeros before its last digits left blank.
    EXPECT_EQ(Read(words, Boxes(page, "txt金額", 0, 7)), "4070");
    EXPECT_EQ(Read(words, Boxes(page, "txt金額a", 0, 7)), "4070");
    EXPECT_EQ(Read(words, Boxes(page, "txt口座番号", 0, 12)), "001234568");
    EXPECT_EQ(Read(words, Boxes(page, "txt口座番号a", 0, 5)), "001234");
    EXPECT_EQ(Read(words, Boxes(page, "txt口座番号a", 6, 12)), "568");
    EXPECT_EQ(TextOf(page, "txt口座番号9"), "") << "a suppressed zero";
    EXPECT_EQ(TextOf(page, "txt金額a4"), "4");
}

} // namespace
