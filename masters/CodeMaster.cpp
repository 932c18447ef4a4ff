/*
 * Edits one code list at a time in a modeless window. The kind chosen in cmb区分 is read by
 * CodeStore into the thirty positions of the work table wコードマスタ. The grid edits those rows in
 * place, and 登録 or 行削除 write them back to the data database through CodeStore. Leaving the kind
 * box or pressing 読込 reads the chosen kind again, which first empties every position, so edits not
 * yet stored are replaced. FormInit must run before the grid is refreshed, because it binds the
 * grid to the work table.
 */
#include "masters/CodeMaster.h"

#include "core/ScreenParts.h"
#include "masters/CodeStore.h"
#include "masters/MasterList.h"
#include "platform/ui/Build.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Screens.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace masters {

namespace {

using core::TextOrNull;
using ui::Button;
using ui::Caption;
using ui::Named;

using ui::PlaceTwips;

// The work table the grid is bound to; CodeStore fills and reads the same table by name.
const QString WorkTable = QStringLiteral("wコードマスタ");

// One column per Col constant, placed at that index. The first text is the work-table field and
// the second is the header, as ToggleCheck's write to the field チェック shows.
std::vector<ui::GridColumn> Columns()
{
    std::vector<ui::GridColumn> columns(4);
    // Nothing on this screen writes the row number; the column stays for the layout users know.
    columns[CodeMaster::Col行番号] = { QStringLiteral("kcode"), QStringLiteral("行番号"), 40 };
    columns[CodeMaster::Col行番号].visible = false;
    columns[CodeMaster::Col行番号].locked = true;
    columns[CodeMaster::Colチェック] = { QStringLiteral("チェック"), QStringLiteral("削除"), 40 };
    columns[CodeMaster::Colチェック].checkBox = true;
    columns[CodeMaster::Colチェック].ime = false;
    columns[CodeMaster::Colcode] = { QStringLiteral("code"), QStringLiteral("code"), 50 };
    // The codes are the fixed positions 01 to 30 written by ClearCodePositions, so they are shown
    // but not edited.
    columns[CodeMaster::Colcode].locked = true;
    columns[CodeMaster::Colcode].alignment = Qt::AlignCenter;
    columns[CodeMaster::Colcode].ime = false;
    columns[CodeMaster::Col名称] = { QStringLiteral("sname"), QStringLiteral("名　　　　称"), 230 };
    // Only the name column takes input-method text; the check and code columns hold plain values.
    columns[CodeMaster::Col名称].ime = true;
    return columns;
}

} // namespace

// Order matters: controls exist before events are connected, FormInit binds the grid before
// Clearコード明細 refreshes it, and a kind is selected before Readコードマスタ uses it.
CodeMaster::CodeMaster(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    // Qt deletes the window once it is closed, so no caller may go on using the pointer after
    // close.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("コード表"));
    BuildControls();
    ConnectEvents();
    NameForAccessibility();
    FormInit();
    Clearコード明細();
    cmb区分->setCurrentIndex(0);
    Readコードマスタ();
    core::RegisterScreen(this);
}

// Destroying the box moves the focus out of it one last time; that must not read into a dying screen.
CodeMaster::~CodeMaster()
{
    cmb区分->onLeave = nullptr;
}

void CodeMaster::BuildControls()
{
    PlaceTwips(this, 0, 0, 5640, 8040);
    auto* caption = new QLabel(QStringLiteral("区分"), this);
    PlaceTwips(caption, 120, 165, 600, 255);
    cmb区分 = new ui::ComboBox(this);
    cmb区分->setObjectName(QStringLiteral("cmb区分"));
    // The kind is only chosen from the list, never typed, not even through the input method.
    cmb区分->lineEdit()->setReadOnly(true);
    cmb区分->lineEdit()->setAttribute(Qt::WA_InputMethodEnabled, false);
    PlaceTwips(cmb区分, 720, 120, 1500, 330);
    cmd読込 = Button(
        this, "cmd読込", QStringLiteral("読込"), QStringLiteral("区分で指定されたコードデータを読込します"));
    PlaceTwips(cmd読込, 2340, 90, 1035, 390);
    cmdCSV出力 = Button(this, "cmdCSV出力", QStringLiteral("CSV出力"),
        QStringLiteral("すべての区分のコードを CSV ファイルに書き出します"));
    PlaceTwips(cmdCSV出力, 3480, 90, 1155, 390);

    Gridコードマスタ = new ui::DataGrid(this);
    Gridコードマスタ->setObjectName(QStringLiteral("Gridコードマスタ"));
    // A double-click toggles the check mark, so it must not open the editor as well.
    Gridコードマスタ->setEditTriggers(Gridコードマスタ->editTriggers() & ~QAbstractItemView::DoubleClicked);
    PlaceTwips(Gridコードマスタ, 120, 600, 5400, 6600);

    // Shown only while cmd読込_Click reads, over the middle of the grid.
    lblMsg = new QLabel(QStringLiteral("読み込み中です････"), this);
    lblMsg->setObjectName(QStringLiteral("lblMsg"));
    lblMsg->setAlignment(Qt::AlignCenter);
    lblMsg->setFrameShape(QFrame::Box);
    lblMsg->setAutoFillBackground(true);
    PlaceTwips(lblMsg, 1320, 3300, 3000, 600);
    lblMsg->hide();

    cmd登録 = Button(this, "cmd登録", QStringLiteral("登録"), QStringLiteral("明細上のデータを登録します"));
    cmd削除 = Button(this, "cmd削除", QStringLiteral("行削除"),
        QStringLiteral("チェックマークのある行のデータを削除します。"));
    cmdクリア = Button(this, "cmdクリア", QStringLiteral("クリア"),
        QStringLiteral("画面を消去します。登録済みデータは削除されません。"));
    cmd閉じる
        = Button(this, "cmd閉じる", QStringLiteral("閉じる"), QStringLiteral("コード表画面を閉じます。"));
    // Four buttons 1275 wide placed 1375 apart, leaving a gap of 100: their lefts are 120, 1495,
    // 2870 and 4245.
    int left = 120;
    for (QPushButton* button : { cmd登録, cmd削除, cmdクリア, cmd閉じる }) {
        PlaceTwips(button, left, 7380, 1275, 450);
        left += 1375;
    }
}

void CodeMaster::ConnectEvents()
{
    connect(cmd読込, &QPushButton::clicked, this, [this] { cmd読込_Click(); });
    connect(cmdCSV出力, &QPushButton::clicked, this, [this] {
        // Exports the whole コードマスタ table in kcode then code order, every kind at once and not only
        // the one chosen.
        ExportMaster(
            QStringLiteral("コードマスタ"), QStringLiteral("kcode, code"), QStringLiteral("コード表"), this);
    });
    // Only 登録 stores, always with the confirm and done messages (ask true), for the kind now
    // shown.
    connect(cmd登録, &QPushButton::clicked, this, [this] { Entryコードマスタ(true, Kind()); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { Deleteコードマスタ(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { cmdクリア_Click(); });
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    // WidgetWithChildrenShortcut lets Escape close the window while the focus is in the grid or
    // any other child.
    auto* escape = new QShortcut(Qt::Key_Escape, this);
    escape->setContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QShortcut::activated, this, &QWidget::close);
    // A true result swallows the key; cmb区分_Key decides which keys those are.
    cmb区分->onKey = [this](QKeyEvent* event) { return cmb区分_Key(event->key(), event->text()); };
    // Focus leaving the kind box reads the chosen kind, so picking a kind and moving on shows its
    // list.
    cmb区分->onLeave = [this] { cmd読込_Click(); };
    ConnectGridEvents();
}

void CodeMaster::ConnectGridEvents()
{
    ui::DataGrid& grid = *Gridコードマスタ;
    // A check cell given anything but a boolean, such as typed text, is put back to false and its
    // store is cancelled.
    grid.onBeforeCellStore = [](int, int column, QVariant& value, bool& cancel) {
        if (column == Colチェック && value.metaType().id() != QMetaType::Bool) {
            value = false;
            cancel = true;
        }
    };
    // An emptied cell is stored as NULL, so an emptied name leaves the position empty.
    grid.onBeforeRowStore = [](int, QVariantMap& values, bool&) {
        // Only string values change; numbers, booleans and nulls pass through as they are.
        for (QVariant& value : values)
            if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
                value = QVariant();
    };
    grid.onKey = [this](QKeyEvent* event) { return Grid_Key(event->key()); };
    // A cell the grid cannot write is told to the user in this window.
    grid.onStoreFailed = core::TellCellNotStored(this);
    // The first click of a double-click on the check box has toggled it already, as any click there does.
    connect(&grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex& cell) {
        // On the other columns a double-click toggles the current row's check; the check column is
        // left out so its mark does not flip twice.
        if (cell.column() != Colチェック)
            ToggleCheck();
    });
}

// Buttons take their caption as accessible name; the other parts get a fixed one.
void CodeMaster::NameForAccessibility()
{
    cmb区分->setAccessibleName(QStringLiteral("区分"));
    Gridコードマスタ->setAccessibleName(QStringLiteral("コード表"));
    lblMsg->setAccessibleName(QStringLiteral("お知らせ"));
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAccessibleName(button->text());
}

// Rebinds the grid and refills the kinds; a failure while binding is told with the given text.
void CodeMaster::FormInit()
{
    core::GoOnTelling(this, QStringLiteral("コードの表を用意できませんでした。"), [this] {
        Gridコードマスタ->setColumns(Columns());
        Gridコードマスタ->bind(&core::WorkDb(), WorkTable);
    });
    // The list is cleared first because cmdクリア_Click calls FormInit again, which would otherwise
    // add 単位 and 担当 a second time.
    cmb区分->clear();
    cmb区分->addItems({ QStringLiteral("単位"), QStringLiteral("担当") });
}

// Writes thirty empty positions and refreshes the grid so that it shows them.
void CodeMaster::Clearコード明細()
{
    core::GoOnTelling(this, QStringLiteral("コードの表を空にできませんでした。"), [this] {
        ClearCodePositions(core::WorkDb());
        Gridコードマスタ->refresh();
    });
}

void CodeMaster::Readコードマスタ()
{
    const QString kind = Kind();
    // With no kind there is nothing to read, so the positions are emptied and the user is sent
    // back to the kind box.
    if (kind.isEmpty()) {
        Clearコード明細();
        cmb区分->setFocus();
        return;
    }
    // Emptying first means a kind with fewer stored names does not keep the previous kind's names
    // in its remaining positions.
    Clearコード明細();
    int stored = 0;
    // A list that cannot be read is told: the empty positions on screen are not what is stored.
    core::GoOnTelling(this, QStringLiteral("%1 のコードを読み込めませんでした。").arg(kind), [&] {
        // stored counts every stored code of the kind, including any that finds no position on
        // screen.
        stored = ReadCodeList(core::WorkDb(), core::DataDb(), kind);
        Gridコードマスタ->refresh();
    });
    // Focus moves to the first name only when the kind has stored codes; for an empty kind it
    // stays where it was.
    if (stored > 0) {
        Gridコードマスタ->setCurrentCell(0, Col名称);
        Gridコードマスタ->setFocus();
    }
}

// An empty kind, or a list that ListIsStorable refuses, stores nothing. With ask false both
// messages are skipped and only the store runs.
void CodeMaster::Entryコードマスタ(bool ask, const QString& kind)
{
    if (kind.isEmpty() || !ListIsStorable(*Gridコードマスタ, kind + QLatin1Char(' '), this))
        return;
    if (ask && !core::ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), kind, this))
        return;
    try {
        // StoreCodeList throws before committing, so a failure leaves the stored list as it was
        // and the positions unchanged.
        StoreCodeList(core::DataDb(), core::WorkDb(), kind);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral(
                "%1 を登録できませんでした。画面の内容はそのまま残っています。もう一度登録してください。")
                .arg(kind),
            error, this);
        return;
    }
    if (ask)
        core::ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), kind, this);
}

void CodeMaster::Deleteコードマスタ()
{
    if (!core::ShowMsg(
            QStringLiteral("削除"), QStringLiteral("伝票確認2"), QStringLiteral("指定されたデータ"), this))
        return;
    try {
        // The checked positions of the kind now shown are dropped, and the names below move up in
        // the work table and the stored list together.
        DeleteCheckedCodes(core::DataDb(), core::WorkDb(), Kind());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("チェックした行を削除できませんでした。どの行も削除していません。"), error, this);
    }
    // The grid is refreshed after a failure too, so it shows whatever the work table holds.
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Gridコードマスタ->refresh(); });
    Gridコードマスタ->setFocus();
}

void CodeMaster::cmd読込_Click()
{
    // repaint paints the label at once. The read runs before control returns to the event loop, so
    // a scheduled paint would only come after the label was hidden again.
    lblMsg->show();
    lblMsg->repaint();
    Readコードマスタ();
    lblMsg->hide();
}

void CodeMaster::cmdクリア_Click()
{
    // The grid is bound again and the kinds are refilled before the positions are emptied; the
    // first kind's list is read when the focus leaves the kind box.
    FormInit();
    Clearコード明細();
    cmb区分->setCurrentIndex(0);
    cmb区分->setFocus();
}

// The kind is chosen from the list only: typed characters and Delete are discarded.
bool CodeMaster::cmb区分_Key(int key, const QString& text)
{
    // Moving the focus to the grid also fires onLeave, so Enter reads the chosen kind.
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        Gridコードマスタ->setFocus();
        return true;
    }
    // Arrow keys carry no text and pass through, so they can still change the kind.
    return key == Qt::Key_Delete || key == Qt::Key_Backspace || !text.isEmpty();
}

// Enter in the name column goes down to the next name, the way names are typed in one after another.
bool CodeMaster::Grid_Key(int key)
{
    ui::DataGrid& grid = *Gridコードマスタ;
    // Any other key, or Enter outside the name column, goes to the grid's own handling.
    if ((key != Qt::Key_Return && key != Qt::Key_Enter) || grid.currentColumn() != Col名称)
        return false;
    // A name the grid refuses keeps the cursor on its cell, and the key is used up.
    if (!grid.commitEditor())
        return true;
    const int next = grid.currentRow() + 1;
    // On the last position, row 29 of 30, next is 30 and the cursor stays where it is.
    if (next < grid.rowCount())
        grid.setCurrentCell(next, Col名称);
    return true;
}

void CodeMaster::ToggleCheck()
{
    ui::DataGrid& grid = *Gridコードマスタ;
    // With no current row there is nothing to toggle.
    const int row = grid.currentRow();
    if (row < 0)
        return;
    core::GoOnTelling(this, QStringLiteral("チェックを付け替えられませんでした。"), [&] {
        // The value is written by field name and read by column index; both refer to the check
        // column.
        grid.setValue(row, QStringLiteral("チェック"), !grid.value(row, Colチェック).toBool());
        grid.refresh();
    });
}

QString CodeMaster::Kind() const
{
    // The item text itself, 単位 or 担当, is the kind: it is the kcode value that CodeStore stores and
    // reads.
    return cmb区分->currentText();
}

} // namespace masters
