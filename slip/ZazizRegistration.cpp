// Registering the slip on screen: the register panel, the checks before it, the ledger and master
// updates, and what printing reads of the slip.

#include "core/Conversions.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "core/Settings.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "print/SlipPrint.h"
#include "slip/Calculation.h"
#include "slip/Counter.h"
#include "slip/Zaziz.h"

namespace slip {

namespace {

using core::Skippable;
using core::TextOrNull;

// Each rate's sum and tax as the header keeps them for the sales list; a rate that no line bears (the
// standard rate of a slip of reduced lines only, the reduced rate of most slips) leaves its fields NULL.
void StoreRateTotals(db::Recordset& header, const std::vector<core::RateTotal>& rates)
{
    for (const core::RateTotal& rate : rates) {
        const QString kind = rate.reduced ? QStringLiteral("軽減") : QStringLiteral("標準");
        header.setField(kind + QStringLiteral("税率"), rate.rate);
        header.setField(kind + QStringLiteral("対象額"), rate.taxable.toVariant());
        header.setField(kind + QStringLiteral("消費税"), rate.tax.toVariant());
    }
}

QString number(int value)
{
    return QString::number(value);
}

} // namespace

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

// The check and the questions that come before registering, with or without printing.
bool Zaziz::ConfirmRegistration()
{
    if (!EntryCheck()) {
        HideNotice();
        return false;
    }
    if (!TakesNumberAtRegistration() && !ConfirmReplacing(*SlipNumber()))
        return false;
    if (!core::Msg登録(QStringLiteral("確認"), cmb顧客名->text() + QLatin1Char(' '), this))
        return false;
    CloseRegisterPanel();
    return true;
}

// Another PC on the same server may register under the number proposed to this one: a new slip under the
// proposed number takes the next free number when it is stored, and only a number the user chose is kept.
bool Zaziz::TakesNumberAtRegistration() const
{
    return shown_.proposed && SlipNumber() == shown_.number;
}

// A slip that was not read from the ledger under its number (a new slip under a typed number, a copy of
// a linked program's slip) would silently replace the slip stored there.
bool Zaziz::ConfirmReplacing(int slip)
{
    if (shown_.stored && shown_.number == slip)
        return true;
    std::optional<QString> storedCustomer;
    Skippable([&] {
        auto header = core::DataDb().openRecordset(
            QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = ") + number(slip));
        if (header->recordCount() > 0) {
            header->moveFirst();
            storedCustomer = header->text(QStringLiteral("顧客名"));
        }
    });
    if (!storedCustomer)
        return true;
    const QString stored = storedCustomer->isEmpty() ? QStringLiteral("顧客名のない伝票")
                                                     : QStringLiteral("「%1」の伝票").arg(*storedCustomer);
    return core::AskQNo(
        QStringLiteral("伝票番号 %1 には、すでに%2が登録されています。\n"
                       "画面の伝票で置き換えますか。置き換えると、登録済みの伝票は元に戻せません。")
            .arg(slip)
            .arg(stored),
        this);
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

// On the data file the slip is printed before it is registered; a printing failure is told and the slip is
// registered all the same. On a server the number is sure only once stored: the slip is registered first
// and printed under the number it was stored under.
void Zaziz::cmd登録印刷_Click()
{
    if (!ConfirmRegistration())
        return;
    if (core::app().paths.server.isEmpty()) {
        print::PrintSlip(PrintSource(), false, this);
        Entry売伝();
        return;
    }
    print::SlipOnScreen source = PrintSource();
    Entry売伝([&](int slip) {
        source.伝票番号 = number(slip);
        print::PrintSlip(source, false, this);
    });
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
    slip.地域 = txt地域->text();
    slip.加入者名 = lbl加入者名->text();
    slip.口座番号 = core::AccountDisplayForm(core::StoredAccountNumber(AccountBoxes()));
    slip.登録番号 = core::app().settings.登録番号;
    slip.税率別 = FiguresOnScreen().rates;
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
    return CheckLines();
}

// Everything typed into the lines must reach the ledger, or the slip is not registered.
bool Zaziz::CheckLines()
{
    if (shown_.storedLines > WorkLines) {
        core::Tell(QStringLiteral("伝票 %1 には明細が %2 行あります。画面には %3 行までしか表示できないため、"
                                  "登録し直すと %4 行目からの明細が失われます。\nこの伝票は登録できません。")
                       .arg(shown_.number.value_or(0))
                       .arg(shown_.storedLines)
                       .arg(WorkLines)
                       .arg(WorkLines + 1),
            this);
        return false;
    }
    if (Grid明細->hasUnstoredEdits()) {
        core::Tell(QStringLiteral("明細に、作業用のデータベースへ保存できなかった入力があります。\n"
                                  "その欄をもう一度確定してから登録してください。"),
            this);
        return false;
    }
    if (const QVariant line = FirstLineWithoutProduct(); !line.isNull()) {
        core::Tell(QStringLiteral("%1 "
                                  "行目に品名がありません。\n品名を入力するか、その行の数量・単価・金額を消し"
                                  "てから登録してください。")
                       .arg(line.toInt()),
            this);
        Grid明細->setFocus();
        Grid明細->setCurrentCell(line.toInt() - 1, Col品名);
        return false;
    }
    if (const std::optional<int> line = FirstLineWithLongProduct()) {
        const QString product = Grid明細->value(*line - 1, QStringLiteral("品名")).toString();
        core::Tell(QStringLiteral("%1 行目の品名が長すぎます。%2\n品名を短くしてから登録してください。")
                       .arg(*line)
                       .arg(*core::ProductNameProblem(product)),
            this);
        Grid明細->setFocus();
        Grid明細->setCurrentCell(*line - 1, Col品名);
        return false;
    }
    if (!WithinMoneyLimit(FiguresOnScreen())) {
        TellMoneyLimit();
        return false;
    }
    return true;
}

// The number of the first line that holds a quantity, a price or an amount but no product name: such a
// line would count in the figures but never reach the ledger.
QVariant Zaziz::FirstLineWithoutProduct() const
{
    QVariant line;
    Skippable([&] {
        line = core::WorkDb().scalar(
            QStringLiteral("select min(行番号) from w明細 where (isnull(品名) or trim(品名) = '') "
                           "and not (isnull(数量) and isnull(単価) and isnull(金額))"));
    });
    return line;
}

// A product name put in from elsewhere (a linked program's slip or products) is not cut unseen.
std::optional<int> Zaziz::FirstLineWithLongProduct() const
{
    for (int row = 0; row < Grid明細->rowCount(); ++row)
        if (core::ProductNameProblem(Grid明細->value(row, QStringLiteral("品名")).toString()))
            return row + 1;
    return std::nullopt;
}

bool Zaziz::Entry売伝(const std::function<void(int)>& whenStored)
{
    // Callers check first (EntryCheck); a slip without a whole number or a date is never stored.
    if (!SlipNumber() || !dt日付->date())
        return false;
    const int shownNumber = *SlipNumber();
    const bool takeNumber = TakesNumberAtRegistration();
    const QString customer = cmb顧客名->text();
    int slip = shownNumber;
    ShowNotice(QStringLiteral("登録中です････"));
    try {
        // Everything the registration stores lands together or not at all, and registrations from several
        // PCs follow one another from the counter on.
        db::Transaction transaction(core::DataDb());
        LockCounter(core::DataDb());
        if (takeNumber)
            slip = Proc管理(core::DataDb(), CounterName, QStringLiteral("Get"), QVariant()).toInt();
        AutoEntry顧客マスタ(customer);
        AutoEntry商品();
        AutoEntry払込取扱票();
        const QVariant paid = StoredPaidMark(slip);
        core::DataDb().execute(
            QStringLiteral("delete * from 顧客元帳ヘッダ where 伝票番号 = ") + number(slip));
        core::DataDb().execute(QStringLiteral("delete * from 顧客元帳 where 伝票番号 = ") + number(slip));
        StoreLines(slip);
        StoreHeader(slip, paid);
        Proc管理(core::DataDb(), CounterName, QStringLiteral("Set"), slip);
        transaction.commit();
    } catch (const db::Error& e) {
        HideNotice();
        TellNotRegistered(shownNumber, e);
        return false;
    }
    HideNotice();
    if (whenStored)
        whenStored(slip);
    TellRegistered(customer, shownNumber, slip);
    StartNewSlip();
    cmb顧客名->setFocus();
    return true;
}

void Zaziz::TellNotRegistered(int slip, const db::Error& error)
{
    const QString kept = QStringLiteral("何も登録していません。画面の伝票はそのまま残っています。\n");
    QString text;
    if (error.isConnectionLost())
        text = QStringLiteral("サーバーとの接続が切れたため、伝票 %1 を登録できませんでした。") + kept
            + QStringLiteral("サーバーとの接続を確かめてから、もう一度登録してください。");
    else if (error.isConflict())
        text
            = QStringLiteral("ほかのパソコンが同じデータを同時に変えたため、伝票 %1 を登録できませんでした。")
            + kept + QStringLiteral("もう一度登録してください。");
    else
        text = QStringLiteral("伝票 %1 を登録できませんでした。画面の伝票はそのまま残っています。\n"
                              "原因を取り除いてから、もう一度登録してください。");
    core::ShowFailure(text.arg(slip), error, this);
}

void Zaziz::TellRegistered(const QString& customer, int shownNumber, int slip)
{
    if (slip == shownNumber) {
        core::Msg登録(QStringLiteral("完了"), customer + QLatin1Char(' '), this);
        return;
    }
    core::Tell(QStringLiteral("%1 の伝票を登録しました。\n伝票番号 %2 はほかのパソコンで先に使われたため、"
                              "伝票番号 %3 で登録しました。")
                   .arg(customer)
                   .arg(shownNumber)
                   .arg(slip),
        this);
}

// A slip read and registered again is the same sale and stays paid or unpaid as it was; another slip put in
// place of a stored one is a new sale, not yet paid.
QVariant Zaziz::StoredPaidMark(int slip) const
{
    if (!shown_.stored || shown_.number != slip)
        return {};
    return core::DataDb().scalar(
        QStringLiteral("select 入金済 from 顧客元帳ヘッダ where 伝票番号 = ") + number(slip));
}

// Every line with a product name is stored, in screen order; empty lines between them close up.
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
            continue;
        ledger->addNew();
        ledger->setField(QStringLiteral("伝票番号"), slip);
        ledger->setField(QStringLiteral("顧客名"), customer);
        ledger->setField(QStringLiteral("日付"), date);
        ledger->setField(QStringLiteral("行番号"), lineNumber++);
        ledger->setField(QStringLiteral("伝票区分"), 1);
        ledger->setField(QStringLiteral("品名"), product);
        for (const char* field : { "数量", "単位", "単価", "金額", "非課税", "ふりがな", "軽減税率" })
            ledger->setField(QString::fromUtf8(field), lines->field(QString::fromUtf8(field)));
        ledger->update();
        const QString unit = lines->text(QStringLiteral("単位"));
        if (!unit.isEmpty())
            AutoEntryコードマスタ(QStringLiteral("単位"), unit);
    }
}

// The figures are worked out from the lines just stored, so the header always agrees with them whatever
// the screen's boxes show.
void Zaziz::StoreHeader(int slip, const QVariant& paid)
{
    const core::Settings& settings = core::app().settings;
    const SlipFigures figures = ComputeSlipFigures(ReadStoredLineSums(core::DataDb(), slip),
        core::RatesOn(core::DataDb(), *dt日付->date()), settings.税区分, settings.税端数);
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
    const std::pair<const char*, std::optional<db::Money>> stored[]
        = { { "消費税", figures.tax }, { "税抜計", figures.sumBeforeTax }, { "合計", figures.total } };
    for (const auto& [field, value] : stored)
        if (value)
            header->setField(QString::fromUtf8(field), value->toVariant());
    StoreRateTotals(*header, figures.rates);
    header->setField(QStringLiteral("入金済"), paid);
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

// Only lines that are stored with the slip (a product name, and a price or a quantity) become products.
void Zaziz::AutoEntry商品()
{
    auto lines
        = core::WorkDb().openRecordset(QStringLiteral("select * from w明細 where not (isnull(品名)) "));
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        if (lines->field(QStringLiteral("単価")).isNull() && lines->field(QStringLiteral("数量")).isNull())
            continue;
        const QString product = lines->text(QStringLiteral("品名")).trimmed();
        if (product.isEmpty())
            continue;
        auto rs = core::DataDb().openRecordset(
            QStringLiteral("select * from 商品マスタ where 品名 = ") + db::quote(product));
        rs->editFirstOrAddNew();
        rs->setField(QStringLiteral("品名"), product);
        for (const char* field : { "単位", "単価", "非課税", "ふりがな", "軽減税率" })
            rs->setField(QString::fromUtf8(field), lines->field(QString::fromUtf8(field)));
        rs->update();
    }
}

// Only what the user changed on the slip's transfer-form page goes back into the settings: the page may
// show values from before the settings screen last stored the row.
void Zaziz::AutoEntry払込取扱票()
{
    if (!transferEdits_.region && !transferEdits_.approval && !transferEdits_.account)
        return;
    auto rs = core::DataDb().openRecordset(QStringLiteral("select * from 自社情報"));
    rs->editFirstOrAddNew();
    if (transferEdits_.approval && !txt私製承認->text().isEmpty())
        rs->setField(QStringLiteral("私製承認"), txt私製承認->text());
    if (transferEdits_.region && !txt地域->text().isEmpty())
        rs->setField(QStringLiteral("地域"), txt地域->text());
    if (transferEdits_.account)
        rs->setField(QStringLiteral("口座番号"), core::StoredAccountNumber(AccountBoxes()));
    rs->update();
}

QStringList Zaziz::AccountBoxes() const
{
    QStringList boxes;
    for (const ui::TextBox* box : txt口座番号)
        boxes << box->text();
    return boxes;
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

} // namespace slip
