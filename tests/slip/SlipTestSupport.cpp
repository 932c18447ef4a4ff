/*
 * Implements the slip-screen fixture. SetUp opens the data store (the server when serverUrl is
 * set, otherwise the folder's data file), lets a subclass's prepare seed it, then creates a fresh
 * scripted presenter and screen; TearDown answers Yes to any pending question and destroys the
 * screen before the presenter. Tests either write the work table directly (setLines, then a
 * recalculation) or send keys and input-method commits to whichever widget has focus. Stored slips
 * are checked against header figures recomputed from their ledger lines.
 */
#include "SlipTestSupport.h"

#include "slip/Calculation.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QTest>
#include <algorithm>

namespace slip_testing {

void SlipScreenTest::SetUp()
{
    {
        auto database
            = serverUrl.isEmpty() ? db::Database::open(folder.dataDb()) : db::Database::connect(serverUrl);
        prepare(*database);
        // A shop that has named itself: the first-start guide stays away from the tests' questions.
        database->execute(QStringLiteral("update 自社情報 set 自社名 = 'テスト商店' where 自社名 is null"));
    }
    presenter = std::make_unique<test::ScriptedPresenter>();
    screen = std::make_unique<slip::Zaziz>();
    // A fatal failure here makes gtest skip the test body.
    ASSERT_TRUE(screen->Load({ folder.path(), false, serverUrl }));
}

void SlipScreenTest::TearDown()
{
    // Whatever a test left unregistered on the slip is given up.
    presenter->answers = { core::MsgAnswer::Yes };
    // Closing comes before either object is destroyed, so a question raised while closing still
    // finds the queued Yes.
    screen->close();
    screen.reset();
    presenter.reset();
}

void SlipScreenTest::setLines(const std::vector<Line>& lines)
{
    // Entry i goes to 行番号 i+1. Rows are edited in place, not inserted, so the vector may not be
    // longer than the rows the work table already holds.
    int number = 1;
    for (const Line& line : lines) {
        auto rs = work().openRecordset(QStringLiteral("select * from w明細 where 行番号 = %1").arg(number++));
        rs->moveFirst();
        rs->edit();
        // Empty product or unit is stored as null, not as an empty string.
        rs->setField(QStringLiteral("品名"), line.product.isEmpty() ? QVariant() : QVariant(line.product));
        rs->setField(QStringLiteral("数量"), line.quantity);
        rs->setField(QStringLiteral("単位"), line.unit.isEmpty() ? QVariant() : QVariant(line.unit));
        rs->setField(QStringLiteral("単価"), line.price);
        rs->setField(QStringLiteral("金額"), line.amount);
        rs->setField(QStringLiteral("非課税"), line.exempt);
        rs->setField(QStringLiteral("軽減税率"), line.reduced);
        rs->update();
    }
    // Writing the table directly bypasses the grid, so the figures are recalculated explicitly.
    screen->Calc明細();
}

void SlipScreenTest::fillHeader(const QString& customer, const QDate& date)
{
    screen->cmb顧客名->setEditText(customer);
    screen->dt日付->setDate(date);
}

void SlipScreenTest::registerSlip(core::MsgAnswer answer)
{
    // The answer is queued before the clicks so the confirmation they raise consumes it.
    presenter->answers.push_back(answer);
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
}

int SlipScreenTest::count(const QString& sql)
{
    return data().scalar(sql).toInt();
}

void SlipScreenTest::expectHeaderAddsUp(int slip)
{
    // Each sum appends its conditions to this shared tail. For slip 5 the taxable filter reads "
    // from 顧客元帳 where 伝票番号 = 5 and 非課税 = 0".
    const QString lines = QStringLiteral(" from 顧客元帳 where 伝票番号 = %1").arg(slip);
    const QString taxable = lines + QStringLiteral(" and 非課税 = 0");
    const auto sum = [&](const QString& where) {
        return db::Money::fromVariant(data().scalar(QStringLiteral("select sum(金額)") + where));
    };
    // The last member is true when any line has a non-null 金額, since count(金額) skips nulls.
    const slip::LineSums sums { sum(lines), sum(taxable), sum(taxable + QStringLiteral(" and 軽減税率 = 1")),
        data().scalar(QStringLiteral("select count(金額)") + lines).toInt() > 0 };
    auto header
        = data().openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ where 伝票番号 = %1").arg(slip));
    ASSERT_EQ(header->recordCount(), 1) << "slip " << slip;
    header->moveFirst();
    const core::Settings& settings = core::app().settings;
    const slip::SlipFigures expected = slip::ComputeSlipFigures(sums,
        core::RatesOn(data(), header->field(QStringLiteral("日付")).toDate()), settings.税区分,
        settings.税端数);
    // A null column becomes nullopt, so an empty stored field matches an expected empty tax or
    // total.
    const auto stored = [&](const char* field) {
        const QVariant value = header->field(QString::fromUtf8(field));
        return value.isNull() ? std::nullopt : std::optional(db::Money::fromVariant(value));
    };
    EXPECT_EQ(stored("税抜計"), std::optional(expected.sumBeforeTax)) << "slip " << slip;
    EXPECT_EQ(stored("消費税"), expected.tax) << "slip " << slip;
    EXPECT_EQ(stored("合計"), expected.total) << "slip " << slip;
}

namespace {

bool IsAscii(const QString& text)
{
    // An empty string counts as ASCII, because all_of holds on an empty range.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; });
}

} // namespace

void SlipScreenTest::typeCell(const QString& text)
{
    grid().setFocus();
    // The first key goes to the grid to open the editor. Focus then moves into it, so the
    // remaining keys go to the focused widget.
    if (IsAscii(text)) {
        QTest::keyClicks(&grid(), text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    } else {
        // Non-ASCII text can't be typed as key clicks, so F2 opens the editor and the text arrives
        // as one commit.
        press(Qt::Key_F2);
        commit(QApplication::focusWidget(), text);
    }
    press(Qt::Key_Return);
}

void SlipScreenTest::typeInto(QWidget* field, const QString& text)
{
    field->setFocus();
    if (IsAscii(text))
        QTest::keyClicks(QApplication::focusWidget(), text);
    else
        commit(QApplication::focusWidget(), text);
}

void SlipScreenTest::press(Qt::Key key)
{
    // The key goes to whatever holds focus now, which may be an editor opened by an earlier key.
    QTest::keyClick(QApplication::focusWidget(), key);
}

void SlipScreenTest::commit(QWidget* target, const QString& text)
{
    // The event carries only a commit string and no preedit text.
    QInputMethodEvent event;
    event.setCommitString(text);
    QApplication::sendEvent(target, &event);
}

} // namespace slip_testing
