#include "SlipTestSupport.h"

#include "saleslist/SalesList.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <csignal>
#include <functional>

namespace {

using slip_testing::Line;
using slip_testing::SlipScreenTest;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// A slip screen in front, with slip 7 stored and one staff name.
class UnregisteredSlip : public SlipScreenTest {
protected:
    void prepare(db::Database& data) override
    {
        data.execute(T("insert into 自社情報 (最大売伝番号, 税区分) values (10, '外税')"));
        data.execute(
            T("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values (7, '2004-04-10 00:00:00', "
              "'山田商会')"));
        data.execute(T(
            "insert into 顧客元帳 (伝票番号, 行番号, 伝票区分, 品名, 金額) values (7, 0, 1, '一行目', 100)"));
        data.execute(T("update コードマスタ set sname = '佐藤' where kcode = '担当' and code = '01'"));
    }

    void SetUp() override
    {
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
    }

    // A closed screen is started again on the same files.
    void restartIfClosed()
    {
        if (screen->isVisible())
            return;
        screen = std::make_unique<slip::Zaziz>();
        ASSERT_TRUE(screen->Load({ folder.path(), false }));
        QApplication::setActiveWindow(screen.get());
    }

    // Tab from field to field, as the user moves on.
    void tabFrom(QWidget* field)
    {
        field->setFocus();
        press(Qt::Key_Tab);
    }
};

struct Discarding {
    const char* name;
    const char* question;
    std::function<void(UnregisteredSlip&, slip::Zaziz&)> act;
    // The screen shows another slip (or none) once the action has run.
    std::function<bool(slip::Zaziz&)> done;
};

const QString Unregistered = T("登録されていない伝票があります。\n");

// Every way of leaving the slip on screen, with a typed change: No keeps it, Yes goes on; without a
// change, the action runs at once.
TEST_F(UnregisteredSlip, EveryWayOfLeavingTheSlipAsksWhenItHoldsChanges)
{
    const Discarding actions[] = {
        { "Esc", "登録されていない伝票があります。終了しますか",
            [](UnregisteredSlip&, slip::Zaziz& s) { QTest::keyClick(&s, Qt::Key_Escape); },
            [](slip::Zaziz& s) { return !s.isVisible(); } },
        { "close button", "登録されていない伝票があります。終了しますか",
            [](UnregisteredSlip&, slip::Zaziz& s) { s.cmd閉じる->click(); },
            [](slip::Zaziz& s) { return !s.isVisible(); } },
        { "クリア",
            "登録されていない伝票があります。\n画面をクリアすると、入力した内容は失われます。クリアしますか",
            [](UnregisteredSlip&, slip::Zaziz& s) { s.cmdクリア->click(); },
            [](slip::Zaziz& s) { return s.cmb顧客名->currentText().isEmpty(); } },
        { "前伝票",
            "登録されていない伝票があります。\n伝票 10 "
            "を表示すると、画面の伝票の内容は失われます。表示しますか",
            [](UnregisteredSlip&, slip::Zaziz& s) { s.cmd前伝票->click(); },
            [](slip::Zaziz& s) { return s.txtNo->text() == T("10"); } },
        { "次伝票",
            "登録されていない伝票があります。\n伝票 12 "
            "を表示すると、画面の伝票の内容は失われます。表示しますか",
            [](UnregisteredSlip&, slip::Zaziz& s) { s.cmd次伝票->click(); },
            [](slip::Zaziz& s) { return s.txtNo->text() == T("12"); } },
        { "another number typed",
            "登録されていない伝票があります。\n伝票 7 "
            "を表示すると、画面の伝票の内容は失われます。表示しますか",
            [](UnregisteredSlip& t, slip::Zaziz& s) {
                s.txtNo->setFocus();
                s.txtNo->selectAll();
                QTest::keyClicks(s.txtNo, T("7"));
                t.press(Qt::Key_Tab);
            },
            [](slip::Zaziz& s) { return s.cmb顧客名->currentText() == T("山田商会"); } },
        { "the sales list's 伝票",
            "登録されていない伝票があります。\n伝票 7 "
            "を表示すると、画面の伝票の内容は失われます。表示しますか",
            [](UnregisteredSlip&, slip::Zaziz& s) {
                s.cmd一覧->click();
                QPointer<saleslist::Fr売上一覧> list;
                for (QWidget* w : QApplication::topLevelWidgets())
                    if (auto* found = dynamic_cast<saleslist::Fr売上一覧*>(w); found && found->isVisible())
                        list = found;
                ASSERT_TRUE(list);
                list->Clear売上一覧(); // every customer, every day
                list->cmd読込->click();
                list->Grid売上一覧->setCurrentCell(0, saleslist::Fr売上一覧::Col伝票番号);
                list->cmd伝票リンク->click();
                if (list)
                    list->close();
                // As the event loop would, before the user's next click.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            },
            [](slip::Zaziz& s) { return s.cmb顧客名->currentText() == T("山田商会"); } },
    };
    for (const Discarding& action : actions) {
        SCOPED_TRACE(action.name);
        for (const core::MsgAnswer answer : { core::MsgAnswer::No, core::MsgAnswer::Yes }) {
            restartIfClosed();
            screen->txtNo->setText(T("11"));
            screen->txtNo_Leave(); // an empty slip under 11
            typeInto(screen->cmb顧客名, T("入力中の客"));
            typeInto(screen->txtメモ, T("typed"));
            presenter->messages.clear();
            presenter->answers = { answer };
            action.act(*this, *screen);
            ASSERT_EQ(presenter->texts(), QStringList { T(action.question) });
            EXPECT_EQ(presenter->messages[0].request.defaultButton, core::MsgAnswer::No);
            if (answer == core::MsgAnswer::No) {
                EXPECT_EQ(screen->cmb顧客名->currentText(), T("入力中の客"));
                EXPECT_EQ(screen->txtNo->text(), T("11"));
                EXPECT_TRUE(screen->isVisible());
            } else {
                EXPECT_TRUE(action.done(*screen));
            }
        }
        // With nothing changed since it was read, the same action asks nothing.
        restartIfClosed();
        screen->txtNo->setText(T("11"));
        screen->txtNo_Leave();
        presenter->messages.clear();
        action.act(*this, *screen);
        EXPECT_TRUE(presenter->messages.empty()) << presenter->texts().join(T("|")).toStdString();
        EXPECT_TRUE(action.done(*screen));
    }
}

// A slip being typed survives the program being killed: the next start offers it back, Yes by default,
// with its header, lines and number; No starts with an empty slip and the kept one is gone for good.
TEST_F(UnregisteredSlip, ASlipTypedWhenTheProgramIsKilledIsOfferedBackAtTheNextStart)
{
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString offer
        = T("前回、プログラムが正しく終了しなかったため、登録されていない伝票が残っています。\n"
            "伝票番号 8、顧客名「入力中の客」\n\nこの伝票を画面に戻しますか");
    const auto startAgain = [this] {
        screen.reset(); // gone without closing, as after a crash
        screen = std::make_unique<slip::Zaziz>();
        ASSERT_TRUE(screen->Load({ folder.path(), false, QString() }));
        QApplication::setActiveWindow(screen.get());
    };
    for (const core::MsgAnswer answer : { core::MsgAnswer::Yes, core::MsgAnswer::No }) {
        SCOPED_TRACE(answer == core::MsgAnswer::Yes ? "Yes" : "No");
        presenter->answers = { core::MsgAnswer::Yes };
        screen->close();
        restartIfClosed();
        const auto typeAndDie = [this] {
            typeInto(screen->cmb顧客名, T("入力中の客"));
            typeInto(screen->txtメモ, T("控えのメモ"));
            grid().setCurrentCell(0, slip::Zaziz::Col品名);
            typeCell(T("手書きの品"));
            typeCell(T("3"));
            // The pause in typing, as the event loop would deliver it; painting in a forked child would
            // wait for the raster threads of its parent.
            auto* pause = screen->findChild<QTimer*>(T("keepTimer"));
            if (pause && pause->isActive()) {
                QTimerEvent event(pause->timerId());
                QCoreApplication::sendEvent(pause, &event);
            }
            raise(SIGKILL);
        };
        EXPECT_EXIT(typeAndDie(), ::testing::KilledBySignal(SIGKILL), "");
        presenter->messages.clear();
        presenter->answers = { answer };
        startAgain();
        ASSERT_EQ(presenter->texts(), QStringList { offer }) << presenter->texts().join(u'\n').toStdString();
        EXPECT_EQ(presenter->messages[0].request.defaultButton, core::MsgAnswer::Yes);
        const bool back = answer == core::MsgAnswer::Yes;
        EXPECT_EQ(screen->cmb顧客名->currentText(), back ? T("入力中の客") : QString());
        EXPECT_EQ(screen->txtメモ->toPlainText(), back ? T("控えのメモ") : QString());
        EXPECT_EQ(grid().value(0, T("品名")).toString(), back ? T("手書きの品") : QString());
        EXPECT_EQ(grid().value(0, T("数量")).toInt(), back ? 3 : 0);
        EXPECT_EQ(screen->txtNo->text(), T("8"));
        EXPECT_EQ(screen->HasUnregisteredChanges(), back);
        if (back)
            continue;
        presenter->messages.clear();
        startAgain();
        EXPECT_TRUE(presenter->messages.empty()) << "a slip let go is offered once";
    }
}

// A number typed but not left is no request to read its slip when the screen closes: the close question
// comes first and alone. No keeps the slip under its own number, with nothing read.
TEST_F(UnregisteredSlip, ClosingWithANumberTypedAsksOnlyTheCloseQuestion)
{
    const std::pair<const char*, std::function<void(slip::Zaziz&)>> closings[] = {
        { "Esc", [](slip::Zaziz& s) { QTest::keyClick(&s, Qt::Key_Escape); } },
        { "閉じる clicked", [](slip::Zaziz& s) { QTest::mouseClick(s.cmd閉じる, Qt::LeftButton); } },
        { "the window's close button", [](slip::Zaziz& s) { s.close(); } },
    };
    for (const auto& [name, closeScreen] : closings) {
        SCOPED_TRACE(name);
        for (const core::MsgAnswer answer : { core::MsgAnswer::No, core::MsgAnswer::Yes }) {
            restartIfClosed();
            typeInto(screen->cmb顧客名, T("入力中の客"));
            const QString own = screen->txtNo->text();
            screen->txtNo->setFocus();
            screen->txtNo->selectAll();
            QTest::keyClicks(screen->txtNo, T("7"));
            presenter->messages.clear();
            presenter->answers = { answer };
            closeScreen(*screen);
            EXPECT_EQ(presenter->texts(), QStringList { T("登録されていない伝票があります。終了しますか") });
            EXPECT_EQ(screen->isVisible(), answer == core::MsgAnswer::No);
            if (answer == core::MsgAnswer::No) {
                EXPECT_EQ(screen->cmb顧客名->currentText(), T("入力中の客"));
                EXPECT_EQ(screen->txtNo->text(), own);
            }
        }
    }
}

// Today's date, the first staff name and the emptied honorific are the program's doing, not the user's.
TEST_F(UnregisteredSlip, WhatTheProgramFillsInIsNoChange)
{
    tabFrom(screen->dt日付);
    ASSERT_EQ(screen->dt日付->date(), QDate::currentDate());
    tabFrom(screen->cmb担当);
    ASSERT_EQ(screen->cmb担当->currentText(), T("佐藤"));
    tabFrom(screen->cmb顧客名);
    EXPECT_FALSE(screen->HasUnregisteredChanges());
    QTest::keyClick(screen.get(), Qt::Key_Escape);
    EXPECT_TRUE(presenter->messages.empty());
    EXPECT_FALSE(screen->isVisible());
}

// Esc in an open cell gives up that cell's typing; only the next Esc is about the screen.
TEST_F(UnregisteredSlip, EscInAGridCellFirstLeavesTheCell)
{
    grid().setCurrentCell(0, slip::Zaziz::Col品名);
    grid().setFocus();
    QTest::keyClicks(&grid(), T("a"));
    QTest::keyClicks(QApplication::focusWidget(), T("bc"));
    press(Qt::Key_Escape);
    EXPECT_TRUE(screen->isVisible());
    EXPECT_TRUE(presenter->messages.empty());
    EXPECT_FALSE(screen->HasUnregisteredChanges());
    press(Qt::Key_Escape);
    EXPECT_FALSE(screen->isVisible());
}

// Passing through the number reads nothing, so the date typed before stays; and the focus going to
// another window is no leaving of the field.
TEST_F(UnregisteredSlip, PassingThroughTheSlipNumberLosesNothing)
{
    typeInto(screen->dt日付, T("2004/04/12"));
    press(Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), screen->txtNo);
    press(Qt::Key_Tab);
    QTest::mouseClick(screen->cmb顧客名->lineEdit(), Qt::LeftButton);
    EXPECT_EQ(screen->dt日付->date(), QDate(2004, 4, 12));
    EXPECT_TRUE(presenter->messages.empty());

    // Another number typed, then another window comes to the front: nothing is read until the user
    // really leaves the field.
    screen->txtNo->setFocus();
    screen->txtNo->selectAll();
    QTest::keyClicks(screen->txtNo, T("7"));
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    EXPECT_TRUE(presenter->messages.empty());
    EXPECT_EQ(screen->cmb顧客名->currentText(), QString());
    other.close();
    QApplication::setActiveWindow(screen.get());
    ASSERT_EQ(QApplication::focusWidget(), screen->txtNo);
    presenter->answers = { core::MsgAnswer::Yes }; // the date typed is given up for slip 7
    press(Qt::Key_Tab);
    EXPECT_EQ(screen->cmb顧客名->currentText(), T("山田商会"));
}

// With the input method on, the number arrives in full-width digits.
TEST_F(UnregisteredSlip, FullWidthDigitsReadTheSlip)
{
    screen->txtNo->setFocus();
    screen->txtNo->selectAll();
    commit(screen->txtNo, T("７"));
    press(Qt::Key_Tab);
    EXPECT_EQ(screen->txtNo->text(), T("7"));
    EXPECT_EQ(screen->cmb顧客名->currentText(), T("山田商会"));
    EXPECT_TRUE(presenter->messages.empty());
}

} // namespace
