/*
 * Exercises ui::DataGrid against a real work database, driving it only through simulated keys and
 * mouse clicks. Each test starts from the fixture: w明細 holds 30 blank lines and w商品参照 holds three
 * products, a DropDown is bound to the products, and the grid is bound to the lines, shown and
 * made active. Every check reads three views at once: the table row read back through line(), the
 * text the model shows through shown(), and the (row, column) pairs that onAfterCellStore appends
 * to stored. Tests install their own callbacks before sending any input, so those callbacks see
 * every event.
 */
#include "platform/ui/DataGrid.h"

#include "core/Format.h"
#include "platform/db/Database.h"
#include "support/Fixtures.h"

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <gtest/gtest.h>

namespace {

using testing_support::ProgramFolder;

// These indexes follow the order of the list given to grid.setColumns in SetUp, so Line is 0 and
// Exempt is 6; reordering that list shifts every test.
enum Column { Line, Name, Quantity, Unit, Price, Amount, Exempt };

// Members are destroyed in reverse order of declaration, so grid goes before products, whose
// address it holds as a drop-down, and before work, whose database it is bound to.
class DataGridTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both tables are emptied and refilled below, so each test starts from the same rows
        // whatever an earlier test stored.
        work = db::Database::open(folder.workDb());
        work->execute(QStringLiteral("delete * from w明細"));
        // 行番号 runs from 1 to 30 while grid rows run from 0 to 29, which is why line() adds one to
        // the row.
        for (int line = 1; line <= 30; ++line)
            work->execute(QStringLiteral("insert into w明細 (行番号, 非課税) values (%1, False)").arg(line));
        work->execute(QStringLiteral("delete * from w商品参照"));
        addProduct(QStringLiteral("apple"), QStringLiteral("ko"), 120);
        addProduct(QStringLiteral("banana"), QStringLiteral("hon"), 80);
        addProduct(QStringLiteral("cherry"), QStringLiteral("pack"), 450);

        // The drop-down shows five columns, but setListField makes 品名 the value that a pick writes
        // into the grid cell.
        products.setColumns({ { .field = QStringLiteral("品名"), .caption = QStringLiteral("品名") },
            { .field = QStringLiteral("単位"), .caption = QStringLiteral("単位") },
            { .field = QStringLiteral("単価"),
                .caption = QStringLiteral("単価"),
                .format = QStringLiteral("#,###") },
            { .field = QStringLiteral("非課税"), .caption = QStringLiteral("非課税"), .checkBox = true },
            { .field = QStringLiteral("ふりがな"), .caption = QStringLiteral("ふりがな") } });
        products.setListField(QStringLiteral("品名"));
        // The list is bound to a table name rather than a query; products.refresh() in the pick
        // test rereads it after a row is added.
        products.bind(work.get(), QStringLiteral("w商品参照"));

        const QString money = QStringLiteral("#,###");
        grid.setFormatter([](const QVariant& value, const QString& format) {
            return core::FormatNumber(value.toDouble(), format);
        });
        // Line is locked, Name edits through the products drop-down, and Exempt is a check box
        // rather than text.
        grid.setColumns({ { .field = QStringLiteral("行番号"),
                              .caption = QStringLiteral("行番号"),
                              .locked = true },
            { .field = QStringLiteral("品名"),
                .caption = QStringLiteral("品　　　名"),
                .width = 150,
                .dropDown = &products },
            { .field = QStringLiteral("数量"), .caption = QStringLiteral("数量"), .format = money },
            { .field = QStringLiteral("単位"), .caption = QStringLiteral("単位") },
            { .field = QStringLiteral("単価"), .caption = QStringLiteral("単価"), .format = money },
            { .field = QStringLiteral("金額"), .caption = QStringLiteral("金 額"), .format = money },
            { .field = QStringLiteral("非課税"), .caption = QStringLiteral("非課税"), .checkBox = true } });
        // The order by 行番号 is what makes grid row r the line whose 行番号 is r + 1.
        grid.bind(work.get(), QStringLiteral("select * from w明細 order by 行番号"));
        // Stores are recorded in the order they happen, and tests compare the whole list, so a
        // duplicate store fails them.
        grid.onAfterCellStore = [this](int row, int column) { stored.emplace_back(row, column); };
        grid.resize(900, 600);
        grid.show();
        grid.activateWindow();
        // Waiting matters because later keys go to QApplication::focusWidget(), which only points
        // into the grid once its window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&grid));
    }

    void addProduct(const QString& name, const QString& unit, double price)
    {
        // Text goes through db::quote, while the price is inserted with arg(double).
        work->execute(
            QStringLiteral("insert into w商品参照 (品名, 単位, 単価, 非課税) values (%1, %2, %3, False)")
                .arg(db::quote(name), db::quote(unit))
                .arg(price));
    }

    // Reads straight from the table, bypassing the grid; grid row 5 reads the line with 行番号 6.
    QVariant line(int row, const char* field)
    {
        return work->scalar(QStringLiteral("select [%1] from w明細 where 行番号 = %2")
                                .arg(QString::fromUtf8(field))
                                .arg(row + 1));
    }

    // Returns the display text, which is the formatted value, for example "1,234" for a stored
    // 1234.
    QString shown(int row, int column) const { return grid.model()->index(row, column).data().toString(); }
    // Null when no editor is open on the current cell.
    QWidget* editor() const { return grid.indexWidget(grid.currentIndex()); }

    // As a user types: the first character opens the cell's editor, the rest go to the focused editor.
    void type(int row, int column, const QString& text)
    {
        // With empty text, left(1) and mid(1) are both empty, so the cell only becomes current and
        // nothing is typed.
        grid.setCurrentCell(row, column);
        QTest::keyClicks(&grid, text.left(1));
        QTest::keyClicks(QApplication::focusWidget(), text.mid(1));
    }
    // Goes to whatever holds the focus, which is the open editor if there is one, otherwise the
    // grid.
    static void press(Qt::Key key) { QTest::keyClick(QApplication::focusWidget(), key); }

    ProgramFolder folder;
    std::unique_ptr<db::Database> work;
    ui::DropDown products;
    ui::DataGrid grid;
    std::vector<std::pair<int, int>> stored;
};

// Ctrl+Tab moves from cell to cell inside the grid; plain Tab leaves it (tested on the screens).
TEST_F(DataGridTest, ALeavingKeyStoresTheCellAtOnceOnlyOnceThenMovesTheCursor)
{
    // One leaving key with its modifiers and the cell the cursor is expected to reach from row 5,
    // Quantity.
    struct Case {
        Qt::Key key;
        int row;
        int column;
        Qt::KeyboardModifiers modifiers = Qt::NoModifier;
    };
    // Return stays on the cell, Ctrl+Tab moves right to Unit, Ctrl+Shift+Tab or Backtab moves left
    // to Name, and Down or Up changes the row.
    const Case cases[] = {
        { Qt::Key_Return, 5, Quantity },
        { Qt::Key_Tab, 5, Unit, Qt::ControlModifier },
        { Qt::Key_Tab, 5, Name, Qt::ControlModifier | Qt::ShiftModifier },
        { Qt::Key_Backtab, 5, Name, Qt::ControlModifier | Qt::ShiftModifier },
        { Qt::Key_Down, 6, Quantity },
        { Qt::Key_Up, 4, Quantity },
    };
    // Each case clears 数量, refreshes and empties stored, so the one store expected comes from this
    // case alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        work->execute(QStringLiteral("update w明細 set 数量 = Null"));
        grid.refresh();
        stored.clear();

        type(5, Quantity, QStringLiteral("1234"));
        QTest::keyClick(QApplication::focusWidget(), c.key, c.modifiers);

        EXPECT_EQ(line(5, "数量").toDouble(), 1234);
        // Exactly one entry, although the key both closes the editor and moves the cursor.
        EXPECT_EQ(stored, (std::vector<std::pair<int, int>> { { 5, Quantity } }));
        EXPECT_EQ(shown(5, Quantity), QStringLiteral("1,234"));
        EXPECT_EQ(editor(), nullptr);
        EXPECT_EQ(grid.currentRow(), c.row);
        EXPECT_EQ(grid.currentColumn(), c.column);
    }

    // Passing through a cell without changing it stores nothing.
    grid.setCurrentCell(5, Quantity);
    // F2 opens the editor on the unchanged value, so Return has nothing to store and stored keeps
    // only the last case's entry.
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(editor(), nullptr);
    press(Qt::Key_Return);
    EXPECT_EQ(stored.size(), 1u);
}

TEST_F(DataGridTest, ChecksBeforeStoringCanChangeOrRefuseAndRefusalKeepsTheEditorOnTheCell)
{
    // Only Quantity is checked. "2,500" loses its comma and parses as 2500, so it is passed on as
    // "2500"; "abc" fails to parse, so the store is cancelled and the value becomes an empty
    // QVariant, which is what the editor then shows.
    grid.onBeforeCellStore = [](int, int column, QVariant& value, bool& cancel) {
        if (column != Quantity)
            return;
        bool number = false;
        value.toString().remove(QLatin1Char(',')).toDouble(&number);
        cancel = !number;
        value = cancel ? QVariant() : QVariant(value.toString().remove(QLatin1Char(',')));
    };
    // Turns every empty string in the row into an empty QVariant, so an emptied text cell is
    // written as NULL.
    grid.onBeforeRowStore = [](int, QVariantMap& values, bool&) {
        for (QVariant& value : values)
            if (value.typeId() == QMetaType::QString && value.toString().isEmpty())
                value = QVariant();
    };
    std::vector<int> keys;
    // Records the key of each event the grid passes here, so the test can count how often each key
    // was reported.
    grid.onKey = [&keys](QKeyEvent* event) {
        keys.push_back(event->key());
        return false;
    };

    // The first character, a, opens the editor, so Key_A is reported once.
    type(3, Quantity, QStringLiteral("abc"));
    press(Qt::Key_Return);
    ASSERT_NE(editor(), nullptr) << "a refused value keeps its editor";
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor())->text(), QString()) << "as the check left it";
    EXPECT_EQ(grid.currentRow(), 3);
    EXPECT_EQ(grid.currentColumn(), Quantity);
    EXPECT_TRUE(line(3, "数量").isNull());
    EXPECT_TRUE(stored.empty());
    EXPECT_EQ(std::count(keys.begin(), keys.end(), Qt::Key_Return), 0) << "a refused Enter is not reported";
    EXPECT_EQ(std::count(keys.begin(), keys.end(), Qt::Key_A), 1) << "the key that opened the editor, once";

    // The refused editor is still open and empty, so this text goes into it and Down stores 2500,
    // then moves to row 4.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2,500"));
    press(Qt::Key_Down);
    EXPECT_EQ(line(3, "数量").toDouble(), 2500);
    EXPECT_EQ(grid.currentRow(), 4);
    EXPECT_EQ(std::count(keys.begin(), keys.end(), Qt::Key_Down), 1);

    // The row check turns an emptied text into NULL, never an empty text.
    type(3, Unit, QStringLiteral("kg"));
    press(Qt::Key_Return);
    EXPECT_EQ(line(3, "単位").toString(), QStringLiteral("kg"));
    // Return left the cursor on row 3, Unit, so F2 reopens the "kg" editor and two backspaces
    // empty it.
    QTest::keyClick(&grid, Qt::Key_F2);
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    EXPECT_TRUE(line(3, "単位").isNull());
    // The three stores are 2500 in Quantity, "kg" in Unit and the emptied Unit.
    EXPECT_EQ(stored.size(), 3u);
}

// A full disk or a file that cannot be written, as the work table meets it.
const char* const RefuseWrites = "create trigger full before update on w明細 "
                                 "begin select raise(abort, 'database or disk is full'); end";

TEST_F(DataGridTest, AValueTheTableRefusesIsToldOnceAndStaysInItsCellUntilItIsStored)
{
    // Each failure is collected here; the handler then makes a separate window active, so the grid
    // loses the focus the way it does under a modal message.
    QStringList told;
    QWidget message; // takes the focus while the user reads, as a message box does
    grid.onStoreFailed = [&](const QString& cause) {
        told << cause;
        message.show();
        QApplication::setActiveWindow(&message);
        // Processes events so the activation change takes effect before the grid resumes.
        QApplication::processEvents();
    };
    // Reactivates the grid so that keys sent later reach its focus widget again.
    const auto backToTheGrid = [this] { QApplication::setActiveWindow(&grid); };
    work->execute(QString::fromUtf8(RefuseWrites));

    // Left by a key: the editor stays open on the cell with the typed text, also while the message is read.
    type(2, Quantity, QStringLiteral("12"));
    // The trigger aborts the update, so onStoreFailed is called once and the cursor stays on the
    // cell.
    press(Qt::Key_Return);
    backToTheGrid();
    ASSERT_EQ(told.size(), 1);
    EXPECT_TRUE(told[0].contains(QStringLiteral("database or disk is full"))) << told[0].toStdString();
    ASSERT_NE(editor(), nullptr);
    EXPECT_EQ(qobject_cast<QLineEdit*>(editor())->text(), QStringLiteral("12"));
    EXPECT_EQ(grid.currentRow(), 2);
    EXPECT_EQ(grid.currentColumn(), Quantity);
    EXPECT_TRUE(line(2, "数量").isNull());
    EXPECT_TRUE(stored.empty());
    EXPECT_TRUE(grid.hasUnstoredEdits());

    // Left by the mouse: the editor closes, the cell still shows what was typed.
    const QRect other = grid.visualRect(grid.model()->index(5, Unit));
    // Clicking another cell retries the store, which fails again, so told grows to two; the editor
    // closes, but the cell keeps showing the typed 12.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, other.center());
    backToTheGrid();
    EXPECT_EQ(told.size(), 2);
    EXPECT_EQ(grid.indexWidget(grid.model()->index(2, Quantity)), nullptr);
    EXPECT_EQ(shown(2, Quantity), QStringLiteral("12"));
    EXPECT_TRUE(line(2, "数量").isNull());
    EXPECT_TRUE(grid.hasUnstoredEdits());

    // Writable again: the next store of the row takes the kept value along.
    work->execute(QStringLiteral("drop trigger full"));
    // With the trigger gone, storing Unit on row 2 writes the kept 12 in the same row, and no
    // failure is reported.
    type(2, Unit, QStringLiteral("kg"));
    press(Qt::Key_Return);
    EXPECT_EQ(line(2, "数量").toDouble(), 12);
    EXPECT_EQ(line(2, "単位").toString(), QStringLiteral("kg"));
    EXPECT_FALSE(grid.hasUnstoredEdits());
    EXPECT_EQ(told.size(), 2);

    // A refilled table forgets what it never held.
    work->execute(QString::fromUtf8(RefuseWrites));
    // Row 7, Price, fails the same way; Escape closes the editor, yet the cell still shows the
    // typed 5 until refresh rereads the table and drops the unstored edit.
    type(7, Price, QStringLiteral("5"));
    press(Qt::Key_Return);
    backToTheGrid();
    press(Qt::Key_Escape);
    EXPECT_EQ(shown(7, Price), QStringLiteral("5"));
    EXPECT_TRUE(grid.hasUnstoredEdits());
    grid.refresh();
    EXPECT_EQ(shown(7, Price), QString());
    EXPECT_FALSE(grid.hasUnstoredEdits());
}

TEST_F(DataGridTest, ShowsStoredValuesInTheColumnsFormatsAndRereadsRowsChangedBehindItsBack)
{
    struct Case {
        const char* stored;
        int column;
        const char* shown;
    };
    const Case cases[] = {
        { "1234", Quantity, "1,234" }, { "0", Quantity, "" }, { "Null", Quantity, "" },
        { "1234567", Amount, "1,234,567" }, { "7", Line, "7" }, // no format: as stored
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        // Takes the field name from the grid's own column, so the update always hits the column
        // under test.
        const QString field = grid.gridModel().column(c.column).field;
        // 行番号 8 is grid row 7, the row that shown() reads.
        work->execute(QStringLiteral("update w明細 set [%1] = %2 where 行番号 = 8")
                          .arg(field, QLatin1String(c.stored)));
        grid.refresh();
        EXPECT_EQ(shown(7, c.column), QString::fromUtf8(c.shown));
    }

    work->execute(QStringLiteral("update w明細 set 非課税 = True where 行番号 = 2"));
    work->execute(QStringLiteral("delete * from w明細 where 行番号 > 20"));
    grid.setCurrentCell(9, Price);
    grid.refresh();
    EXPECT_EQ(grid.rowCount(), 20);
    // A check-box cell reports its value through CheckStateRole, not through display text.
    EXPECT_EQ(grid.model()->index(1, Exempt).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);
    EXPECT_EQ(shown(1, Exempt), QString()) << "a check box shows no text";
    EXPECT_EQ(grid.currentRow(), 9);
    EXPECT_EQ(grid.currentColumn(), Price);
    EXPECT_EQ(grid.columnWidth(Name), 150) << "a refresh keeps the layout";
}

TEST_F(DataGridTest, CheckCellTogglesByClickAndSpaceAndStoresOneOrZero)
{
    // The centre of row 4, Exempt, in viewport coordinates, which is where mouse events must go.
    const QPoint cell = grid.visualRect(grid.model()->index(4, Exempt)).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(line(4, "非課税").toInt(), 1);
    EXPECT_EQ(grid.currentRow(), 4) << "the click also moves the cursor";

    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(line(4, "非課税").toInt(), 0);

    // What a double-click delivers: press, release, double-click, release.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, cell);
    QTest::mouseRelease(grid.viewport(), Qt::LeftButton, {}, cell);
    EXPECT_EQ(line(4, "非課税").toInt(), 1) << "a double-click toggles once";
    EXPECT_EQ(editor(), nullptr);
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>> { { 4, Exempt }, { 4, Exempt }, { 4, Exempt } }));

    // A check may refuse a toggle; the stored value stays.
    grid.onBeforeCellStore = [](int, int, QVariant&, bool& cancel) { cancel = true; };
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(line(4, "非課税").toInt(), 1);
}

TEST_F(DataGridTest, PickingFromTheDropDownStoresItsListFieldAndReportsThePickedRow)
{
    std::vector<std::pair<int, QVariantMap>> picked;
    // Receives the grid column, the list row that was picked and that row's values from the
    // drop-down table.
    grid.onItemPicked = [&picked](int column, int row, const QVariantMap& values) {
        EXPECT_EQ(column, Name);
        picked.emplace_back(row, values);
    };
    grid.setCurrentCell(2, Name);
    QTest::keyClick(&grid, Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(editor());
    ASSERT_NE(list, nullptr);
    // One entry for each of the three products, in table order.
    EXPECT_EQ(list->count(), 3);
    QTest::keyClick(list, Qt::Key_F4);
    ASSERT_TRUE(list->view()->isVisible());
    // F4 opened the list on apple, row 0, so Down selects banana, row 1, and Return picks it.
    QTest::keyClick(list->view(), Qt::Key_Down);
    ASSERT_EQ(list->view()->currentIndex().row(), 1);
    QTest::keyClick(list->view(), Qt::Key_Return);

    EXPECT_EQ(line(2, "品名").toString(), QStringLiteral("banana"));
    EXPECT_EQ(shown(2, Name), QStringLiteral("banana"));
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>> { { 2, Name } }));
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0].first, 1);
    EXPECT_EQ(picked[0].second.value(QStringLiteral("単位")).toString(), QStringLiteral("hon"));
    EXPECT_EQ(picked[0].second.value(QStringLiteral("単価")).toDouble(), 80);
    EXPECT_EQ(editor(), nullptr);

    // Typed text is stored as typed and is no pick, even when it names a row of the list.
    for (const QString& typed : { QStringLiteral("durian"), QStringLiteral("apple") }) {
        type(3, Name, typed);
        press(Qt::Key_Return);
        EXPECT_EQ(line(3, "品名").toString(), typed);
    }
    EXPECT_EQ(picked.size(), 1u);
    EXPECT_EQ(stored.size(), 3u);

    // After the screen refills the list's table, the list shows the new rows.
    addProduct(QStringLiteral("durian"), QStringLiteral("ko"), 2000);
    products.refresh();
    // The cursor is still on row 3, Name, which holds "apple", so the rebuilt list of four opens
    // on that text.
    QTest::keyClick(&grid, Qt::Key_F2);
    list = qobject_cast<QComboBox*>(editor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->count(), 4);
    EXPECT_EQ(list->currentText(), QStringLiteral("apple")) << "the editor opens on the cell's value";
}

TEST_F(DataGridTest, TwoGridsOverOneModelShowTheSameRowsAndCursor)
{
    ui::DataGrid pane;
    // The pane shares grid's model, so rows and the current cell are common to both, while its
    // events and hidden columns stay its own.
    pane.shareModel(grid);
    // Stores made through the pane are recorded as -1 - column, so Unit (3) appears as -4 and
    // cannot be mistaken for a store by grid.
    pane.onAfterCellStore = [this](int row, int column) { stored.emplace_back(row, -1 - column); };
    for (int column : { Line, Name, Quantity })
        pane.setColumnHidden(column, true);
    pane.show();
    pane.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane));

    // Setting the pane's cell moves grid's cursor too, since the two share the model.
    pane.setCurrentCell(6, Unit);
    EXPECT_EQ(grid.currentRow(), 6);
    QTest::keyClicks(&pane, QStringLiteral("b"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("ox"));
    press(Qt::Key_Return);

    EXPECT_EQ(line(6, "単位").toString(), QStringLiteral("box"));
    EXPECT_EQ(shown(6, Unit), QStringLiteral("box"));
    EXPECT_EQ(stored, (std::vector<std::pair<int, int>> { { 6, -1 - Unit } }))
        << "each grid has its own events";
    EXPECT_FALSE(grid.isColumnHidden(Name)) << "each grid hides its own columns";
}

} // namespace
