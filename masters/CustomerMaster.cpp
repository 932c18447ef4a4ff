/*
 * Keeps the customer master in a window of its own. A search reads matching rows of 顧客マスタ into the
 * work table w顧客マスタ, which two grid panes show over one model: the check and name columns on the
 * left, the rest on the right, scrolling together. The list is edited there and stored as a whole,
 * while the detail panel stores a single customer against the revision it read. Rows can also come
 * from a CSV file or from the customer tables of a linked program. 選択 hands the current row to the
 * caller's callback and then closes the window.
 */
#include "masters/CustomerMaster.h"
#include "core/ScreenParts.h"
#include "masters/MasterImport.h"
#include "masters/MasterList.h"
#include "platform/ui/Build.h"

#include "core/Conversions.h"
#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/PostalLookup.h"
#include "core/Screens.h"
#include "masters/LinkedImport.h"
#include "masters/MasterSearch.h"
#include "masters/MasterStore.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <vector>

namespace masters {

namespace {

using core::TextOrNull;
using ui::Button;
using ui::Caption;
using ui::Named;

using ui::PlaceTwips;

// Names the master table, the work table and 顧客名 for the shared list helpers that export, store,
// import and delete.
const QString WorkTable = QStringLiteral("w顧客マスタ");
const MasterList Customers { QStringLiteral("顧客マスタ"), WorkTable, QStringLiteral("顧客名") };
// The fields StoreEditedList writes back from the list.
constexpr std::initializer_list<const char*> StoredFields { "顧客名", "郵便番号", "住所", "電話番号",
    "ふりがな", "敬称" };

// A named text box at the given place, always 330 high.
ui::TextBox* Box(QWidget* parent, const char* name, int left, int top, int width)
{
    auto* box = Named(new ui::TextBox(parent), name);
    PlaceTwips(box, left, top, width, 330);
    return box;
}

// One column per Col constant. Input-method typing is on for name, address, kana and title, and
// off for the check, postal code and telephone.
std::vector<ui::GridColumn> Columns()
{
    std::vector<ui::GridColumn> columns(7);
    columns[顧客情報::Colチェック] = { QStringLiteral("チェック"), QStringLiteral("チェック"), 50 };
    columns[顧客情報::Colチェック].checkBox = true;
    columns[顧客情報::Col顧客名] = { QStringLiteral("顧客名"), QStringLiteral("顧　客　名"), 180 };
    columns[顧客情報::Col住所] = { QStringLiteral("住所"),
        QStringLiteral("住") + QString(11, QLatin1Char(' ')) + QStringLiteral("所"), 225 };
    columns[顧客情報::Col郵便番号] = { QStringLiteral("郵便番号"), QStringLiteral("郵便番号"), 75 };
    columns[顧客情報::Col電話番号] = { QStringLiteral("電話番号"), QStringLiteral("電話番号"), 105 };
    columns[顧客情報::Colふりがな] = { QStringLiteral("ふりがな"), QStringLiteral("ふりがな"), 150 };
    columns[顧客情報::Col敬称] = { QStringLiteral("敬称"), QStringLiteral("敬称"), 45 };
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
        columns[column].ime = column == 顧客情報::Col顧客名 || column == 顧客情報::Col住所
            || column == 顧客情報::Colふりがな || column == 顧客情報::Col敬称;
    return columns;
}

// The longest address the slip and the transfer form have room for, in Shift-JIS bytes.
constexpr int AddressBytes = 40;

// A linked customer as a row of the list. The address parts are joined, a missing part left out; a
// customer with neither gets none. telephoneField is empty where the other program keeps its numbers
// in a table of their own.
void FillCustomer(const db::Recordset& linked, db::Recordset& row, const QString& telephoneField)
{
    const auto value = [&](const QString& field) { return core::LinkedValue(linked, field); };
    row.setField(QStringLiteral("顧客名"), value(QStringLiteral("名称")));
    // A null postal code leaves the row's own value in place.
    if (const QVariant code = value(QStringLiteral("郵便番号")); !code.isNull())
        row.setField(QStringLiteral("郵便番号"), code);
    const QVariant street = value(QStringLiteral("住所1"));
    const QVariant building = value(QStringLiteral("住所2"));
    // The two parts are joined without a separator and cut to AddressBytes, so a street and
    // building longer than 40 bytes together lose their end.
    if (!street.isNull() || !building.isNull())
        row.setField(
            QStringLiteral("住所"), core::LeftByte(street.toString() + building.toString(), AddressBytes));
    // An empty field name means there is no number here; ReadLinkedCustomers fills the numbers in
    // afterwards from the linked 電話番号 table.
    if (!telephoneField.isEmpty())
        if (const QVariant telephone = value(telephoneField); !telephone.isNull())
            row.setField(QStringLiteral("電話番号"), telephone);
    // Kana and title are written even when they are null.
    row.setField(QStringLiteral("ふりがな"), value(QStringLiteral("ふりがな")));
    row.setField(QStringLiteral("敬称"), value(QStringLiteral("敬称")));
}

} // namespace

// The panels are built before events are connected and names set, and FormInit binds the grids
// before the first read. The search boxes start empty, so that first read takes the whole master.
顧客情報::顧客情報(QWidget* parent, CustomerHandOver putCustomer, QString programFolder)
    : QWidget(parent, Qt::Window)
    , putCustomer_(std::move(putCustomer))
    , programFolder_(std::move(programFolder))
{
    // Qt deletes the window once it closes, so callers must not use the pointer afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("顧客情報"));
    BuildListPanel();
    BuildDetailPanel();
    ConnectEvents();
    NameForAccessibility();
    FormInit();
    Read顧客マスタ();
    core::RegisterScreen(this);
}

void 顧客情報::BuildListPanel()
{
    PlaceTwips(this, 0, 0, 13260, 7140);
    Caption(this, QStringLiteral("顧客名"), 120, 165, 720);
    txt顧客名 = Box(this, "txt顧客名", 840, 120, 2160);
    Caption(this, QStringLiteral("かな"), 3120, 165, 540);
    txtかな = Box(this, "txtかな", 3660, 120, 1800);
    Caption(this, QStringLiteral("住所"), 5580, 165, 540);
    txt住所 = Box(this, "txt住所", 6120, 120, 2760);
    cmd読込 = Button(this, "cmd読込", QStringLiteral("読込"),
        QStringLiteral("顧客情報を明細に読込みます。顧客名や「かな」の一部でも絞り込めます。"));
    PlaceTwips(cmd読込, 9000, 90, 1035, 390);
    cmdCSV出力 = Button(this, "cmdCSV出力", QStringLiteral("CSV出力"),
        QStringLiteral("登録済みの顧客情報をすべて CSV ファイルに書き出します"));
    PlaceTwips(cmdCSV出力, 10140, 90, 1155, 390);
    cmdCSV取込 = Button(this, "cmdCSV取込", QStringLiteral("CSV取込"),
        QStringLiteral("CSV ファイルの顧客情報を登録します。同じ顧客名の顧客は上書きします"));
    PlaceTwips(cmdCSV取込, 11400, 90, 1155, 390);
    BuildGrid();

    CnKokyakuMsg = ui::MessagePanel(this, "CnKokyakuMsg", &LblKokyakuMsg, "LblKokyakuMsg", QFrame::Box);
    PlaceTwips(CnKokyakuMsg, 4830, 3000, 3600, 600);
    BuildButtons();
}

// Two views over one model: the names stay in sight while the right pane scrolls sideways.
void 顧客情報::BuildGrid()
{
    Grid顧客マスタ = Named(new ui::DataGrid(this), "Grid顧客マスタ");
    PlaceTwips(Grid顧客マスタ, 120, 600, 3600, 5640);
    Grid顧客マスタ右 = Named(new ui::DataGrid(this), "Grid顧客マスタ右");
    PlaceTwips(Grid顧客マスタ右, 3720, 600, 9420, 5640);
    // Only the right pane has a vertical bar; the left pane follows it through the connection
    // below.
    Grid顧客マスタ->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    for (ui::DataGrid* pane : { Grid顧客マスタ, Grid顧客マスタ右 }) {
        pane->verticalHeader()->hide();
        // One line per customer, so that a long address does not push its neighbours out of sight.
        pane->verticalHeader()->setDefaultSectionSize(ui::Twips(300));
        pane->setWordWrap(false);
        // Both panes keep a horizontal bar so that their rows stay level.
        pane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        pane->onStoreFailed = core::TellCellNotStored(this);
    }
    // Each bar sets the other. QScrollBar emits valueChanged only when the value actually changes,
    // so the echo stops after one step.
    QScrollBar* left = Grid顧客マスタ->verticalScrollBar();
    QScrollBar* right = Grid顧客マスタ右->verticalScrollBar();
    connect(left, &QScrollBar::valueChanged, right, &QScrollBar::setValue);
    connect(right, &QScrollBar::valueChanged, left, &QScrollBar::setValue);
}

void 顧客情報::BuildButtons()
{
    cmd登録 = Button(this, "cmd登録", QStringLiteral("登録"), QStringLiteral("顧客情報を登録します"));
    cmd削除 = Button(this, "cmd削除", QStringLiteral("削除"),
        QStringLiteral("チェックマークのある行の顧客データを削除します。"));
    cmdクリア = Button(this, "cmdクリア", QStringLiteral("クリア"),
        QStringLiteral("顧客情報画面を消去します。登録済みデータは削除されません。"));
    cmdリンク参照 = Button(this, "cmdリンク参照", QStringLiteral("参照"),
        QStringLiteral("リンク参照　指定された他のアプリの顧客データを参照する"));
    cmd選択 = Button(this, "cmd選択", QStringLiteral("選択"),
        QStringLiteral("指定された行の顧客情報を納品書に記入する。"));
    cmd詳細 = Button(this, "cmd詳細", QStringLiteral("詳細"), QStringLiteral("明細上のデータを表示します"));
    cmd閉じる = Button(this, "cmd閉じる", QStringLiteral("閉じる"), QStringLiteral("顧客情報画面を閉じます"));
    int left = 120;
    // Seven buttons 1275 wide at a step of 1335: their lefts run from 120 to 8130, and the last
    // ends at 9405.
    for (QPushButton* button : { cmd登録, cmd削除, cmdクリア, cmdリンク参照, cmd選択, cmd詳細, cmd閉じる }) {
        PlaceTwips(button, left, 6420, 1275, 450);
        left += 1335;
    }
}

void 顧客情報::BuildDetailPanel()
{
    Cn顧客詳細 = Named(new QFrame(this), "Cn顧客詳細");
    Cn顧客詳細->setFrameShape(QFrame::Panel);
    Cn顧客詳細->setFrameShadow(QFrame::Raised);
    Cn顧客詳細->setAutoFillBackground(true);
    PlaceTwips(Cn顧客詳細, 2430, 1200, 8400, 3720);
    Caption(Cn顧客詳細, QStringLiteral("顧客名"), 240, 285, 900);
    txt顧客名詳細 = Box(Cn顧客詳細, "txt顧客名詳細", 1200, 240, 6960);
    Caption(Cn顧客詳細, QStringLiteral("か　な"), 240, 765, 900);
    txtかな詳細 = Box(Cn顧客詳細, "txtかな詳細", 1200, 720, 6960);
    Caption(Cn顧客詳細, QStringLiteral("郵便番号"), 240, 1245, 900);
    txt郵便番号 = Box(Cn顧客詳細, "txt郵便番号", 1200, 1200, 1500);
    cmd郵便番号 = Button(
        Cn顧客詳細, "cmd郵便番号", QStringLiteral("〒"), QStringLiteral("郵便番号検索画面を表示します"));
    PlaceTwips(cmd郵便番号, 2820, 1170, 555, 390);
    Caption(Cn顧客詳細, QStringLiteral("住　　所"), 240, 1725, 900);
    txt住所詳細 = Box(Cn顧客詳細, "txt住所詳細", 1200, 1680, 6960);
    Caption(Cn顧客詳細, QStringLiteral("電話番号"), 240, 2205, 900);
    txt電話番号 = Box(Cn顧客詳細, "txt電話番号", 1200, 2160, 2400);
    Caption(Cn顧客詳細, QStringLiteral("敬称"), 3840, 2205, 540);
    cmb敬称 = Named(new ui::ComboBox(Cn顧客詳細), "cmb敬称");
    PlaceTwips(cmb敬称, 4440, 2160, 1200, 330);
    // Each box takes no more characters than its field in 顧客マスタ can store.
    core::LimitTypingToStoredLengths(
        { { txt顧客名詳細, "顧客マスタ", "顧客名" }, { txtかな詳細, "顧客マスタ", "ふりがな" },
            { txt郵便番号, "顧客マスタ", "郵便番号" }, { txt住所詳細, "顧客マスタ", "住所" },
            { txt電話番号, "顧客マスタ", "電話番号" }, { cmb敬称->lineEdit(), "顧客マスタ", "敬称" } });

    cmd登録詳細
        = Button(Cn顧客詳細, "cmd登録詳細", QStringLiteral("登録"), QStringLiteral("顧客情報を登録します"));
    cmd削除詳細 = Button(
        Cn顧客詳細, "cmd削除詳細", QStringLiteral("削除"), QStringLiteral("詳細にあるデータを削除します"));
    cmdクリア詳細 = Button(
        Cn顧客詳細, "cmdクリア詳細", QStringLiteral("クリア"), QStringLiteral("詳細画面を消去します"));
    cmd閉じる詳細
        = Button(Cn顧客詳細, "cmd閉じる詳細", QStringLiteral("閉じる"), QStringLiteral("顧客詳細を閉じます"));
    int left = 240;
    for (QPushButton* button : { cmd登録詳細, cmd削除詳細, cmdクリア詳細, cmd閉じる詳細 }) {
        PlaceTwips(button, left, 2940, 1275, 450);
        left += 1455;
    }
    // Hidden until Open顧客詳細 shows it over the list.
    Cn顧客詳細->hide();
}

void 顧客情報::ConnectEvents()
{
    connect(cmd読込, &QPushButton::clicked, this, [this] { Read顧客マスタ(); });
    connect(cmdCSV出力, &QPushButton::clicked, this, [this] {
        ExportMaster(Customers.master, QStringLiteral("ふりがな, 顧客名"), QStringLiteral("顧客情報"), this);
    });
    connect(cmdCSV取込, &QPushButton::clicked, this, [this] { Import顧客CSV(); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { cmd登録_Click(); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { Delete顧客(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { Clear顧客情報(); });
    connect(cmdリンク参照, &QPushButton::clicked, this, [this] { Read顧客リンク(); });
    connect(cmd選択, &QPushButton::clicked, this, [this] { Select顧客(); });
    connect(cmd詳細, &QPushButton::clicked, this, [this] { Open顧客詳細(); });
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    connect(cmd郵便番号, &QPushButton::clicked, this, [this] { cmd郵便番号_Click(); });
    connect(cmd登録詳細, &QPushButton::clicked, this, [this] { Entry顧客詳細(); });
    connect(cmd削除詳細, &QPushButton::clicked, this, [this] { Delete顧客詳細(); });
    connect(cmdクリア詳細, &QPushButton::clicked, this, [this] { Clear顧客詳細(); });
    connect(cmd閉じる詳細, &QPushButton::clicked, this, [this] { Close顧客詳細(); });
    // Leaving the postal code box may fill in the address.
    txt郵便番号->onLeave = [this] { txt郵便番号_Leave(); };
}

void 顧客情報::NameForAccessibility()
{
    const std::pair<QWidget*, const char*> names[] = {
        { txt顧客名, "顧客名" },
        { txtかな, "かな" },
        { txt住所, "住所" },
        { Grid顧客マスタ, "顧客一覧" },
        { Grid顧客マスタ右, "顧客一覧の住所と連絡先" },
        { CnKokyakuMsg, "お知らせ" },
        { Cn顧客詳細, "顧客詳細" },
        { txt顧客名詳細, "顧客名詳細" },
        { txtかな詳細, "かな詳細" },
        { txt郵便番号, "郵便番号" },
        { txt住所詳細, "住所詳細" },
        { txt電話番号, "電話番号" },
        { cmb敬称, "敬称" },
        { cmd郵便番号, "郵便番号検索" },
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    // Buttons not named in the table above take their caption; 〒 keeps 郵便番号検索.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
}

void 顧客情報::FormInit()
{
    core::GoOnTelling(this, QStringLiteral("顧客の一覧を用意できませんでした。"), [this] {
        Grid顧客マスタ->setColumns(Columns());
        Grid顧客マスタ->bind(&core::WorkDb(), WorkTable);
        // The right pane shows the same rows as the left, so an edit in either pane is one edit to
        // the work table.
        Grid顧客マスタ右->shareModel(*Grid顧客マスタ);
        // Columns up to Col顧客名 stay visible on the left and the others on the right, so each
        // column shows in one pane only.
        for (int column = Colチェック; column <= Col敬称; ++column) {
            Grid顧客マスタ->setColumnHidden(column, column > Col顧客名);
            Grid顧客マスタ右->setColumnHidden(column, column <= Col顧客名);
        }
        Grid顧客マスタ->refresh();
    });
}

// Empties the search boxes and the list and refills the title choices; index -1 leaves the title
// box blank rather than showing 様.
void 顧客情報::Clear顧客情報()
{
    txt顧客名->clear();
    txtかな->clear();
    txt住所->clear();
    core::GoOnTelling(this, QStringLiteral("顧客の一覧を空にできませんでした。"), [this] {
        ClearCustomerList(core::WorkDb());
        Grid顧客マスタ->refresh();
    });
    cmb敬称->clear();
    cmb敬称->addItems({ QStringLiteral("様"), QStringLiteral("御中"), QStringLiteral("殿") });
    cmb敬称->setCurrentIndex(-1);
}

// The search texts match anywhere in their field, literally: the user's wildcards and quotes are
// characters to find, never part of the statement.
void 顧客情報::Read顧客マスタ()
{
    ShowBusy(QStringLiteral("読込中です････"));
    // A list that cannot be read is told: an empty list would say there are no such customers.
    core::GoOnTelling(this, QStringLiteral("顧客マスタを読み込めませんでした。"), [this] {
        // The three texts filter 顧客マスタ, and the matches replace the work table's rows.
        ReadCustomerList(core::WorkDb(), core::DataDb(), txt顧客名->text(), txtかな->text(), txt住所->text());
        Grid顧客マスタ->refresh();
    });
    HideBusy();
}

void 顧客情報::cmd登録_Click()
{
    // Both panes hand their open editor to the model first, so a cell still being typed is stored.
    // If the left one refuses, the right is not asked and nothing is stored.
    if (Grid顧客マスタ->commitEditor() && Grid顧客マスタ右->commitEditor())
        Entry顧客情報();
}

void 顧客情報::Entry顧客情報()
{
    // The list is checked and then confirmed before anything is written.
    if (!ListIsStorable(*Grid顧客マスタ, QStringLiteral("顧客情報"), this))
        return;
    if (!core::ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("顧客情報"), this))
        return;
    ShowBusy(QStringLiteral("登録中です････"));
    // The list is stored as a whole or not at all, so a failure leaves no half-stored list behind.
    if (!StoreEditedList(Customers, StoredFields, QStringLiteral("顧客情報"), this)) {
        HideBusy();
        return;
    }
    // The refresh shows the list as it was stored.
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid顧客マスタ->refresh(); });
    HideBusy();
}

void 顧客情報::Delete顧客()
{
    // The list is shown again only when AskDeleteCheckedRows reports success.
    if (AskDeleteCheckedRows(Customers, QStringLiteral("顧客情報"), this))
        core::GoOnTelling(
            this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid顧客マスタ->refresh(); });
}

void 顧客情報::Open顧客詳細()
{
    const ui::DataGrid& grid = *Grid顧客マスタ;
    const int row = grid.currentRow();
    // Only a row with a name fills the panel; otherwise the panel opens with whatever it held
    // before.
    if (row >= 0 && !grid.value(row, Col顧客名).isNull()) {
        txt顧客名詳細->setText(grid.value(row, Col顧客名).toString());
        txtかな詳細->setText(grid.value(row, Colふりがな).toString());
        txt郵便番号->setText(grid.value(row, Col郵便番号).toString());
        txt住所詳細->setText(grid.value(row, Col住所).toString());
        txt電話番号->setText(grid.value(row, Col電話番号).toString());
        cmb敬称->setText(grid.value(row, Col敬称).toString());
        // The name and 変更回数 as read are kept for Entry顧客詳細, which stores against that revision.
        detailRead_ = { grid.value(row, Col顧客名).toString(), grid.value(row, QStringLiteral("変更回数")) };
    }
    Cn顧客詳細->show();
    Cn顧客詳細->raise();
    txt顧客名詳細->setFocus();
}

void 顧客情報::Entry顧客詳細()
{
    // A detail without a name is not stored.
    const QString name = txt顧客名詳細->text();
    if (name.isEmpty())
        return;
    // StoreDetail hands the revision to the write, and StoreCustomer gets every box in
    // StoredFields order together with it.
    const bool stored = StoreDetail(
        detailRead_, name,
        [&](const QVariant& readRevision) {
            StoreCustomer(core::DataDb(),
                { name, txt郵便番号->text(), txt住所詳細->text(), txt電話番号->text(), txtかな詳細->text(),
                    cmb敬称->text(), readRevision });
        },
        this);
    // After a store the list is read again with the current search texts, so it shows the new
    // values.
    if (stored)
        Read顧客マスタ();
}

void 顧客情報::Delete顧客詳細()
{
    const QString name = txt顧客名詳細->text();
    // The customer to delete is found by the name in the box, not by the row the panel was opened
    // from.
    if (name.isEmpty() || !AskDeleteRow(Customers, name, this))
        return;
    Read顧客マスタ();
    Clear顧客詳細();
}

void 顧客情報::Clear顧客詳細()
{
    // Empties the boxes and the title only; the list stays as it is.
    for (ui::TextBox* box : { txt顧客名詳細, txt郵便番号, txt住所詳細, txt電話番号, txtかな詳細 })
        box->clear();
    cmb敬称->setText(QString());
    txt顧客名詳細->setFocus();
}

void 顧客情報::Close顧客詳細()
{
    Cn顧客詳細->hide();
    Grid顧客マスタ->setFocus();
}

void 顧客情報::Select顧客()
{
    const ui::DataGrid& grid = *Grid顧客マスタ;
    const int row = grid.currentRow();
    // With no current row the window stays open and nothing is handed over.
    if (row < 0)
        return;
    // Without a callback the window still closes; null values reach the callback as empty strings.
    if (putCustomer_)
        putCustomer_(grid.value(row, Col顧客名).toString(), grid.value(row, Col住所).toString(),
            grid.value(row, Col郵便番号).toString(), grid.value(row, Col電話番号).toString());
    close();
}

void 顧客情報::Import顧客CSV()
{
    // When ImportMaster reports nothing stored, the search boxes and list are left untouched.
    if (!ImportMaster(Customers, QStringLiteral("顧客情報"), this))
        return;
    // The whole master, so that no search text hides a customer just stored.
    for (ui::TextBox* box : { txt顧客名, txtかな, txt住所 })
        box->clear();
    Read顧客マスタ();
}

void 顧客情報::Read顧客リンク()
{
    const core::Settings& settings = core::app().settings;
    // When CheckLink refuses the settings, nothing is read.
    if (!core::CheckLink(
            settings.顧客リンクアプリ, settings.顧客リンクパス, QStringLiteral("顧客リンク"), this))
        return;
    ShowBusy(QStringLiteral("読込中です････"));
    // The reader for the program named in 顧客リンクアプリ is chosen from this table; the readers differ
    // only in the telephone field they pass.
    core::RunReader(*this, settings.顧客リンクアプリ,
        {
            { core::LinkedApp::Wexa, &顧客情報::ReadWexa顧客情報 },
            { core::LinkedApp::Yuno, &顧客情報::ReadYuno顧客情報 },
            { core::LinkedApp::Zamo, &顧客情報::ReadZamo顧客情報 },
            { core::LinkedApp::Orbi, &顧客情報::ReadOrbi顧客情報 },
            { core::LinkedApp::Pella, &顧客情報::ReadPella顧客情報 },
            { core::LinkedApp::Rinto, &顧客情報::ReadRinto顧客情報 },
            { core::LinkedApp::Suvi, &顧客情報::ReadSuvi顧客情報 },
            { core::LinkedApp::Tarn, &顧客情報::ReadTarn顧客情報 },
        });
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid顧客マスタ->refresh(); });
    HideBusy();
}

// The customer programs name their telephone field each in their own way; the sales programs call it
// 電話番号.
void 顧客情報::ReadWexa顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("tel"));
}

void 顧客情報::ReadYuno顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("tel1"));
}

void 顧客情報::ReadZamo顧客情報()
{
    // The empty field sends ReadLinkedCustomers to the linked 電話番号 table for the numbers.
    ReadLinkedCustomers(QString());
}

void 顧客情報::ReadOrbi顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("電話番号"));
}

void 顧客情報::ReadPella顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("電話番号"));
}

void 顧客情報::ReadRinto顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("電話番号"));
}

void 顧客情報::ReadSuvi顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("電話番号"));
}

void 顧客情報::ReadTarn顧客情報()
{
    ReadLinkedCustomers(QStringLiteral("電話番号"));
}

void 顧客情報::ReadLinkedCustomers(const QString& telephoneField)
{
    const bool numbersTable = telephoneField.isEmpty();
    // The 電話番号 table is opened from the link only when the numbers are kept there.
    QStringList tables { QStringLiteral("顧客マスタ") };
    if (numbersTable)
        tables << QStringLiteral("電話番号");
    // Each linked customer row becomes a work-table row through FillCustomer.
    const auto linked
        = ImportLinked({ core::app().settings.顧客リンクパス, tables,
                           { QStringLiteral("顧客マスタ"), QStringLiteral("ふりがな"), WorkTable,
                               [&](const db::Recordset& from, db::Recordset& row) {
                                   FillCustomer(from, row, telephoneField);
                               },
                               QStringLiteral("名称") } },
            this);
    // There is nothing more to do when the import gave nothing back or the numbers are already in
    // the rows.
    if (!linked || !numbersTable)
        return;
    try {
        // If this fails the customers stay listed, and the message says they have no numbers.
        TakeFirstNumbers(core::WorkDb(), *linked);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("リンク先の電話番号を読み込めませんでした。顧客は電話番号なしで一覧にしました。"),
            error, this);
    }
}

void 顧客情報::cmd郵便番号_Click()
{
    // The lookup writes into the postal code box and the detail address box.
    core::PostalTargets targets;
    targets.postalCode = txt郵便番号;
    targets.address = txt住所詳細;
    core::Lookup郵便番号(targets, this, programFolder_);
}

void 顧客情報::txt郵便番号_Leave()
{
    // Only an empty address is filled, so an address already typed stays; a code entered as
    // 123-4567 is looked up as 1234567.
    const QString code = txt郵便番号->text();
    // The dictionary holds bare seven-digit codes; a code typed or shown as 123-4567 is the same code.
    if (!code.isEmpty() && txt住所詳細->text().isEmpty())
        txt住所詳細->setText(core::Read住所(QString(code).remove(QLatin1Char('-')), this));
}

void 顧客情報::ShowBusy(const QString& text)
{
    // Shows the panel with the text until HideBusy hides it again.
    ui::ShowMessagePanel(CnKokyakuMsg, LblKokyakuMsg, text);
}

void 顧客情報::HideBusy()
{
    CnKokyakuMsg->hide();
}

} // namespace masters
