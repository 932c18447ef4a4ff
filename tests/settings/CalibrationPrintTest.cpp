// 試し印刷 on the settings screen, as a user tries margins: typed, previewed, saved as PDF, measured.
#include "core/ModZaziz.h"
#include "core/Presenter.h"
#include "platform/report/PreviewWindow.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Fonts.h"
#include "settings/CompanySettings.h"
#include "support/Fixtures.h"
#include "support/PdfText.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QImage>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testing_support::Mm;
using testing_support::RunTool;
using testing_support::Word;
using testing_support::WordsIn;
using testing_support::WordsOf;

constexpr double Tolerance = 0.3; // mm
constexpr int Dpi = 600;

// Where the slip page starts the transfer form with both margins 0: 270 twips from the left edge, 310
// from the top.
constexpr int FormLeft = 270;
constexpr int FormTop = 310;

// Two rows of the pre-printed form's digit boxes, in twips from the corner where the form starts: the
// first row of the account number on the main part and the amount on the receipt part.
struct BoxRow {
    const char* name;
    const char* digits;
    int top;
    int height;
    std::vector<std::pair<int, int>> boxes; // left, width
};
const BoxRow Rows[] = {
    { "account, main part", "1234567890123", 8770, 283,
        { { 20, 260 }, { 300, 260 }, { 580, 260 }, { 870, 260 }, { 1160, 260 }, { 1590, 260 }, { 2030, 260 },
            { 2320, 260 }, { 2610, 260 }, { 2880, 260 }, { 3180, 260 }, { 3470, 260 }, { 3750, 284 } } },
    { "amount, receipt part", "12345678", 10580, 284,
        { { 7510, 213 }, { 7800, 213 }, { 8050, 283 }, { 8370, 213 }, { 8670, 212 }, { 8950, 213 },
            { 9230, 212 }, { 9540, 213 } } },
};

bool IsDigits(const QString& text)
{
    return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) { return c.isDigit(); });
}

QImage Raster(const QString& pdf)
{
    const QString prefix = pdf + QStringLiteral("-raster");
    RunTool(QStringLiteral("pdftoppm"),
        { QStringLiteral("-gray"), QStringLiteral("-r"), QString::number(Dpi), QStringLiteral("-singlefile"),
            pdf, prefix });
    return QImage(prefix + QStringLiteral(".pgm"));
}

bool Inked(const QImage& page, QPointF mm)
{
    const QPoint pixel(qFloor(mm.x() * Dpi / 25.4), qFloor(mm.y() * Dpi / 25.4));
    return page.valid(pixel) && qGray(page.pixel(pixel)) < 128;
}

class CalibrationPrint : public ::testing::Test {
protected:
    void SetUp() override
    {
        ui::InstallFontSubstitutions(); // as the program does at its start
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
        data().execute(QStringLiteral("delete * from 自社情報"));
        data().execute(
            QStringLiteral("insert into 自社情報 (K770TopMargin, K770LeftMargin) values (100, 50)"));
        core::app().settings.K770TopMargin = 100;
        core::app().settings.K770LeftMargin = 50;
        screen = new settings::Frm自社情報(nullptr, {});
        screen->show();
        QApplication::setActiveWindow(screen);
    }

    void TearDown() override
    {
        delete screen.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().settings = {};
    }

    static db::Database& data() { return *core::app().dbData; }

    static void retype(QWidget* box, const QString& text)
    {
        box->setFocus();
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(box, text);
    }

    // Types the margins without storing them, clicks 試し印刷 and saves the preview with its PDF button.
    QString printAt(const QString& top, const QString& left)
    {
        retype(screen->numTopMargin, top);
        retype(screen->numLeftMargin, left);
        QTest::mouseClick(screen->cmd試し印刷, Qt::LeftButton);
        if (presenter.previews.empty())
            return QString();
        const core::PreviewRequest request = presenter.previews.back().request;
        core::QtPresenter real;
        real.showPreview(screen, request);
        report::PreviewWindow* window = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<report::PreviewWindow*>(widget))
                window = found;
        if (!window)
            return QString();
        const QString pdf = dir.filePath(QStringLiteral("試し印刷 %1 %2.pdf").arg(top, left));
        presenter.saveFiles = { pdf };
        QTest::mouseClick(window->savePdfButton, Qt::LeftButton);
        window->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return pdf;
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    QPointer<settings::Frm自社情報> screen;
    QTemporaryDir dir;
};

TEST_F(CalibrationPrint, SampleDigitsSitInTheFormsBoxesAtTheTypedMarginsUnstored)
{
    const QString atZero = printAt(QStringLiteral("0"), QStringLiteral("0"));
    const QString moved = printAt(QStringLiteral("283"), QStringLiteral("170"));
    ASSERT_EQ(presenter.previews.size(), 2u);
    EXPECT_EQ(presenter.previews[0].owner, screen.data());
    EXPECT_EQ(presenter.previews[0].request.title, QStringLiteral("試し印刷"));
    EXPECT_EQ(testing_support::PageSizesOf(moved).size(), 1u);

    // With both margins 0, each row's digits read in order and stand inside their boxes, which are outlined.
    const std::vector<Word> words = WordsOf(atZero, 1);
    const QImage page = Raster(atZero);
    ASSERT_FALSE(page.isNull());
    for (const BoxRow& row : Rows) {
        SCOPED_TRACE(row.name);
        std::vector<QRectF> boxes;
        for (const auto& [left, width] : row.boxes)
            boxes.push_back(Mm(QRect(FormLeft + left, FormTop + row.top, width, row.height)));
        QString read;
        for (const Word& w : WordsIn(words, boxes.front().united(boxes.back()).adjusted(-1, -1, 1, 1))) {
            // A word may join neighbouring boxes; its ends lie in the boxes of its first and last digit.
            const QRectF& first = boxes[read.size()];
            read += w.text;
            const QRectF& last = boxes[std::min<qsizetype>(read.size(), boxes.size()) - 1];
            EXPECT_GE(w.mm.left(), first.left()) << w.text.toStdString();
            EXPECT_LE(w.mm.right(), last.right()) << w.text.toStdString();
            EXPECT_NEAR(w.mm.top(), first.top(), Tolerance) << w.text.toStdString();
        }
        EXPECT_EQ(read, QString::fromUtf8(row.digits));
        for (const QRectF& box : boxes) {
            EXPECT_TRUE(Inked(page, QPointF(box.left(), box.center().y())))
                << "left edge at " << box.left() << " mm";
            EXPECT_TRUE(Inked(page, QPointF(box.center().x(), box.top())))
                << "top edge at " << box.top() << " mm";
        }
    }

    // The typed margins move every digit by their difference: 283 twips down, 170 to the right.
    const auto digitsOfForm = [](const QString& pdf) {
        std::vector<Word> digits;
        for (const Word& w : WordsOf(pdf, 1))
            if (IsDigits(w.text) && w.mm.height() > 4) // OCR-B at 14.5 pt, not the ruler's small numbers
                digits.push_back(w);
        return digits;
    };
    const std::vector<Word> before = digitsOfForm(atZero);
    const std::vector<Word> after = digitsOfForm(moved);
    ASSERT_EQ(after.size(), before.size());
    EXPECT_GE(before.size(), 5u);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(after[i].text, before[i].text);
        EXPECT_NEAR(after[i].mm.left() - before[i].mm.left(), 170 * testing_support::MmPerTwip, Tolerance)
            << before[i].text.toStdString();
        EXPECT_NEAR(after[i].mm.top() - before[i].mm.top(), 283 * testing_support::MmPerTwip, Tolerance)
            << before[i].text.toStdString();
    }

    // The sheet names the margins it was printed with; the stored ones stay as they were.
    QString text;
    for (const Word& w : WordsOf(moved, 1))
        text += w.text;
    text.remove(QChar(0x3000));
    EXPECT_TRUE(text.contains(QStringLiteral("用紙TOPマージン283レフト170"))) << text.toStdString();
    EXPECT_EQ(data().scalar(QStringLiteral("select K770TopMargin from 自社情報")).toInt(), 100);
    EXPECT_EQ(data().scalar(QStringLiteral("select K770LeftMargin from 自社情報")).toInt(), 50);
    EXPECT_EQ(core::app().settings.K770TopMargin, 100);
}

TEST_F(CalibrationPrint, TheRulersMeasureFromTheSheetsEdges)
{
    const QString pdf = printAt(QStringLiteral("0"), QStringLiteral("0"));
    const std::vector<Word> words = WordsOf(pdf, 1);

    // A number every 10 mm, its middle on its tick: along the top edge 10 to 180, along the left 10 to 250
    // but for 160, which would cover the first account box.
    const auto number = [&](int mm, bool top) -> const Word* {
        const auto found = std::find_if(words.begin(), words.end(), [&](const Word& w) {
            return w.text == QString::number(mm) && (top ? w.mm.top() < 8 : w.mm.left() < 8);
        });
        return found == words.end() ? nullptr : &*found;
    };
    for (int mm = 10; mm <= 180; mm += 10) {
        const Word* found = number(mm, true);
        ASSERT_NE(found, nullptr) << "top " << mm;
        EXPECT_NEAR(found->mm.center().x(), mm, Tolerance) << "top " << mm;
    }
    for (int mm = 10; mm <= 250; mm += 10) {
        const Word* found = number(mm, false);
        if (mm == 160) {
            EXPECT_EQ(found, nullptr);
            continue;
        }
        ASSERT_NE(found, nullptr) << "left " << mm;
        EXPECT_NEAR(found->mm.center().y(), mm, Tolerance) << "left " << mm;
    }

    // A tick every millimetre, longer every fifth and longer still every tenth; nothing between them.
    const QImage page = Raster(pdf);
    ASSERT_FALSE(page.isNull());
    const struct {
        const char* ruler;
        int length; // mm
        QPointF (*at)(double along, double across);
    } rulers[] = {
        { "top", 181, [](double along, double across) { return QPointF(along, across); } },
        { "left", 256, [](double along, double across) { return QPointF(across, along); } },
    };
    for (const auto& ruler : rulers) {
        // Clear of the other ruler's ticks at the corner.
        for (int mm = 6; mm <= ruler.length; ++mm) {
            SCOPED_TRACE(std::string(ruler.ruler) + " " + std::to_string(mm));
            EXPECT_TRUE(Inked(page, ruler.at(mm, 1)));
            EXPECT_EQ(Inked(page, ruler.at(mm, 2.8)), mm % 5 == 0);
            EXPECT_EQ(Inked(page, ruler.at(mm, 4.3)), mm % 10 == 0);
            EXPECT_FALSE(Inked(page, ruler.at(mm + 0.5, 1)));
        }
    }
}

} // namespace
