/*
 * Tests the CodeMaster screen. For each kind in コードマスタ it edits a list of thirty positions, coded
 * "01" to "30", through the work table wコードマスタ behind its grid. The fixture opens the shipped data
 * and work files into the global core::app() and empties the 単位 and 担当 lists. A ScriptedPresenter
 * answers the screen's questions, with the answers a case sets before it clicks. The helpers write
 * rows straight into コードマスタ and read back both the work table and the stored list as sequences of
 * names padded to thirty, so a case compares the screen with the stored state. TearDown deletes
 * any remaining screen before it releases the databases.
 */
#include "masters/CodeMaster.h"
#include "core/ModZaziz.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using Names = std::vector<QVariant>; // one per position "01" upward; a null QVariant is an empty position

// N marks an empty position and S a named one in the expected name lists.
QVariant N()
{
    return {};
}
QVariant S(const char* name)
{
    return QString::fromUtf8(name);
}

class CodeMasterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        core::app().dbData = db::Database::open(folder.dataDb());
        core::app().dbWork = db::Database::open(folder.workDb());
        data().execute(QStringLiteral("delete * from コードマスタ where kcode in ('単位', '担当')"));
    }

    void TearDown() override
    {
        // The QPointer is null once the screen has closed itself, and deleting a null pointer does
        // nothing.
        delete screen.data();
        core::app().dbData.reset();
        core::app().dbWork.reset();
    }

    void open()
    {
        // Each call builds a new screen, then shows it and makes it active so that focus and key
        // events reach it.
        screen = new masters::CodeMaster();
        screen->show();
        QApplication::setActiveWindow(screen);
    }

    static db::Database& data() { return *core::app().dbData; }
    static db::Database& work() { return *core::app().dbWork; }

    static void store(const QString& kind, const std::vector<std::pair<const char*, QVariant>>& rows)
    {
        // Rows go straight into the table, bypassing the screen. A null QVariant stores a NULL
        // sname, which is an empty position.
        auto list = data().openRecordset(QStringLiteral("コードマスタ"));
        for (const auto& [code, name] : rows) {
            list->addNew();
            list->setField(QStringLiteral("kcode"), kind);
            list->setField(QStringLiteral("code"), QString::fromUtf8(code));
            list->setField(QStringLiteral("sname"), name);
            list->update();
        }
    }

    static Names names(db::Database& database, const QString& sql, QStringList* codes = nullptr)
    {
        Names found;
        auto rows = database.openRecordset(sql);
        // A NULL sname is pushed as a null QVariant, so empty positions compare equal to N().
        for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
            found.push_back(rows->field(QStringLiteral("sname")));
            if (codes)
                *codes << rows->text(QStringLiteral("code"));
        }
        return found;
    }
    static Names onScreen(QStringList* codes = nullptr)
    {
        return names(work(), QStringLiteral("select * from wコードマスタ order by code"), codes);
    }
    static Names stored(const QString& kind, QStringList* codes = nullptr)
    {
        return names(data(),
            QStringLiteral("select * from コードマスタ where kcode = '%1' order by code").arg(kind), codes);
    }
    static Names padded(Names names)
    {
        // Growing the list fills the new entries with null QVariants, which means empty positions
        // up to thirty.
        names.resize(30);
        return names;
    }
    static QStringList allCodes()
    {
        QStringList codes;
        for (int i = 1; i <= 30; ++i)
            codes << QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0'));
        return codes;
    }

    void check(const std::vector<int>& rows)
    {
        // Ticking チェック marks a row for 削除.
        for (int row : rows)
            screen->Gridコードマスタ->setValue(row, QStringLiteral("チェック"), true);
    }

    testing_support::ProgramFolder folder;
    test::ScriptedPresenter presenter;
    QPointer<masters::CodeMaster> screen;
};

TEST_F(CodeMasterTest, OpeningReadsTheUnitsIntoThirtyPositionsAndPassesOverCodesWithoutAPlace)
{
    // The codes "31" and "99" have no position among the thirty and are passed over. "05" lands
    // fifth, with three empty positions before it.
    store(QStringLiteral("単位"),
        { { "01", S("個") }, { "05", S("箱") }, { "31", S("余り") }, { "99", S("外") } });
    open();
    QStringList codes;
    EXPECT_EQ(onScreen(&codes), padded({ S("個"), N(), N(), N(), S("箱") }));
    EXPECT_EQ(codes, allCodes());
    EXPECT_EQ(screen->cmb区分->currentText(), QStringLiteral("単位"));
    EXPECT_EQ(screen->Gridコードマスタ->currentRow(), 0);
    EXPECT_EQ(screen->Gridコードマスタ->currentColumn(), masters::CodeMaster::Col名称);
}

TEST_F(CodeMasterTest, AKindWithoutStoredRowsShowsEmptyPositionsAndLeavesTheCursorOutOfTheGrid)
{
    open();
    screen->cmb区分->setFocus();
    // Another kind with no stored rows still shows thirty empty positions, and the cursor is not
    // put into the grid.
    screen->cmb区分->setCurrentIndex(1);
    screen->Readコードマスタ();
    QStringList codes;
    EXPECT_EQ(onScreen(&codes), padded({}));
    EXPECT_EQ(codes, allCodes());
    EXPECT_FALSE(screen->Gridコードマスタ->hasFocus());
}

TEST_F(CodeMasterTest, StoringKeepsEveryPositionNumberedWithoutGapsAndAsksFirst)
{
    open();
    // A fifty-character name checks that the whole name is stored.
    const QString longName = QString(50, QChar(u'長'));
    screen->Gridコードマスタ->setValue(1, QStringLiteral("sname"), QStringLiteral("O'Brien"));
    screen->Gridコードマスタ->setValue(4, QStringLiteral("sname"), longName);
    // The Yes answers the confirmation. The texts then show the question followed by the
    // completion message.
    presenter.answers = { core::MsgAnswer::Yes };
    screen->cmd登録->click();
    QStringList codes;
    EXPECT_EQ(stored(QStringLiteral("単位"), &codes), padded({ N(), S("O'Brien"), N(), N(), longName }));
    EXPECT_EQ(codes, allCodes());
    EXPECT_EQ(presenter.texts(),
        (QStringList {
            QStringLiteral("単位 を登録します。よろしいですか"), QStringLiteral("単位 を登録しました。") }));
    EXPECT_EQ(stored(QStringLiteral("担当")), Names {}) << "another list is left alone";
}

TEST_F(CodeMasterTest, StoringAnsweredNoLeavesTheStoredListAsItWas)
{
    store(QStringLiteral("単位"), { { "01", S("個") } });
    open();
    screen->Gridコードマスタ->setValue(0, QStringLiteral("sname"), QStringLiteral("枚"));
    presenter.answers = { core::MsgAnswer::No };
    screen->cmd登録->click();
    EXPECT_EQ(stored(QStringLiteral("単位")), Names { S("個") });
}

TEST_F(CodeMasterTest, DeletingMovesTheUncheckedPositionsUpOnScreenAndInTheStoredList)
{
    const struct {
        const char* name;
        Names before;
        std::vector<int> checked;
        Names after;
    } cases[] = {
        { "a named position", { S("A"), S("B"), S("C") }, { 1 }, { S("A"), S("C") } },
        { "nothing checked", { S("A"), S("B"), S("C") }, {}, { S("A"), S("B"), S("C") } },
        { "empty positions move up too", { S("A"), N(), S("C") }, { 0 }, { N(), S("C") } },
        { "several checked", { S("A"), S("B"), S("C"), S("D") }, { 0, 2 }, { S("B"), S("D") } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        data().execute(QStringLiteral("delete * from コードマスタ where kcode = '単位'"));
        std::vector<std::pair<const char*, QVariant>> rows;
        const QStringList codes = allCodes();
        // The UTF-8 copies keep alive the bytes that the const char* codes in rows point into
        // until store has run.
        std::vector<QByteArray> codeTexts;
        for (const QString& code : codes)
            codeTexts.push_back(code.toUtf8());
        const Names before = padded(c.before);
        for (int i = 0; i < 30; ++i)
            rows.emplace_back(codeTexts[i].constData(), before[i]);
        store(QStringLiteral("単位"), rows);
        open();
        check(c.checked);
        presenter.answers = { core::MsgAnswer::Yes };
        presenter.messages.clear();
        screen->cmd削除->click();
        QStringList shownCodes;
        EXPECT_EQ(onScreen(&shownCodes), padded(c.after));
        EXPECT_EQ(shownCodes, allCodes());
        QStringList storedCodes;
        EXPECT_EQ(stored(QStringLiteral("単位"), &storedCodes), padded(c.after));
        EXPECT_EQ(storedCodes, allCodes());
        EXPECT_EQ(
            work().scalar(QStringLiteral("select count(*) from wコードマスタ where チェック = True")).toInt(),
            0);
        // Deleting stores the list without asking a second time, so only one message appears.
        EXPECT_EQ(presenter.messages.size(), 1u) << "only the question to delete, none to store";
        // Each case ends by deleting its screen, so the next open starts fresh.
        delete screen.data();
    }
}

TEST_F(CodeMasterTest, DeletingAnsweredNoChangesNothing)
{
    store(QStringLiteral("単位"), { { "01", S("A") }, { "02", S("B") } });
    open();
    check({ 0 });
    presenter.answers = { core::MsgAnswer::No };
    screen->cmd削除->click();
    EXPECT_EQ(stored(QStringLiteral("単位")), (Names { S("A"), S("B") }));
    EXPECT_EQ(onScreen(), padded({ S("A"), S("B") }));
}

TEST_F(CodeMasterTest, TheKindBoxIgnoresTypingAndReadsTheChosenListWhenLeft)
{
    store(QStringLiteral("担当"), { { "01", S("佐藤") } });
    open();
    screen->cmb区分->setFocus();
    QTest::keyClicks(screen->cmb区分, QStringLiteral("xyz"));
    QTest::keyClick(screen->cmb区分, Qt::Key_Delete);
    // Typed letters and Delete leave the kind box on 単位, so only a choice from the list changes
    // it.
    EXPECT_EQ(screen->cmb区分->currentText(), QStringLiteral("単位"));
    screen->cmb区分->setCurrentIndex(1);
    // Moving focus away from the box is what reads the newly chosen list into the grid.
    screen->cmd閉じる->setFocus(); // leaving the box, without pressing 読込
    EXPECT_EQ(onScreen(), padded({ S("佐藤") }));
}

TEST_F(CodeMasterTest, EnterInTheNameColumnStoresAndGoesToTheNextName)
{
    open();
    ui::DataGrid& grid = *screen->Gridコードマスタ;
    grid.setFocus();
    grid.setCurrentCell(2, masters::CodeMaster::Col名称);
    // The first key opens the cell editor with "k". The editor then holds focus, so the rest goes
    // to it.
    QTest::keyClicks(&grid, QStringLiteral("k"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("g"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(onScreen()[2], S("kg"));
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.currentColumn(), masters::CodeMaster::Col名称);

    // A name emptied again leaves the position empty, not an empty text.
    grid.setCurrentCell(2, masters::CodeMaster::Col名称);
    QTest::keyClick(&grid, Qt::Key_F2);
    // F2 opens the editor, Ctrl+A selects the text, Backspace clears it and Return commits. The
    // empty result is stored as NULL.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_TRUE(onScreen()[2].isNull());
}

TEST_F(CodeMasterTest, ANameTheWorkTableRefusesIsToldKeptAndTheListIsNotStoredWithoutIt)
{
    store(QStringLiteral("単位"), { { "01", S("個") } });
    open();
    ui::DataGrid& grid = *screen->Gridコードマスタ;
    const auto typeName = [&grid] {
        grid.setFocus();
        grid.setCurrentCell(1, masters::CodeMaster::Col名称);
        QTest::keyClicks(&grid, QStringLiteral("k"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("g"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    };
    // The trigger makes every update of the work table fail with this message, so committing a
    // cell fails.
    work().execute(QStringLiteral("create trigger full before update on wコードマスタ "
                                  "begin select raise(abort, 'attempt to write a readonly database'); end"));
    typeName();
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(
        presenter.messages[0].request.text.startsWith(QStringLiteral("入力した値を保存できませんでした。")));
    EXPECT_TRUE(presenter.messages[0].request.details.endsWith(
        QStringLiteral("attempt to write a readonly database")));
    // After the failure the editor stays open with the typed text, and the row does not change.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), QStringLiteral("kg"));
    EXPECT_EQ(grid.currentRow(), 1);

    // 登録 by the mouse takes the focus from the cell (told again) and refuses to store a list without "kg".
    presenter.answers = { core::MsgAnswer::Yes };
    // The click takes focus from the cell, so the commit is tried and fails again (message two).
    // 登録 then refuses because the list lacks the name (message three), and the stored list stays
    // as it was.
    QTest::mouseClick(screen->cmd登録, Qt::LeftButton);
    ASSERT_EQ(presenter.messages.size(), 3u) << presenter.texts().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(
        presenter.messages[1].request.text.startsWith(QStringLiteral("入力した値を保存できませんでした。")));
    EXPECT_TRUE(presenter.messages[2].request.text.startsWith(QStringLiteral("単位 を登録できません。")));
    EXPECT_EQ(grid.model()->index(1, masters::CodeMaster::Col名称).data().toString(), QStringLiteral("kg"));
    EXPECT_EQ(stored(QStringLiteral("単位")), Names { S("個") });

    // Writable again: typed anew, the name is stored with the list.
    work().execute(QStringLiteral("drop trigger full"));
    typeName();
    presenter.messages.clear();
    presenter.answers = { core::MsgAnswer::Yes };
    QTest::mouseClick(screen->cmd登録, Qt::LeftButton);
    EXPECT_EQ(presenter.texts(),
        (QStringList {
            QStringLiteral("単位 を登録します。よろしいですか"), QStringLiteral("単位 を登録しました。") }));
    EXPECT_EQ(stored(QStringLiteral("単位")), padded({ S("個"), S("kg") }));
}

TEST_F(CodeMasterTest, TypingInThePositionColumnChangesNothing)
{
    open();
    ui::DataGrid& grid = *screen->Gridコードマスタ;
    grid.setFocus();
    grid.setCurrentCell(0, masters::CodeMaster::Colcode);
    QTest::keyClicks(&grid, QStringLiteral("77"));
    // The position column takes no typing: "77" and Return leave every code as it was.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QStringList codes;
    onScreen(&codes);
    EXPECT_EQ(codes, allCodes());
}

// A double-click as the window system delivers it (press, release, press with the double-click, release)
// toggles the check mark once, on the check box as on any other cell of the row.
TEST_F(CodeMasterTest, ADoubleClickTogglesTheCheckMarkOnceWhicheverColumnItIsIn)
{
    open();
    ui::DataGrid& grid = *screen->Gridコードマスタ;
    for (int column :
        { masters::CodeMaster::Colcode, masters::CodeMaster::Col名称, masters::CodeMaster::Colチェック }) {
        SCOPED_TRACE(column);
        // The cell's center is mapped to window coordinates because mouseDClick is sent to the
        // window handle. The result is compared with the state before, since every column acts on
        // the same row.
        const QRect cell = grid.visualRect(grid.model()->index(3, column));
        const QPoint at = grid.viewport()->mapTo(screen->window(), cell.center());
        const bool before = grid.value(3, QStringLiteral("チェック")).toBool();
        QTest::mouseDClick(screen->window()->windowHandle(), Qt::LeftButton, {}, at);
        EXPECT_EQ(grid.value(3, QStringLiteral("チェック")).toBool(), !before);
    }
}

TEST_F(CodeMasterTest, EscClosesTheScreenFromAnyControl)
{
    for (const char* control : { "cmb区分", "Gridコードマスタ", "cmd登録" }) {
        SCOPED_TRACE(control);
        // Each pass opens a new screen, because Esc closes the previous one and leaves the
        // QPointer null. processEvents lets the close finish before the check.
        open();
        auto* widget = screen->findChild<QWidget*>(QString::fromUtf8(control));
        widget->setFocus();
        QTest::keyClick(widget, Qt::Key_Escape);
        QApplication::processEvents();
        EXPECT_TRUE(screen.isNull());
    }
}

TEST_F(CodeMasterTest, EveryControlHasAnAccessibleName)
{
    open();
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        // Widgets without a name, and those whose names begin with "qt_", are skipped.
        if (!widget->objectName().isEmpty() && !widget->objectName().startsWith(QStringLiteral("qt_"))) {
            EXPECT_FALSE(widget->accessibleName().isEmpty()) << widget->objectName().toStdString();
        }
    }
    // Each button's accessible name must equal its visible text.
    for (QPushButton* button : screen->findChildren<QPushButton*>())
        EXPECT_EQ(button->accessibleName(), button->text());
}

} // namespace
