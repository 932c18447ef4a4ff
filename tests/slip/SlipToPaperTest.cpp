#include "SlipTestSupport.h"

#include "core/Presenter.h"
#include "platform/report/PreviewWindow.h"
#include "support/PdfText.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>

namespace {

using slip_testing::SlipScreenTest;
using testing_support::Mm;
using testing_support::TextIn;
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

    void typeLine(int row, const QString& product, const QString& quantity, const QString& price,
        const QString& unit = {})
    {
        grid().setFocus();
        grid().setCurrentCell(row, slip::Zaziz::Col品名);
        typeCell(product);
        typeCell(quantity);
        if (unit.isEmpty())
            press(Qt::Key_Return);
        else
            typeCell(unit);
        typeCell(price);
    }

    // Previews the slip from the register panel, in the window the real presenter opens for the preview
    // the screen asked for; nullptr when none opens.
    report::PreviewWindow* preview()
    {
        screen->cmd登録->click();
        screen->cmdプレビュー->click();
        if (presenter->previews.size() != 1)
            return nullptr;
        core::QtPresenter real;
        real.showPreview(screen.get(), presenter->previews[0].request);
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<report::PreviewWindow*>(widget))
                return found;
        return nullptr;
    }

    // Saves what the preview shows with its PDF button.
    void save(report::PreviewWindow* window, const QString& pdf)
    {
        presenter->saveFiles = { pdf };
        QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
    }

    static void close(report::PreviewWindow* window)
    {
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Previews the slip and saves the preview as PDF with its PDF button; the pages the preview showed.
    std::vector<report::Page> previewAndSave(const QString& pdf)
    {
        report::PreviewWindow* window = preview();
        if (!window)
            return {};
        save(window, pdf);
        close(window);
        return presenter->previews[0].request.pages;
    }

    QTemporaryDir dir;
};

// The words whose middles lie in the area, left to right, joined without the blanks between them.
std::string Read(const std::vector<Word>& words, const QRectF& mm)
{
    return TextIn(words, mm).toStdString();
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

// The words of a page with where they stand, to compare two prints.
QStringList Placed(const std::vector<Word>& words)
{
    QStringList placed;
    for (const Word& w : words)
        placed
            << QStringLiteral("%1 %2,%3").arg(w.text).arg(w.mm.left(), 0, 'f', 1).arg(w.mm.top(), 0, 'f', 1);
    return placed;
}

void ClickCheckBox(QCheckBox* box)
{
    QStyleOptionButton option;
    option.initFrom(box);
    QTest::mouseClick(box, Qt::LeftButton, {},
        box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box).center());
}

TEST_F(SlipToPaper, ThePreviewPrintsAFinishedSlipOnPlainPaperWhenAsked)
{
    typeInto(screen->cmb顧客名, U("梅田商事"));
    typeLine(0, U("ボールペン"), QStringLiteral("3"), QStringLiteral("1200"), U("本"));
    typeLine(1, U("封筒"), QStringLiteral("2"), QStringLiteral("50"), U("束"));
    ASSERT_EQ(screen->num合計->text(), QStringLiteral("4,070"));
    const QString preprinted = dir.filePath(QStringLiteral("preprinted.pdf"));
    const QString plain = dir.filePath(QStringLiteral("plain.pdf"));
    const QString preprintedAgain = dir.filePath(QStringLiteral("again.pdf"));

    report::PreviewWindow* window = preview();
    ASSERT_NE(window, nullptr);
    ASSERT_NE(window->frameBox, nullptr);
    save(window, preprinted);
    ClickCheckBox(window->frameBox);
    save(window, plain);
    ClickCheckBox(window->frameBox);
    save(window, preprintedAgain);
    close(window);

    // On plain paper: the headings over the columns of the lines, the title, the captions of the totals,
    // and in the transfer form's place only the word that the form needs its own paper.
    const std::vector<report::Page>& framed = presenter->previews[0].request.framedPages;
    ASSERT_EQ(framed.size(), 1u);
    const report::Page& page = framed[0];
    const std::vector<Word> words = testing_support::WordsOf(plain, 1);
    const std::pair<const char*, const char*> columns[] = {
        { "品名", "txt商品名" },
        { "単位", "txt単位" },
        { "数量", "txt数量" },
        { "単価", "txt単価" },
        { "金額", "txt金額" },
    };
    for (const auto& [heading, field] : columns) {
        const QRectF values = BoxOf(page, DetailReport, U(field));
        const auto found = std::find_if(words.begin(), words.end(),
            [&, heading = heading](const Word& w) { return w.text == U(heading); });
        ASSERT_NE(found, words.end()) << heading;
        EXPECT_GT(found->mm.center().x(), values.left()) << heading;
        EXPECT_LT(found->mm.center().x(), values.right()) << heading;
        EXPECT_LT(found->mm.center().y(), values.top()) << heading;
        EXPECT_GT(found->mm.center().y(), values.top() - 310 * testing_support::MmPerTwip) << heading;
    }
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt商品名"))), "ボールペン");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt単位"))), "本");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txtタイトル"))), "納品書");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt税抜計"))), "税抜額3,700");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt税計"))), "消費税370");
    EXPECT_EQ(Read(words, BoxOf(page, DetailReport, U("txt合計"))), "合計4,070");
    const QRectF formPlace = Mm(QRect(0, 310 + 75 + 7905, 10318, 14570 - 310 - 75 - 7905));
    EXPECT_EQ(Read(words, formPlace), "払込取扱票は専用の用紙に印刷してください");

    // On the pre-printed form, before and after: the values alone, the total in the form's boxes.
    const std::vector<Word> values = testing_support::WordsOf(preprinted, 1);
    EXPECT_EQ(Read(values, Boxes(presenter->previews[0].request.pages[0], "txt金額", 0, 7)), "4070");
    EXPECT_TRUE(
        std::none_of(values.begin(), values.end(), [](const Word& w) { return w.text == U("品名"); }));
    EXPECT_EQ(Placed(testing_support::WordsOf(preprintedAgain, 1)), Placed(values));
}

} // namespace
