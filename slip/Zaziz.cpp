#include "slip/Zaziz.h"
#include "core/ScreenParts.h"
#include "platform/ui/Build.h"

#include "core/Backup.h"
#include "core/Format.h"
#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/PostalLookup.h"
#include "core/Presenter.h"
#include "core/Questions.h"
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
#include "slip/WorkSlip.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QUuid>

namespace slip {

namespace {

using core::TextOrNull;

const QString Title = QStringLiteral("Zaziz払込取扱票");
constexpr int DefaultCompanyNameSize = 15;
constexpr qint64 GridHighlight = 0xFDE4D0;

QString PriceFormat(const QString& decimals)
{
    return decimals == QStringLiteral("使用しない") ? QStringLiteral("#,###") : QStringLiteral("Standard");
}

// The columns of the detail grid, in the order and with the headings the slip is known by.
std::vector<ui::GridColumn> DetailColumns(
    const QString& decimals, ui::DropDown* products, ui::DropDown* units)
{
    const QString priceFormat = PriceFormat(decimals);
    std::vector<ui::GridColumn> columns(Zaziz::Colふりがな + 1);
    columns[Zaziz::Col行番号] = { QStringLiteral("行番号"), QStringLiteral("行番号"), 44 };
    columns[Zaziz::Col行番号].locked = true;
    columns[Zaziz::Col品名] = { QStringLiteral("品名"), QStringLiteral("品　　　名"), 134 };
    columns[Zaziz::Col品名].dropDown = products;
    columns[Zaziz::Col数量] = { QStringLiteral("数量"), QStringLiteral("数量"), 50, priceFormat };
    columns[Zaziz::Col単位] = { QStringLiteral("単位"), QStringLiteral("単位"), 40 };
    columns[Zaziz::Col単位].dropDown = units;
    columns[Zaziz::Col単価] = { QStringLiteral("単価"), QStringLiteral("単価"), 62, priceFormat };
    columns[Zaziz::Col金額]
        = { QStringLiteral("金額"), QStringLiteral("金 額"), 72, QStringLiteral("#,###") };
    columns[Zaziz::Col非課税] = { QStringLiteral("非課税"), QStringLiteral("非課税"), 46 };
    columns[Zaziz::Col非課税].checkBox = true;
    columns[Zaziz::Col軽減] = { QStringLiteral("軽減税率"), QStringLiteral("軽減"), 30 };
    columns[Zaziz::Col軽減].checkBox = true;
    columns[Zaziz::Colふりがな] = { QStringLiteral("ふりがな"), QStringLiteral("ふりがな"), 70 };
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
        { QStringLiteral("軽減税率"), QStringLiteral("軽減"), 40 },
    };
    columns[2].alignment = Qt::AlignRight | Qt::AlignVCenter;
    columns[3].checkBox = true;
    columns[5].checkBox = true;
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

QString FieldText(const QWidget* field)
{
    if (const auto* combo = dynamic_cast<const ui::ComboBox*>(field))
        return combo->text();
    if (const auto* memo = dynamic_cast<const QPlainTextEdit*>(field))
        return memo->toPlainText();
    return static_cast<const QLineEdit*>(field)->text();
}

void SetFieldText(QWidget* field, const QString& text)
{
    if (auto* combo = dynamic_cast<ui::ComboBox*>(field))
        combo->setText(text);
    else if (auto* memo = dynamic_cast<QPlainTextEdit*>(field))
        memo->setPlainText(text);
    else
        static_cast<QLineEdit*>(field)->setText(text);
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
    SetTabOrder();
    setFixedSize(ui::Twips(10275), ui::Twips(8295));
}

Zaziz::~Zaziz() = default;

void Zaziz::ConnectEvents()
{
    txtNo->onLeave = WhileOpen([this] { txtNo_Leave(); });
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
    // Only what the user changes on the transfer-form page goes back into the settings at registration.
    connect(txt地域, &QLineEdit::textEdited, this, [this] { transferEdits_.region = true; });
    connect(txt私製承認, &QLineEdit::textEdited, this, [this] { transferEdits_.approval = true; });
    for (ui::TextBox* box : txt口座番号)
        connect(box, &QLineEdit::textEdited, this, [this] { transferEdits_.account = true; });
    ConnectAccountBoxes();
    lbl自社名->installEventFilter(this);
    lbl自社情報->installEventFilter(this);
    ConnectHeaderEvents();
    LimitTypingToStoredLengths();
    ConnectGridEvents();
    ConnectKeeping();
    // Screens and commands that other parts of the program provide stay visible but unusable until then.
}

// ---------------------------------------------------------------- start-up and close

bool Zaziz::Load(const StartupInputs& inputs)
{
    showNormal();
    programFolder_ = inputs.programFolder;
    core::app().paths = core::DecideLocations(inputs.programFolder, inputs.developmentRun);
    core::app().paths.server = inputs.server;
    if (!OpenDatabases())
        return false;
    ShowOpenedData();
    core::TellNewerRelease(core::app(), this);
    QTimer::singleShot(0, this, WhileOpen([this] {
        GuideFirstStart();
        DailyBackup();
    }));
    return true;
}

void Zaziz::ShowOpenedData()
{
    core::app().settings = {}; // a file without a settings row leaves them empty, whatever ran before
    core::GoOnTelling(this,
        QStringLiteral("自社情報の設定を読み込めませんでした。既定の設定で表示しています。\n"
                       "登録する前に、自社情報画面で設定を確かめてください。"),
        [] { core::Read自社情報(core::DataDb(), core::app().settings); });
    core::CreateNewTable(core::DataDb(), core::WorkDb());
    AddMissingSchema();
    FormInit();
    const std::optional<KeptSlip> kept = SlipKeptLastTime();
    StartNewSlip();
    // A slip is filled in from its date on.
    dt日付->setFocus();
    if (kept && !RegisteredBeforeTheStop(*kept))
        OfferKeptSlip(*kept);
}

// A run killed between storing a slip and letting its copy go leaves a copy of a registered slip: it is
// not offered as unregistered. A ledger that cannot be read leaves the offer to the user.
bool Zaziz::RegisteredBeforeTheStop(const KeptSlip& kept)
{
    bool ok = false;
    const int number = kept.number.toInt(&ok);
    if (!ok)
        return false;
    const auto stored = slip::Read売伝(core::DataDb(), number);
    return stored.done() && KeptSlipWasRegistered(kept, stored.value);
}

bool Zaziz::RestoreData(const QString& copy)
{
    core::CloseOtherScreens(this);
    CloseDatabases();
    bool replaced = true;
    try {
        core::ReplaceDataFile(copy, core::app().paths.dataDbPath);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("バックアップから戻せませんでした。データのファイルはそのままです。"), error,
            this);
        replaced = false;
    }
    if (!OpenDatabases()) {
        // Without its databases the program cannot go on; the user was told why.
        close();
        return false;
    }
    ShowOpenedData();
    return replaced;
}

void Zaziz::GuideFirstStart()
{
    if (!core::app().settings.自社名.isEmpty())
        return;
    if (core::Offer(QStringLiteral("はじめに、自社名、払込取扱票の口座番号、適格請求書の登録番号を"
                                   "自社情報画面で設定してください。\n自社情報画面を開きますか"),
            this))
        cmd自社_Click();
}

void Zaziz::DailyBackup()
{
    // A server's data is backed up by the server itself.
    if (!core::app().paths.server.isEmpty())
        return;
    dailyBackup_.start(core::app().paths, this, [this](const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("今日のバックアップを取れませんでした。作業はこのまま続けられます。\n"
                           "自社情報画面の「バックアップ」で保存先を確かめてください。"),
            error, this);
    });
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
    auto refusal = core::PrepareUserData(core::app().paths);
    if (!refusal)
        refusal = core::CheckAfterUncleanStop(core::app().paths, this);
    if (!refusal) {
        // A server may take a few seconds to answer (at most the connection's bound).
        if (!core::app().paths.server.isEmpty())
            ShowNotice(QStringLiteral("サーバーに接続しています････"));
        refusal = core::OpenRunDatabases(core::app());
        HideNotice();
    }
    if (refusal) {
        core::ShowFailure(refusal->what, refusal->details, this);
        return false;
    }
    SpeedUpWorkWrites(core::WorkDb());
    core::MarkRunning(core::app().paths);
    return true;
}

void Zaziz::FormInit()
{
    const core::Settings& settings = core::app().settings;
    try {
        SetUpProductList(*DD商品参照, PriceFormat(settings.小数));
        SetUpUnitList(*DD単位参照);
        for (ui::DropDown* list : { DD商品参照.get(), DD単位参照.get() })
            list->setFormatter(NumberText);
        DD商品参照->bind(&core::WorkDb(), QStringLiteral("w商品参照"));
        DD単位参照->bind(&core::WorkDb(), QStringLiteral("w単位参照"));
        Grid明細->setFormatter(NumberText);
        Grid明細->setColumns(DetailColumns(settings.小数, DD商品参照.get(), DD単位参照.get()));
        Grid明細->bind(&core::WorkDb(), QStringLiteral("w明細"));
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("明細の表を用意できませんでした。明細は入力できません。"), error, this);
    }
    const bool era = settings.年号 == QStringLiteral("和暦");
    const QString dateFormat = era ? QStringLiteral("gee/mm/dd") : QStringLiteral("yyyy/mm/dd");
    dt日付->setFormatter([dateFormat](const QDate& date) { return core::FormatDate(date, dateFormat); });
    dt日付->setParser([](const QString& text) { return core::ParseDateText(text); });
    const QString titleFormat = era ? QStringLiteral("gggee年mm月") : QStringLiteral("yyyy年mm月");
    dt日付->setCalendarTitle(
        [titleFormat](const QDate& month) { return core::FormatDate(month, titleFormat); });
    ui::PlaceTwips(dt日付, 4440, 480, DateBoxWidth, 255);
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

void Zaziz::FinishBackgroundWork()
{
    dailyBackup_.wait();
}

void Zaziz::CloseDatabases()
{
    // The day's copy reads the data file on a connection of its own.
    FinishBackgroundWork();
    core::app().dbData.reset();
    core::app().dbWork.reset();
    core::MarkCleanStop(core::app().paths);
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
    // What is being typed here counts in the question; every screen finishes its typing while the
    // databases are still there. A number typed but not left is no request to read its slip: the
    // question about closing comes alone.
    if (txtNo->hasFocus())
        ShowOwnNumber();
    core::FinishEditing(this);
    if (core::app().dbData && core::app().dbWork
        && !MayDiscardSlip(QStringLiteral("登録されていない伝票があります。終了しますか"))) {
        event->ignore();
        return;
    }
    keepTimer_->stop();
    UpdateKeptSlip(false);
    core::CloseOtherScreens(this);
    CloseDatabases();
    event->accept();
}

// ---------------------------------------------------------------- the slip kept against a crash

// Every change of a field or a line keeps the slip again once the typing pauses.
void Zaziz::ConnectKeeping()
{
    keepTimer_ = new QTimer(this);
    keepTimer_->setObjectName(QStringLiteral("keepTimer"));
    keepTimer_->setSingleShot(true);
    keepTimer_->setInterval(KeepDelay);
    connect(
        keepTimer_, &QTimer::timeout, this, WhileOpen([this] { UpdateKeptSlip(HasUnregisteredChanges()); }));
    const auto keepSoon = [this] { keepTimer_->start(); };
    for (QLineEdit* line : findChildren<QLineEdit*>())
        connect(line, &QLineEdit::textChanged, this, keepSoon);
    for (QPlainTextEdit* memo : findChildren<QPlainTextEdit*>())
        connect(memo, &QPlainTextEdit::textChanged, this, keepSoon);
    connect(&Grid明細->gridModel(), &QAbstractItemModel::dataChanged, this, keepSoon);
}

void Zaziz::UpdateKeptSlip(bool keep)
{
    if (!core::app().dbWork)
        return;
    try {
        if (keep)
            KeepSlip(core::WorkDb(), SlipToKeep());
        else
            LetGoKeptSlip(core::WorkDb());
    } catch (const db::Error& error) {
        if (std::exchange(keepingFailureTold_, true))
            return;
        core::ShowFailure(QStringLiteral("入力中の伝票を作業用のデータベースに控えられませんでした。\n"
                                         "入力と登録はこのまま続けられますが、プログラムが異常終了すると、"
                                         "登録していない伝票は戻せません。"),
            error, this);
    }
}

KeptSlip Zaziz::SlipToKeep() const
{
    return { txtNo->text(), shown_.number, shown_.revision, shown_.proposed, shown_.storedLines,
        dt日付->date(), HeaderValues(), shown_.values, {} };
}

// The slip left unregistered when the program last stopped without closing; read before the new slip
// on screen lets it go.
std::optional<KeptSlip> Zaziz::SlipKeptLastTime()
{
    try {
        return ReadKeptSlip(core::WorkDb());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("前回入力していた伝票の控えを読めませんでした。新しい伝票から始めます。"), error,
            this);
        return std::nullopt;
    }
}

void Zaziz::OfferKeptSlip(const KeptSlip& kept)
{
    const QString customer = kept.header.value(0);
    if (!core::Offer(QStringLiteral("前回、プログラムが正しく終了しなかったため、登録されていない伝票が残って"
                                    "います。\n伝票番号 %1%2\n\nこの伝票を画面に戻しますか")
                         .arg(kept.number,
                             customer.isEmpty() ? QString() : QStringLiteral("、顧客名「%1」").arg(customer)),
            this))
        return;
    ShowKeptSlip(kept);
}

void Zaziz::ShowKeptSlip(const KeptSlip& kept)
{
    dt日付->setDate(kept.date);
    txtNo->setText(kept.number);
    const std::vector<QWidget*> fields = HeaderFields();
    for (std::size_t i = 0; i < fields.size() && i < static_cast<std::size_t>(kept.header.size()); ++i)
        SetFieldText(fields[i], kept.header[static_cast<qsizetype>(i)]);
    MirrorHeader();
    ShowLines(kept.lines);
    shown_ = ShownSlip { kept.shownNumber, kept.revision, kept.proposed, kept.storedLines, kept.baseline };
    UpdateKeptSlip(HasUnregisteredChanges());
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
    ShowRateSplit({}); // the split belongs to the slip it was worked out for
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
    ShowNextNumber();
    shown_ = ShownSlip {};
    shown_.number = SlipNumber();
    shown_.proposed = shown_.number.has_value();
}

// A counter that cannot be read leaves the number to the user, who is told why.
void Zaziz::ShowNextNumber()
{
    const auto next = NextSlipNumber(core::DataDb());
    if (next.done()) {
        txtNo->setText(QString::number(next.value));
        return;
    }
    core::ShowFailure(QStringLiteral("次の伝票番号を決められませんでした。伝票番号を入力してください。"),
        *next.failure, this);
}

// The start state: an empty slip under the next number with the transfer form from the settings.
void Zaziz::StartNewSlip()
{
    Clear売伝(true);
    Clear払込取扱票();
    MarkUnchanged();
}

// What the user can change of the slip: the header, the transfer-form entries and the lines. The
// figures follow from the lines; the number says which slip it is.
QStringList Zaziz::SlipValues() const
{
    QStringList values = QStringList { dt日付->text() } + HeaderValues();
    try {
        values += WorkLineValues(core::WorkDb());
    } catch (const db::Error&) {
        // Lines that cannot be read count as changed, so that nothing typed is given up without a question.
        values << QUuid::createUuid().toString();
    }
    return values;
}

// The header fields the user fills in, in the screen's order; the date and the number stand apart.
std::vector<QWidget*> Zaziz::HeaderFields() const
{
    std::vector<QWidget*> fields { cmb顧客名, cmb敬称, txt顧客住所, txt顧客電話番号, txt郵便番号, cmb担当,
        txtメモ, txt地域, txt私製承認, txt特殊取扱, txt通信欄 };
    fields.insert(fields.end(), txt口座番号.begin(), txt口座番号.end());
    return fields;
}

QStringList Zaziz::HeaderValues() const
{
    QStringList values;
    for (const QWidget* field : HeaderFields())
        values << FieldText(field);
    return values;
}

void Zaziz::MarkUnchanged()
{
    shown_.values = SlipValues();
    // A slip just started, read or registered has nothing to keep: a crash now must not bring back the
    // one before it.
    keepTimer_->stop();
    UpdateKeptSlip(false);
}

bool Zaziz::HasUnregisteredChanges() const
{
    return SlipValues() != shown_.values;
}

bool Zaziz::MayDiscardSlip(const QString& question)
{
    return !HasUnregisteredChanges() || core::AskQNo(question, this);
}

// What the program fills in by itself (today's date, the first staff name, the customer's details) is
// no change of the user's.
void Zaziz::ProgramFill(const std::function<void()>& fill)
{
    const bool unchanged = !HasUnregisteredChanges();
    fill();
    if (unchanged)
        MarkUnchanged();
}

void Zaziz::Clear明細ワーク()
{
    try {
        ClearWorkLines(core::WorkDb(), WorkLines);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("明細を空にできませんでした。前の伝票の明細が残っていないか確かめてください。"),
            error, this);
    }
    RefreshGrid();
}

void Zaziz::RefreshGrid()
{
    try {
        Grid明細->refresh();
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("明細を表示できませんでした。"), error, this);
    }
}

void Zaziz::SetDD品名()
{
    FillChoices(DD商品参照.get(), QStringLiteral("商品"), FillProductChoices);
}

void Zaziz::Read単位()
{
    FillChoices(DD単位参照.get(), QStringLiteral("単位"), FillUnitChoices);
}

// A list that cannot be filled is told: the user would otherwise take it for an empty master.
void Zaziz::FillChoices(ui::DropDown* list, const QString& what, void (*fill)(db::Database&, db::Database&))
{
    try {
        fill(core::WorkDb(), core::DataDb());
        list->refresh();
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("%1の一覧を読み込めませんでした。").arg(what), error, this);
    }
}

void Zaziz::AddCmb顧客名()
{
    QStringList names;
    try {
        names = masters::CustomerNames(core::DataDb());
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("顧客の一覧を読み込めませんでした。"), error, this);
        return;
    }
    if (names.isEmpty())
        return;
    const QString typed = cmb顧客名->text();
    cmb顧客名->clear();
    QApplication::processEvents();
    cmb顧客名->addItems(names);
    cmb顧客名->setText(typed);
}

void Zaziz::Read担当()
{
    const QString typed = cmb担当->text();
    cmb担当->clear();
    QApplication::processEvents();
    try {
        cmb担当->addItems(masters::CodeNames(core::DataDb(), QStringLiteral("担当")));
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("担当者の一覧を読み込めませんでした。"), error, this);
    }
    cmb担当->setText(typed);
}

void Zaziz::Clear払込取扱票()
{
    Show払込取扱票設定();
    txt特殊取扱->clear();
    for (QLabel* mirror : { lbl顧客名, lbl金額, lbl顧客住所, lbl顧客郵便番号, lbl顧客電話番号, lbl金額1,
             lbl顧客名1, lbl特殊取扱 })
        mirror->clear();
    txt通信欄->clear();
}

// The transfer-form entries that the settings hold: region, holder, private-print approval and account.
void Zaziz::Show払込取扱票設定()
{
    const core::Settings& settings = core::app().settings;
    txt地域->setText(settings.地域);
    lbl加入者名->setText(settings.加入者名);
    lbl加入者名1->setText(settings.加入者名);
    txt私製承認->setText(settings.私製承認);
    // A suppressed zero is an empty box, so that a digit can be typed into it.
    for (int i = 0; i < 13; ++i) {
        const QString box = settings.口座番号.mid(i, 1);
        txt口座番号[i]->setText(box.trimmed());
        lbl口座番号[i]->setText(box);
    }
    transferEdits_ = {};
}

void Zaziz::Calc明細()
{
    for (ui::NumberBox* figure : { num税抜計, num消費税, num合計 })
        figure->setValue(std::nullopt);
    const std::optional<SlipFigures> figures = FiguresOnScreen();
    if (!figures)
        return;
    ShowFigure(num税抜計, figures->sumBeforeTax);
    ShowFigure(num消費税, figures->tax);
    ShowFigure(num合計, figures->total);
    ShowRateSplit(*figures);
    if (const auto amount = TransferFormAmount(*figures)) {
        lbl金額->setText(*amount);
        lbl金額1->setText(*amount);
    }
}

core::TaxRates Zaziz::SlipRates() const
{
    try {
        return core::RatesOn(core::DataDb(), dt日付->date().value_or(QDate::currentDate()));
    } catch (const db::Error&) {
        // Asked at every change of a line, so not told here: registration reads the rates again and
        // refuses the slip with the cause.
        return {};
    }
}

// Throws db::Error.
SlipFigures Zaziz::ComputeFiguresOnScreen() const
{
    const core::Settings& settings = core::app().settings;
    return ComputeSlipFigures(ReadLineSums(core::WorkDb()), SlipRates(), settings.税区分, settings.税端数);
}

// Worked out at every change of a line: a failure is told once, until the lines can be summed again, and
// leaves the figure boxes empty rather than showing a total that is not the slip's.
std::optional<SlipFigures> Zaziz::FiguresOnScreen()
{
    try {
        const SlipFigures figures = ComputeFiguresOnScreen();
        figuresFailureTold_ = false;
        return figures;
    } catch (const db::Error& error) {
        if (!std::exchange(figuresFailureTold_, true))
            core::ShowFailure(
                QStringLiteral("明細の金額を合計できませんでした。合計の欄は空欄にしています。"), error,
                this);
        return std::nullopt;
    }
}

// A slip with reduced-rate lines needs its figures per rate even without a registration number.
void Zaziz::ShowRateSplit(const SlipFigures& figures)
{
    const bool reduced = std::any_of(
        figures.rates.begin(), figures.rates.end(), [](const core::RateTotal& rate) { return rate.reduced; });
    const bool shown = !figures.rates.empty() && (reduced || !core::app().settings.登録番号.isEmpty());
    const QString split = shown ? core::RateSplitText(figures.rates) : QString();
    lbl税率別->setText(split);
    lbl税率別->setToolTip(shown && reduced ? split + QStringLiteral("\n※は軽減税率の対象です。") : split);
}

// A file of this stamp gets what later changes added; without it the tax rates cannot be read.
void Zaziz::AddMissingSchema()
{
    try {
        core::AddMissingSchema(core::DataDb(), core::WorkDb());
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("データのファイルに消費税率の表と項目を加えられませんでした。"
                                         "このままでは伝票を登録できません。"),
            error, this);
    }
}

void Zaziz::ShowFigure(ui::NumberBox* box, std::optional<db::Money> value)
{
    box->setValue(value ? std::optional(value->toDouble()) : std::nullopt);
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
                const QString& reading,
                const QVariant& reduced) { Put商品(product, unit, price, exempt, reading, reduced); });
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
                if (MayDiscardSlip(ReadQuestion(number.toInt()))) {
                    txtNo->setText(number);
                    Readリンク売伝();
                }
                bringUp();
            });
    });
    salesList_->OpenFor(cmb顧客名->text(), dt日付->date());
}

namespace {

// The settings screen, once; loading its row puts the company into this screen's labels.
settings::Frm自社情報* OpenSettings(Zaziz* slipScreen)
{
    return settings::Frm自社情報::Open(
        nullptr,
        [slipScreen](const QString& name, const QString& details) {
            slipScreen->lbl自社名->setText(name);
            slipScreen->lbl自社情報->setText(details);
        },
        [slipScreen] { slipScreen->Show払込取扱票設定(); },
        [slipScreen](const QString& copy, const QString& done) {
            // Run from the slip screen's own turn of the event loop: the restore closes and deletes the
            // settings screen whose button asked for it, and with it this very function.
            QTimer::singleShot(0, slipScreen, [slipScreen, copy, done] {
                if (slipScreen->RestoreData(copy))
                    core::Tell(done, slipScreen);
            });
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
    if (!busyCursor_)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    busyCursor_ = true;
    QApplication::processEvents();
}

void Zaziz::HideNotice()
{
    CnEntryMsg->hide();
    if (busyCursor_)
        QApplication::restoreOverrideCursor();
    busyCursor_ = false;
    QApplication::processEvents();
}

} // namespace slip
