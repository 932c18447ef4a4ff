/*
 * Builds the company settings window: four tabbed pages of boxes, lists and buttons placed in
 * twips, and moves one settings row between those widgets and the data database. The constructor
 * builds every page, wires focus order, keys and events, fills each list with its defaults through
 * Clear設定 and then overwrites them from the stored row through Read設定. Registering checks the
 * registration number, writes every widget back through WriteRow and then reads the row again,
 * which also refreshes the running program's settings and the rate table. Open keeps one window at
 * a time in a guarded pointer that empties itself when the window closes and deletes itself.
 */
#include "settings/CompanySettings.h"

#include "settings/SettingsStore.h"

#include "conversion/DataConversion.h"
#include "core/Dialogs.h"
#include "core/Format.h"
#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/Tax.h"
#include "platform/db/Database.h"
#include "platform/ui/Build.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "print/CalibrationReport.h"
#include "settings/AboutBox.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontDatabase>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace settings {

namespace {

using core::TextOrNull;
using ui::Button;
using ui::Caption;
using ui::Named;
using ui::PlaceTwips;

// Every Japanese literal passed as const char* goes through this, so field names, captions and
// list items compare equal to the QString values they are matched against.
QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// The ink colour shown when no colour is stored, after clearing and as the colour dialog's start
// value; it is read through ui::BgrColor like any stored colour.
constexpr qint64 DefaultInk = 0x484DFB;
// Used as the default of both multi-page print lists when filling, reading and writing them.
const QString FirstPage = QStringLiteral("最初のページ");

// Shared by the tax rounding and line rounding lists; the first item is what Clear設定 shows.
const QStringList Roundings = { T("四捨五入"), T("切り捨て"), T("切り上げ") };
// Offered for the customer name and company name sizes (print and screen); SmallSizes serves the
// two information sizes.
const QStringList LargeSizes
    = { T("9"), T("10"), T("11"), T("12"), T("13"), T("14"), T("15"), T("16"), T("17"), T("18"), T("20") };
const QStringList SmallSizes = { T("8"), T("9"), T("10"), T("11"), T("12"), T("13"), T("14") };

// The file name that a linked application keeps its data in; the dialog then lists only that file.
QString LinkFilter(const QString& what, const QString& application)
{
    const struct {
        const char* what;
        const char* application;
        const char* filter;
    } filters[] = {
        { "顧客", "Wexa顧客管理", "MDB ファイル(*.mdb)|wexadata.mdb|" },
        { "顧客", "Yuno顧客管理", "MDB ファイル(*.mdb)|yunodata.mdb|" },
        { "商品", "Zazu見積書", "MDB ファイル(*.mdb)|lumodata.mdb|" },
        { "伝票", "Zazu見積書", "MDB ファイル(*.mdb)|lumodata.mdb|" },
    };
    // A linear search where the first matching row wins; both sides are compared as QStrings after
    // UTF-8 conversion.
    for (const auto& f : filters)
        if (what == T(f.what) && application == T(f.application))
            return T(f.filter);
    return QString();
}

// Clearing first lets Clear設定 run any number of times without the items piling up; the value is
// set after the new items are in place.
void Fill(ui::ComboBox* box, const QStringList& items, const QString& value)
{
    box->clear();
    box->addItems(items);
    box->setText(value);
}

// Only a NULL value is replaced: an empty string or a 0 is kept as it is.
QVariant OrDefault(const QVariant& value, const QVariant& fallback)
{
    return value.isNull() ? fallback : value;
}

// A size of NULL or 0 shows the default.
QString SizeOr(const QVariant& value, int fallback)
{
    // toInt gives 0 for NULL and for text that is no number, so both fall back: "abc" becomes 0
    // and shows the fallback, for example "14".
    const int size = value.toInt();
    return QString::number(size == 0 ? fallback : size);
}

bool IsEnter(const QKeyEvent* event)
{
    // Covers both the main Return key and the keypad Enter key.
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// A character the user typed (Backspace too), as opposed to a moving or command key.
bool IsTyping(const QKeyEvent* event)
{
    // Arrow, function and other navigation keys carry no text and are left out; Ctrl and Alt
    // chords are left out so shortcuts still work, while Shift combinations count as typing.
    return !event->text().isEmpty() && !IsEnter(event) && event->key() != Qt::Key_Tab
        && event->key() != Qt::Key_Backtab && event->key() != Qt::Key_Escape
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
}

// These boxes keep their colour while they have the focus.
void KeepColour(ui::TextBox* box)
{
    // The hook replaces whatever onEnter the box had; each time it runs it repaints the Base role
    // with ui::IdleColour.
    box->onEnter = [box] {
        QPalette palette = box->palette();
        palette.setColor(QPalette::Base, ui::IdleColour);
        box->setPalette(palette);
    };
}

void AcceptDigitsOnly(QLineEdit* box, int length)
{
    // The pattern accepts the empty text and up to length digits: with length 1, "" and "7" pass
    // but "77" and "a" do not. The validator is parented to the box and goes with it.
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(length)), box));
}

// A field the row of an older file lacks (another release's file in use beside this one) is passed over:
// its box keeps what it shows and nothing is stored for it. Any other failure is the caller's to tell.
void ShowField(const db::Recordset& row, const char* name, const std::function<void(const QVariant&)>& show)
{
    // Only fields the row has are read; a missing one calls nothing, so its box keeps what Clear設定
    // or an earlier read put there.
    if (row.hasField(T(name)))
        show(row.field(T(name)));
}

void WriteField(db::Recordset& row, const char* name, const QVariant& value)
{
    // The same rule on writing: a field the row lacks is skipped without error.
    if (row.hasField(T(name)))
        row.setField(T(name), value);
}

QVariant TextOr(const QString& text, const QVariant& fallback)
{
    // Only the empty text takes the fallback; text of spaces is kept as typed.
    return text.isEmpty() ? fallback : QVariant(text);
}

// QPointer turns null when the window is deleted, which WA_DeleteOnClose makes happen on close, so
// Open builds a new window after the last one was closed.
QPointer<Frm自社情報> openScreen;

} // namespace

Frm自社情報::Frm自社情報(
    QWidget* parent, CompanyLabels showCompany, SettingsStored stored, DataRestore restore)
    : QWidget(parent, Qt::Window)
    , showCompany_(std::move(showCompany))
    , stored_(std::move(stored))
{
    // Closing deletes the window, which empties openScreen and ends the connections to this
    // object.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("自社情報"));
    tabs = Named(new QTabWidget(this), "tabs");
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs);
    // The size is given in twips and turned into pixels by ui::Twips, like every placement on
    // these pages.
    resize(ui::Twips(9435), ui::Twips(6735));
    BuildPage1();
    BuildPage2();
    // The page is made without a parent; addTab below reparents it into the tab widget, and the
    // restore callback moves into the page.
    page3 = new BackupPage(nullptr, std::move(restore));
    tabs->addTab(page3, QStringLiteral("データとバックアップ"));
    page4 = new ScreenPage;
    tabs->addTab(page4, QStringLiteral("画面"));
    // The copies change while the screen stays open (the daily copy, a restore elsewhere).
    connect(tabs, &QTabWidget::currentChanged, this, [this] {
        // Only the backup page is refreshed on switching; the other pages show what was last read
        // or typed.
        if (tabs->currentWidget() == page3)
            page3->ShowBackups();
    });
    // Runs after every page is built, since the focus order and key hooks take pointers to the
    // widgets created above.
    SetFocusOrder();
    ConnectEvents();
    ConnectKeys();
    NameForAccessibility();
    // Clearing comes before reading so every list has its items and every field the stored row
    // lacks shows its default.
    Clear設定();
    Read設定();
    core::RegisterScreen(this);
}

Frm自社情報::~Frm自社情報() = default;

// The arguments are only used when a new window is made; while one is open, a later call just
// shows, raises and activates it and ignores the callbacks it was given.
Frm自社情報* Frm自社情報::Open(
    QWidget* parent, CompanyLabels showCompany, SettingsStored stored, DataRestore restore)
{
    if (!openScreen)
        openScreen = new Frm自社情報(parent, std::move(showCompany), std::move(stored), std::move(restore));
    openScreen->show();
    openScreen->raise();
    openScreen->activateWindow();
    return openScreen;
}

void Frm自社情報::FocusCompanyName()
{
    // The tab is switched first so the box is on the visible page when it takes the focus.
    tabs->setCurrentWidget(page1);
    txt自社名->setFocus();
}

void Frm自社情報::FocusCompanyDetails()
{
    tabs->setCurrentWidget(page1);
    txt自社情報->setFocus();
}

// Everything on the page is placed in twips relative to its parent, the group box or the page.
void Frm自社情報::BuildPage1()
{
    page1 = Named(new QFrame, "page1");
    page1->setFrameShape(QFrame::Box);
    tabs->addTab(page1, QStringLiteral("自社情報 1"));

    auto* company = Named(new QGroupBox(page1), "fra自社名");
    PlaceTwips(company, 120, 60, 7680, 1860);
    Caption(company, QStringLiteral("自社名"), 120, 300, 1080);
    txt自社名 = Named(new ui::TextBox(company), "txt自社名");
    PlaceTwips(txt自社名, 1200, 240, 6300, 360);
    Caption(company, QStringLiteral("自社情報"), 120, 720, 1080);
    txt自社情報 = Named(new ui::MemoBox(company), "txt自社情報");
    PlaceTwips(txt自社情報, 1200, 690, 6300, 1050);

    // Pointers to the member pointers let the loop assign the fields; captions must stay in the
    // same order as lists.
    const std::pair<ui::ComboBox**, const char*> lists[] = {
        { &cmb年号, "cmb年号" },
        { &cmb税端数, "cmb税端数" },
        { &cmb税区分, "cmb税区分" },
        { &cmb小数, "cmb小数" },
        { &cmb行端数, "cmb行端数" },
    };
    const char* captions[] = { "年         号", "税端数", "税区分", "小数点以下", "数量 x 単価の端数" };
    // The lists land at tops 2040, 2460, 2880, 3300 and 3720, each 420 twips below the last, with
    // captions 45 twips lower to line the text up.
    int top = 2040;
    for (std::size_t i = 0; i < std::size(lists); ++i) {
        Caption(page1, T(captions[i]), 240, top + 45, 1680);
        *lists[i].first = Named(new ui::ComboBox(page1), lists[i].second);
        PlaceTwips(*lists[i].first, 1920, top, 1800, 330);
        top += 420;
    }

    Caption(page1, QStringLiteral("印刷用紙"), 3840, 2085, 1980);
    cmb印刷用紙 = Named(new ui::ComboBox(page1), "cmb印刷用紙");
    PlaceTwips(cmb印刷用紙, 5820, 2040, 1500, 330);
    Caption(page1, QStringLiteral("用紙TOPマージン"), 3840, 2505, 1980);
    numTopMargin = Named(new ui::NumberBox(page1), "numTopMargin");
    PlaceTwips(numTopMargin, 5820, 2460, 1000, 330);
    Caption(page1, QStringLiteral("レフト"), 3840, 2925, 1980);
    numLeftMargin = Named(new ui::NumberBox(page1), "numLeftMargin");
    PlaceTwips(numLeftMargin, 5820, 2880, 1000, 330);
    // Both margin boxes format their values with the "#,###" pattern through core::FormatNumber.
    for (ui::NumberBox* margin : { numTopMargin, numLeftMargin })
        margin->setFormatter([](double value) { return core::FormatNumber(value, QStringLiteral("#,###")); });
    // Beside the margins it tries out.
    cmd試し印刷 = Button(page1, "cmd試し印刷", QStringLiteral("試し印刷"),
        QStringLiteral("今の用紙TOPマージンとレフトで、払込取扱票の枠と数字、目盛りを試しに印刷します。"));
    PlaceTwips(cmd試し印刷, 6900, 2610, 1080, 450);
    Caption(page1, QStringLiteral("払込取扱票口座文字色"), 3840, 3345, 1980);
    // The label shows the colour as its filled background; double-clicks on it reach eventFilter,
    // installed in ConnectEvents.
    Pic取扱票文字色A = Named(new QLabel(page1), "Pic取扱票文字色A");
    Pic取扱票文字色A->setFrameShape(QFrame::Box);
    Pic取扱票文字色A->setAutoFillBackground(true);
    PlaceTwips(Pic取扱票文字色A, 5820, 3300, 420, 330);
    Caption(page1, QStringLiteral("<--- ダブルクリック"), 6300, 3345, 1740);
    num取扱票文字色A = Named(new ui::NumberBox(page1), "num取扱票文字色A");
    // Kept hidden: it holds the colour as a number for ChooseColour and WriteRow, while the label
    // only shows it.
    num取扱票文字色A->hide();

    BuildLinkRows(page1);
    BuildButtons(page1);
}

// Fills the three entries of links_ in customer, product and slip order and creates one row of
// widgets for each at tops 4320, 4860 and 5400.
void Frm自社情報::BuildLinkRows(QWidget* page)
{
    const struct {
        const char* caption;
        const char* application;
        const char* path;
        const char* picker;
        const char* what;
    } rows[] = {
        { "顧客リンクアプリ名", "cmb顧客リンクアプリ", "txt顧客リンクパス", "cmd顧客リンクパス", "顧客" },
        { "商品リンクアプリ名", "cmb商品リンクアプリ", "txt商品リンクパス", "cmd商品リンクパス", "商品" },
        { "伝票リンクアプリ名", "cmb伝票リンクアプリ", "txt伝票リンクパス", "cmd伝票リンクパス", "伝票" },
    };
    // The picker members must be listed in the same order as rows.
    QPushButton** pickers[] = { &cmd顧客リンクパス, &cmd商品リンクパス, &cmd伝票リンクパス };
    int top = 4320;
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        Link& link = links_[i];
        link.what = T(rows[i].what);
        Caption(page, T(rows[i].caption), 240, top + 45, 1680);
        link.application = Named(new ui::ComboBox(page), rows[i].application);
        PlaceTwips(link.application, 1920, top, 2160, 330);
        Caption(page, QStringLiteral("データのパス"), 4200, top + 45, 1200);
        link.path = Named(new ui::TextBox(page), rows[i].path);
        PlaceTwips(link.path, 5400, top, 2040, 330);
        *pickers[i] = Button(page, rows[i].picker, QString(),
            QStringLiteral(" リンクする%1データを参照します").arg(link.what));
        (*pickers[i])->setIcon(style()->standardIcon(QStyle::SP_DirOpenIcon));
        PlaceTwips(*pickers[i], 7470, top, 390, 330);
        top += 540;
    }
    // The named members point at the same widgets as links_, so code may reach them either way.
    cmb顧客リンクアプリ = links_[0].application;
    txt顧客リンクパス = links_[0].path;
    cmb商品リンクアプリ = links_[1].application;
    txt商品リンクパス = links_[1].path;
    cmb伝票リンクアプリ = links_[2].application;
    txt伝票リンクパス = links_[2].path;
}

// The five buttons are stacked at the right of the page at tops 120, 690, 1260, 1830 and 2400.
void Frm自社情報::BuildButtons(QWidget* page)
{
    cmd設定閉じる
        = Button(page, "cmd設定閉じる", QStringLiteral("閉じる"), QStringLiteral("自社情報画面を閉じます"));
    cmd設定登録 = Button(page, "cmd設定登録", QStringLiteral("登録"), QStringLiteral("設定情報を登録します"));
    cmd設定削除 = Button(
        page, "cmd設定削除", QStringLiteral("削除"), QStringLiteral("設定情報を削除し初期値に戻します。"));
    cmd設定クリア = Button(page, "cmd設定クリア", QStringLiteral("クリア"),
        QStringLiteral("設定画面の情報を消去します。登録済みデータは消去されません。"));
    cmd情報 = Button(page, "cmd情報", QStringLiteral("情報"),
        QStringLiteral("Zaziz郵便取扱票のバージョン、作者情報を表示します。"));
    int top = 120;
    for (QPushButton* button : { cmd設定閉じる, cmd設定登録, cmd設定削除, cmd設定クリア, cmd情報 }) {
        PlaceTwips(button, 8040, top, 1155, 450);
        top += 570;
    }
}

void Frm自社情報::BuildPage2()
{
    page2 = Named(new QFrame, "page2");
    page2->setFrameShape(QFrame::Box);
    tabs->addTab(page2, QStringLiteral("自社情報 ２"));
    BuildTransferGroup(page2);

    Caption(page2, QStringLiteral("複数ページ印刷時の取扱票印刷"), 120, 3165, 2880);
    cmb取扱票印刷 = Named(new ui::ComboBox(page2), "cmb取扱票印刷");
    PlaceTwips(cmb取扱票印刷, 3000, 3120, 1800, 330);
    Caption(page2, QStringLiteral("複数ページ印刷時の合計印刷"), 120, 3585, 2880);
    cmb合計印刷 = Named(new ui::ComboBox(page2), "cmb合計印刷");
    PlaceTwips(cmb合計印刷, 3000, 3540, 1800, 330);
    Caption(page2, QStringLiteral("売伝タイトル"), 120, 4005, 1320);
    txt売伝タイトル = Named(new ui::TextBox(page2), "txt売伝タイトル");
    PlaceTwips(txt売伝タイトル, 1440, 3960, 3360, 330);
    Caption(page2, QStringLiteral("メモタイトル"), 120, 4425, 1320);
    txtメモタイトル = Named(new ui::TextBox(page2), "txtメモタイトル");
    PlaceTwips(txtメモタイトル, 1440, 4380, 3360, 330);
    Caption(page2, QStringLiteral("登録番号"), 120, 4845, 1320);
    txt登録番号 = Named(new ui::TextBox(page2), "txt登録番号");
    // The placeholder only shows the expected shape: T followed by 13 digits.
    txt登録番号->setPlaceholderText(QStringLiteral("T1234567890123"));
    txt登録番号->setToolTip(QStringLiteral("適格請求書発行事業者の登録番号 (T と 13 桁の数字)"));
    PlaceTwips(txt登録番号, 1440, 4800, 3360, 330);
    BuildRateTable(page2);

    cmdデータ変換 = Button(page2, "cmdデータ変換", QStringLiteral("変換"),
        QStringLiteral("Ver 2.00 より前の旧形式のデータを変換します。"));
    PlaceTwips(cmdデータ変換, 120, 5400, 1155, 450);
    // Erasing everything stands in a group of its own, well away from 変換, so a slip of the mouse misses it.
    auto* erase = Named(new QGroupBox(QStringLiteral("すべてのデータの消去"), page2), "fra初期化");
    PlaceTwips(erase, 2640, 5160, 2160, 900);
    cmd初期化 = Button(erase, "cmd初期化", QStringLiteral("初期化"),
        QStringLiteral("登録済みのすべてのデータを消去し初期状態に戻します。使用には十分注意して下さい。"));
    PlaceTwips(cmd初期化, 885, 330, 1155, 450);

    BuildFontGrid(page2);
}

void Frm自社情報::BuildTransferGroup(QWidget* page)
{
    auto* group = Named(new QGroupBox(QStringLiteral("払込取扱票の設定"), page), "fra取扱票");
    PlaceTwips(group, 120, 60, 5400, 2940);
    Caption(group, QStringLiteral("地域"), 120, 405, 1200);
    txt地域 = Named(new ui::TextBox(group), "txt地域");
    PlaceTwips(txt地域, 1320, 360, 3000, 330);

    Caption(group, QStringLiteral("口座番号"), 120, 1125, 1200);
    // Five, one and seven boxes, as the number is printed on the transfer form.
    const char* places[] = { "百", "十", "万", "千", "百", "十", "番" };
    // The left edge adds 90 twips after the fifth box and 90 more after the sixth: box 4 sits at
    // 2400, box 5 at 2760 and box 6 at 3120, which opens the gaps between the groups.
    for (int i = 0; i < 13; ++i) {
        const int left = 1320 + i * 270 + (i >= 5 ? 90 : 0) + (i >= 6 ? 90 : 0);
        // All thirteen boxes share one object name; the "index" property tells them apart.
        auto* box = Named(new ui::TextBox(group), "txt口座番号");
        box->setProperty("index", i);
        box->setMaxLength(1);
        box->setAlignment(Qt::AlignCenter);
        AcceptDigitsOnly(box, 1);
        PlaceTwips(box, left, 1080, 270, 330);
        txt口座番号[i] = box;
        // Place labels stand only over the last seven boxes: box 6 gets "百" and box 12 gets "番".
        if (i >= 6) {
            QLabel* place = Caption(group, T(places[i - 6]), left, 810, 270, 270);
            place->setAlignment(Qt::AlignCenter);
            place->setFrameShape(QFrame::Box);
        }
    }

    Caption(group, QStringLiteral("加入者名"), 120, 1605, 1200);
    txt加入者名 = Named(new ui::TextBox(group), "txt加入者名");
    PlaceTwips(txt加入者名, 1320, 1560, 3900, 330);
    Caption(group, QStringLiteral("私製承認地域"), 120, 2025, 1200);
    txt承認地域 = Named(new ui::TextBox(group), "txt承認地域");
    PlaceTwips(txt承認地域, 1320, 1980, 3000, 330);
    Caption(group, QStringLiteral("私製承認番号"), 120, 2445, 1200);
    txt私製承認 = Named(new ui::TextBox(group), "txt私製承認");
    // The approval number accepts only digits, up to 32767 of them.
    AcceptDigitsOnly(txt私製承認, 32767);
    PlaceTwips(txt私製承認, 1320, 2400, 1800, 330);
}

void Frm自社情報::BuildRateTable(QWidget* page)
{
    Caption(page, QStringLiteral("消費税率"), 5700, 4005, 3480);
    tbl税率 = Named(new QTableWidget(0, 3, page), "tbl税率");
    tbl税率->setHorizontalHeaderLabels(
        { QStringLiteral("適用開始日"), QStringLiteral("標準税率"), QStringLiteral("軽減税率") });
    // The table is read-only: rates are shown here, not edited.
    tbl税率->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tbl税率->verticalHeader()->hide();
    tbl税率->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    tbl税率->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents); // a whole date
    PlaceTwips(tbl税率, 5700, 4320, 3480, 1920);
    // The table's own corner button selects every cell.
    for (QAbstractButton* button : tbl税率->findChildren<QAbstractButton*>())
        button->setAccessibleName(QStringLiteral("すべて選択"));
}

// The table is emptied before reading, so a failed read leaves it empty rather than showing the
// old rates.
void Frm自社情報::ShowRates()
{
    tbl税率->setRowCount(0);
    core::GoOnTelling(this, QStringLiteral("消費税率の表を読み込めませんでした。"), [this] {
        // All rows are gathered before any is inserted, so a failure inside ReadRateTable adds no
        // row at all.
        std::vector<std::array<QString, 3>> rows;
        for (const RateRow& rate : ReadRateTable(core::DataDb()))
            rows.push_back(
                { rate.from.toString(QStringLiteral("yyyy/MM/dd")), core::RatePercent(rate.standard),
                    rate.reduced ? core::RatePercent(*rate.reduced) : QStringLiteral("なし") });
        // The sort compares the three strings in order; with dates written yyyy/MM/dd the text
        // order equals the date order, so "2014/04/01" comes before "2019/10/01".
        std::sort(rows.begin(), rows.end());
        for (const auto& row : rows) {
            const int at = tbl税率->rowCount();
            tbl税率->insertRow(at);
            for (int column = 0; column < 3; ++column)
                tbl税率->setItem(at, column, new QTableWidgetItem(row[column]));
        }
    });
}

// The grid rows for the four print fonts lie at tops 390, 780, 1170 and 1560 inside the framed
// grid.
void Frm自社情報::BuildFontGrid(QWidget* page)
{
    Caption(page, QStringLiteral("自社名サイズ (画面)"), 5700, 225, 1980);
    cmb画面自社名サイズ = Named(new ui::ComboBox(page), "cmb画面自社名サイズ");
    PlaceTwips(cmb画面自社名サイズ, 7680, 180, 840, 330);
    Caption(page, QStringLiteral("自社名フォント(画面)"), 5700, 645, 1980);
    cmb画面自社名フォント = Named(new ui::ComboBox(page), "cmb画面自社名フォント");
    PlaceTwips(cmb画面自社名フォント, 5700, 900, 3480, 330);
    QLabel* hint
        = Caption(page, QStringLiteral("印刷でのフォントは伝票設定で行ってください"), 5700, 1260, 3480, 450);
    hint->setWordWrap(true);

    auto* grid = Named(new QFrame(page), "fraフォント");
    grid->setFrameShape(QFrame::Box);
    PlaceTwips(grid, 5700, 1800, 3480, 2040);
    Caption(grid, QStringLiteral("サイズ"), 1080, 60, 780)->setFrameShape(QFrame::Box);
    Caption(grid, QStringLiteral("フォント"), 1860, 60, 1560)->setFrameShape(QFrame::Box);
    const struct {
        const char* caption;
        ui::ComboBox** size;
        const char* sizeName;
        ui::ComboBox** font;
        const char* fontName;
    } rows[] = {
        { "顧客名", &cmb顧客名サイズ, "cmb顧客名サイズ", &cmb顧客名フォント, "cmb顧客名フォント" },
        { "自社名", &cmb自社名サイズ, "cmb自社名サイズ", &cmb自社名フォント, "cmb自社名フォント" },
        { "顧客情報", &cmb顧客情報サイズ, "cmb顧客情報サイズ", &cmb顧客情報フォント, "cmb顧客情報フォント" },
        { "自社情報", &cmb自社情報サイズ, "cmb自社情報サイズ", &cmb自社情報フォント, "cmb自社情報フォント" },
    };
    int top = 390;
    for (const auto& row : rows) {
        Caption(grid, T(row.caption), 60, top, 1020, 330)->setFrameShape(QFrame::Box);
        *row.size = Named(new ui::ComboBox(grid), row.sizeName);
        PlaceTwips(*row.size, 1080, top, 780, 330);
        *row.font = Named(new ui::ComboBox(grid), row.fontName);
        PlaceTwips(*row.font, 1860, top, 1560, 330);
        top += 390;
    }
}

// The order runs through page 1 with the side buttons before the link pickers, then continues on
// page 2 from txt地域 through the account boxes to the erase and convert buttons.
void Frm自社情報::SetFocusOrder()
{
    QList<QWidget*> order = { txt自社名, txt自社情報, cmb年号, cmb税端数, cmb税区分, cmb小数, cmb行端数,
        cmb印刷用紙, numTopMargin, numLeftMargin, cmd試し印刷, cmb顧客リンクアプリ, txt顧客リンクパス,
        cmb商品リンクアプリ, txt商品リンクパス, cmb伝票リンクアプリ, txt伝票リンクパス, cmd設定閉じる,
        cmd設定登録, cmd設定削除, cmd設定クリア, cmd情報, cmd顧客リンクパス, cmd商品リンクパス,
        cmd伝票リンクパス, txt地域 };
    for (ui::TextBox* box : txt口座番号)
        order << box;
    order << QList<QWidget*> { txt加入者名, txt承認地域, txt私製承認, cmb取扱票印刷, cmb合計印刷,
        txt売伝タイトル, txtメモタイトル, txt登録番号, cmb画面自社名サイズ, cmb画面自社名フォント,
        cmb顧客名サイズ, cmb顧客名フォント, cmb自社名サイズ, cmb自社名フォント, cmb顧客情報サイズ,
        cmb顧客情報フォント, cmb自社情報サイズ, cmb自社情報フォント, cmd初期化, cmdデータ変換 };
    // Each neighbouring pair is chained, so n widgets take n - 1 setTabOrder calls.
    for (qsizetype i = 0; i + 1 < order.size(); ++i)
        setTabOrder(order[i], order[i + 1]);
}

void Frm自社情報::ConnectEvents()
{
    // Closing deletes the window because of WA_DeleteOnClose.
    connect(cmd設定閉じる, &QPushButton::clicked, this, &QWidget::close);
    connect(cmd設定登録, &QPushButton::clicked, this, [this] { cmd設定登録_Click(); });
    connect(cmd試し印刷, &QPushButton::clicked, this, [this] { cmd試し印刷_Click(); });
    connect(cmd設定削除, &QPushButton::clicked, this, [this] { Del設定(); });
    connect(cmd設定クリア, &QPushButton::clicked, this, [this] { Clear設定(); });
    connect(cmd情報, &QPushButton::clicked, this, [this] { ShowAbout(); });
    connect(cmd初期化, &QPushButton::clicked, this, [this] { Data初期化(); });
    // Beside this screen, not inside it: the conversion stays open when the settings close.
    connect(cmdデータ変換, &QPushButton::clicked, this,
        [this] { conversion::Frmデータ変換::Open(parentWidget()); });
    QPushButton* pickers[] = { cmd顧客リンクパス, cmd商品リンクパス, cmd伝票リンクパス };
    // The index is captured by value; links_ lives as long as the window that owns the
    // connections.
    for (std::size_t i = 0; i < links_.size(); ++i)
        connect(pickers[i], &QPushButton::clicked, this, [this, i] { ChooseLinkFile(links_[i]); });
    // Double-clicks on the colour label are caught in eventFilter.
    Pic取扱票文字色A->installEventFilter(this);
    for (ui::TextBox* box : std::initializer_list<ui::TextBox*> {
             txt承認地域, txt私製承認, txt伝票リンクパス, numTopMargin, numLeftMargin })
        KeepColour(box);
}

// Gives every ui::ComboBox and the listed text boxes an onKey hook, replacing any earlier one; the
// hook returns true for a key it has acted on or refuses.
void Frm自社情報::ConnectKeys()
{
    // Enter and the right arrow go to the first box, the left arrow to the second; Delete does nothing.
    const struct {
        ui::ComboBox* box;
        QWidget* next;
        QWidget* previous;
    } moves[] = {
        { cmb年号, cmb税端数, txt自社情報 },
        { cmb税端数, cmb税区分, cmb年号 },
        { cmb税区分, cmb小数, cmb税端数 },
        { cmb小数, cmb行端数, cmb税区分 },
        { cmb行端数, numTopMargin, cmb小数 },
        { cmb印刷用紙, numTopMargin, cmb行端数 },
        { cmb顧客リンクアプリ, txt顧客リンクパス, numLeftMargin },
        { cmb商品リンクアプリ, txt商品リンクパス, txt顧客リンクパス },
    };
    // Only these six lists accept typing; every other ui::ComboBox drops typed characters and can
    // only be picked from.
    const QList<ui::ComboBox*> typable = { cmb伝票リンクアプリ, cmb顧客名サイズ, cmb自社名サイズ,
        cmb顧客情報サイズ, cmb自社情報サイズ, cmb自社情報フォント };
    // ui::ComboBox has no meta-object of its own: Qt's cast would take any list box, so C++'s decides.
    for (QComboBox* any : findChildren<QComboBox*>()) {
        auto* box = dynamic_cast<ui::ComboBox*>(any);
        if (!box)
            continue;
        const bool discard = !typable.contains(box);
        QWidget* next = nullptr;
        QWidget* previous = nullptr;
        // Each box appears at most once in moves; a box not listed keeps next and previous null.
        for (const auto& move : moves)
            if (move.box == box) {
                next = move.next;
                previous = move.previous;
            }
        box->onKey = [this, next, previous, discard](QKeyEvent* event) {
            // The moves come first: for a listed box Enter goes to its next widget, while an
            // unlisted one, such as cmb伝票リンクアプリ, moves on in the focus order.
            if (next && (IsEnter(event) || event->key() == Qt::Key_Right)) {
                next->setFocus();
                return true;
            }
            if (previous && event->key() == Qt::Key_Left) {
                previous->setFocus();
                return true;
            }
            // Delete is swallowed only by the boxes listed in moves.
            if (previous && event->key() == Qt::Key_Delete)
                return true;
            if (IsEnter(event)) {
                focusNextChild();
                return true;
            }
            // A typed character in cmb年号 returns true here and is dropped; in a typable box this
            // returns false and the key reaches the box.
            return discard && IsTyping(event);
        };
        // The refusing boxes also get the event filter, because text from an input method comes as
        // input method events, not key presses.
        if (discard) {
            discarding_ << box;
            box->installEventFilter(this);
        }
    }
    // The two ends of the pages lead to the start of the other page; Enter passes over 試し印刷, which
    // only Tab and the mouse reach.
    const QList<std::pair<ui::TextBox*, std::pair<QWidget*, QWidget*>>> wraps = {
        { txtメモタイトル, { page1, txt自社名 } },
        { txt伝票リンクパス, { page2, txt地域 } },
        { numLeftMargin, { page1, cmb顧客リンクアプリ } },
    };
    QList<ui::TextBox*> boxes
        = { txt自社名, numTopMargin, numLeftMargin, txt顧客リンクパス, txt商品リンクパス, txt伝票リンクパス,
              txt地域, txt加入者名, txt承認地域, txt私製承認, txt売伝タイトル, txtメモタイトル };
    // The thirteen account boxes move on with Enter like the others.
    boxes.append(QList<ui::TextBox*>(txt口座番号.begin(), txt口座番号.end()));
    // Every other box moves on in the focus order.
    for (ui::TextBox* box : boxes) {
        QWidget* page = nullptr;
        QWidget* target = nullptr;
        for (const auto& [from, to] : wraps)
            if (from == box)
                std::tie(page, target) = to;
        // Only Enter is handled; every other key goes on to the box.
        box->onKey = [this, page, target](QKeyEvent* event) {
            if (!IsEnter(event))
                return false;
            if (!target) {
                focusNextChild();
                return true;
            }
            // The tab is switched before the target takes the focus so it is on the visible page.
            tabs->setCurrentWidget(page);
            target->setFocus();
            return true;
        };
    }
}

// A double-click on the colour label opens the chooser and is consumed; every other event on it
// goes on as usual.
bool Frm自社情報::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Pic取扱票文字色A && event->type() == QEvent::MouseButtonDblClick) {
        ChooseColour();
        return true;
    }
    // Characters that arrive through the input method are typing as well.
    if (discarding_.contains(watched) && event->type() == QEvent::InputMethod) {
        const auto* input = static_cast<QInputMethodEvent*>(event);
        // An input method event with neither committed nor preedit text, such as a cancelled
        // composition, is let through.
        return !input->commitString().isEmpty() || !input->preeditString().isEmpty();
    }
    return QWidget::eventFilter(watched, event);
}

// The table names the widgets one by one; the account boxes are numbered 口座番号1 to 口座番号13, and
// buttons with a caption take it as their name.
void Frm自社情報::NameForAccessibility()
{
    const std::pair<QWidget*, const char*> names[] = {
        { tabs, "自社情報" },
        { txt自社名, "自社名" },
        { txt自社情報, "自社情報" },
        { cmb年号, "年号" },
        { cmb税端数, "税端数" },
        { cmb税区分, "税区分" },
        { cmb小数, "小数点以下" },
        { cmb行端数, "数量x単価の端数" },
        { cmb印刷用紙, "印刷用紙" },
        { numTopMargin, "用紙TOPマージン" },
        { numLeftMargin, "レフト" },
        { Pic取扱票文字色A, "払込取扱票口座文字色" },
        { num取扱票文字色A, "払込取扱票口座文字色の値" },
        { cmb顧客リンクアプリ, "顧客リンクアプリ名" },
        { txt顧客リンクパス, "顧客データのパス" },
        { cmb商品リンクアプリ, "商品リンクアプリ名" },
        { txt商品リンクパス, "商品データのパス" },
        { cmb伝票リンクアプリ, "伝票リンクアプリ名" },
        { txt伝票リンクパス, "伝票データのパス" },
        { cmd顧客リンクパス, "顧客データのパスを参照" },
        { cmd商品リンクパス, "商品データのパスを参照" },
        { cmd伝票リンクパス, "伝票データのパスを参照" },
        { txt地域, "地域" },
        { txt加入者名, "加入者名" },
        { txt承認地域, "私製承認地域" },
        { txt私製承認, "私製承認番号" },
        { cmb取扱票印刷, "複数ページ印刷時の取扱票印刷" },
        { cmb合計印刷, "複数ページ印刷時の合計印刷" },
        { txt売伝タイトル, "売伝タイトル" },
        { txtメモタイトル, "メモタイトル" },
        { txt登録番号, "登録番号" },
        { tbl税率, "消費税率" },
        { cmb画面自社名サイズ, "自社名サイズ(画面)" },
        { cmb画面自社名フォント, "自社名フォント(画面)" },
        { cmb顧客名サイズ, "顧客名サイズ" },
        { cmb顧客名フォント, "顧客名フォント" },
        { cmb自社名サイズ, "自社名サイズ" },
        { cmb自社名フォント, "自社名フォント" },
        { cmb顧客情報サイズ, "顧客情報サイズ" },
        { cmb顧客情報フォント, "顧客情報フォント" },
        { cmb自社情報サイズ, "自社情報サイズ" },
        { cmb自社情報フォント, "自社情報フォント" },
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(T(name));
    for (int i = 0; i < 13; ++i)
        txt口座番号[i]->setAccessibleName(QStringLiteral("口座番号%1").arg(i + 1));
    // Buttons without text, the three pickers, keep the names set from the table above.
    for (QPushButton* button : findChildren<QPushButton*>())
        if (!button->text().isEmpty())
            button->setAccessibleName(button->text());
}

// Resets every box on the screen to its default without touching the stored data; FillFonts comes
// last and leaves all five font lists showing nothing.
void Frm自社情報::Clear設定()
{
    txt自社名->clear();
    txt自社情報->clear();
    Fill(cmb年号, { T("和暦"), T("西暦") }, T("和暦"));
    Fill(cmb税端数, Roundings, Roundings[0]);
    Fill(cmb行端数, Roundings, Roundings[0]);
    Fill(cmb税区分, { T("外税"), T("内税"), T("非課税") }, T("内税"));
    Fill(cmb小数, { T("使用しない"), T("使用する") }, T("使用しない"));
    Fill(cmb印刷用紙, { T("K770") }, T("K770"));
    // An empty optional leaves the margin boxes empty, which WriteRow stores as 0.
    numTopMargin->setValue(std::nullopt);
    numLeftMargin->setValue(std::nullopt);
    for (ui::TextBox* box : { txt地域, txt加入者名, txt売伝タイトル, txtメモタイトル, txt登録番号 })
        box->clear();
    for (ui::TextBox* box : txt口座番号)
        box->clear();
    ShowColour(DefaultInk);
    // Each list ends in an empty item: no linked application.
    Fill(cmb顧客リンクアプリ, core::CustomerApplications() + QStringList { QString() }, QString());
    Fill(cmb商品リンクアプリ, core::SalesApplications() + QStringList { QString() }, QString());
    Fill(cmb伝票リンクアプリ, core::SalesApplications() + QStringList { QString() }, QString());
    for (const Link& link : links_)
        link.path->clear();
    Fill(cmb取扱票印刷, { FirstPage, T("最終のページ"), T("すべてのページ") }, FirstPage);
    Fill(cmb合計印刷, { FirstPage, T("最終のページ") }, FirstPage);
    // The two name sizes and the screen company name size show 14, the two information sizes 11.
    for (ui::ComboBox* box : { cmb顧客名サイズ, cmb自社名サイズ, cmb画面自社名サイズ })
        Fill(box, LargeSizes, T("14"));
    for (ui::ComboBox* box : { cmb顧客情報サイズ, cmb自社情報サイズ })
        Fill(box, SmallSizes, T("11"));
    FillFonts();
}

// Any stable list of the installed face names will do; Qt's font database gives one.
void Frm自社情報::FillFonts()
{
    // The same family list fills all five font lists, each showing nothing until a stored font is
    // read.
    const QStringList families = QFontDatabase::families();
    for (ui::ComboBox* box : { cmb画面自社名フォント, cmb自社名フォント, cmb顧客名フォント,
             cmb自社情報フォント, cmb顧客情報フォント })
        Fill(box, families, QString());
}

// The hidden number and the label's background are set together, so WriteRow stores the colour the
// label shows.
void Frm自社情報::ShowColour(qint64 colour)
{
    num取扱票文字色A->setValue(static_cast<double>(colour));
    QPalette palette = Pic取扱票文字色A->palette();
    palette.setColor(QPalette::Window, ui::BgrColor(colour));
    Pic取扱票文字色A->setPalette(palette);
}

void Frm自社情報::ShowAccount(const QVariant& stored)
{
    // Character i of the shown form goes to box i; trimming turns a space into an empty box, and a
    // form shorter than 13 leaves the remaining boxes empty.
    const QString shown = core::AccountDisplayForm(stored);
    for (int i = 0; i < 13; ++i)
        txt口座番号[i]->setText(shown.mid(i, 1).trimmed());
}

// The thirteen texts, empty ones included, are passed in box order to core::StoredAccountNumber.
QVariant Frm自社情報::StoredAccount() const
{
    QStringList boxes;
    for (const ui::TextBox* box : txt口座番号)
        boxes << box->text();
    return core::StoredAccountNumber(boxes);
}

void Frm自社情報::Read設定()
{
    std::unique_ptr<db::Recordset> row;
    // A row that cannot be read is told: the empty boxes are not the stored settings.
    core::GoOnTelling(this, QStringLiteral("自社情報を読み込めませんでした。"),
        [&row] { row = ReadSettingsRow(core::DataDb()); });
    // A failed read returns here: the program settings and the rate table are not refreshed and
    // the boxes keep what they showed.
    if (!row)
        return;
    ShowRow(*row);
    // The recordset is destroyed before the program settings and the rates are read from the
    // database again.
    row.reset();
    RefreshProgramSettings();
    ShowRates();
}

// Each field goes through ShowField, so a field the row lacks leaves its box as it was.
void Frm自社情報::ShowRow(const db::Recordset& row)
{
    using V = const QVariant&;
    ShowField(row, "自社名", [this](V v) { txt自社名->setText(v.toString()); });
    ShowField(row, "自社情報", [this](V v) { txt自社情報->setPlainText(v.toString()); });
    const std::tuple<const char*, ui::ComboBox*, const char*> lists[] = {
        { "年号", cmb年号, "和暦" },
        { "税端数", cmb税端数, "四捨五入" },
        { "税区分", cmb税区分, "外税" },
        { "小数", cmb小数, "使用しない" },
        { "行端数", cmb行端数, "四捨五入" },
        { "印刷用紙", cmb印刷用紙, "K770N" },
        { "合計印刷", cmb合計印刷, "最初のページ" },
        { "取扱票印刷", cmb取扱票印刷, "最初のページ" },
        { "顧客リンクアプリ", cmb顧客リンクアプリ, "" },
        { "商品リンクアプリ", cmb商品リンクアプリ, "" },
        { "伝票リンクアプリ", cmb伝票リンクアプリ, "" },
        { "顧客名フォント", cmb顧客名フォント, "" },
        { "顧客情報フォント", cmb顧客情報フォント, "" },
        { "自社名フォント", cmb自社名フォント, "" },
        { "画面自社名フォント", cmb画面自社名フォント, "" },
        { "自社情報フォント", cmb自社情報フォント, "" },
    };
    // A NULL 年号 shows "和暦"; fields whose fallback is "" show an empty text for NULL.
    for (const auto& [field, box, fallback] : lists)
        ShowField(row, field, [box, fallback](V v) { box->setText(OrDefault(v, T(fallback)).toString()); });
    const std::pair<const char*, ui::TextBox*> texts[] = {
        { "顧客リンクパス", txt顧客リンクパス },
        { "商品リンクパス", txt商品リンクパス },
        { "伝票リンクパス", txt伝票リンクパス },
        { "地域", txt地域 },
        { "承認地域", txt承認地域 },
        { "加入者名", txt加入者名 },
    };
    for (const auto& [field, box] : texts)
        ShowField(row, field, [box](V v) { box->setText(v.toString()); });
    // A NULL approval number or margin leaves the box as it was.
    ShowField(row, "私製承認", [this](V v) {
        if (!v.isNull())
            txt私製承認->setText(v.toString());
    });
    for (const auto& [field, box] :
        { std::pair { "K770TopMargin", numTopMargin }, { "K770LeftMargin", numLeftMargin } })
        ShowField(row, field, [box](V v) {
            if (!v.isNull())
                box->setValue(v.toDouble());
        });
    // A NULL title becomes an empty string and so also takes the fallback: NULL or "" in 売伝タイトル
    // shows "納品書".
    const std::tuple<const char*, ui::TextBox*, const char*> titles[]
        = { { "売伝タイトル", txt売伝タイトル, "納品書" }, { "メモタイトル", txtメモタイトル, "メモ" } };
    for (const auto& [field, box, fallback] : titles)
        ShowField(
            row, field, [box, fallback](V v) { box->setText(TextOr(v.toString(), T(fallback)).toString()); });
    ShowField(row, "口座番号", [this](V v) { ShowAccount(v); });
    ShowField(row, "登録番号", [this](V v) { txt登録番号->setText(v.toString()); });
    // A NULL colour shows DefaultInk.
    ShowField(row, "取扱票文字色A", [this](V v) { ShowColour(OrDefault(v, DefaultInk).toLongLong()); });
    const std::tuple<const char*, ui::ComboBox*, int> sizes[] = {
        { "顧客名サイズ", cmb顧客名サイズ, 14 },
        { "自社名サイズ", cmb自社名サイズ, 14 },
        { "画面自社名サイズ", cmb画面自社名サイズ, 14 },
        { "顧客情報サイズ", cmb顧客情報サイズ, 12 },
        { "自社情報サイズ", cmb自社情報サイズ, 12 },
    };
    // A NULL or 0 size shows its fallback: 0 in 顧客情報サイズ shows "12".
    for (const auto& [field, box, fallback] : sizes)
        ShowField(row, field, [box, fallback](V v) { box->setText(SizeOr(v, fallback)); });
}

// The load refreshes every setting the start-up read sets, except the print fonts, their sizes and the
// two page settings, which keep their start-up values until the next start.
void Frm自社情報::RefreshProgramSettings()
{
    core::Settings& current = core::app().settings;
    core::Settings fresh = current;
    core::GoOnTelling(this, QStringLiteral("保存した設定を読み直せませんでした。画面の設定は前のままです。"),
        [&fresh] { core::Read自社情報(core::DataDb(), fresh); });
    fresh.顧客名フォント = current.顧客名フォント;
    fresh.顧客名サイズ = current.顧客名サイズ;
    fresh.顧客情報フォント = current.顧客情報フォント;
    fresh.顧客情報サイズ = current.顧客情報サイズ;
    fresh.自社名フォント = current.自社名フォント;
    fresh.自社名サイズ = current.自社名サイズ;
    fresh.画面自社名フォント = current.画面自社名フォント;
    fresh.画面自社名サイズ = current.画面自社名サイズ;
    fresh.自社情報フォント = current.自社情報フォント;
    fresh.自社情報サイズ = current.自社情報サイズ;
    fresh.合計印刷 = current.合計印刷;
    fresh.取扱票印刷 = current.取扱票印刷;
    // The paper setting is taken from the list as shown, which ShowRow has just set from the row.
    fresh.印刷用紙 = cmb印刷用紙->text();
    current = fresh;
    // The callback may be empty; when set, it receives the company name and information from the
    // refreshed settings.
    if (showCompany_)
        showCompany_(current.自社名, current.自社情報);
}

void Frm自社情報::cmd設定登録_Click()
{
    // Answered No, the typed number stays on screen to be put right: nothing is stored or reloaded.
    if (!CheckRegistrationNumber()) {
        tabs->setCurrentWidget(page2);
        txt登録番号->setFocus();
        return;
    }
    // Entry設定 asks for confirmation and stores the row; the callback below is told only when
    // storing succeeded.
    const bool stored = Entry設定(true);
    // The stored row is read again whether or not storing took place.
    Read設定();
    if (stored && stored_)
        stored_();
}

// A number that fails its check digit or length is most often mistyped, but the user holds the notice
// from the tax office and may keep what it says.
bool Frm自社情報::CheckRegistrationNumber()
{
    // The normalised form is written back into the box, so what is checked and stored is what the
    // user sees.
    const QString number = core::NormalisedRegistrationNumber(txt登録番号->text());
    txt登録番号->setText(number);
    // An empty number is accepted without a question and WriteRow stores it as NULL through
    // TextOrNull.
    if (number.isEmpty() || core::IsValidRegistrationNumber(number))
        return true;
    return core::AskQNo(
        QStringLiteral("登録番号 %1 は正しくないようです。\n"
                       "登録番号は T と 13 桁の数字で、最初の数字は残りの 12 桁から決まる確認用の数字です。\n"
                       "このまま登録しますか。")
            .arg(number),
        this);
}

// With confirm false both the question and the completion message are skipped; only db::Error is
// caught here, other exceptions pass on to the caller.
bool Frm自社情報::Entry設定(bool confirm)
{
    if (confirm
        && !core::ShowMsg(QStringLiteral("登録"), QStringLiteral("確認"), QStringLiteral("設定"), this))
        return false;
    try {
        // StoreSettingsRow hands the row to WriteRow, which fills it from the widgets.
        StoreSettingsRow(core::DataDb(), [this](db::Recordset& row) { WriteRow(row); });
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("設定情報を登録できませんでした。画面の内容はそのまま残っています。\n"
                           "ほかの画面を閉じてから、もう一度登録してください。"),
            error, this);
        return false;
    }
    if (confirm)
        core::ShowMsg(QStringLiteral("登録"), QStringLiteral("完了"), QStringLiteral("設定"), this);
    return true;
}

void Frm自社情報::WriteRow(db::Recordset& row) const
{
    WriteField(row, "自社名", txt自社名->text());
    WriteField(row, "自社情報", txt自社情報->toPlainText());
    // An empty tax mode is stored as the mode the screen offers after clearing.
    const std::tuple<const char*, ui::ComboBox*, const char*> lists[] = {
        { "年号", cmb年号, "和暦" },
        { "税端数", cmb税端数, "四捨五入" },
        { "税区分", cmb税区分, "内税" },
        { "小数", cmb小数, "使用しない" },
        { "行端数", cmb行端数, "四捨五入" },
    };
    // Empty text takes the fallback: an empty 税区分 is stored as "内税".
    for (const auto& [field, box, fallback] : lists)
        WriteField(row, field, TextOr(box->text(), T(fallback)));
    // The field name is built from the link's kind: "顧客" gives "顧客リンクアプリ" and "顧客リンクパス", the names
    // ShowRow reads; the temporary byte array lives until the call returns.
    for (const Link& link : links_) {
        WriteField(
            row, (link.what + QStringLiteral("リンクアプリ")).toUtf8(), TextOrNull(link.application->text()));
        WriteField(row, (link.what + QStringLiteral("リンクパス")).toUtf8(), TextOrNull(link.path->text()));
    }
    // An empty margin box is stored as 0.
    WriteField(row, "K770TopMargin", numTopMargin->value().value_or(0));
    WriteField(row, "K770LeftMargin", numLeftMargin->value().value_or(0));
    WriteField(row, "地域", txt地域->text());
    WriteField(row, "加入者名", txt加入者名->text());
    WriteField(row, "売伝タイトル", txt売伝タイトル->text());
    WriteField(row, "メモタイトル", txtメモタイトル->text());
    WriteField(row, "印刷用紙", TextOr(cmb印刷用紙->text(), QStringLiteral("K770N")));
    WriteField(row, "口座番号", StoredAccount());
    WriteField(row, "登録番号", TextOrNull(txt登録番号->text()));
    // Left empty, these two keep what was stored.
    for (const auto& [field, box] : { std::pair { "私製承認", txt私製承認 }, { "承認地域", txt承認地域 } })
        if (!box->text().isEmpty())
            WriteField(row, field, box->text());
    const std::optional<double> ink = num取扱票文字色A->value();
    // No colour value stores NULL; a value is cut to a whole number before storing.
    WriteField(row, "取扱票文字色A", ink ? QVariant(static_cast<qint64>(*ink)) : QVariant());
    const std::pair<const char*, ui::ComboBox*> fonts[] = {
        { "自社名フォント", cmb自社名フォント },
        { "画面自社名フォント", cmb画面自社名フォント },
        { "顧客名フォント", cmb顧客名フォント },
        { "顧客情報フォント", cmb顧客情報フォント },
        { "自社情報フォント", cmb自社情報フォント },
    };
    for (const auto& [field, box] : fonts)
        WriteField(row, field, TextOrNull(box->text()));
    const std::tuple<const char*, ui::ComboBox*, int> sizes[] = {
        { "自社名サイズ", cmb自社名サイズ, 14 },
        { "画面自社名サイズ", cmb画面自社名サイズ, 14 },
        { "顧客名サイズ", cmb顧客名サイズ, 14 },
        { "顧客情報サイズ", cmb顧客情報サイズ, 11 },
        { "自社情報サイズ", cmb自社情報サイズ, 12 },
    };
    // An empty size stores its fallback, a number stores itself, and other text writes nothing: ""
    // stores 14 for 自社名サイズ, "16" stores 16 and "abc" keeps the stored size.
    for (const auto& [field, box, fallback] : sizes) {
        bool number = false;
        const int size = box->text().toInt(&number);
        // A typed text that is no number leaves the stored size as it was.
        if (box->text().isEmpty() || number)
            WriteField(row, field, box->text().isEmpty() ? fallback : size);
    }
    WriteField(row, "取扱票印刷", TextOr(cmb取扱票印刷->text(), FirstPage));
    WriteField(row, "合計印刷", TextOr(cmb合計印刷->text(), FirstPage));
}

// After a confirmed and successful delete only the screen is cleared; the running program settings
// are not reread.
void Frm自社情報::Del設定()
{
    if (!core::ShowMsg(QStringLiteral("削除"), QStringLiteral("指定確認"), QStringLiteral("自社情報"), this))
        return;
    try {
        DeleteSettingsRow(core::DataDb());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("設定情報を削除できませんでした。設定情報は残っています。"), error, this);
        return;
    }
    Clear設定();
}

void Frm自社情報::Data初期化()
{
    // The question that erases everything defaults to No: Enter must never erase the data.
    if (!core::AskQNo(QStringLiteral("すべてのデータを初期化します。、よろしいですか"), this))
        return;
    try {
        // On failure the error is shown and the completion message is skipped.
        EraseAllData(core::DataDb());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("データを初期化できませんでした。データは何も変更していません。"), error, this);
        return;
    }
    core::ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
        QStringLiteral("すべてのデータを初期化しました"), this);
}

void Frm自社情報::ChooseColour()
{
    // The dialog starts at the shown colour, or DefaultInk when none is set; a result of -1 leaves
    // the colour unchanged.
    const qint64 colour = core::ShowColorDialog(this, num取扱票文字色A->value().value_or(DefaultInk));
    if (colour != -1)
        ShowColour(colour);
}

void Frm自社情報::ChooseLinkFile(const Link& link)
{
    const QString application = link.application->text();
    // Without an application there is no file to look for: the user is told and sent to the
    // application list.
    if (application.isEmpty()) {
        core::ShowMsg(QStringLiteral("入力"), QStringLiteral("必須入力なし"),
            link.what + QStringLiteral("リンクアプリ名が"), this);
        link.application->setFocus();
        return;
    }
    const core::OpenFileResult chosen = core::ShowOpenDialog(this, LinkFilter(link.what, application), 1,
        link.what + QStringLiteral("リンクパスを指定する"), ui::NativePath(QStringLiteral("c:\\")));
    if (chosen.ok)
        link.path->setText(chosen.path);
}

// The margins as typed, not as stored: the user tries a value before keeping it.
void Frm自社情報::cmd試し印刷_Click()
{
    // An empty margin box prints with 0.
    core::presenter().showPreview(this,
        { QStringLiteral("試し印刷"),
            print::Prepare試し印刷(numTopMargin->value().value_or(0), numLeftMargin->value().value_or(0)) });
}

void Frm自社情報::ShowAbout()
{
    // Each click creates another about box parented to this window, so it is deleted with the
    // window at the latest.
    auto* about = Named(new AboutBox(this), "AboutBox");
    about->show();
}

} // namespace settings
