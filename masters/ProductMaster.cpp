/*
 * Shows and edits the product master. A list panel's grid edits the work table w商品マスタ, and a
 * detail panel, hidden until 詳細, edits one product. The constructor builds both panels, connects
 * the buttons and binds the grid and the unit drop-down. Only then does it fill the unit table and
 * read the master, since both refreshes need those bindings. List 登録 stores the whole grid through
 * StoreEditedList; panel 登録 stores one row through StoreDetail over the 変更回数 recorded when the
 * panel was opened. 選択 hands the current row to the slip.
 */
#include "masters/ProductMaster.h"
#include "core/ScreenParts.h"
#include "masters/MasterImport.h"
#include "masters/MasterList.h"
#include "platform/ui/Build.h"

#include "core/Conversions.h"
#include "core/Format.h"
#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/Screens.h"
#include "masters/LinkedImport.h"
#include "masters/MasterSearch.h"
#include "masters/MasterStore.h"
#include "platform/db/Database.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"

#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace masters {

namespace {

using core::TextOrNull;
using ui::Button;
using ui::Caption;
using ui::Named;

using ui::PlaceTwips;

const QString WorkTable = QStringLiteral("w商品マスタ");
// Ties the product master, the list's work table and 品名 as the key of both, for every store and
// delete of this screen.
const MasterList Products { QStringLiteral("商品マスタ"), WorkTable, QStringLiteral("品名") };
const QString UnitTable = QStringLiteral("w単位参照商品情報");
// The decimals setting's value under which prices are shown without decimals.
const QString NoDecimals = QStringLiteral("使用しない");

QString NumberText(const QVariant& value, const QString& format)
{
    return core::FormatNumber(value.toDouble(), format);
}

// The widths leave room for the row numbers and the scroll bar, so every column shows without scrolling
// sideways.
std::vector<ui::GridColumn> Columns(const QString& decimals, ui::DropDown* units)
{
    // Indexed by the screen's column constants, so the order of the columns follows those
    // constants, not these lines.
    std::vector<ui::GridColumn> columns(7);
    columns[Frm商品情報::Colチェック] = { QStringLiteral("チェック"), QStringLiteral("チェック"), 48 };
    columns[Frm商品情報::Col品名] = { QStringLiteral("品名"), QStringLiteral("品名"), 190 };
    columns[Frm商品情報::Col単位] = { QStringLiteral("単位"), QStringLiteral("単位"), 50 };
    columns[Frm商品情報::Col単位].dropDown = units;
    // With NoDecimals prices show as whole numbers with thousands separators, otherwise in the
    // standard number format.
    const QString priceFormat = decimals == NoDecimals ? QStringLiteral("#,###") : QStringLiteral("Standard");
    columns[Frm商品情報::Col単価] = { QStringLiteral("単価"), QStringLiteral("単価"), 90, priceFormat };
    columns[Frm商品情報::Col単価].alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[Frm商品情報::Col非課税] = { QStringLiteral("非課税"), QStringLiteral("非課税"), 48 };
    columns[Frm商品情報::Colふりがな] = { QStringLiteral("ふりがな"), QStringLiteral("ふりがな"), 130 };
    columns[Frm商品情報::Col軽減] = { QStringLiteral("軽減税率"), QStringLiteral("軽減"), 40 };
    for (int column : { Frm商品情報::Colチェック, Frm商品情報::Col非課税, Frm商品情報::Col軽減 })
        columns[column].checkBox = true;
    // Only the three text columns turn ime on; every other column has it off.
    for (int column = 0; column < static_cast<int>(columns.size()); ++column)
        columns[column].ime = column == Frm商品情報::Col品名 || column == Frm商品情報::Col単位
            || column == Frm商品情報::Colふりがな;
    return columns;
}

} // namespace

Frm商品情報::Frm商品情報(QWidget* parent, ProductHandOver putProduct)
    : QWidget(parent, Qt::Window)
    , putProduct_(std::move(putProduct))
    , DD単位参照(std::make_unique<ui::DropDown>())
{
    // Closing the window deletes it, so nothing of the screen outlives one opening.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("商品情報"));
    BuildListPanel();
    BuildDetailPanel();
    ConnectEvents();
    NameForAccessibility();
    // FormInit binds the unit drop-down and the grid. Read単位 then refreshes that drop-down and
    // Read商品マスタ refreshes the grid, which is why this order is needed.
    FormInit();
    Read単位();
    Read商品マスタ();
    core::RegisterScreen(this);
}

Frm商品情報::~Frm商品情報() = default;

void Frm商品情報::BuildListPanel()
{
    PlaceTwips(this, 0, 0, 9600, 7140);
    Caption(this, QStringLiteral("品名"), 120, 165, 600);
    txt品名 = Named(new ui::TextBox(this), "txt品名");
    PlaceTwips(txt品名, 720, 120, 2400, 330);
    Caption(this, QStringLiteral("かな"), 3240, 165, 600);
    txtかな = Named(new ui::TextBox(this), "txtかな");
    PlaceTwips(txtかな, 3840, 120, 1800, 330);
    cmd読込 = Button(this, "cmd読込", QStringLiteral("読込"),
        QStringLiteral("商品情報を読込みます。品名や「かな」の一部を指定して絞り込むこともできます。"));
    PlaceTwips(cmd読込, 5760, 90, 1035, 390);
    cmdCSV出力 = Button(this, "cmdCSV出力", QStringLiteral("CSV出力"),
        QStringLiteral("登録済みの商品情報をすべて CSV ファイルに書き出します"));
    PlaceTwips(cmdCSV出力, 6900, 90, 1155, 390);
    cmdCSV取込 = Button(this, "cmdCSV取込", QStringLiteral("CSV取込"),
        QStringLiteral("CSV ファイルの商品情報を登録します。同じ品名の商品は上書きします"));
    PlaceTwips(cmdCSV取込, 8160, 90, 1155, 390);

    Grid商品マスタ = Named(new ui::DataGrid(this), "Grid商品マスタ");
    PlaceTwips(Grid商品マスタ, 120, 600, 9360, 5640);
    // A value the work table refuses is told here, and ListIsStorable later stops a 登録 while the
    // grid still shows it.
    Grid商品マスタ->onStoreFailed = core::TellCellNotStored(this);
    // A product name stops where a slip line's does.
    Grid商品マスタ->onBeforeCellStore = [](int, int column, QVariant& value, bool&) {
        // LeftByte cuts by bytes, so a name of wide characters keeps fewer characters than one of
        // narrow ones.
        if (column == Col品名)
            value = core::LeftByte(value.toString(), core::ProductNameBytes);
    };

    CnSyohinMsg = ui::MessagePanel(this, "CnSyohinMsg", &LblSyohinMsg, "LblSyohinMsg", QFrame::Box);
    // The busy message sits over the middle of the grid and is shown only while reading or
    // storing.
    PlaceTwips(CnSyohinMsg, 3000, 3000, 3600, 600);

    cmd登録 = Button(this, "cmd登録", QStringLiteral("登録"), QStringLiteral("商品情報を登録します。"));
    cmd削除 = Button(this, "cmd削除", QStringLiteral("削除"),
        QStringLiteral("チェックマークを付けた商品情報を削除します。複数削除もできます。"));
    cmdクリア = Button(this, "cmdクリア", QStringLiteral("クリア"),
        QStringLiteral("商品情報画面を消去します。登録済みデータは削除されません。"));
    cmd商品参照 = Button(this, "cmd商品参照", QStringLiteral("参照"),
        QStringLiteral("リンク参照　指定された他のアプリの商品のデータを参照する"));
    cmd選択 = Button(this, "cmd選択", QStringLiteral("選択"),
        QStringLiteral("指定された行の商品情報を納品書に記入する。"));
    cmd詳細 = Button(this, "cmd詳細", QStringLiteral("詳細"),
        QStringLiteral("明細上の行データを表示ます。新規登録も可能です。"));
    cmd閉じる = Button(this, "cmd閉じる", QStringLiteral("閉じる"), QStringLiteral("商品情報画面を閉じます"));
    int left = 120;
    for (QPushButton* button : { cmd登録, cmd削除, cmdクリア, cmd商品参照, cmd選択, cmd詳細, cmd閉じる }) {
        PlaceTwips(button, left, 6420, 1275, 450);
        // Each button is 1275 wide with a 60 gap: the seventh starts at 120 + 6 × 1335 = 8130 and
        // ends at 9405, inside the 9600 window.
        left += 1335;
    }
}

void Frm商品情報::BuildDetailPanel()
{
    Cn商品詳細 = Named(new QFrame(this), "Cn商品詳細");
    Cn商品詳細->setFrameShape(QFrame::Panel);
    Cn商品詳細->setFrameShadow(QFrame::Raised);
    Cn商品詳細->setAutoFillBackground(true);
    PlaceTwips(Cn商品詳細, 1680, 1200, 6240, 2940);
    Caption(Cn商品詳細, QStringLiteral("品　名"), 240, 285, 900);
    txt品名詳細 = Named(new ui::TextBox(Cn商品詳細), "txt品名詳細");
    PlaceTwips(txt品名詳細, 1200, 240, 4800, 330);
    Caption(Cn商品詳細, QStringLiteral("か　な"), 240, 765, 900);
    txtかな詳細 = Named(new ui::TextBox(Cn商品詳細), "txtかな詳細");
    PlaceTwips(txtかな詳細, 1200, 720, 4800, 330);
    Caption(Cn商品詳細, QStringLiteral("単　位"), 240, 1245, 900);
    cmb単位 = Named(new ui::ComboBox(Cn商品詳細), "cmb単位");
    PlaceTwips(cmb単位, 1200, 1200, 1500, 330);
    // The reading and the unit are held to the master's stored lengths, and the name to the bytes
    // a slip line takes, counted in Shift JIS.
    core::LimitTypingToStoredLengths(
        { { txtかな詳細, "商品マスタ", "ふりがな" }, { cmb単位->lineEdit(), "商品マスタ", "単位" } });
    ui::LimitTyping(txt品名詳細, core::ProductNameBytes, core::ShiftJisBytes);
    Caption(Cn商品詳細, QStringLiteral("単価"), 240, 1725, 900);
    num単価 = Named(new ui::NumberBox(Cn商品詳細), "num単価");
    num単価->setAlignment(Qt::AlignRight);
    PlaceTwips(num単価, 1200, 1680, 1800, 330);
    Chk非課税 = Named(new QCheckBox(QStringLiteral("非課税"), Cn商品詳細), "Chk非課税");
    PlaceTwips(Chk非課税, 3240, 1725, 1200, 255);
    Chk軽減税率 = Named(new QCheckBox(QStringLiteral("軽減税率"), Cn商品詳細), "Chk軽減税率");
    PlaceTwips(Chk軽減税率, 4560, 1725, 1400, 255);

    cmd商品登録
        = Button(Cn商品詳細, "cmd商品登録", QStringLiteral("登録"), QStringLiteral("商品情報を登録します。"));
    cmd削除詳細 = Button(Cn商品詳細, "cmd削除詳細", QStringLiteral("削除"),
        QStringLiteral("チェックマークを付けた商品情報を削除します。複数削除もできます。"));
    cmdクリア詳細 = Button(Cn商品詳細, "cmdクリア詳細", QStringLiteral("クリア"),
        QStringLiteral("商品情報画面を消去します。登録済みデータは削除されません。"));
    cmd詳細閉じる = Button(
        Cn商品詳細, "cmd詳細閉じる", QStringLiteral("閉じる"), QStringLiteral("商品情報画面を閉じます。"));
    int left = 240;
    for (QPushButton* button : { cmd商品登録, cmd削除詳細, cmdクリア詳細, cmd詳細閉じる }) {
        PlaceTwips(button, left, 2280, 1275, 450);
        // A step of 1455 leaves 180 between buttons: the fourth ends at 240 + 3 × 1455 + 1275 =
        // 5880, inside the 6240 panel.
        left += 1455;
    }
    Cn商品詳細->hide();
}

void Frm商品情報::ConnectEvents()
{
    connect(cmd読込, &QPushButton::clicked, this, [this] { Read商品マスタ(); });
    connect(cmdCSV出力, &QPushButton::clicked, this, [this] {
        // The master is written in reading order, then by name.
        ExportMaster(Products.master, QStringLiteral("ふりがな, 品名"), QStringLiteral("商品情報"), this);
    });
    connect(cmdCSV取込, &QPushButton::clicked, this, [this] { Import商品CSV(); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { cmd登録_Click(); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { Delete商品(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { Clear商品情報(); });
    connect(cmd商品参照, &QPushButton::clicked, this, [this] { Read商品リンク(); });
    connect(cmd選択, &QPushButton::clicked, this, [this] { Select商品(); });
    connect(cmd詳細, &QPushButton::clicked, this, [this] { Open商品詳細(); });
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    connect(cmd商品登録, &QPushButton::clicked, this, [this] { Entry商品詳細(); });
    connect(cmd削除詳細, &QPushButton::clicked, this, [this] { Delete商品詳細(); });
    connect(cmdクリア詳細, &QPushButton::clicked, this, [this] { Clear商品詳細(); });
    connect(cmd詳細閉じる, &QPushButton::clicked, this, [this] { cmd詳細閉じる_Click(); });
}

void Frm商品情報::NameForAccessibility()
{
    const std::pair<QWidget*, const char*> names[] = {
        { txt品名, "品名" },
        { txtかな, "かな" },
        { Grid商品マスタ, "商品一覧" },
        { CnSyohinMsg, "お知らせ" },
        { Cn商品詳細, "商品詳細" },
        { txt品名詳細, "品名詳細" },
        { txtかな詳細, "かな詳細" },
        { cmb単位, "単位" },
        { num単価, "単価" },
        { Chk非課税, "非課税" },
        { Chk軽減税率, "軽減税率" },
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    // Runs after both panels are built, so every button, those of the hidden panel included, is
    // named by its caption.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAccessibleName(button->text());
}

void Frm商品情報::FormInit()
{
    core::GoOnTelling(this, QStringLiteral("商品の一覧を用意できませんでした。"), [this] {
        // The drop-down is bound before the grid's columns take it as the unit column's list.
        DD単位参照->setColumns({ { QStringLiteral("sname"), QStringLiteral("単位"), 80 } });
        DD単位参照->setListField(QStringLiteral("sname"));
        DD単位参照->bind(&core::WorkDb(), UnitTable);
        Grid商品マスタ->setFormatter(NumberText);
        // The decimals setting is read here once per window, so a change shows only in a window
        // opened later.
        Grid商品マスタ->setColumns(Columns(core::app().settings.小数, DD単位参照.get()));
        Grid商品マスタ->bind(&core::WorkDb(), WorkTable);
    });
    SetNumberFormats();
}

void Frm商品情報::SetNumberFormats()
{
    // The panel's price shows two decimals unless the setting is NoDecimals.
    const QString format = core::app().settings.小数 == NoDecimals ? QStringLiteral("##,###,###")
                                                                   : QStringLiteral("##,###,###.##");
    num単価->setFormatter([format](double value) { return core::FormatNumber(value, format); });
}

void Frm商品情報::Clear商品情報()
{
    txt品名->clear();
    txtかな->clear();
    // Units are read again, so both unit lists show the code list as it now stands.
    Read単位();
    core::GoOnTelling(this, QStringLiteral("商品の一覧を空にできませんでした。"), [this] {
        ClearProductList(core::WorkDb());
        Grid商品マスタ->refresh();
    });
}

void Frm商品情報::Read単位()
{
    // The combo box is emptied first, so a failed read leaves it empty, and no unit is
    // preselected.
    cmb単位->clear();
    core::GoOnTelling(this, QStringLiteral("単位の一覧を読み込めませんでした。"),
        [this] { cmb単位->addItems(FillProductUnits(core::WorkDb(), core::DataDb())); });
    cmb単位->setCurrentIndex(-1);
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { DD単位参照->refresh(); });
}

void Frm商品情報::Read商品マスタ()
{
    ShowBusy(QStringLiteral("読込中です････"));
    // A list that cannot be read is told: an empty list would say there are no such products.
    core::GoOnTelling(this, QStringLiteral("商品マスタを読み込めませんでした。"), [this] {
        // The current search texts narrow the list; empty ones list every product.
        ReadProductList(core::WorkDb(), core::DataDb(), txt品名->text(), txtかな->text());
        Grid商品マスタ->refresh();
    });
    HideBusy();
}

void Frm商品情報::cmd登録_Click()
{
    // The cell being typed is taken into the list first; when the grid refuses it, nothing is
    // stored.
    if (Grid商品マスタ->commitEditor())
        Entry商品情報();
}

void Frm商品情報::Entry商品情報()
{
    if (!ListIsStorable(*Grid商品マスタ, QStringLiteral("商品情報"), this))
        return;
    // Every row's name is checked before the question is asked, and the first that does not fit
    // stops the 登録 after its name is told.
    for (int row = 0; row < Grid商品マスタ->rowCount(); ++row)
        if (!NameFits(Grid商品マスタ->value(row, Col品名).toString()))
            return;
    if (!core::ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("商品情報"), this))
        return;
    ShowBusy(QStringLiteral("登録中です････"));
    // The list is stored as a whole or not at all, so a failure leaves no half-stored list behind.
    if (!StoreEditedList(Products, { "品名", "単位", "単価", "非課税", "ふりがな", "軽減税率" },
            QStringLiteral("商品情報"), this)) {
        // HideBusy runs on both paths, so the message never stays after a failure or a conflict.
        HideBusy();
        return;
    }
    // The list is shown again from the work table, which now holds the stored versions.
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid商品マスタ->refresh(); });
    HideBusy();
}

// A name longer than a slip line holds (from a linked program) is refused by name, never cut unseen.
bool Frm商品情報::NameFits(const QString& name)
{
    const std::optional<QString> problem = core::ProductNameProblem(name);
    // problem holds the reason when the name does not fit, and its text is shown with the name.
    if (problem)
        core::Tell(QStringLiteral("「%1」は登録できません。\n%2\n品名を短くしてから登録してください。")
                       .arg(name, *problem),
            this);
    return !problem;
}

void Frm商品情報::Delete商品()
{
    // A No leaves the grid as it is; otherwise it is shown again from the work table.
    if (AskDeleteCheckedRows(Products, QStringLiteral("商品情報"), this))
        core::GoOnTelling(
            this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid商品マスタ->refresh(); });
}

void Frm商品情報::Open商品詳細()
{
    ui::DataGrid& grid = *Grid商品マスタ;
    const int row = grid.currentRow();
    // With no current row, or one without a name, the panel opens on what it already held.
    if (row >= 0 && !grid.value(row, Col品名).isNull()) {
        txt品名詳細->setText(grid.value(row, Col品名).toString());
        txtかな詳細->setText(grid.value(row, Colふりがな).toString());
        cmb単位->setText(grid.value(row, Col単位).toString());
        const QVariant price = grid.value(row, Col単価);
        // A NULL price leaves the number box empty rather than showing 0.
        num単価->setValue(price.isNull() ? std::nullopt : std::optional<double>(price.toDouble()));
        Chk非課税->setChecked(grid.value(row, Col非課税).toBool());
        Chk軽減税率->setChecked(grid.value(row, Col軽減).toBool());
        // The name and the 変更回数 the list read, the latter by field name since none of the seven
        // columns shows it. StoreDetail stores over this version only while the panel still shows
        // this name.
        detailRead_ = { grid.value(row, Col品名).toString(), grid.value(row, QStringLiteral("変更回数")) };
    }
    Cn商品詳細->show();
    Cn商品詳細->raise();
    txt品名詳細->setFocus();
}

void Frm商品情報::Entry商品詳細()
{
    const QString name = txt品名詳細->text();
    // An empty name stores nothing and tells nothing; a name too long is told by NameFits.
    if (name.isEmpty() || !NameFits(name))
        return;
    const bool stored = StoreDetail(
        detailRead_, name,
        [&](const QVariant& readRevision) {
            // The panel's fields as they stand: an empty reading or unit becomes NULL in
            // StoreProduct, and so does an empty price box.
            StoreProduct(core::DataDb(),
                { name, txtかな詳細->text(), cmb単位->text(), Chk非課税->isChecked(),
                    Chk軽減税率->isChecked(), num単価->value(), readRevision });
        },
        this);
    // After a store the list is read again with the current search texts, so it holds the stored
    // version.
    if (stored)
        Read商品マスタ();
}

void Frm商品情報::Delete商品詳細()
{
    const QString name = txt品名詳細->text();
    // Deleting goes by the name typed, not by the row the panel was opened on.
    if (name.isEmpty() || !AskDeleteRow(Products, name, this))
        return;
    // The list is read again before the panel is cleared, so the deleted product leaves both.
    Read商品マスタ();
    Clear商品詳細();
}

void Frm商品情報::Clear商品詳細()
{
    txt品名詳細->clear();
    txtかな詳細->clear();
    num単価->setValue(std::nullopt);
    cmb単位->setText(QString());
    Chk非課税->setChecked(false);
    Chk軽減税率->setChecked(false);
    // Focus returns to the name, so the next product can be typed at once.
    txt品名詳細->setFocus();
}

void Frm商品情報::cmd詳細閉じる_Click()
{
    Cn商品詳細->hide();
    Grid商品マスタ->setFocus();
}

void Frm商品情報::Select商品()
{
    ui::DataGrid& grid = *Grid商品マスタ;
    const int row = grid.currentRow();
    // With no current row, or no handover given to the screen, 選択 does nothing.
    if (row < 0 || !putProduct_)
        return;
    // The price and both flags go as QVariants, so a NULL in the list reaches the receiver as
    // NULL.
    putProduct_(grid.value(row, Col品名).toString(), grid.value(row, Col単位).toString(),
        grid.value(row, Col単価), grid.value(row, Col非課税), grid.value(row, Colふりがな).toString(),
        grid.value(row, Col軽減));
}

void Frm商品情報::Import商品CSV()
{
    if (!ImportMaster(Products, QStringLiteral("商品情報"), this))
        return;
    // The whole master, so that no search text hides a product just stored.
    txt品名->clear();
    txtかな->clear();
    Read商品マスタ();
}

void Frm商品情報::Read商品リンク()
{
    const core::Settings& settings = core::app().settings;
    // When CheckLink refuses the link settings, nothing is read.
    if (!core::CheckLink(
            settings.商品リンクアプリ, settings.商品リンクパス, QStringLiteral("商品リンク"), this))
        return;
    ShowBusy(QStringLiteral("読込中です････"));
    // The reader of the configured program runs on this screen and fills the work table, and the
    // grid is then shown again.
    core::RunReader(*this, settings.商品リンクアプリ,
        {
            { core::LinkedApp::Orbi, &Frm商品情報::ReadOrbi商品情報 },
            { core::LinkedApp::Pella, &Frm商品情報::ReadPella商品情報 },
            { core::LinkedApp::Rinto, &Frm商品情報::ReadRinto商品情報 },
            { core::LinkedApp::Suvi, &Frm商品情報::ReadSuvi商品情報 },
            { core::LinkedApp::Tarn, &Frm商品情報::ReadTarn商品情報 },
        });
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid商品マスタ->refresh(); });
    HideBusy();
}

// The sales programs list their products by code or by name, and Rinto keeps the reading in かな.
void Frm商品情報::ReadOrbi商品情報()
{
    ReadLinkedProducts(QStringLiteral("code"), QStringLiteral("ふりがな"));
}

void Frm商品情報::ReadPella商品情報()
{
    ReadLinkedProducts(QStringLiteral("code"), QStringLiteral("ふりがな"));
}

void Frm商品情報::ReadRinto商品情報()
{
    ReadLinkedProducts(QStringLiteral("code"), QStringLiteral("かな"));
}

void Frm商品情報::ReadSuvi商品情報()
{
    ReadLinkedProducts(QStringLiteral("名称"), QStringLiteral("ふりがな"));
}

void Frm商品情報::ReadTarn商品情報()
{
    ReadLinkedProducts(QStringLiteral("名称"), QStringLiteral("ふりがな"));
}

// Every value is taken as the other program has it, NULL included.
void Frm商品情報::ReadLinkedProducts(const QString& order, const QString& readingField)
{
    // Copies the linked 商品マスタ, in the given order, over the work table; a row the work table
    // refuses is named by its 名称.
    ImportLinked({ core::app().settings.商品リンクパス, { QStringLiteral("商品マスタ") },
                     { QStringLiteral("商品マスタ"), order, WorkTable,
                         [&](const db::Recordset& from, db::Recordset& row) {
                             const auto value
                                 = [&](const QString& field) { return core::LinkedValue(from, field); };
                             // The linked 名称 becomes the product name, and the reading comes from
                             // whichever field that program keeps it in.
                             row.setField(QStringLiteral("品名"), value(QStringLiteral("名称")));
                             for (const char* field : { "単位", "単価", "非課税" })
                                 row.setField(QString::fromUtf8(field), value(QString::fromUtf8(field)));
                             row.setField(QStringLiteral("ふりがな"), value(readingField));
                             // The sales programs know no reduced rate: their products bear the standard one.
                             row.setField(QStringLiteral("軽減税率"), false);
                         },
                         QStringLiteral("名称") } },
        this);
}

void Frm商品情報::ShowBusy(const QString& text)
{
    // Shows the text in the message panel over the grid; HideBusy hides it again.
    ui::ShowMessagePanel(CnSyohinMsg, LblSyohinMsg, text);
}

void Frm商品情報::HideBusy()
{
    CnSyohinMsg->hide();
}

} // namespace masters
