#include "slip/Zaziz.h"
#include "core/ScreenParts.h"
#include "platform/ui/Build.h"

#include "core/Format.h"
#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/PostalLookup.h"
#include "core/Presenter.h"
#include "core/Screens.h"
#include "core/Settings.h"
#include "core/Startup.h"
#include "core/Upgrade.h"
#include "masters/CodeMaster.h"
#include "masters/CustomerMaster.h"
#include "masters/ProductMaster.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "print/SlipPrint.h"
#include "saleslist/SalesList.h"
#include "settings/CompanySettings.h"
#include "slip/Calculation.h"
#include "slip/Counter.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QRegularExpression>
#include <climits>

namespace slip {

namespace {

using core::Skippable;
using core::TextOrNull;

const QString Title = QStringLiteral("Zaziz払込取扱票");
const QString CounterName = QStringLiteral("最大売伝番号");
constexpr int WorkLines = 30;
constexpr int DefaultCompanyNameSize = 15;
constexpr qint64 GridHighlight = 0xFDE4D0;

QString number(int value)
{
    return QString::number(value);
}

QString PriceFormat(const QString& decimals)
{
    return decimals == QStringLiteral("使用しない") ? QStringLiteral("#,###") : QStringLiteral("Standard");
}

// The columns of the detail grid, in the order and with the headings the slip is known by.
std::vector<ui::GridColumn> DetailColumns(
    const QString& decimals, ui::DropDown* products, ui::DropDown* units)
{
    const QString priceFormat = PriceFormat(decimals);
    std::vector<ui::GridColumn> columns(8);
    columns[Zaziz::Col行番号] = { QStringLiteral("行番号"), QStringLiteral("行番号"), 40 };
    columns[Zaziz::Col行番号].locked = true;
    columns[Zaziz::Col品名] = { QStringLiteral("品名"), QStringLiteral("品　　　名"), 170 };
    columns[Zaziz::Col品名].dropDown = products;
    columns[Zaziz::Col数量] = { QStringLiteral("数量"), QStringLiteral("数量"), 50, priceFormat };
    columns[Zaziz::Col単位] = { QStringLiteral("単位"), QStringLiteral("単位"), 40 };
    columns[Zaziz::Col単位].dropDown = units;
    columns[Zaziz::Col単価] = { QStringLiteral("単価"), QStringLiteral("単価"), 65, priceFormat };
    columns[Zaziz::Col金額]
        = { QStringLiteral("金額"), QStringLiteral("金 額"), 75, QStringLiteral("#,###") };
    columns[Zaziz::Col非課税] = { QStringLiteral("非課税"), QStringLiteral("非課税"), 42 };
    columns[Zaziz::Col非課税].checkBox = true;
    columns[Zaziz::Colふりがな] = { QStringLiteral("ふりがな"), QStringLiteral("ふりがな"), 66 };
    for (int column = Zaziz::Col行番号; column <= Zaziz::Colふりがな; ++column) {
        // Japanese is typed into the product and unit columns only.
        columns[column].ime = column == Zaziz::Col品名 || column == Zaziz::Col単位;
        const bool numeric = column == Zaziz::Col行番号 || column == Zaziz::Col数量
            || column == Zaziz::Col単価 || column == Zaziz::Col金額;
        if (numeric)
            columns[column].alignment = Qt::AlignRight | Qt::AlignVCenter;
    }
    return columns;
}

// The product drop-down lists what w商品参照 holds, in its column order.
void SetUpProductList(ui::DropDown& list, const QString& priceFormat)
{
    std::vector<ui::GridColumn> columns {
        { QStringLiteral("品名"), QStringLiteral("品名"), 180 },
        { QStringLiteral("単位"), QStringLiteral("単位"), 50 },
        { QStringLiteral("単価"), QStringLiteral("単価"), 65, priceFormat },
        { QStringLiteral("非課税"), QStringLiteral("非課税"), 50 },
        { QStringLiteral("ふりがな"), QStringLiteral("ふりがな"), 110 },
    };
    columns[2].alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[3].checkBox = true;
    list.setColumns(std::move(columns));
    list.setListField(QStringLiteral("品名"));
    list.setPopupSize(QSize(ui::Twips(6015), ui::Twips(2775)));
}

void SetUpUnitList(ui::DropDown& list)
{
    list.setColumns({ { QStringLiteral("sname"), QStringLiteral("単位"), 60 } });
    list.setListField(QStringLiteral("sname"));
    list.setPopupSize(QSize(ui::Twips(915), ui::Twips(1590)));
}

QString NumberText(const QVariant& value, const QString& format)
{
    return core::FormatNumber(value.toDouble(), format);
}

} // namespace

Zaziz::Zaziz(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(Title);
    auto* central = new QWidget(this);
    setCentralWidget(central);
    tab = new QTabWidget(central);
    tab->setObjectName(QStringLiteral("tab"));
    ui::PlaceTwips(tab, 120, 60, 9975, 8115);
    auto* slipPage = new QWidget;
    auto* transferPage = new QWidget;
    tab->addTab(slipPage, QStringLiteral("売上伝票"));
    tab->addTab(transferPage, QStringLiteral("払込取扱票"));
    BuildSlipPage(slipPage);
    BuildCommandColumn(slipPage);
    BuildTransferPage(transferPage);
    DD商品参照 = std::make_unique<ui::DropDown>();
    DD単位参照 = std::make_unique<ui::DropDown>();
    ConnectEvents();
    NameForAccessibility();
    setFixedSize(ui::Twips(10275), ui::Twips(8295));
}

Zaziz::~Zaziz() = default;

void Zaziz::ConnectEvents()
{
    txtNo->onLeave = WhileOpen([this] { txtNo_Leave(); });
    txtNo->onKey = [this](QKeyEvent* event) {
        if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter)
            return false;
        cmb担当->setFocus();
        return true;
    };
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    connect(cmd前伝票, &QPushButton::clicked, this, [this] { cmd前伝票_Click(); });
    connect(cmd次伝票, &QPushButton::clicked, this, [this] { cmd次伝票_Click(); });
    connect(cmd削除, &QPushButton::clicked, this, [this] { cmd削除_Click(); });
    connect(cmdクリア, &QPushButton::clicked, this, [this] { cmdクリア_Click(); });
    connect(cmd登録, &QPushButton::clicked, this, [this] { cmd登録_Click(); });
    connect(cmd登録閉じる, &QPushButton::clicked, this, [this] { cmd登録閉じる_Click(); });
    connect(cmd登録サブ, &QPushButton::clicked, this, [this] { cmd登録サブ_Click(); });
    connect(cmd登録印刷, &QPushButton::clicked, this, [this] { cmd登録印刷_Click(); });
    connect(cmdプレビュー, &QPushButton::clicked, this, [this] { cmdプレビュー_Click(); });
    connect(cmd印刷, &QPushButton::clicked, this, [this] { cmd印刷_Click(); });
    connect(cmd取扱票クリア, &QPushButton::clicked, this, [this] { cmd取扱票クリア_Click(); });
    connect(cmdマニュアル, &QPushButton::clicked, this, [this] { cmdマニュアル_Click(); });
    connect(cmd郵便番号, &QPushButton::clicked, this, [this] { cmd郵便番号_Click(); });
    connect(cmdコード, &QPushButton::clicked, this, [this] { cmdコード_Click(); });
    connect(cmd商品, &QPushButton::clicked, this, [this] { cmd商品_Click(); });
    connect(cmd顧客, &QPushButton::clicked, this, [this] { cmd顧客_Click(); });
    connect(cmd一覧, &QPushButton::clicked, this, [this] { cmd一覧_Click(); });
    connect(cmd自社, &QPushButton::clicked, this, [this] { cmd自社_Click(); });
    lbl自社名->installEventFilter(this);
    lbl自社情報->installEventFilter(this);
    ConnectHeaderEvents();
    ConnectGridEvents();
    // Screens and commands that other parts of the program provide stay visible but unusable until then.
}

// ---------------------------------------------------------------- start-up and close

bool Zaziz::Load(const StartupInputs& inputs)
{
    showNormal();
    programFolder_ = inputs.programFolder;
    core::app().paths = core::DecideLocations(inputs.programFolder, inputs.developmentRun);
    if (!OpenDatabases())
        return false;
    core::app().settings = {}; // a file without a settings row leaves them empty, whatever ran before
    core::Read自社情報(core::DataDb(), core::app().settings);
    core::CreateNewTable(core::DataDb(), core::WorkDb());
    core::TellNewerRelease(core::app(), this);
    FormInit();
    Clear売伝(true);
    Clear払込取扱票();
    return true;
}

std::function<void()> Zaziz::WhileOpen(std::function<void()> handler)
{
    return [handler = std::move(handler)] {
        if (core::app().dbData && core::app().dbWork)
            handler();
    };
}

bool Zaziz::OpenDatabases()
{
    if (const auto refusal = core::OpenRunDatabases(core::app())) {
        core::ShowFailure(refusal->what, refusal->details, this);
        return false;
    }
    // The work database holds scratch copies only: waiting for the disk on each of its writes buys nothing.
    Skippable([] { core::WorkDb().execute(QStringLiteral("PRAGMA synchronous = OFF")); });
    return true;
}

void Zaziz::FormInit()
{
    const core::Settings& settings = core::app().settings;
    Skippable([&] {
        SetUpProductList(*DD商品参照, PriceFormat(settings.小数));
        SetUpUnitList(*DD単位参照);
        for (ui::DropDown* list : { DD商品参照.get(), DD単位参照.get() })
            list->setFormatter(NumberText);
        DD商品参照->bind(&core::WorkDb(), QStringLiteral("w商品参照"));
        DD単位参照->bind(&core::WorkDb(), QStringLiteral("w単位参照"));
        Grid明細->setFormatter(NumberText);
        Grid明細->setColumns(DetailColumns(settings.小数, DD商品参照.get(), DD単位参照.get()));
        Grid明細->bind(&core::WorkDb(), QStringLiteral("w明細"));
    });
    const bool era = settings.年号 == QStringLiteral("和暦");
    const QString dateFormat = era ? QStringLiteral("gee/mm/dd") : QStringLiteral("yyyy/mm/dd");
    dt日付->setFormatter([dateFormat](const QDate& date) { return core::FormatDate(date, dateFormat); });
    dt日付->setParser([](const QString& text) { return core::ParseDateText(text); });
    ui::PlaceTwips(dt日付, 4440, 480, 1515, 255);
    QPalette palette = Grid明細->palette();
    palette.setColor(QPalette::Highlight, ui::BgrColor(GridHighlight));
    palette.setColor(QPalette::AlternateBase, ui::BgrColor(GridHighlight));
    palette.setColor(QPalette::HighlightedText, Qt::black);
    Grid明細->setPalette(palette);
    for (ui::NumberBox* figure : { num税抜計, num消費税, num合計 })
        figure->setFormatter([](double value) { return core::FormatNumber(value, QStringLiteral("#,###")); });
    QFont font = lbl自社名->font();
    if (!settings.画面自社名フォント.isEmpty())
        font.setFamily(settings.画面自社名フォント);
    font.setPointSize(settings.画面自社名サイズ > 0 ? settings.画面自社名サイズ : DefaultCompanyNameSize);
    lbl自社名->setFont(font);
}

void Zaziz::CloseDatabases()
{
    core::app().dbData.reset();
    core::app().dbWork.reset();
}

void Zaziz::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

void Zaziz::closeEvent(QCloseEvent* event)
{
    // Every screen, this one included, finishes what is being typed while the databases are still there.
    core::CloseOtherScreens(this);
    core::FinishEditing(this);
    CloseDatabases();
    event->accept();
}

// ---------------------------------------------------------------- the slip on screen

void Zaziz::Clear売伝(bool newSlip)
{
    const core::Settings& settings = core::app().settings;
    cmb敬称->clear();
    cmb敬称->addItems({ QStringLiteral("様"), QStringLiteral("御中"), QStringLiteral("殿") });
    cmb敬称->setCurrentIndex(0);
    for (ui::NumberBox* figure : { num税抜計, num消費税, num合計 })
        figure->setValue(std::nullopt);
    txt郵便番号->clear();
    lbl伝票タイトル->setText(
        settings.売伝タイトル.isEmpty() ? QStringLiteral("納品書") : settings.売伝タイトル);
    lblメモタイトル->setText(
        settings.メモタイトル.isEmpty() ? QStringLiteral("メ　モ") : settings.メモタイトル);
    cmb担当->setText(QString());
    cmb顧客名->setText(QString());
    txtメモ->clear();
    txt顧客住所->clear();
    txt顧客電話番号->clear();
    dt日付->setDate(std::nullopt);
    lbl自社名->setText(settings.自社名);
    lbl自社情報->setText(settings.自社情報);
    Clear明細ワーク();
    if (!newSlip)
        return;
    txtNo->clear();
    SetDD品名();
    Read単位();
    AddCmb顧客名();
    Read担当();
    Skippable(
        [this] { ShowSlipNumber(Proc管理(core::DataDb(), CounterName, QStringLiteral("Get"), QVariant())); });
}

void Zaziz::ShowSlipNumber(const QVariant& next)
{
    if (next.isValid())
        txtNo->setText(next.toString());
}

void Zaziz::Clear明細ワーク()
{
    Skippable([] {
        db::Transaction transaction(core::WorkDb());
        core::WorkDb().execute(QStringLiteral("delete * from w明細"));
        auto lines = core::WorkDb().openRecordset(QStringLiteral("select * from w明細"));
        for (int line = 1; line <= WorkLines; ++line) {
            lines->addNew();
            lines->setField(QStringLiteral("行番号"), line);
            lines->setField(QStringLiteral("非課税"), false);
            lines->update();
        }
        transaction.commit();
    });
    Skippable([this] { Grid明細->refresh(); });
}

void Zaziz::SetDD品名()
{
    Skippable([] {
        core::WorkDb().execute(QStringLiteral("delete * from w商品参照"));
        core::WorkDb().execute(
            QStringLiteral("insert into w商品参照 select 品名,単位,単価,非課税,ふりがな from 商品マスタ in ")
            + db::quote(core::app().paths.dataDbPath) + QStringLiteral(" order by ふりがな,品名;"));
    });
    Skippable([this] { DD商品参照->refresh(); });
}

void Zaziz::Read単位()
{
    Skippable([] {
        core::WorkDb().execute(QStringLiteral("delete * from w単位参照"));
        core::WorkDb().execute(QStringLiteral("insert into w単位参照 select sname from コードマスタ in ")
            + db::quote(core::app().paths.dataDbPath)
            + QStringLiteral(" where kcode = '単位' and not isnull([sname]) order by code;"));
    });
    Skippable([this] { DD単位参照->refresh(); });
}

void Zaziz::AddCmb顧客名()
{
    Skippable([this] {
        auto customers = core::DataDb().openRecordset(
            QStringLiteral("select * from 顧客マスタ order by ふりがな,顧客名;"));
        if (customers->recordCount() == 0)
            return;
        const QString typed = cmb顧客名->text();
        cmb顧客名->clear();
        QApplication::processEvents();
        for (customers->moveFirst(); !customers->eof(); customers->moveNext())
            if (!customers->field(QStringLiteral("顧客名")).isNull())
                cmb顧客名->addItem(customers->text(QStringLiteral("顧客名")));
        cmb顧客名->setText(typed);
    });
}

void Zaziz::Read担当()
{
    const QString typed = cmb担当->text();
    cmb担当->clear();
    QApplication::processEvents();
    Skippable([this] {
        auto staff = core::DataDb().openRecordset(
            QStringLiteral("select * from コードマスタ where kcode = '担当' order by code;"));
        for (staff->moveFirst(); !staff->eof(); staff->moveNext())
            if (!staff->field(QStringLiteral("sname")).isNull())
                cmb担当->addItem(staff->text(QStringLiteral("sname")));
    });
    cmb担当->setText(typed);
}

void Zaziz::Clear払込取扱票()
{
    const core::Settings& settings = core::app().settings;
    txt地域->setText(settings.地域);
    lbl加入者名->setText(settings.加入者名);
    lbl加入者名1->setText(settings.加入者名);
    txt私製承認->setText(settings.私製承認);
    txt特殊取扱->clear();
    for (QLabel* mirror : { lbl顧客名, lbl金額, lbl顧客住所, lbl顧客郵便番号, lbl顧客電話番号, lbl金額1,
             lbl顧客名1, lbl特殊取扱 })
        mirror->clear();
    txt通信欄->clear();
    for (int i = 0; i < 13; ++i) {
        const QString box = settings.口座番号.mid(i, 1);
        txt口座番号[i]->setText(box);
        lbl口座番号[i]->setText(box);
    }
}

void Zaziz::Calc明細()
{
    for (ui::NumberBox* figure : { num税抜計, num消費税, num合計 })
        figure->setValue(std::nullopt);
    const core::Settings& settings = core::app().settings;
    const SlipFigures figures
        = ComputeSlipFigures(ReadLineSums(core::WorkDb()), settings.税区分, settings.税端数);
    ShowFigure(num税抜計, figures.sumBeforeTax);
    ShowFigure(num消費税, figures.tax);
    ShowFigure(num合計, figures.total);
    if (const auto amount = TransferFormAmount(figures)) {
        lbl金額->setText(*amount);
        lbl金額1->setText(*amount);
    }
}

void Zaziz::ShowFigure(ui::NumberBox* box, std::optional<db::Money> value)
{
    box->setValue(value ? std::optional(value->toDouble()) : std::nullopt);
}

// ---------------------------------------------------------------- registration

void Zaziz::cmd登録_Click()
{
    Cn登録選択->show();
    Cn登録選択->raise();
    cmd登録->setEnabled(false);
}

void Zaziz::cmd登録閉じる_Click()
{
    CloseRegisterPanel();
    cmd登録->setFocus();
}

// The check and the question that come before registering, with or without printing.
bool Zaziz::ConfirmRegistration()
{
    if (!EntryCheck()) {
        HideNotice();
        return false;
    }
    if (!core::Msg登録(QStringLiteral("確認"), cmb顧客名->text() + QLatin1Char(' '), this))
        return false;
    CloseRegisterPanel();
    return true;
}

void Zaziz::CloseRegisterPanel()
{
    Cn登録選択->hide();
    cmd登録->setEnabled(true);
}

void Zaziz::cmd登録サブ_Click()
{
    if (ConfirmRegistration())
        Entry売伝();
}

// The slip is printed before it is registered; a printing failure is told and the slip is registered all the
// same.
void Zaziz::cmd登録印刷_Click()
{
    if (!ConfirmRegistration())
        return;
    print::PrintSlip(PrintSource(), false, this);
    Entry売伝();
}

void Zaziz::cmdプレビュー_Click()
{
    if (print::PrintSlip(PrintSource(), true, this))
        CloseRegisterPanel();
}

void Zaziz::cmd印刷_Click()
{
    if (print::PrintSlip(PrintSource(), false, this))
        CloseRegisterPanel();
}

print::SlipOnScreen Zaziz::PrintSource() const
{
    print::SlipOnScreen slip;
    slip.日付 = dt日付->date() ? dt日付->text() : QString();
    slip.伝票番号 = txtNo->text();
    slip.顧客名 = cmb顧客名->text();
    slip.敬称 = cmb敬称->text();
    slip.顧客住所 = txt顧客住所->text();
    slip.郵便番号 = txt郵便番号->text();
    slip.電話番号 = txt顧客電話番号->text();
    slip.担当 = cmb担当->text();
    slip.メモ = txtメモ->toPlainText();
    slip.自社名 = lbl自社名->text();
    slip.自社情報 = lbl自社情報->text();
    slip.伝票タイトル = lbl伝票タイトル->text();
    slip.税抜計 = num税抜計->value();
    slip.消費税 = num消費税->value();
    slip.合計 = num合計->value();
    slip.通信欄 = txt通信欄->toPlainText();
    slip.私製承認 = txt私製承認->text();
    return slip;
}

bool Zaziz::EntryCheck()
{
    const std::pair<bool, QWidget*> required[] = {
        { txtNo->text().isEmpty(), txtNo },
        { !dt日付->date().has_value(), dt日付 },
        { cmb顧客名->text().isEmpty(), cmb顧客名 },
    };
    for (const auto& [empty, field] : required) {
        if (empty) {
            core::Msg登録(QStringLiteral("チェック"), QString(), this);
            field->setFocus();
            return false;
        }
    }
    // A number that cannot be stored as a whole number would be lost: it is refused like a typed letter.
    if (!SlipNumber()) {
        core::Msg入力(QStringLiteral("数字のみ"), QStringLiteral("伝票番号"), this);
        txtNo->setFocus();
        return false;
    }
    return true;
}

bool Zaziz::Entry売伝()
{
    // Callers check first (EntryCheck); a slip without a whole number or a date is never stored.
    if (!SlipNumber() || !dt日付->date())
        return false;
    const int slip = *SlipNumber();
    const QString customer = cmb顧客名->text();
    ShowNotice(QStringLiteral("登録中です････"));
    try {
        // Everything the registration stores lands together or not at all.
        db::Transaction transaction(core::DataDb());
        AutoEntry顧客マスタ(customer);
        AutoEntry商品();
        AutoEntry払込取扱票();
        core::DataDb().execute(
            QStringLiteral("delete * from 顧客元帳ヘッダ where 伝票番号 = ") + number(slip));
        core::DataDb().execute(QStringLiteral("delete * from 顧客元帳 where 伝票番号 = ") + number(slip));
        StoreLines(slip);
        StoreHeader(slip);
        Proc管理(core::DataDb(), CounterName, QStringLiteral("Set"), slip);
        transaction.commit();
    } catch (const db::Error& e) {
        HideNotice();
        core::ShowFailure(
            QStringLiteral("伝票 %1 を登録できませんでした。画面の伝票はそのまま残っています。").arg(slip),
            e.message(), this);
        return false;
    }
    HideNotice();
    core::Msg登録(QStringLiteral("完了"), customer + QLatin1Char(' '), this);
    Clear売伝(true);
    Clear払込取扱票();
    cmb顧客名->setFocus();
    return true;
}

void Zaziz::StoreLines(int slip)
{
    auto lines = core::WorkDb().openRecordset(QStringLiteral("SELECT * From w明細 order by 行番号"));
    auto ledger = core::DataDb().openRecordset(
        QStringLiteral("SELECT * From 顧客元帳 Where 伝票番号 = ") + number(slip));
    const QString customer = cmb顧客名->text();
    const QString date = dt日付->date()->toString(QStringLiteral("yyyy/MM/dd"));
    int lineNumber = 0;
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        const QString product = lines->text(QStringLiteral("品名")).trimmed();
        if (product.isEmpty())
            break; // lines after the first empty one are not part of the slip
        ledger->addNew();
        ledger->setField(QStringLiteral("伝票番号"), slip);
        ledger->setField(QStringLiteral("顧客名"), customer);
        ledger->setField(QStringLiteral("日付"), date);
        ledger->setField(QStringLiteral("行番号"), lineNumber++);
        ledger->setField(QStringLiteral("伝票区分"), 1);
        ledger->setField(QStringLiteral("品名"), product);
        for (const char* field : { "数量", "単位", "単価", "金額", "非課税", "ふりがな" })
            ledger->setField(QString::fromUtf8(field), lines->field(QString::fromUtf8(field)));
        ledger->update();
        const QString unit = lines->text(QStringLiteral("単位"));
        if (!unit.isEmpty())
            AutoEntryコードマスタ(QStringLiteral("単位"), unit);
    }
}

void Zaziz::StoreHeader(int slip)
{
    auto header = core::DataDb().openRecordset(
        QStringLiteral("select * from 顧客元帳ヘッダ where 伝票番号 = ") + number(slip));
    header->addNew();
    header->setField(QStringLiteral("伝票番号"), slip);
    header->setField(QStringLiteral("日付"), dt日付->date()->toString(QStringLiteral("yyyy/MM/dd")));
    header->setField(QStringLiteral("顧客名"), cmb顧客名->text());
    header->setField(QStringLiteral("住所"), txt顧客住所->text());
    header->setField(QStringLiteral("担当"), cmb担当->text());
    header->setField(QStringLiteral("郵便番号"), txt郵便番号->text());
    header->setField(QStringLiteral("電話番号"), txt顧客電話番号->text());
    header->setField(QStringLiteral("敬称"), cmb敬称->text());
    header->setField(QStringLiteral("メモ"), TextOrNull(txtメモ->toPlainText()));
    header->setField(QStringLiteral("通信欄"), txt通信欄->toPlainText());
    header->setField(QStringLiteral("特殊取扱"), txt特殊取扱->toPlainText());
    const std::pair<const char*, ui::NumberBox*> figures[]
        = { { "消費税", num消費税 }, { "税抜計", num税抜計 }, { "合計", num合計 } };
    for (const auto& [field, box] : figures)
        if (box->value())
            header->setField(QString::fromUtf8(field), db::Money::fromDouble(*box->value()).toVariant());
    header->update();
}

void Zaziz::AutoEntry顧客マスタ(const QString& customer)
{
    auto rs = core::DataDb().openRecordset(
        QStringLiteral("select * from 顧客マスタ where 顧客名 = ") + db::quote(customer));
    rs->editFirstOrAddNew();
    rs->setField(QStringLiteral("顧客名"), customer);
    const std::pair<const char*, ui::TextBox*> fromSlip[]
        = { { "住所", txt顧客住所 }, { "電話番号", txt顧客電話番号 }, { "郵便番号", txt郵便番号 } };
    for (const auto& [field, box] : fromSlip)
        if (!box->text().isEmpty())
            rs->setField(QString::fromUtf8(field), box->text());
    rs->setField(QStringLiteral("敬称"), cmb敬称->text());
    rs->update();
}

void Zaziz::AutoEntry商品()
{
    auto lines
        = core::WorkDb().openRecordset(QStringLiteral("select * from w明細 where not (isnull(品名)) "));
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        if (lines->field(QStringLiteral("単価")).isNull() && lines->field(QStringLiteral("数量")).isNull())
            continue;
        const QString product = lines->text(QStringLiteral("品名")).trimmed();
        if (product.isEmpty())
            continue; // a blank name is no product
        auto rs = core::DataDb().openRecordset(
            QStringLiteral("select * from 商品マスタ where 品名 = ") + db::quote(product));
        rs->editFirstOrAddNew();
        rs->setField(QStringLiteral("品名"), product);
        for (const char* field : { "単位", "単価", "非課税", "ふりがな" })
            rs->setField(QString::fromUtf8(field), lines->field(QString::fromUtf8(field)));
        rs->update();
    }
}

void Zaziz::AutoEntry払込取扱票()
{
    auto rs = core::DataDb().openRecordset(QStringLiteral("select * from 自社情報"));
    rs->editFirstOrAddNew();
    if (!txt私製承認->text().isEmpty())
        rs->setField(QStringLiteral("私製承認"), txt私製承認->text());
    if (!txt地域->text().isEmpty())
        rs->setField(QStringLiteral("地域"), txt地域->text());
    if (!lbl加入者名->text().isEmpty())
        rs->setField(QStringLiteral("加入者名"), lbl加入者名->text());
    QString account;
    for (const ui::TextBox* box : txt口座番号) {
        // A suppressed zero shows as a blank; it is a zero of the account number all the same.
        const QString digit = box->text().trimmed();
        account += digit.isEmpty() ? QStringLiteral("0") : digit;
    }
    rs->setField(QStringLiteral("口座番号"), account);
    rs->update();
}

bool Zaziz::AutoEntryコードマスタ(const QString& kind, const QString& name)
{
    auto codes = core::DataDb().openRecordset(QStringLiteral("select * from コードマスタ where kcode = ")
        + db::quote(kind) + QStringLiteral(" order by code"));
    for (codes->moveFirst(); !codes->eof(); codes->moveNext())
        if (codes->text(QStringLiteral("sname")) == name)
            return false;
    for (codes->moveFirst(); !codes->eof(); codes->moveNext()) {
        if (codes->field(QStringLiteral("sname")).isNull()) {
            codes->edit();
            codes->setField(QStringLiteral("sname"), name);
            codes->update();
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- reading, browsing, deleting

std::optional<int> Zaziz::SlipNumber() const
{
    static const QRegularExpression digits(QStringLiteral(R"(^\s*\d+\s*$)"));
    const QString text = txtNo->text();
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.trimmed().toLongLong(&ok);
    if (!ok || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

void Zaziz::txtNo_Leave()
{
    if (txtNo->text().isEmpty())
        return;
    if (SlipNumber()) {
        Read売伝();
        return;
    }
    core::Msg入力(QStringLiteral("数字のみ"), QStringLiteral("伝票番号"), this);
    txtNo->clear();
    txtNo->setFocus();
}

// Where a ledger keeps what the slip shows: the program's own tables, or those of a linked sales program,
// which name some fields otherwise, keep no memo or message, and mix other kinds of lines into the slip.
struct LedgerNames {
    const char* customer;
    const char* address;
    const char* staff;
    const char* total;
    const char* product;
    bool own;
};

namespace {

const LedgerNames OwnLedger { "顧客名", "住所", "担当", "合計", "品名", true };
const LedgerNames LinkedLedger { "名称", "住所1", "担当者", "金額", "商品名", false };

// The kind of line of a linked ledger that is a sale; the others (carry-overs, discounts) stay behind.
constexpr int SaleLine = 1;

} // namespace

void Zaziz::Read売伝()
{
    ReadSlip(OwnLedger, [] { return &core::DataDb(); });
}

bool Zaziz::Read売伝ヘッダ()
{
    const auto slip = SlipNumber();
    return slip && ReadHeader(core::DataDb(), *slip, OwnLedger);
}

void Zaziz::Readリンク売伝()
{
    core::RunReader(*this, core::app().settings.伝票リンクアプリ,
        {
            { core::LinkedApp::Orbi, &Zaziz::ReadOrbi売伝 },
            { core::LinkedApp::Pella, &Zaziz::ReadPella売伝 },
            { core::LinkedApp::Rinto, &Zaziz::ReadRinto売伝 },
            { core::LinkedApp::Suvi, &Zaziz::ReadSuvi売伝 },
            { core::LinkedApp::Tarn, &Zaziz::ReadTarn売伝 },
        });
}

// The sales programs share one ledger layout.
void Zaziz::ReadOrbi売伝()
{
    ReadLinkedSlip();
}

void Zaziz::ReadPella売伝()
{
    ReadLinkedSlip();
}

void Zaziz::ReadRinto売伝()
{
    ReadLinkedSlip();
}

void Zaziz::ReadSuvi売伝()
{
    ReadLinkedSlip();
}

void Zaziz::ReadTarn売伝()
{
    ReadLinkedSlip();
}

void Zaziz::ReadLinkedSlip()
{
    std::unique_ptr<db::Database> linked;
    ReadSlip(LinkedLedger, [&] {
        // Only the rows of this slip are copied from what may be a ledger of many years.
        std::optional<db::RowFilter> slip;
        if (const auto number = SlipNumber())
            slip = db::RowFilter { QStringLiteral("伝票番号"), std::nullopt, std::nullopt, *number };
        linked = core::OpenLinked(core::app().settings.伝票リンクパス,
            { QStringLiteral("顧客元帳ヘッダ"), QStringLiteral("顧客元帳") }, this, slip);
        return linked.get();
    });
}

// A number without a slip in the ledger leaves the screen cleared under that number.
void Zaziz::ReadSlip(const LedgerNames& names, const std::function<db::Database*()>& openLedger)
{
    Clear売伝(false);
    ShowNotice(QStringLiteral("読込中です･･･"));
    const auto slip = SlipNumber();
    db::Database* ledger = nullptr;
    Skippable([&] { ledger = openLedger(); });
    bool found = false;
    if (ledger && slip)
        Skippable([&] { found = ReadHeader(*ledger, *slip, names); });
    if (found) {
        ReadLines(*ledger, *slip, names);
        Skippable([this] { Grid明細->refresh(); });
    }
    HideNotice();
}

bool Zaziz::ReadHeader(db::Database& ledger, int slip, const LedgerNames& names)
{
    auto header = ledger.openRecordset(
        QStringLiteral("SELECT * FROM 顧客元帳ヘッダ WHERE 伝票番号 = ") + number(slip));
    if (header->recordCount() == 0)
        return false;
    header->moveFirst();
    const auto value
        = [&](const char* field) { return core::LinkedValue(*header, QString::fromUtf8(field)); };
    const auto text = [&](const char* field) { return value(field).toString(); };
    const QVariant date = value("日付");
    // The date box takes the day as its eight digits.
    dt日付->setDate(date.isNull()
            ? std::nullopt
            : core::ParseDateText(date.toDateTime().toString(QStringLiteral("yyyyMMdd"))));
    if (!value(names.customer).isNull()) {
        cmb顧客名->setText(text(names.customer));
        lbl顧客名->setText(text(names.customer));
        lbl顧客名1->setText(text(names.customer));
    }
    if (!value(names.address).isNull()) {
        txt顧客住所->setText(text(names.address));
        lbl顧客住所->setText(text(names.address));
    }
    cmb敬称->setText(text("敬称"));
    if (names.own)
        txt通信欄->setPlainText(text("通信欄"));
    txt顧客電話番号->setText(text("電話番号"));
    lbl顧客電話番号->setText(text("電話番号"));
    txt郵便番号->setText(text("郵便番号"));
    lbl顧客郵便番号->setText(text("郵便番号"));
    cmb担当->setText(text(names.staff));
    const std::pair<const char*, ui::NumberBox*> figures[]
        = { { "消費税", num消費税 }, { "税抜計", num税抜計 }, { names.total, num合計 } };
    for (const auto& [field, box] : figures) {
        const QVariant figure = value(field);
        box->setValue(figure.isNull() ? std::nullopt : std::optional(figure.toDouble()));
    }
    if (names.own)
        txtメモ->setPlainText(text("メモ"));
    return true;
}

// The lines fill the work lines from the first on, as many as the slip has room for. The figures are
// then worked out afresh from the lines with the current settings.
void Zaziz::ReadLines(db::Database& ledger, int slip, const LedgerNames& names)
{
    Skippable([] {
        core::WorkDb().execute(QStringLiteral("update w明細 set 品名 = null,数量= null,単位 = null")
            + QStringLiteral(",単価 = null,金額 = null,非課税 = ") + QStringLiteral("False")
            + QStringLiteral(",ふりがな = null;"));
    });
    Skippable([&] {
        auto stored = ledger.openRecordset(QStringLiteral("SELECT * FROM 顧客元帳 WHERE 伝票番号 = ")
            + number(slip) + QStringLiteral(" ORDER BY 伝票番号,伝票区分,行番号;"));
        auto lines = core::WorkDb().openRecordset(QStringLiteral(" select * from w明細 order by 行番号;"));
        db::Transaction transaction(core::WorkDb());
        lines->moveFirst();
        for (stored->moveFirst(); !stored->eof() && !lines->eof(); stored->moveNext()) {
            const auto value
                = [&](const char* field) { return core::LinkedValue(*stored, QString::fromUtf8(field)); };
            if (!names.own && value("伝票区分").toInt() != SaleLine)
                continue;
            lines->edit();
            lines->setField(QStringLiteral("品名"), value(names.product));
            for (const char* field : { "数量", "単位", "単価", "金額", "非課税" })
                lines->setField(QString::fromUtf8(field), value(field));
            lines->setField(QStringLiteral("ふりがな"), names.own ? value("ふりがな") : QVariant(QString()));
            lines->update();
            lines->moveNext();
        }
        transaction.commit();
    });
    // An edit left pending on the slip before is no edit of the one read.
    keepCursor_ = false;
    Calc明細();
}

void Zaziz::cmd削除_Click()
{
    Delete売伝();
}

void Zaziz::Delete売伝()
{
    if (txtNo->text().isEmpty())
        return;
    if (!core::ShowMsg(QStringLiteral("削除"), QStringLiteral("伝票確認"), txtNo->text(), this))
        return;
    const auto slip = SlipNumber();
    if (!slip)
        return; // nothing can be stored under a number that is not a whole number
    try {
        db::Transaction transaction(core::DataDb());
        core::DataDb().execute(
            QStringLiteral("delete * from 顧客元帳ヘッダ where 伝票番号 = ") + number(*slip));
        core::DataDb().execute(QStringLiteral("delete * from 顧客元帳 where 伝票番号 = ") + number(*slip));
        transaction.commit();
    } catch (const db::Error& e) {
        core::ShowFailure(QStringLiteral("伝票 %1 を削除できませんでした。").arg(*slip), e.message(), this);
        return;
    }
    Clear売伝(true);
    cmb顧客名->setFocus();
}

void Zaziz::cmd前伝票_Click()
{
    const auto slip = SlipNumber();
    if (!slip)
        return;
    txtNo->setText(number(std::max(1, *slip - 1)));
    Read売伝();
    cmb顧客名->setFocus();
}

void Zaziz::cmd次伝票_Click()
{
    const auto slip = SlipNumber();
    if (!slip || *slip == INT_MAX)
        return;
    txtNo->setText(number(*slip + 1));
    Read売伝();
    cmb顧客名->setFocus();
}

void Zaziz::cmdクリア_Click()
{
    Clear売伝(true);
    Clear払込取扱票();
}

void Zaziz::cmd取扱票クリア_Click()
{
    Clear払込取扱票();
}

// A missing manual page is not worth a message: the desktop simply shows nothing.
namespace {

// Opens a modeless screen once; while it is open, asking again brings it to the front.
template <typename Screen, typename Make> void ShowScreen(QPointer<Screen>& screen, Make make)
{
    if (!screen)
        screen = make();
    screen->show();
    screen->raise();
    screen->activateWindow();
}

} // namespace

void Zaziz::cmdコード_Click()
{
    ShowScreen(codeMaster_, [] { return new masters::CodeMaster(); });
}

void Zaziz::cmd商品_Click()
{
    ShowScreen(productMaster_, [this] {
        return new masters::Frm商品情報(nullptr,
            [this](const QString& product, const QString& unit, const QVariant& price, const QVariant& exempt,
                const QString& reading) { Put商品(product, unit, price, exempt, reading); });
    });
}

void Zaziz::cmd顧客_Click()
{
    ShowScreen(customerMaster_, [this] {
        return new masters::顧客情報(
            nullptr,
            [this](const QString& name, const QString& address, const QString& postalCode,
                const QString& telephone) {
                Put顧客(name, address, postalCode, telephone);
                activateWindow();
            },
            programFolder_);
    });
}

// The sales list for the slip's customer and month; a listed slip it opens comes back onto this screen,
// a slip of the linked sales program as a copy under its number.
void Zaziz::cmd一覧_Click()
{
    const auto bringUp = [this] {
        showNormal();
        raise();
        activateWindow();
    };
    ShowScreen(salesList_, [this, bringUp] {
        return new saleslist::Fr売上一覧(
            nullptr,
            [this, bringUp](const QString& number) {
                if (!number.isEmpty())
                    Put伝票番号(number);
                bringUp();
            },
            [this, bringUp](const QString& number) {
                txtNo->setText(number);
                Readリンク売伝();
                bringUp();
            });
    });
    salesList_->OpenFor(cmb顧客名->text(), dt日付->date());
}

namespace {

// The settings screen, once; loading its row puts the company into this screen's labels.
settings::Frm自社情報* OpenSettings(Zaziz* slipScreen)
{
    return settings::Frm自社情報::Open(nullptr, [slipScreen](const QString& name, const QString& details) {
        slipScreen->lbl自社名->setText(name);
        slipScreen->lbl自社情報->setText(details);
    });
}

} // namespace

void Zaziz::cmd自社_Click()
{
    OpenSettings(this);
}

// A double-click on a company label opens the settings with the matching box ready for typing.
bool Zaziz::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonDblClick && (watched == lbl自社名 || watched == lbl自社情報)) {
        settings::Frm自社情報* screen = OpenSettings(this);
        if (watched == lbl自社名)
            screen->FocusCompanyName();
        else
            screen->FocusCompanyDetails();
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Fills only what is still empty on the slip, and the transfer form's labels with it.
void Zaziz::cmd郵便番号_Click()
{
    core::Lookup郵便番号(
        { txt郵便番号, txt顧客住所, [this] { lbl顧客郵便番号->setText(txt郵便番号->text()); },
            [this] { lbl顧客住所->setText(txt顧客住所->text()); } },
        this, programFolder_);
}

void Zaziz::cmdマニュアル_Click()
{
    core::presenter().openDocument(core::app().paths.helpPagePath);
}

void Zaziz::ShowNotice(const QString& text)
{
    lblMsg->setText(text);
    CnEntryMsg->show();
    CnEntryMsg->raise();
    QApplication::processEvents();
}

void Zaziz::HideNotice()
{
    CnEntryMsg->hide();
    QApplication::processEvents();
}

} // namespace slip
