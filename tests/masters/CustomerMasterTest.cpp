/*
 * Drives the customer master screen end to end through its own widgets and checks both the grid it
 * shows and the master table the database holds afterwards. Each test starts from fresh database
 * copies seeded with Seed, and acts through mouse clicks, key presses and input-method commits.
 * The ScriptedPresenter answers the screen's questions from a queue and records every message
 * shown, so a test queues its reply with answer() before the click that asks. master() reads the
 * table by name through SQL while listed() reads the grid top to bottom, so the stored and the
 * shown state can be compared. Changes made through a second connection to the data database play
 * the part of another PC.
 */
#include "masters/CustomerMaster.h"

#include "core/ModZaziz.h"
#include "masters/MasterStore.h"
#include "masters/MasterTestSupport.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QFrame>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using masters::顧客情報;

// One master row as plain strings, in the order insert() writes and master() reads the six fields;
// insert() writes an empty member as null.
struct Customer {
    QString name;
    QString postalCode;
    QString address;
    QString telephone;
    QString reading;
    QString honorific;
};

// Stored through the detail panel, where only its first 100 characters are expected to reach the
// master.
const QString LongName = QString(300, QChar(0x9577)); // 長…: far beyond the field's declared size (100)

// The master every test starts from: readings of several kana kinds and names with the characters
// that SQL and like patterns treat specially.
const std::vector<Customer> Seed = {
    { QStringLiteral("山田商会"), QStringLiteral("530-0001"), QStringLiteral("大阪市北区梅田"),
        QStringLiteral("06-1111-2222"), QStringLiteral("ﾔﾏﾀﾞｼｮｳｶｲ"), QStringLiteral("御中") },
    { QStringLiteral("O'Hara"), QStringLiteral("100-0001"), QStringLiteral("東京都千代田区"),
        QStringLiteral("03-0000-0000"), QStringLiteral("おはら"), QStringLiteral("様") },
    { QStringLiteral("大阪物産"), QStringLiteral("530-0002"), QStringLiteral("大阪市北区曽根崎"),
        QStringLiteral("06-2222-3333"), QStringLiteral("おおさかぶっさん"), QStringLiteral("御中") },
    { QStringLiteral("京都商会"), QStringLiteral("600-8001"), QStringLiteral("京都市下京区"),
        QStringLiteral("075-111-2222"), QStringLiteral("きょうとしょうかい"), QStringLiteral("様") },
    { QStringLiteral("割引50%"), {}, QStringLiteral("神戸市"), {}, QStringLiteral("わりびき"), {} },
    { QStringLiteral("a_b商店"), {}, QStringLiteral("奈良市"), {}, QStringLiteral("えーびー"), {} },
    { QStringLiteral("星*商会"), {}, QStringLiteral("堺市"), {}, QStringLiteral("ほし"), {} },
};

// The customer screen opened on fresh copies of the shipped databases, with scripted answers.
class CustomerScreenTest : public ::testing::Test {
protected:
    // Seed rows go in before open(), so the screen's first read already lists all seven customers,
    // as the first test expects without clicking cmd読込.
    void SetUp() override
    {
        folder.addDictionary();
        masters_testing::OpenProgramOn(folder);
        // The postal-code lookup reads this file; AnUnreadableDictionaryIsToldWhenTheCodeIsLeft
        // overwrites it here to make it unreadable.
        core::app().paths.yubinPath = folder.dataFolder() + QStringLiteral("yubin2000.mdb");
        for (const Customer& customer : Seed)
            insert(customer);
        presenter = std::make_unique<test::ScriptedPresenter>();
        open();
    }

    // The screen goes first, while both databases are still open; if selecting already closed and
    // destroyed it, the QPointer is null and the delete does nothing.
    void TearDown() override
    {
        delete screen.data();
        presenter.reset();
        core::app().dbData.reset();
        core::app().dbWork.reset();
        core::app().paths = {};
    }

    // Creates a new screen each call; the selection test calls it again after the first screen has
    // closed itself.
    void open()
    {
        screen = new 顧客情報(
            nullptr,
            [this](const QString& name, const QString& address, const QString& postalCode,
                const QString& telephone) {
                // Records what the screen hands over; the callback's parameter order (name,
                // address, postal code, telephone) differs from Customer's field order.
                handedOver = { name, address, postalCode, telephone };
            },
            folder.path());
        screen->show();
        // Makes this window active so focus and the focusWidget() lookups in the helpers refer to
        // its widgets.
        QApplication::setActiveWindow(screen);
    }

    db::Database& data() { return *core::app().dbData; }
    db::Database& work() { return *core::app().dbWork; }

    // Writes through a recordset on the master directly, bypassing the screen.
    void insert(const Customer& c)
    {
        auto rows = data().openRecordset(QStringLiteral("顧客マスタ"));
        rows->addNew();
        const std::pair<const char*, QString> fields[]
            = { { "顧客名", c.name }, { "郵便番号", c.postalCode }, { "住所", c.address },
                  { "電話番号", c.telephone }, { "ふりがな", c.reading }, { "敬称", c.honorific } };
        for (const auto& [field, value] : fields)
            rows->setField(QString::fromUtf8(field), value.isEmpty() ? QVariant() : QVariant(value));
        rows->update();
    }

    // Every customer of the master with all its fields, by name.
    std::vector<Customer> master()
    {
        std::vector<Customer> found;
        auto rows = data().openRecordset(QStringLiteral("select * from 顧客マスタ order by 顧客名"));
        for (rows->moveFirst(); !rows->eof(); rows->moveNext())
            found.push_back({ rows->text(QStringLiteral("顧客名")), rows->text(QStringLiteral("郵便番号")),
                rows->text(QStringLiteral("住所")), rows->text(QStringLiteral("電話番号")),
                rows->text(QStringLiteral("ふりがな")), rows->text(QStringLiteral("敬称")) });
        return found;
    }

    // Searches the whole master each time and returns nullopt unless a row's name matches exactly.
    std::optional<Customer> customer(const QString& name)
    {
        for (const Customer& c : master())
            if (c.name == name)
                return c;
        return std::nullopt;
    }

    QStringList masterNames()
    {
        QStringList names;
        for (const Customer& c : master())
            names << c.name;
        return names;
    }

    // Left and right panes are two grids over one list; the first test shows they hide
    // complementary columns and share the current row.
    ui::DataGrid& grid() { return *screen->Grid顧客マスタ; }
    ui::DataGrid& rightPane() { return *screen->Grid顧客マスタ右; }

    // The names the grid shows, top to bottom.
    QStringList listed()
    {
        QStringList names;
        for (int row = 0; row < grid().rowCount(); ++row)
            names << grid().value(row, 顧客情報::Col顧客名).toString();
        return names;
    }

    // Yields -1 when the name is not listed, which the delete test checks after removal.
    int rowOf(const QString& name) { return static_cast<int>(listed().indexOf(name)); }

    // Japanese text arrives the way an input method delivers it: as one committed string.
    static void typeInto(QWidget* field, const QString& text)
    {
        // Focus comes first because the event is sent to whichever widget holds focus, which is
        // the field or its focus proxy.
        field->setFocus();
        QInputMethodEvent event;
        event.setCommitString(text);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    }

    // All three boxes are emptied before typing, so criteria from the previous search never carry
    // over; empty criteria are not typed at all.
    void search(const QString& name, const QString& reading, const QString& address)
    {
        for (ui::TextBox* box : { screen->txt顧客名, screen->txtかな, screen->txt住所 })
            box->clear();
        const std::pair<ui::TextBox*, QString> boxes[]
            = { { screen->txt顧客名, name }, { screen->txtかな, reading }, { screen->txt住所, address } };
        for (const auto& [box, text] : boxes)
            if (!text.isEmpty())
                typeInto(box, text);
        // The list is read only when cmd読込 is clicked; typing alone does not narrow it.
        click(screen->cmd読込);
    }

    // Replaces a cell's text the way a user does: F2 opens the editor, the text is committed, Enter stores.
    void editCell(ui::DataGrid& pane, int row, int column, const QString& text)
    {
        // Focus and the current cell are set first so F2 opens the editor on exactly that cell.
        pane.setFocus();
        pane.setCurrentCell(row, column);
        QTest::keyClick(&pane, Qt::Key_F2);
        QWidget* editor = QApplication::focusWidget();
        // ASSERT_NE returns from this helper only; the calling test goes on, so a missing editor
        // shows up as later failures too.
        ASSERT_NE(editor, &pane) << "no editor opened";
        // Ctrl+A then Delete empty the editor, so the committed text replaces the cell's value
        // rather than adding to it.
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(editor, Qt::Key_Delete);
        typeInto(editor, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }

    void clickCell(ui::DataGrid& pane, int row, int column, bool twice = false)
    {
        // Clicks land on the cell's centre in viewport coordinates, so the row must be scrolled
        // into view for the click to reach it.
        const QRect cell = pane.visualRect(pane.model()->index(row, column));
        if (twice)
            QTest::mouseDClick(pane.viewport(), Qt::LeftButton, {}, cell.center());
        else
            QTest::mouseClick(pane.viewport(), Qt::LeftButton, {}, cell.center());
    }

    bool checked(const QString& name) { return grid().value(rowOf(name), 顧客情報::Colチェック).toBool(); }

    static void click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // Queues the reply to the next question; a click that asks with nothing queued is not
    // something these tests set up.
    void answer(core::MsgAnswer reply) { presenter->answers.push_back(reply); }

    struct HandedOver {
        QString name, address, postalCode, telephone;
    };

    // Holds the fresh copies of the shipped databases and the dictionary for this test only.
    testing_support::ProgramFolder folder;
    std::unique_ptr<test::ScriptedPresenter> presenter;
    // A QPointer, so it turns null once the screen destroys itself after a selection.
    QPointer<顧客情報> screen;
    // Stays empty until the screen calls the handover callback.
    std::optional<HandedOver> handedOver;
};

TEST_F(CustomerScreenTest, OpensOnTheWholeMasterInReadingOrderInTwoPanes)
{
    // The half-width reading ﾔﾏﾀﾞ sorts among the や of the hiragana readings, before わりびき.
    EXPECT_EQ(listed(),
        QStringList({ QStringLiteral("a_b商店"), QStringLiteral("大阪物産"), QStringLiteral("O'Hara"),
            QStringLiteral("京都商会"), QStringLiteral("星*商会"), QStringLiteral("山田商会"),
            QStringLiteral("割引50%") }));
    // Columns from Colチェック up to Col顧客名 are visible on the left and hidden on the right; every
    // column after Col顧客名 is the other way round.
    for (int column = 顧客情報::Colチェック; column <= 顧客情報::Col敬称; ++column) {
        const bool left = column <= 顧客情報::Col顧客名;
        EXPECT_EQ(grid().isColumnHidden(column), !left) << column;
        EXPECT_EQ(rightPane().isColumnHidden(column), left) << column;
    }
    EXPECT_EQ(screen->windowTitle(), QStringLiteral("顧客情報"));
    EXPECT_TRUE(screen->Cn顧客詳細->isHidden());
    EXPECT_TRUE(screen->CnKokyakuMsg->isHidden());
    // The honorific list starts empty; ClearingEmptiesTheListAndOffersTheHonorifics shows cmdクリア
    // is what fills it.
    EXPECT_EQ(screen->cmb敬称->count(), 0);
    EXPECT_TRUE(screen->cmdリンク参照->isEnabled());
    // Both panes move one cursor: the row chosen on the left is the row the right pane edits.
    grid().setCurrentCell(3, 顧客情報::Col顧客名);
    EXPECT_EQ(rightPane().currentRow(), 3);
}

TEST_F(CustomerScreenTest, SearchBoxesNarrowTheListLiterallyAndWithoutRegardToKanaKind)
{
    // Given criteria must all match: 商会 alone finds three customers, and adding the address 大阪
    // leaves only 山田商会.
    const struct {
        QString name, reading, address;
        QStringList found;
    } cases[] = {
        { QStringLiteral("商会"), {}, QStringLiteral("大阪"), { QStringLiteral("山田商会") } },
        { QStringLiteral("商会"), {}, {},
            { QStringLiteral("京都商会"), QStringLiteral("星*商会"), QStringLiteral("山田商会") } },
        { {}, QStringLiteral("やまだ"), {}, { QStringLiteral("山田商会") } },
        { {}, QStringLiteral("ヤマダ"), {}, { QStringLiteral("山田商会") } },
        { {}, QStringLiteral("ｵｵｻｶ"), {}, { QStringLiteral("大阪物産") } },
        { {}, QStringLiteral("しょう"), QStringLiteral("京都"), { QStringLiteral("京都商会") } },
        { QStringLiteral("'"), {}, {}, { QStringLiteral("O'Hara") } },
        { QStringLiteral("%"), {}, {}, { QStringLiteral("割引50%") } },
        { QStringLiteral("_"), {}, {}, { QStringLiteral("a_b商店") } },
        { QStringLiteral("*"), {}, {}, { QStringLiteral("星*商会") } },
        { QStringLiteral("?"), {}, {}, {} },
        { QStringLiteral("["), {}, {}, {} },
        { QStringLiteral("\""), {}, {}, {} },
        { QStringLiteral("' or ''='"), {}, {}, {} },
        { {}, QStringLiteral("%"), QStringLiteral("*"), {} },
    };
    // Searching only reads, so the master before and after all cases must be the same list of
    // names.
    const auto before = masterNames();
    for (const auto& c : cases) {
        search(c.name, c.reading, c.address);
        EXPECT_EQ(listed(), c.found) << c.name.toStdString() << "|" << c.reading.toStdString() << "|"
                                     << c.address.toStdString();
    }
    // Hiragana and full-width katakana find the half-width reading ﾔﾏﾀﾞｼｮｳｶｲ, and half-width ｵｵｻｶ
    // finds おおさかぶっさん; quote, percent, underscore and asterisk each match only the name that
    // literally holds them.
    EXPECT_EQ(masterNames(), before);
    EXPECT_TRUE(presenter->messages.empty());
    // With every box empty the whole master, all seven rows, is listed again.
    search({}, {}, {});
    EXPECT_EQ(listed().size(), static_cast<int>(Seed.size()));
}

TEST_F(CustomerScreenTest, StoringTheListWritesEveryRowUnderItsName)
{
    const QString yamada = QStringLiteral("山田商会");
    // The cases run in order on one fixture, so each sees what the earlier ones stored; the rename
    // finds 06-9999-0000 left by the first case.
    const struct {
        const char* what;
        QString name;
        int column;
        QString typed;
        QStringList namesAfter; // besides the untouched ones
        QString telephoneOfTyped;
    } cases[] = {
        { "telephone changed", yamada, 顧客情報::Col電話番号, QStringLiteral("06-9999-0000"), { yamada },
            QStringLiteral("06-9999-0000") },
        { "quote in the name", QStringLiteral("O'Hara"), 顧客情報::Col電話番号,
            QStringLiteral("03-1234-5678"), { QStringLiteral("O'Hara") }, QStringLiteral("03-1234-5678") },
        // The renamed row carries the telephone stored by the first case.
        { "renamed", yamada, 顧客情報::Col顧客名, QStringLiteral("山田商事"),
            { yamada, QStringLiteral("山田商事") }, QStringLiteral("06-9999-0000") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Reading again before each edit means each case stores over the version it just read.
        click(screen->cmd読込);
        const auto before = master();
        // Columns up to Col顧客名 are edited in the left pane, every later one in the right pane,
        // where they are visible.
        ui::DataGrid& pane = c.column <= 顧客情報::Col顧客名 ? grid() : rightPane();
        editCell(pane, rowOf(c.name), c.column, c.typed);
        answer(core::MsgAnswer::Yes);
        click(screen->cmd登録);
        ASSERT_FALSE(presenter->messages.empty());
        EXPECT_EQ(
            presenter->messages.back().request.text, QStringLiteral("顧客情報 を登録します。よろしいですか"));
        // A renamed row is looked up under its new name; any other edit leaves it under its old
        // one.
        const QString stored = c.column == 顧客情報::Col顧客名 ? c.typed : c.name;
        ASSERT_TRUE(customer(stored));
        EXPECT_EQ(customer(stored)->telephone, c.telephoneOfTyped);
        // After the rename both 山田商会 and 山田商事 exist, so renaming in the list adds a customer and
        // keeps the old one.
        for (const QString& name : c.namesAfter)
            EXPECT_TRUE(customer(name)) << name.toStdString();
        // Every customer not named in the case keeps the telephone it had when the case began.
        for (const Customer& old : before) {
            if (!c.namesAfter.contains(old.name)) {
                EXPECT_EQ(customer(old.name)->telephone, old.telephone) << old.name.toStdString();
            }
        }
        EXPECT_TRUE(screen->CnKokyakuMsg->isHidden());
    }
}

// Another PC stored 山田商会 after this list was read: the list is not stored over it, and the user is told
// which customer; read again, the list stores.
TEST_F(CustomerScreenTest, AListIsNotStoredOverACustomerAnotherPcChangedSinceItWasRead)
{
    const QString yamada = QStringLiteral("山田商会");
    click(screen->cmd読込);
    editCell(rightPane(), rowOf(yamada), 顧客情報::Col電話番号, QStringLiteral("06-9999-0000"));
    // A separate connection to the data database stores a newer version of 山田商会 after the list was
    // read, as another PC would.
    masters::StoreCustomer(
        *db::Database::open(folder.dataDb()), { yamada, {}, {}, QStringLiteral("06-5555-5555"), {}, {} });

    answer(core::MsgAnswer::Yes);
    click(screen->cmd登録);
    ASSERT_FALSE(presenter->messages.empty());
    const QString told = presenter->messages.back().request.text;
    EXPECT_TRUE(told.startsWith(
        QStringLiteral("「山田商会」は、一覧を読み込んだあとでほかのパソコンで変更されています。")))
        << told.toStdString();
    // The other connection's number survives: the list's older edit was not stored over it.
    EXPECT_EQ(customer(yamada)->telephone, QStringLiteral("06-5555-5555"));
    EXPECT_TRUE(screen->CnKokyakuMsg->isHidden());

    // Reading again picks up the newer version, so the same edit now stores.
    click(screen->cmd読込);
    editCell(rightPane(), rowOf(yamada), 顧客情報::Col電話番号, QStringLiteral("06-9999-0000"));
    answer(core::MsgAnswer::Yes);
    click(screen->cmd登録);
    EXPECT_EQ(customer(yamada)->telephone, QStringLiteral("06-9999-0000"));
}

// The detail panel stores over the version of the row it was opened on, never over another PC's change.
TEST_F(CustomerScreenTest, TheDetailPanelIsNotStoredOverAChangeMadeElsewhereSinceItOpened)
{
    const QString yamada = QStringLiteral("山田商会");
    click(screen->cmd読込);
    grid().setCurrentCell(rowOf(yamada), 顧客情報::Col顧客名);
    // The panel opens on the current row, so that row's version is the one later compared before
    // storing.
    click(screen->cmd詳細);
    masters::StoreCustomer(
        *db::Database::open(folder.dataDb()), { yamada, {}, {}, QStringLiteral("06-5555-5555"), {}, {} });
    // setText bypasses input-method events; the store button reads the box's text either way.
    screen->txt電話番号->setText(QStringLiteral("06-9999-0000"));
    click(screen->cmd登録詳細);
    ASSERT_FALSE(presenter->messages.empty());
    EXPECT_TRUE(presenter->messages.back().request.text.startsWith(
        QStringLiteral("「山田商会」は、詳細を開いたあとでほかのパソコンで変更されています。")));
    EXPECT_EQ(customer(yamada)->telephone, QStringLiteral("06-5555-5555"));
}

TEST_F(CustomerScreenTest, RefusedOrFailingStoresLeaveTheMasterAsItWas)
{
    const QString yamada = QStringLiteral("山田商会");
    // No cmd読込 here: the list read when the screen opened is the one edited.
    editCell(rightPane(), rowOf(yamada), 顧客情報::Col電話番号, QStringLiteral("06-9999-0000"));
    const auto before = master();

    // Declining the question must leave every row, the edited one included, as stored.
    answer(core::MsgAnswer::No);
    click(screen->cmd登録);
    EXPECT_EQ(master().size(), before.size());
    EXPECT_EQ(customer(yamada)->telephone, QStringLiteral("06-1111-2222"));

    // A row the database refuses, stored after 山田商会's change: the whole list stays unstored.
    work().execute(QStringLiteral("insert into w顧客マスタ (顧客名) values ('拒否')"));
    data().execute(
        QStringLiteral("create trigger refuse before insert on 顧客マスタ when new.顧客名 = '拒否' "
                       "begin select raise(abort, 'refused'); end"));
    const auto messagesBefore = presenter->messages.size();
    answer(core::MsgAnswer::Yes);
    click(screen->cmd登録);
    // 山田商会's change is refused too although it comes first, so the list is stored all or nothing.
    EXPECT_EQ(customer(yamada)->telephone, QStringLiteral("06-1111-2222"));
    EXPECT_FALSE(customer(QStringLiteral("拒否")));
    EXPECT_EQ(presenter->messages.size(), messagesBefore + 2) << "question and failure";
    EXPECT_TRUE(screen->CnKokyakuMsg->isHidden());
}

TEST_F(CustomerScreenTest, AValueTheWorkTableRefusesIsToldKeptInBothPanesAndTheListIsNotStored)
{
    const QString yamada = QStringLiteral("山田商会");
    const int row = rowOf(yamada);
    // Every update of the work table now fails, so the edited cell cannot be saved to the list.
    work().execute(QStringLiteral("create trigger full before update on w顧客マスタ "
                                  "begin select raise(abort, 'database or disk is full'); end"));
    editCell(rightPane(), row, 顧客情報::Col電話番号, QStringLiteral("06-9999-0000"));
    ASSERT_EQ(presenter->messages.size(), 1u);
    EXPECT_TRUE(
        presenter->messages[0].request.text.startsWith(QStringLiteral("入力した値を保存できませんでした。")));
    // The message is owned by the screen itself, not by the grid or its editor.
    EXPECT_EQ(presenter->messages[0].owner, screen.data());
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    // The editor stays open with the typed value, so the user's input is not lost.
    EXPECT_EQ(editor->text(), QStringLiteral("06-9999-0000"));

    // Esc leaves the cell; it still shows the number, and 登録 refuses before it asks.
    QTest::keyClick(editor, Qt::Key_Escape);
    // After Esc the cell still shows the unsaved value rather than the stored one.
    EXPECT_EQ(rightPane().model()->index(row, 顧客情報::Col電話番号).data().toString(),
        QStringLiteral("06-9999-0000"));
    answer(core::MsgAnswer::Yes);
    click(screen->cmd登録);
    // The second message is the refusal, not the question: cmd登録 stops before asking, and the
    // queued Yes is never used.
    ASSERT_EQ(presenter->messages.size(), 2u);
    EXPECT_EQ(presenter->messages[1].request.text,
        QStringLiteral(
            "顧客情報を登録できません。\n一覧に、保存できなかった入力が残っています。その欄にもう一度入力"
            "して保存できてから、登録してください。"));
    EXPECT_EQ(customer(yamada)->telephone, QStringLiteral("06-1111-2222"));
    EXPECT_TRUE(grid().hasUnstoredEdits()) << "the left pane shares the list";
}

TEST_F(CustomerScreenTest, DeletingRemovesExactlyTheCheckedCustomers)
{
    const QString hara = QStringLiteral("O'Hara");
    const QString star = QStringLiteral("星*商会");
    // A double-click on a name is for editing; it leaves the check mark alone.
    clickCell(grid(), rowOf(hara), 顧客情報::Col顧客名, true);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(checked(hara));
    // A single click in the check column toggles that row's mark.
    clickCell(grid(), rowOf(hara), 顧客情報::Colチェック);
    clickCell(grid(), rowOf(star), 顧客情報::Colチェック);
    ASSERT_TRUE(checked(hara));
    ASSERT_TRUE(checked(star));

    answer(core::MsgAnswer::No);
    // With No the question is shown and the master keeps all seven rows.
    click(screen->cmd削除);
    EXPECT_EQ(presenter->messages.back().request.text,
        QStringLiteral("指定された 顧客情報 を削除します。よろしいですか"));
    EXPECT_EQ(master().size(), Seed.size());

    answer(core::MsgAnswer::Yes);
    click(screen->cmd削除);
    EXPECT_FALSE(customer(hara));
    EXPECT_FALSE(customer(star));
    // Exactly the two checked customers go, and the list is read again without them.
    EXPECT_EQ(master().size(), Seed.size() - 2);
    EXPECT_EQ(rowOf(hara), -1);
    EXPECT_EQ(listed().size(), static_cast<int>(Seed.size()) - 2);

    // Nothing checked: nothing goes.
    answer(core::MsgAnswer::Yes);
    // The marks went with the deleted rows, so this Yes deletes nothing more.
    click(screen->cmd削除);
    EXPECT_EQ(master().size(), Seed.size() - 2);
}

TEST_F(CustomerScreenTest, DeletingCheckedCustomersIsAllOrNothing)
{
    const QString yamada = QStringLiteral("山田商会");
    const QString kyoto = QStringLiteral("京都商会");
    clickCell(grid(), rowOf(kyoto), 顧客情報::Colチェック);
    clickCell(grid(), rowOf(yamada), 顧客情報::Colチェック);
    // The trigger refuses to delete 山田商会 only; 京都商会 could be deleted on its own.
    data().execute(
        QStringLiteral("create trigger keep before delete on 顧客マスタ when old.顧客名 = '山田商会' "
                       "begin select raise(abort, 'kept'); end"));
    answer(core::MsgAnswer::Yes);
    click(screen->cmd削除);
    EXPECT_TRUE(customer(yamada));
    EXPECT_TRUE(customer(kyoto));
    // The list is not re-read without the rows, so 京都商会 stays listed and checked.
    EXPECT_TRUE(checked(kyoto)) << "the list keeps rows the master still holds";
    EXPECT_EQ(presenter->messages.size(), 2u) << "question and failure";
}

TEST_F(CustomerScreenTest, DetailPanelStoresAndDeletesOneCustomer)
{
    const struct {
        const char* what;
        Customer typed;
    } cases[] = {
        { "new",
            { QStringLiteral("新規商店"), QStringLiteral("600-0000"), QStringLiteral("京都市"),
                QStringLiteral("075-000-0000"), QStringLiteral("しんき"), QStringLiteral("殿") } },
        { "existing",
            { QStringLiteral("京都商会"), QStringLiteral("600-9999"), QStringLiteral("京都市左京区"),
                QStringLiteral("075-999-9999"), QStringLiteral("きょうと"), QStringLiteral("御中") } },
        { "quote",
            { QStringLiteral("O'Hara"), {}, QStringLiteral("札幌市"), {}, QStringLiteral("おはら"), {} } },
        { "long name", { LongName, {}, QStringLiteral("長野市"), {}, QStringLiteral("ながい"), {} } },
    };
    // The panel is opened once; the cases then run in order, each seeing what the earlier ones
    // stored or deleted.
    click(screen->cmd詳細);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = master();
        // The name box stops at the length the master declares for it.
        const QString name = c.typed.name.left(100);
        // Decides how far the master shrinks once the case's customer is deleted: "new" starts
        // from 7 rows, stores an 8th and deletes it, back to 7, so 7 - 0; "existing" starts from 7
        // and deletes 京都商会, leaving 6, so 7 - 1.
        const bool existed = customer(name).has_value();
        // Clearing between cases keeps the previous case's values out of the boxes left untyped.
        click(screen->cmdクリア詳細);
        // The address goes in before the postal code: leaving a code with an empty address fills it.
        const std::pair<ui::TextBox*, QString> boxes[] = { { screen->txt顧客名詳細, c.typed.name },
            { screen->txtかな詳細, c.typed.reading }, { screen->txt住所詳細, c.typed.address },
            { screen->txt郵便番号, c.typed.postalCode }, { screen->txt電話番号, c.typed.telephone } };
        for (const auto& [box, text] : boxes)
            if (!text.isEmpty())
                typeInto(box, text);
        // The honorific is set directly, so an empty one leaves the combo's text empty.
        screen->cmb敬称->setText(c.typed.honorific);
        click(screen->cmd登録詳細);
        const auto stored = customer(name);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->address, c.typed.address);
        EXPECT_EQ(stored->postalCode, c.typed.postalCode);
        EXPECT_EQ(stored->telephone, c.typed.telephone);
        EXPECT_EQ(stored->reading, c.typed.reading);
        EXPECT_EQ(stored->honorific, c.typed.honorific);
        // Every other customer keeps its address, so storing one name touches only that row.
        for (const Customer& old : before) {
            if (old.name != name) {
                EXPECT_EQ(customer(old.name)->address, old.address) << old.name.toStdString();
            }
        }
        EXPECT_TRUE(listed().contains(name)) << "the list is read again";
        EXPECT_EQ(screen->txt顧客名詳細->text(), name) << "the panel keeps its contents";

        answer(core::MsgAnswer::No);
        click(screen->cmd削除詳細);
        EXPECT_EQ(
            presenter->messages.back().request.text, name + QStringLiteral(" を削除します。よろしいですか"));
        // Declining leaves the customer stored.
        EXPECT_TRUE(customer(name));

        answer(core::MsgAnswer::Yes);
        click(screen->cmd削除詳細);
        EXPECT_FALSE(customer(name));
        EXPECT_EQ(master().size(), before.size() - (existed ? 1 : 0)) << "only that customer";
        EXPECT_TRUE(screen->txt顧客名詳細->text().isEmpty());
        // After deleting, the name box is emptied and has focus, ready for the next name.
        EXPECT_EQ(QApplication::focusWidget(), screen->txt顧客名詳細);
    }
    // Storing and deleting never close the panel.
    EXPECT_FALSE(screen->Cn顧客詳細->isHidden());
}

TEST_F(CustomerScreenTest, DetailButtonsWithoutANameDoNothingAndSayNothing)
{
    click(screen->cmd詳細);
    click(screen->cmdクリア詳細);
    // An address without a name must not be stored or deleted.
    typeInto(screen->txt住所詳細, QStringLiteral("名無しの住所"));
    const auto before = master();
    for (QPushButton* button : { screen->cmd登録詳細, screen->cmd削除詳細 }) {
        click(button);
        EXPECT_EQ(master().size(), before.size()) << button->objectName().toStdString();
    }
    // Not even a question is asked when the name box is empty.
    EXPECT_TRUE(presenter->messages.empty());
}

TEST_F(CustomerScreenTest, DetailPanelOpensOnTheCurrentRow)
{
    const QString hara = QStringLiteral("O'Hara");
    grid().setCurrentCell(rowOf(hara), 顧客情報::Col顧客名);
    click(screen->cmd詳細);
    EXPECT_FALSE(screen->Cn顧客詳細->isHidden());
    EXPECT_EQ(QApplication::focusWidget(), screen->txt顧客名詳細);
    // Every field of the current row appears in the panel, the honorific included.
    const std::pair<QString, QString> shown[] = {
        { screen->txt顧客名詳細->text(), hara },
        { screen->txtかな詳細->text(), QStringLiteral("おはら") },
        { screen->txt郵便番号->text(), QStringLiteral("100-0001") },
        { screen->txt住所詳細->text(), QStringLiteral("東京都千代田区") },
        { screen->txt電話番号->text(), QStringLiteral("03-0000-0000") },
        { screen->cmb敬称->text(), QStringLiteral("様") },
    };
    for (const auto& [actual, expected] : shown)
        EXPECT_EQ(actual, expected);

    click(screen->cmd閉じる詳細);
    EXPECT_TRUE(screen->Cn顧客詳細->isHidden());

    // An empty list has no current customer: the panel opens with what it held.
    click(screen->cmdクリア);
    click(screen->cmd詳細);
    EXPECT_EQ(screen->txt顧客名詳細->text(), hara);
}

TEST_F(CustomerScreenTest, LeavingThePostalCodeFillsOnlyAnEmptyAddress)
{
    const struct {
        QString code;
        QString addressBefore;
        QString addressAfter;
    } cases[] = {
        { QStringLiteral("5300001"), {}, QStringLiteral("大阪府大阪市北区梅田") },
        { QStringLiteral("530-0001"), {}, QStringLiteral("大阪府大阪市北区梅田") },
        { QStringLiteral("5300001"), QStringLiteral("堺市"), QStringLiteral("堺市") },
        { QStringLiteral("0000000"), {}, {} },
        { QStringLiteral("' or 1=1 --"), {}, {} },
    };
    click(screen->cmd詳細);
    for (const auto& c : cases) {
        click(screen->cmdクリア詳細);
        screen->txt住所詳細->setText(c.addressBefore);
        typeInto(screen->txt郵便番号, c.code);
        // Moving focus to the telephone box is what leaves the postal code and starts the lookup.
        screen->txt電話番号->setFocus();
        EXPECT_EQ(screen->txt住所詳細->text(), c.addressAfter) << c.code.toStdString();
    }
}

// A dictionary that cannot be read is told when the code is left; the address stays empty, as the user
// left it.
TEST_F(CustomerScreenTest, AnUnreadableDictionaryIsToldWhenTheCodeIsLeft)
{
    // The dictionary file is replaced by something that is not a database before the panel is
    // opened.
    testing_support::writeNonDatabase(core::app().paths.yubinPath);
    click(screen->cmd詳細);
    screen->txt郵便番号->setFocus();
    // Real key presses followed by Tab leave the code field the way a user does.
    QTest::keyClicks(screen->txt郵便番号, QStringLiteral("530-0001"));
    QTest::keyClick(screen->txt郵便番号, Qt::Key_Tab);
    EXPECT_EQ(screen->txt住所詳細->text(), QString());
    ASSERT_EQ(presenter->texts().size(), 1);
    EXPECT_TRUE(
        presenter->texts().last().startsWith(QStringLiteral("郵便番号辞書から住所を読めませんでした。")))
        << presenter->texts().last().toStdString();
    // The message carries the cause after 原因: as well as what failed.
    EXPECT_TRUE(presenter->texts().last().contains(QStringLiteral("原因: ")));
}

TEST_F(CustomerScreenTest, ClearingEmptiesTheListAndOffersTheHonorifics)
{
    typeInto(screen->txt顧客名, QStringLiteral("商会"));
    typeInto(screen->txtかな, QStringLiteral("や"));
    typeInto(screen->txt住所, QStringLiteral("大阪"));
    click(screen->cmdクリア);
    for (ui::TextBox* box : { screen->txt顧客名, screen->txtかな, screen->txt住所 })
        EXPECT_TRUE(box->text().isEmpty());
    // The grid and the work table w顧客マスタ are emptied, but the master keeps every row.
    EXPECT_EQ(grid().rowCount(), 0);
    EXPECT_EQ(work().scalar(QStringLiteral("select count(*) from w顧客マスタ")).toInt(), 0);
    EXPECT_EQ(master().size(), Seed.size());
    QStringList offered;
    for (int i = 0; i < screen->cmb敬称->count(); ++i)
        offered << screen->cmb敬称->itemText(i);
    // The three honorifics are offered in this order.
    EXPECT_EQ(offered, QStringList({ QStringLiteral("様"), QStringLiteral("御中"), QStringLiteral("殿") }));
    click(screen->cmdクリア);
    // A second clear does not add them again: the count stays three.
    EXPECT_EQ(screen->cmb敬称->count(), 3);
}

// What 選択 hands to the slip; an empty field reaches the slip as empty, which keeps the slip's own value.
TEST_F(CustomerScreenTest, SelectingHandsTheCurrentRowOverAndCloses)
{
    const QString star = QStringLiteral("星*商会");
    // A null address checks that a missing field is handed over as an empty string.
    data().execute(QStringLiteral("update 顧客マスタ set 住所 = null where 顧客名 = '星*商会'"));
    click(screen->cmd読込);
    // The current row is set on the right pane, which moves the same cursor the left pane uses.
    rightPane().setCurrentCell(rowOf(star), 顧客情報::Col電話番号);
    click(screen->cmd選択);
    ASSERT_TRUE(handedOver);
    EXPECT_EQ(handedOver->name, star);
    EXPECT_TRUE(handedOver->address.isEmpty());
    EXPECT_TRUE(handedOver->postalCode.isEmpty());
    EXPECT_TRUE(handedOver->telephone.isEmpty());
    // Lets the screen's pending close and deletion run, so the QPointer can turn null.
    QApplication::processEvents();
    EXPECT_TRUE(screen.isNull()) << "the screen closes";

    // The first screen has closed, so a new one is opened for the second handover.
    open();
    grid().setCurrentCell(rowOf(QStringLiteral("O'Hara")), 顧客情報::Col顧客名);
    click(screen->cmd選択);
    EXPECT_EQ(handedOver->address, QStringLiteral("東京都千代田区"));
    EXPECT_EQ(handedOver->postalCode, QStringLiteral("100-0001"));
    EXPECT_EQ(handedOver->telephone, QStringLiteral("03-0000-0000"));
}

TEST_F(CustomerScreenTest, EveryControlHasAnAccessibleName)
{
    QStringList unnamed;
    // Only line edits, combo boxes, buttons and item views count as controls; widgets without an
    // object name are skipped.
    for (QWidget* widget : screen->findChildren<QWidget*>()) {
        const bool control = qobject_cast<QLineEdit*>(widget) || qobject_cast<QComboBox*>(widget)
            || qobject_cast<QAbstractButton*>(widget) || qobject_cast<QAbstractItemView*>(widget);
        if (control && widget->accessibleName().isEmpty() && !widget->objectName().isEmpty())
            unnamed << widget->objectName();
    }
    EXPECT_TRUE(unnamed.isEmpty()) << unnamed.join(QLatin1Char(' ')).toStdString();
    // Each push button's accessible name equals its caption, except cmd郵便番号, whose name is checked
    // separately below.
    for (QPushButton* button : screen->findChildren<QPushButton*>()) {
        if (button != screen->cmd郵便番号) {
            EXPECT_EQ(button->accessibleName(), button->text());
        }
    }
    EXPECT_EQ(screen->cmd郵便番号->accessibleName(), QStringLiteral("郵便番号検索"));
}

} // namespace
