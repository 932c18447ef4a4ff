// Two PCs on one slip, through the slip screen: the other PC changes or deletes the slip after this screen
// read it, and this screen's registration or deletion is told so and lets the user choose.
#include "SlipTestSupport.h"

#include "core/ServerJobs.h"
#include "support/Engines.h"
#include "support/PrivatePostgres.h"

#include <QApplication>
#include <QTest>

namespace {

using slip_testing::SlipScreenTest;
using testing_support::Engine;

// Turns a UTF-8 literal into a QString, so the Japanese table names, column names and message
// texts in this file compare equal to what the screen and the database return.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// Slip 2 stored, read on the screen and changed there; the other PC has its own connection.
class SlipConflict : public SlipScreenTest, public ::testing::WithParamInterface<Engine> {
protected:
    // For the server engine, the server database must exist before SlipScreenTest::SetUp opens the
    // screen on it, and a failed creation stops the test with the job's text. The other PC's
    // connection opens after the screen, on the data folder's database while serverUrl stays empty
    // and on the server otherwise, so both sides work on the same rows.
    void SetUp() override
    {
        if (GetParam() == Engine::Server) {
            ZAZIZ_REQUIRE_POSTGRES(server);
            serverUrl = server->freshDatabase();
            const core::JobReport made = core::CreateServer(serverUrl, false);
            ASSERT_TRUE(made.done) << made.text.toStdString();
        }
        SlipScreenTest::SetUp();
        QApplication::setActiveWindow(screen.get());
        other = serverUrl.isEmpty() ? db::Database::open(folder.dataDb()) : db::Database::connect(serverUrl);
        readAndChange();
    }

    // Slip 2 as first stored, read on the screen, its customer changed there; nothing else stored.
    void readAndChange()
    {
        // Both tables are emptied first so that every call, including each case of the loop test,
        // starts with slip 2 alone, whatever an earlier case stored, such as the slip 3 that a new
        // number makes.
        for (const char* table : { "顧客元帳ヘッダ", "顧客元帳" })
            other->execute(T("delete * from %1").arg(T(table)));
        other->execute(
            T("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名) values (2, #2026/12/01#, '元の客')"));
        other->execute(T(
            "insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名, 金額) values (2, 1, 0, '元の品', 100)"));
        presenter->answers = { core::MsgAnswer::Yes, core::MsgAnswer::Yes }; // whatever the screen held goes
        typeNumber(T("1"));
        typeNumber(T("2"));
        ASSERT_EQ(screen->cmb顧客名->text(), T("元の客"));
        screen->cmb顧客名->setFocus();
        screen->cmb顧客名->lineEdit()->selectAll();
        commit(screen->cmb顧客名->lineEdit(), T("この画面の客"));
        press(Qt::Key_Tab);
        // The presenter's records are cleared after the screen has read and changed the slip, so
        // checks such as choices.size() == 1 count only what the test's own step asks.
        presenter->answers.clear();
        presenter->messages.clear();
        presenter->choices.clear();
    }

    void typeNumber(const QString& number)
    {
        screen->txtNo->setFocus();
        screen->txtNo->selectAll();
        QTest::keyClicks(screen->txtNo, number);
        press(Qt::Key_Tab);
    }

    // What the other PC's registration leaves: its customer, the count raised.
    void changedElsewhere()
    {
        // Runs on the other connection after readAndChange, so the screen still holds the slip as
        // it was first read.
        other->execute(
            T("update 顧客元帳ヘッダ set 顧客名 = 'ほかのパソコンの客', 変更回数 = 1 where 伝票番号 = 2"));
    }
    void deletedElsewhere()
    {
        other->execute(T("delete * from 顧客元帳ヘッダ where 伝票番号 = 2"));
        other->execute(T("delete * from 顧客元帳 where 伝票番号 = 2"));
    }

    // Cases that expect no slip compare the result with "", so a missing header row must come back
    // as an empty string here.
    QString customerOf(int slip)
    {
        return other->scalar(T("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = %1").arg(slip)).toString();
    }

    std::unique_ptr<db::Database> other;
};

TEST_P(SlipConflict, ASlipChangedElsewhereIsNeverStoredOverUnseenAndTheUserChooses)
{
    struct Case {
        const char* name;
        const char* choice;
        core::MsgAnswer second; // the question that follows the choice, where there is one
        const char* stored2; // slip 2 afterwards
        const char* stored3; // the next free number afterwards; "" for none
        const char* onScreen;
    };
    const Case cases[] = {
        { "Esc keeps everything", "やめる", core::MsgAnswer::No, "ほかのパソコンの客", "", "この画面の客" },
        { "read again, kept on No", "登録済みの伝票を読み直す", core::MsgAnswer::No, "ほかのパソコンの客", "",
            "この画面の客" },
        { "read again", "登録済みの伝票を読み直す", core::MsgAnswer::Yes, "ほかのパソコンの客", "",
            "ほかのパソコンの客" },
        { "a new number", "新しい番号で登録する", core::MsgAnswer::Yes, "ほかのパソコンの客", "この画面の客",
            "" },
        { "replace, kept on No", "画面の伝票で置き換える", core::MsgAnswer::No, "ほかのパソコンの客", "",
            "この画面の客" },
        { "replace", "画面の伝票で置き換える", core::MsgAnswer::Yes, "この画面の客", "", "" },
    };
    // Each case reads and changes slip 2 afresh, lets the other PC change it, and then registers.
    // The first Yes answers the registration question and c.second answers the question that
    // follows the chosen option.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        readAndChange();
        changedElsewhere();
        presenter->choiceAnswers = { T(c.choice) };
        presenter->answers = { core::MsgAnswer::Yes, c.second };
        screen->cmd登録->click();
        screen->cmd登録サブ->click();

        ASSERT_EQ(presenter->choices.size(), 1u);
        const core::ChoiceRequest& asked = presenter->choices[0].request;
        EXPECT_TRUE(
            asked.text.startsWith(T("伝票 2 は、読み込んだあとでほかのパソコンで変更されています。")));
        // The default and the cancel choice both point at the quit option, so the "Esc keeps
        // everything" case and plain Enter both leave the other PC's slip in place.
        EXPECT_EQ(asked.choices.at(asked.defaultChoice), T("やめる"));
        EXPECT_EQ(asked.choices.at(asked.cancelChoice), T("やめる"));
        EXPECT_EQ(customerOf(2), T(c.stored2));
        EXPECT_EQ(customerOf(3), T(c.stored3));
        EXPECT_EQ(screen->cmb顧客名->text(), T(c.onScreen));
    }
}

TEST_P(SlipConflict, ASlipDeletedElsewhereComesBackOnlyWhenTheUserChoosesIt)
{
    // A deleted slip has nothing to read again, so that option is missing. Quitting leaves slip 2
    // absent, and only choosing to register under the same number brings it back with this
    // screen's customer.
    deletedElsewhere();
    presenter->choiceAnswers = { T("やめる") };
    registerSlip();
    ASSERT_EQ(presenter->choices.size(), 1u);
    EXPECT_TRUE(presenter->choices[0].request.text.startsWith(
        T("伝票 2 は、読み込んだあとでほかのパソコンで削除されています。")));
    EXPECT_FALSE(presenter->choices[0].request.choices.contains(T("登録済みの伝票を読み直す")));
    EXPECT_EQ(count(T("select count(*) from 顧客元帳ヘッダ where 伝票番号 = 2")), 0);

    presenter->choiceAnswers = { T("この番号でもう一度登録する") };
    presenter->answers = { core::MsgAnswer::Yes, core::MsgAnswer::Yes };
    screen->cmd登録->click();
    screen->cmd登録サブ->click();
    EXPECT_EQ(customerOf(2), T("この画面の客"));
}

TEST_P(SlipConflict, DeletingASlipChangedElsewhereIsRefusedAndOneDeletedElsewhereIsTold)
{
    // The refused deletion keeps the other PC's customer. Typing 2 again reads the changed slip,
    // and only then does the other PC delete it, so the second refusal is about a deletion and
    // leaves no header row.
    changedElsewhere();
    presenter->answers = { core::MsgAnswer::Yes };
    screen->cmd削除->click();
    EXPECT_EQ(customerOf(2), T("ほかのパソコンの客"));
    ASSERT_FALSE(presenter->texts().isEmpty());
    EXPECT_TRUE(presenter->texts().last().contains(T("削除していません")))
        << presenter->texts().last().toStdString();

    presenter->messages.clear();
    presenter->answers = { core::MsgAnswer::Yes };
    screen->txtNo->setFocus();
    screen->txtNo->selectAll();
    QTest::keyClicks(screen->txtNo, T("2"));
    press(Qt::Key_Tab);
    deletedElsewhere();
    presenter->answers = { core::MsgAnswer::Yes };
    screen->cmd削除->click();
    EXPECT_TRUE(presenter->texts().last().contains(T("すでにほかのパソコンで削除されています")))
        << presenter->texts().join(u'|').toStdString();
    EXPECT_EQ(count(T("select count(*) from 顧客元帳ヘッダ where 伝票番号 = 2")), 0);
}

// Each test runs once for every engine in BothEngines, and engineName labels the run.
INSTANTIATE_TEST_SUITE_P(Engines, SlipConflict, testing_support::BothEngines, testing_support::engineName);

} // namespace
