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
#include "slip/SlipStore.h"
#include "slip/WorkSlip.h"
#include "slip/Zaziz.h"

namespace slip {

namespace {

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

bool Zaziz::ReadUnder(int slip) const
{
    return shown_.revision && shown_.number == slip;
}

// A slip that was not read from the ledger under its number (a new slip under a typed number, a copy of
// a linked program's slip) would silently replace the slip stored there.
bool Zaziz::ConfirmReplacing(int slip)
{
    if (ReadUnder(slip))
        return true;
    const auto storedCustomer = core::UntilDoneOrGivenUp([&] { return StoredCustomer(core::DataDb(), slip); },
        [&](const db::Error& failure) { return TellNotRegistered(slip, failure); });
    // Unknown whether a slip would be replaced: nothing is registered.
    if (!storedCustomer.done())
        return false;
    if (!storedCustomer.value)
        return true;
    const QString& customer = *storedCustomer.value;
    const QString stored = customer.isEmpty() ? QStringLiteral("顧客名のない伝票")
                                              : QStringLiteral("「%1」の伝票").arg(customer);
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
        PrintShownSlip(false);
        Entry売伝();
        return;
    }
    std::optional<print::SlipOnScreen> source = PrintSource(false);
    Entry売伝([&](int slip) {
        if (!source)
            return;
        source->伝票番号 = number(slip);
        print::PrintSlip(*source, core::app().settings, false, this);
    });
}

void Zaziz::cmdプレビュー_Click()
{
    if (PrintShownSlip(true))
        CloseRegisterPanel();
}

void Zaziz::cmd印刷_Click()
{
    if (PrintShownSlip(false))
        CloseRegisterPanel();
}

// What registration would refuse is not printed either, so that the printed figures are always the sum
// of the printed lines.
bool Zaziz::PrintShownSlip(bool preview)
{
    if (!CheckLines())
        return false;
    const std::optional<print::SlipOnScreen> source = PrintSource(preview);
    return source && print::PrintSlip(*source, core::app().settings, preview, this);
}

// The slip as the screen shows it; nullopt when its lines cannot be read, which is told.
std::optional<print::SlipOnScreen> Zaziz::PrintSource(bool preview)
{
    print::SlipOnScreen slip;
    try {
        slip.明細 = WorkLinesForPrint(core::WorkDb());
        slip.税率別 = ComputeFiguresOnScreen().rates;
    } catch (const db::Error& error) {
        core::ShowFailure(print::PrintFailureText(preview), error, this);
        return std::nullopt;
    }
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
    if (shown_.unread && SlipNumber() == shown_.number) {
        core::Tell(QStringLiteral("伝票 %1 を読み込めなかったため、この番号では登録できません。\n"
                                  "伝票番号をもう一度入力して読み込むか、別の番号で登録してください。")
                       .arg(*SlipNumber()),
            this);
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
    if (!CheckLinesHaveProducts())
        return false;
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
    // A refusal says why, even when the failure to sum was told before.
    figuresFailureTold_ = false;
    const std::optional<SlipFigures> figures = FiguresOnScreen();
    if (!figures)
        return false;
    if (!WithinMoneyLimit(*figures)) {
        TellMoneyLimit();
        return false;
    }
    return true;
}

// A line that holds a quantity, a price or an amount but no product name would count in the figures but
// never reach the ledger.
bool Zaziz::CheckLinesHaveProducts()
{
    QVariant line;
    try {
        line = slip::FirstLineWithoutProduct(core::WorkDb());
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral(
                "明細を読めなかったため、伝票を確かめられませんでした。登録も印刷もしていません。"),
            error, this);
        return false;
    }
    if (line.isNull())
        return true;
    core::Tell(QStringLiteral("%1 "
                              "行目に品名がありません。\n品名を入力するか、その行の数量・単価・金額を消し"
                              "てから登録してください。")
                   .arg(line.toInt()),
        this);
    Grid明細->setFocus();
    Grid明細->setCurrentCell(line.toInt() - 1, Col品名);
    return false;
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
    std::optional<SlipEntry> entry = EntryOnScreen();
    auto stored = Store売伝(*entry);
    // Each way out of a conflict stores without comparing versions, so this ends after one answer.
    while (stored.outcome == core::Outcome::Conflict) {
        entry = ResolveConflict(*entry, stored.change);
        if (!entry)
            return false;
        stored = Store売伝(*entry);
    }
    // A failure was told, and the user gave up trying again.
    if (!stored.done())
        return false;
    if (whenStored)
        whenStored(stored.value);
    TellRegistered(*entry, stored.value);
    StartNewSlip();
    cmb顧客名->setFocus();
    return true;
}

// A failure is told with the offer to try again, as often as the user takes it.
core::StoreResult<int> Zaziz::Store売伝(const SlipEntry& entry)
{
    return core::UntilDoneOrGivenUp(
        [&] {
            ShowNotice(QStringLiteral("登録中です････"));
            auto result = slip::Entry売伝(core::DataDb(), core::WorkDb(), entry);
            HideNotice();
            return result;
        },
        [&](const db::Error& failure) { return TellNotRegistered(entry.number, failure); });
}

// The slip read under its number was changed or deleted on another PC since: nothing was stored, and the
// user chooses what becomes of the screen's slip. Nullopt leaves it on screen unregistered.
std::optional<SlipEntry> Zaziz::ResolveConflict(const SlipEntry& entry, core::Change change)
{
    const bool deleted = change == core::Change::Deleted;
    const QString reread = QStringLiteral("登録済みの伝票を読み直す");
    const QString newNumber = QStringLiteral("新しい番号で登録する");
    const QString replace
        = deleted ? QStringLiteral("この番号でもう一度登録する") : QStringLiteral("画面の伝票で置き換える");
    const QStringList choices = deleted
        ? QStringList { newNumber, replace, QStringLiteral("やめる") }
        : QStringList { reread, newNumber, replace, QStringLiteral("やめる") };
    const QString chosen = choices.at(
        core::Choose(QStringLiteral("伝票 %1 は、読み込んだあとでほかのパソコンで%2されています。\n"
                                    "画面の伝票はまだ登録していません。どうしますか。")
                         .arg(entry.number)
                         .arg(deleted ? QStringLiteral("削除") : QStringLiteral("変更")),
            choices, this));
    if (chosen == reread) {
        RereadAfterConflict(entry.number);
        return std::nullopt;
    }
    if (chosen == newNumber)
        return UnderNewNumber(entry);
    if (chosen == replace && ConfirmStoringOver(entry.number, deleted))
        return OverWhatIsStored(entry);
    return std::nullopt;
}

// The screen's changes are given up only after a question whose default keeps them.
void Zaziz::RereadAfterConflict(int slip)
{
    if (!core::AskQNo(
            QStringLiteral("画面で変えた内容は失われます。伝票 %1 を読み直しますか。").arg(slip), this))
        return;
    txtNo->setText(number(slip));
    Read売伝();
}

bool Zaziz::ConfirmStoringOver(int slip, bool deleted)
{
    return core::AskQNo(deleted
            ? QStringLiteral("ほかのパソコンで削除された伝票 %1 を、画面の伝票でもう一度登録しますか。")
                  .arg(slip)
            : QStringLiteral("ほかのパソコンで変更された伝票 %1 を、画面の伝票で置き換えますか。\n"
                             "置き換えると、ほかのパソコンでの変更は失われ、元に戻せません。")
                  .arg(slip),
        this);
}

SlipEntry Zaziz::UnderNewNumber(SlipEntry entry)
{
    entry.takeNextNumber = true;
    entry.keepsPaidMark = false;
    entry.readRevision.reset();
    return entry;
}

SlipEntry Zaziz::OverWhatIsStored(SlipEntry entry)
{
    entry.readRevision.reset();
    return entry;
}

SlipEntry Zaziz::EntryOnScreen() const
{
    const core::Settings& settings = core::app().settings;
    SlipEntry entry;
    entry.number = *SlipNumber();
    entry.takeNextNumber = TakesNumberAtRegistration();
    entry.keepsPaidMark = ReadUnder(entry.number);
    entry.readRevision = ReadUnder(entry.number) ? shown_.revision : std::nullopt;
    entry.date = *dt日付->date();
    entry.customer = cmb顧客名->text();
    entry.address = txt顧客住所->text();
    entry.staff = cmb担当->text();
    entry.postalCode = txt郵便番号->text();
    entry.telephone = txt顧客電話番号->text();
    entry.honorific = cmb敬称->text();
    entry.memo = txtメモ->toPlainText();
    entry.message = txt通信欄->toPlainText();
    entry.special = txt特殊取扱->toPlainText();
    entry.transfer = TransferChangesOnScreen();
    entry.taxKind = settings.税区分;
    entry.taxRounding = settings.税端数;
    return entry;
}

TransferChanges Zaziz::TransferChangesOnScreen() const
{
    TransferChanges changes;
    if (transferEdits_.region)
        changes.region = txt地域->text();
    if (transferEdits_.approval)
        changes.approval = txt私製承認->text();
    if (transferEdits_.account)
        changes.account = core::StoredAccountNumber(AccountBoxes());
    return changes;
}

bool Zaziz::TellNotRegistered(int slip, const db::Error& error)
{
    const QString kept = QStringLiteral("何も登録していません。画面の伝票はそのまま残っています。\n");
    QString text;
    if (error.isWaitTimeout())
        text = QStringLiteral("ほかのパソコンが同じデータを使っていて、伝票 %1 を登録できませんでした。")
            + kept + QStringLiteral("少し待ってから、もう一度試してください。");
    else if (error.isConnectionLost())
        text = QStringLiteral("サーバーとの接続が切れたため、伝票 %1 を登録できませんでした。") + kept
            + QStringLiteral("サーバーとの接続を確かめてから、もう一度登録してください。");
    else if (error.isBusy())
        text = QStringLiteral("このパソコンのほかのプログラムがデータのファイルを使っているため、伝票 %1 を"
                              "登録できませんでした。")
            + kept + QStringLiteral("そのプログラムを終えてから、もう一度登録してください。");
    else if (error.isConflict())
        text
            = QStringLiteral("ほかのパソコンが同じデータを同時に変えたため、伝票 %1 を登録できませんでした。")
            + kept + QStringLiteral("もう一度登録してください。");
    else
        text = QStringLiteral("伝票 %1 を登録できませんでした。画面の伝票はそのまま残っています。\n"
                              "原因を取り除いてから、もう一度登録してください。");
    return core::ShowFailureOfferingRetry(text.arg(slip), error, this);
}

void Zaziz::TellRegistered(const SlipEntry& entry, int slip)
{
    if (slip == entry.number) {
        core::Msg登録(QStringLiteral("完了"), entry.customer + QLatin1Char(' '), this);
        return;
    }
    if (!TakesNumberAtRegistration()) {
        core::Tell(
            QStringLiteral("%1 の伝票を、新しい伝票番号 %2 で登録しました。").arg(entry.customer).arg(slip),
            this);
        return;
    }
    core::Tell(QStringLiteral("%1 の伝票を登録しました。\n伝票番号 %2 はほかのパソコンで先に使われたため、"
                              "伝票番号 %3 で登録しました。")
                   .arg(entry.customer)
                   .arg(entry.number)
                   .arg(slip),
        this);
}

QStringList Zaziz::AccountBoxes() const
{
    QStringList boxes;
    for (const ui::TextBox* box : txt口座番号)
        boxes << box->text();
    return boxes;
}

} // namespace slip
