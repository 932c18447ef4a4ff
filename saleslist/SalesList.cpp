/*
 * A window that lists registered sales slips in a work table. The user picks a customer, a period
 * and whether to show unpaid slips only, then reads the list and sees the sales total, the amount
 * still owed and the figures per rate. The list can instead hold slips read from a linked
 * program's ledger, and g伝票リンク表示 records that state. While it is set, paid marks are refused, the
 * owed amount stays blank and no per-rate lines are shown. rateTotals_ keeps the shown per-rate
 * figures for printing. After each read the grid is refreshed, and the print and CSV export take
 * the listed rows.
 */
#include "saleslist/SalesList.h"

#include "masters/MasterStore.h"
#include "saleslist/SalesListStore.h"

#include "core/Csv.h"

#include "core/Conversions.h"
#include "core/Format.h"
#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Printing.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "core/Screens.h"
#include "platform/db/Database.h"
#include "platform/ui/Build.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "print/RateFigures.h"
#include "saleslist/ListFormat.h"
#include "saleslist/RateTotals.h"
#include "saleslist/SalesListReport.h"

#include <QCheckBox>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace saleslist {

namespace {

using ui::Button;
using ui::Caption;
using ui::Named;
using ui::PlaceTwips;

const QString WorkTable = QStringLiteral("w売上一覧");
const QString StoredDate = QStringLiteral("yyyy/MM/dd");
// A zero total is a figure like any other: "#,###" would show it as an empty box.
const QString TotalFormat = QStringLiteral("#,##0");

// The six columns sit at the indexes named by Fr売上一覧's column constants. The date format is read
// from the settings when the grid is built in FormInit.
std::vector<ui::GridColumn> Columns()
{
    std::vector<ui::GridColumn> columns(6);
    columns[Fr売上一覧::Colチェック] = { QStringLiteral("チェック"), QString(), 30 };
    columns[Fr売上一覧::Colチェック].checkBox = true;
    columns[Fr売上一覧::Col入金済] = { QStringLiteral("入金済"), QStringLiteral("入金済"), 50 };
    columns[Fr売上一覧::Col入金済].checkBox = true;
    columns[Fr売上一覧::Col日付] = { QStringLiteral("日付"), QStringLiteral("日付"), 100, ListDateFormat() };
    columns[Fr売上一覧::Col伝票番号] = { QStringLiteral("伝票番号"), QStringLiteral("伝票番号"), 80 };
    columns[Fr売上一覧::Col顧客名] = { QStringLiteral("顧客名"), QStringLiteral("顧客名"), 170 };
    columns[Fr売上一覧::Col合計] = { QStringLiteral("合計"), QStringLiteral("合計"), 95, TotalFormat };
    columns[Fr売上一覧::Col合計].alignment = Qt::AlignRight | Qt::AlignVCenter;
    // The list shows registered slips: only the two check columns are the user's to change.
    for (int column = Fr売上一覧::Col日付; column <= Fr売上一覧::Col合計; ++column)
        columns[column].locked = true;
    return columns;
}

// Gives the "yyyy/MM/dd" text that Get月範囲 reads, or an empty text when there is no date.
QString StoredText(const std::optional<QDate>& date)
{
    return date ? date->toString(StoredDate) : QString();
}

} // namespace

Fr売上一覧::Fr売上一覧(QWidget* parent, SlipOpener openSlip, LinkedSlipOpener openLinkedSlip)
    : QWidget(parent, Qt::Window)
    , openSlip_(std::move(openSlip))
    , openLinkedSlip_(std::move(openLinkedSlip))
{
    // Closing the window deletes it.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("売上一覧"));
    // Below the designed 7320: room for the lines per rate under the list.
    PlaceTwips(this, 0, 0, 9720, 8400);
    // The widgets must exist before they are connected and named. FormInit binds the grid before
    // Clear売上一覧 empties the work table and refreshes it.
    BuildConditions();
    BuildButtons();
    ConnectEvents();
    NameForAccessibility();
    FormInit();
    Clear売上一覧();
    core::RegisterScreen(this);
}

Fr売上一覧::~Fr売上一覧() = default;

void Fr売上一覧::BuildConditions()
{
    Caption(this, QStringLiteral("顧客名"), 120, 165, 780);
    cmb顧客名 = Named(new ui::ComboBox(this), "cmb顧客名");
    cmb顧客名->setEditable(true);
    cmb顧客名->setInsertPolicy(QComboBox::NoInsert);
    PlaceTwips(cmb顧客名, 945, 120, 2820, 360);
    Caption(this, QStringLiteral("期間"), 3900, 165, 480);
    txt開始 = Named(new ui::DateBox(this), "txt開始");
    lbl期間区切り = Caption(this, QStringLiteral("～"), 6150, 165, 300);
    txt終了 = Named(new ui::DateBox(this), "txt終了");
    Caption(this, QStringLiteral("売上合計"), 120, 645, 1020);
    txt売上合計 = Named(new ui::NumberBox(this), "txt売上合計");
    txt売上合計->setReadOnly(true);
    // Shown, not typed: Tab passes it by, a click still lets the user copy it.
    txt売上合計->setFocusPolicy(Qt::ClickFocus);
    txt売上合計->setAlignment(Qt::AlignRight);
    PlaceTwips(txt売上合計, 1200, 600, 1665, 330);
    Caption(this, QStringLiteral("売掛残"), 3000, 645, 720);
    txt売掛残 = Named(new ui::NumberBox(this), "txt売掛残");
    txt売掛残->setReadOnly(true);
    txt売掛残->setFocusPolicy(Qt::ClickFocus);
    txt売掛残->setAlignment(Qt::AlignRight);
    PlaceTwips(txt売掛残, 3780, 600, 1665, 330);
    chk未入金のみ = Named(new QCheckBox(QStringLiteral("未入金のみ"), this), "chk未入金のみ");
    chk未入金のみ->setToolTip(QStringLiteral("読込で、入金済でない伝票だけを表示します。"));
    PlaceTwips(chk未入金のみ, 5640, 615, 1800, 300);
    Grid売上一覧 = Named(new ui::DataGrid(this), "Grid売上一覧");
    PlaceTwips(Grid売上一覧, 360, 1020, 8175, 5940);
    // A cell value the grid could not store is reported to the user against this window.
    Grid売上一覧->onStoreFailed = core::TellCellNotStored(this);
    Caption(this, QStringLiteral("税率別"), 360, 7035, 780);
    lbl税率別 = Named(new QLabel(this), "lbl税率別");
    lbl税率別->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(lbl税率別, 1200, 7035, 7335, 1260);
}

void Fr売上一覧::BuildButtons()
{
    CnButtons = Named(new QFrame(this), "CnButtons");
    PlaceTwips(CnButtons, 8700, 1020, 915, 5815);
    cmd閉じる
        = Button(CnButtons, "cmd閉じる", QStringLiteral("閉じる"), QStringLiteral("売上一覧を閉じます"));
    cmd読込 = Button(
        CnButtons, "cmd読込", QStringLiteral("読込"), QStringLiteral("登録済み伝票を条件により表示します。"));
    cmd印刷 = Button(CnButtons, "cmd印刷", QStringLiteral("印刷"), QStringLiteral("売上一覧を印刷します"));
    cmdリンク参照 = Button(CnButtons, "cmdリンク参照", QStringLiteral("伝票参照"),
        QStringLiteral("リンク参照　指定された他のアプリの伝票データを参照します"));
    cmdクリア = Button(CnButtons, "cmdクリア", QStringLiteral("クリア"),
        QStringLiteral("読込条件と明細行儀面を消去します。登録済みの伝票は削除されません。"));
    cmd伝票リンク = Button(CnButtons, "cmd伝票リンク", QStringLiteral("伝票"),
        QStringLiteral("明細行中の黒色反転している伝票を納品書画面に表示します。"));
    // Each button is placed at its own top within the button column.
    const std::pair<QPushButton*, int> tops[] = { { cmd閉じる, 60 }, { cmd読込, 980 }, { cmd印刷, 1950 },
        { cmdリンク参照, 2955 }, { cmdクリア, 4080 }, { cmd伝票リンク, 4960 } };
    for (const auto& [button, top] : tops)
        PlaceTwips(button, 0, top, 915, 795); // as wide as the column: 伝票参照 fits
    // Below the column, beside the lines per rate: the column has no room left.
    cmdCSV出力 = Button(this, "cmdCSV出力", QStringLiteral("CSV出力"),
        QStringLiteral("一覧の行を CSV ファイルに書き出します"));
    PlaceTwips(cmdCSV出力, 8640, 7035, 1020, 450);

    // The message panel is shown while a linked ledger is read and hidden again afterwards.
    CnMsg = ui::MessagePanel(this, "CnMsg", &lblMsg, "lblMsg");
    PlaceTwips(CnMsg, 3000, 3180, 3180, 525);
}

void Fr売上一覧::ConnectEvents()
{
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    connect(cmd読込, &QPushButton::clicked, this, [this] { Read売上一覧(); });
    connect(cmd印刷, &QPushButton::clicked, this, [this] { Print売上一覧(); });
    connect(cmdCSV出力, &QPushButton::clicked, this, [this] { Export売上一覧(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { Clear売上一覧(); });
    connect(cmdリンク参照, &QPushButton::clicked, this, [this] { Read伝票リンク(); });
    connect(cmd伝票リンク, &QPushButton::clicked, this, [this] { Open伝票(); });
    // Only the paid column goes through a confirmation. Mark入金済 may cancel the store, which leaves
    // the cell unchanged.
    Grid売上一覧->onBeforeCellStore = [this](int row, int column, QVariant& value, bool& cancel) {
        if (column == Col入金済)
            Mark入金済(row, value, cancel);
    };
    // Recomputes the amount owed once a paid mark has been stored, so the figure follows the grid.
    Grid売上一覧->onAfterCellStore = [this](int, int column) {
        if (column == Col入金済)
            Read売掛残();
    };
}

void Fr売上一覧::NameForAccessibility()
{
    const std::pair<QWidget*, const char*> names[] = {
        { cmb顧客名, "顧客名" },
        { txt開始, "期間開始" },
        { txt終了, "期間終了" },
        { txt売上合計, "売上合計" },
        { txt売掛残, "売掛残" },
        { chk未入金のみ, "未入金のみ" },
        { lbl税率別, "税率別の合計" },
        { Grid売上一覧, "売上一覧" },
        { CnButtons, "操作" },
        { CnMsg, "お知らせ" },
        { lblMsg, "お知らせの文" },
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    // Runs after BuildButtons, and findChildren searches recursively by default, so every button
    // is named by its caption, including the CSV button that sits outside the button column.
    for (QPushButton* button : findChildren<QPushButton*>())
        button->setAccessibleName(button->text());
}

void Fr売上一覧::FormInit()
{
    // The formatter and the columns are set before the grid is bound to the work table. The window
    // still opens if this fails.
    core::GoOnTelling(this, QStringLiteral("売上の一覧を用意できませんでした。"), [this] {
        Grid売上一覧->setFormatter(FormatListValue);
        Grid売上一覧->setColumns(Columns());
        Grid売上一覧->bind(&core::WorkDb(), WorkTable);
    });
    const bool era = core::app().settings.年号 == QStringLiteral("和暦");
    // The period boxes show the long era form when "和暦" is set. The parser reads typed text the
    // same way whichever format is shown.
    const QString format = era ? QStringLiteral("ggg ee年mm月dd日") : QStringLiteral("yyyy/mm/dd");
    const QString titleFormat = era ? QStringLiteral("ggg ee年 mm月") : QStringLiteral("yyyy年 mm月");
    for (ui::DateBox* box : { txt開始, txt終了 }) {
        box->setFormatter([format](const QDate& date) { return core::FormatDate(date, format); });
        box->setCalendarTitle(
            [titleFormat](const QDate& month) { return core::FormatDate(month, titleFormat); });
        box->setParser([](const QString& text) { return core::ParseDateText(text); });
    }
    PlacePeriod(era);
    for (ui::NumberBox* box : { txt売上合計, txt売掛残 })
        box->setFormatter([](double value) { return core::FormatNumber(value, TotalFormat); });
}

// The era form is longer, so the period boxes widen and the end box moves right.
void Fr売上一覧::PlacePeriod(bool era)
{
    // With the era form, the start box covers 4425 to 6795, the separator sits at 6870 and the end
    // box starts at 7200. The western form gives 4425 to 6125, then 6195 and 6540.
    const int width = era ? 2370 : 1700; // "2026/12/12" whole beside the calendar button
    PlaceTwips(txt開始, 4425, 120, width, 360);
    PlaceTwips(lbl期間区切り, era ? 6870 : 6195, 165, 300, 255);
    PlaceTwips(txt終了, era ? 7200 : 6540, 120, width, 360);
}

void Fr売上一覧::Clear売上一覧()
{
    // Resets the linked-list state first, so the next read and every paid mark treat the list as
    // the program's own slips.
    g伝票リンク表示 = false;
    cmb顧客名->setText(QString());
    txt開始->setDate(std::nullopt);
    txt終了->setDate(std::nullopt);
    txt売上合計->setValue(std::nullopt);
    txt売掛残->setValue(std::nullopt);
    // Also empties rateTotals_, so a print after Clear carries no per-rate lines.
    ShowRateTotals({});
    AddCmb顧客名();
    ClearGrid売上一覧();
}

void Fr売上一覧::ClearGrid売上一覧()
{
    core::GoOnTelling(this, QStringLiteral("売上の一覧を空にできませんでした。"), [this] {
        ClearList(core::WorkDb());
        Grid売上一覧->refresh();
    });
}

// Keeps the text the user typed while the name list is replaced. An empty name list leaves the box
// as it was.
void Fr売上一覧::AddCmb顧客名()
{
    core::GoOnTelling(this, QStringLiteral("顧客の一覧を読み込めませんでした。"), [this] {
        const QStringList names = masters::CustomerNames(core::DataDb());
        if (names.isEmpty())
            return;
        const QString typed = cmb顧客名->text();
        cmb顧客名->clear();
        cmb顧客名->addItems(names);
        cmb顧客名->setText(typed);
    });
}

// The same filter selects both the listed slips and the per-rate sums, so the two describe the
// same slips.
ListFilter Fr売上一覧::Filter() const
{
    return { cmb顧客名->text(), txt開始->date(), txt終了->date(), chk未入金のみ->isChecked() };
}

void Fr売上一覧::Read売上一覧()
{
    // Resets the linked state before reading, so a read after a linked list shows the owed amount
    // and paid marks again.
    g伝票リンク表示 = false;
    // A list that cannot be read is told and shows no figures: an empty list with totals of 0 would say
    // there were no sales.
    const bool read = core::GoOnTelling(this, QStringLiteral("売上を読み込めませんでした。"),
        [this] { ReadOwnList(core::WorkDb(), core::DataDb(), Filter()); });
    if (read) {
        ReadTotal();
        Read売掛残();
        ReadRateTotals();
    } else {
        txt売上合計->setValue(std::nullopt);
        txt売掛残->setValue(std::nullopt);
        ShowRateTotals({});
    }
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid売上一覧->refresh(); });
}

void Fr売上一覧::ReadTotal()
{
    // Blanked first, so that a failed sum shows no figure instead of the previous list's total.
    txt売上合計->setValue(std::nullopt);
    core::GoOnTelling(this, QStringLiteral("売上合計を計算できませんでした。"),
        [this] { txt売上合計->setValue(ListTotal(core::WorkDb())); });
}

void Fr売上一覧::Read売掛残()
{
    // Blanked first, for the same reason. While linked slips are listed it stays blank.
    txt売掛残->setValue(std::nullopt);
    if (g伝票リンク表示) // the linked programs' ledgers keep no paid mark
        return;
    core::GoOnTelling(this, QStringLiteral("売掛残を計算できませんでした。"),
        [this] { txt売掛残->setValue(OwedTotal(core::WorkDb())); });
}

// Whether a slip is paid is stored with the slip at once, and only after the user confirmed it; the grid
// then shows the new mark.
void Fr売上一覧::Mark入金済(int row, const QVariant& paid, bool& cancel)
{
    // Starts out cancelled, so every early return leaves the cell unchanged. The cell takes the
    // new mark only if the user agreed and the store succeeded.
    cancel = true;
    if (g伝票リンク表示) {
        core::Tell(QStringLiteral("他のアプリの伝票には入金済の印を付けられません。"), this);
        return;
    }
    // The slip number is read from the row's number column. The confirmation names that slip, and
    // the mark is stored under it.
    const int slip = Grid売上一覧->value(row, Col伝票番号).toInt();
    const bool agreed = paid.toBool()
        ? core::Offer(QStringLiteral("伝票 %1 を入金済にします。よろしいですか？").arg(slip), this)
        : core::AskQNo(
            QStringLiteral("伝票 %1 の入金済を取り消して、未入金に戻します。よろしいですか？").arg(slip),
            this);
    cancel = !agreed || !StorePaidMark(slip, paid.toBool());
}

bool Fr売上一覧::StorePaidMark(int slip, bool paid)
{
    // A false result from Store入金済 means no slip has that number, which is told as such. Database
    // errors are told separately. Both cases return false, so the cell keeps its old mark.
    try {
        if (Store入金済(core::DataDb(), slip, paid))
            return true;
        core::Tell(QStringLiteral("伝票 %1 は登録されていません。削除された伝票かもしれません。\n"
                                  "読込で一覧を新しくしてください。")
                       .arg(slip),
            this);
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("伝票 %1 の入金済を保存できませんでした。").arg(slip), error, this);
    }
    return false;
}

// Cleared first, so a failed sum leaves no stale lines. The sums come from the data database under
// the current filter, not from the work table.
void Fr売上一覧::ReadRateTotals()
{
    ShowRateTotals({});
    core::GoOnTelling(this, QStringLiteral("税率ごとの合計を計算できませんでした。"),
        [this] { ShowRateTotals(ListRates(core::DataDb(), Filter())); });
}

// Writes one line per rate, in the order SumRates gives them, and keeps the totals for Print売上一覧.
// An empty vector empties the label.
void Fr売上一覧::ShowRateTotals(std::vector<core::RateTotal> totals)
{
    rateTotals_ = std::move(totals);
    QStringList lines;
    for (const core::RateTotal& total : rateTotals_)
        lines << print::RateFiguresText(RateCaption(total), total);
    lbl税率別->setText(lines.join(QLatin1Char('\n')));
}

// An empty customer keeps the typed one. A slip date sets the period to that date's month, as
// Get月範囲 gives it. Without a month the period boxes are left unchanged. The list is then read with
// these conditions.
void Fr売上一覧::OpenFor(const QString& customer, std::optional<QDate> slipDate)
{
    if (!customer.isEmpty())
        cmb顧客名->setText(customer);
    if (const auto month = core::Get月範囲(StoredText(slipDate))) {
        txt開始->setDate(core::ParseDateText(month->first));
        txt終了->setDate(core::ParseDateText(month->last));
    }
    show();
    raise();
    activateWindow();
    cmb顧客名->setFocus();
    Read売上一覧();
}

// With no current row, the opener receives an empty number. The linked state decides which opener
// runs, and an opener that was not given does nothing.
void Fr売上一覧::Open伝票()
{
    const int row = Grid売上一覧->currentRow();
    const QVariant number = row >= 0 ? Grid売上一覧->value(row, Col伝票番号) : QVariant();
    const QString text = number.isNull() ? QString() : number.toString();
    if (g伝票リンク表示) {
        if (openLinkedSlip_)
            openLinkedSlip_(text);
    } else if (openSlip_) {
        openSlip_(text);
    }
}

void Fr売上一覧::Read伝票リンク()
{
    const core::Settings& settings = core::app().settings;
    // Stops before showing the message panel when the link settings do not pass CheckLink.
    if (!core::CheckLink(
            settings.伝票リンクアプリ, settings.伝票リンクパス, QStringLiteral("伝票リンク"), this))
        return;
    ui::ShowMessagePanel(CnMsg, lblMsg, QStringLiteral("読込中です････"));
    // Each linked program maps to its reader member, and RunReader chooses one by the program
    // named in the settings.
    core::RunReader(*this, settings.伝票リンクアプリ,
        {
            { core::LinkedApp::Orbi, &Fr売上一覧::ReadOrbi伝票情報 },
            { core::LinkedApp::Pella, &Fr売上一覧::ReadPella伝票情報 },
            { core::LinkedApp::Rinto, &Fr売上一覧::ReadRinto伝票情報 },
            { core::LinkedApp::Suvi, &Fr売上一覧::ReadSuvi伝票情報 },
            { core::LinkedApp::Tarn, &Fr売上一覧::ReadTarn伝票情報 },
        });
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid売上一覧->refresh(); });
    // The panel is hidden after the refresh, and repaint removes it from the screen at once.
    CnMsg->hide();
    repaint();
}

// The sales programs share one ledger layout.
void Fr売上一覧::ReadOrbi伝票情報()
{
    ReadLinkedList();
}

void Fr売上一覧::ReadPella伝票情報()
{
    ReadLinkedList();
}

void Fr売上一覧::ReadRinto伝票情報()
{
    ReadLinkedList();
}

void Fr売上一覧::ReadSuvi伝票情報()
{
    ReadLinkedList();
}

void Fr売上一覧::ReadTarn伝票情報()
{
    ReadLinkedList();
}

// The linked ledger names the customer 名称 and the slip's total 金額. The file is opened before the
// list is emptied, so that one that cannot be read (told to the user) leaves the list as it was.
void Fr売上一覧::ReadLinkedList()
{
    // A date filter is passed only when at least one period box holds a date, so the linked file
    // is opened with fewer rows.
    std::optional<db::RowFilter> days;
    if (txt開始->date() || txt終了->date())
        days = db::RowFilter { QStringLiteral("日付"), txt開始->date(), txt終了->date(), std::nullopt };
    const auto linked = core::OpenLinked(
        core::app().settings.伝票リンクパス, { QStringLiteral("顧客元帳ヘッダ") }, this, days);
    if (!linked)
        return;
    core::RefusedRows refused;
    try {
        // One transaction: the list is replaced whole, or stays as it was.
        refused = saleslist::ReadLinkedList(core::WorkDb(), *linked, Filter());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("リンク先の伝票を読み込めませんでした。一覧は前のままです。\nファイル: %1")
                .arg(QDir::toNativeSeparators(core::app().settings.伝票リンクパス)),
            error, this);
        // Returns before the linked state is set, so the totals still describe the list that stays
        // on screen.
        return;
    }
    // Set before the figures are read, so Read売掛残 leaves the owed amount blank for the linked
    // slips.
    g伝票リンク表示 = true;
    ReadTotal();
    Read売掛残();
    // The linked programs' ledgers keep no figures per rate.
    ShowRateTotals({});
    core::GoOnTelling(
        this, QStringLiteral("一覧を表示し直せませんでした。"), [this] { Grid売上一覧->refresh(); });
    core::TellRefusedRows(refused, core::app().settings.伝票リンクパス, this);
}

void Fr売上一覧::Print売上一覧()
{
    // The heading takes the total shown on screen, not a newly computed one.
    const ListHeading heading { cmb顧客名->text(), txt開始->date(), txt終了->date(), txt売上合計->value() };
    try {
        // The preview shows the list on the paper of the printer a print starts on; the print lays it
        // out again on the paper chosen in the printer dialog.
        const auto report
            = std::make_shared<rpt売上一覧>(heading, saleslist::ListedSlips(core::WorkDb()), rateTotals_);
        core::presenter().showPreview(this,
            { windowTitle(), report->Generate(core::DefaultPrinterPaper()),
                [report](const QPageSize& paper) { return report->Generate(paper); } });
    } catch (const db::Error& e) {
        core::ShowFailure(QStringLiteral("売上一覧を印刷できませんでした。"), e, this);
    } catch (const report::Error& e) {
        core::ShowFailure(QStringLiteral("売上一覧を印刷できませんでした。"), e, this);
    }
}

void Fr売上一覧::Export売上一覧()
{
    // Only the date, number, customer and total columns are exported; the two check columns are
    // not.
    core::CsvTable table { { QStringLiteral("日付"), QStringLiteral("伝票番号"), QStringLiteral("顧客名"),
                               QStringLiteral("合計") },
        {} };
    for (int row = 0; row < Grid売上一覧->rowCount(); ++row) {
        const QVariant date = Grid売上一覧->value(row, Col日付);
        // Dates are written in the grid's display format, and a missing date gives an empty field.
        // The other values go through CsvValue.
        table.rows.push_back({ date.isNull() ? QString() : FormatListValue(date, ListDateFormat()),
            core::CsvValue(Grid売上一覧->value(row, Col伝票番号)),
            core::CsvValue(Grid売上一覧->value(row, Col顧客名)),
            core::CsvValue(Grid売上一覧->value(row, Col合計)) });
    }
    core::ExportCsv(this, windowTitle(), table);
}

} // namespace saleslist
