// Reading a stored slip onto the screen (from this program's ledger or a linked program's), browsing
// by number and deleting.

#include "core/LinkedApps.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "slip/Ledger.h"
#include "slip/SlipStore.h"
#include "slip/WorkSlip.h"
#include "slip/Zaziz.h"

#include <QRegularExpression>
#include <climits>

namespace slip {

namespace {

QString number(int value)
{
    return QString::number(value);
}

// Full-width digits come from typing with the input method on.
QString PlainDigits(const QString& text)
{
    return text.normalized(QString::NormalizationForm_KC).trimmed();
}

} // namespace

std::optional<int> Zaziz::SlipNumber() const
{
    static const QRegularExpression digits(QStringLiteral(R"(^\d+$)"));
    const QString text = PlainDigits(txtNo->text());
    if (!digits.match(text).hasMatch())
        return std::nullopt;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    if (!ok || value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

// Passing through the field reads nothing: only a number other than the one the slip on screen belongs
// to brings another slip.
void Zaziz::txtNo_Leave()
{
    ReadNumberField(false);
}

void Zaziz::ReadNumberField(bool evenTheSameNumber)
{
    if (const QString plain = PlainDigits(txtNo->text()); plain != txtNo->text() && SlipNumber())
        txtNo->setText(plain);
    if (txtNo->text().isEmpty())
        return;
    const auto slip = SlipNumber();
    if (!slip) {
        core::Msg入力(QStringLiteral("数字のみ"), QStringLiteral("伝票番号"), this);
        txtNo->clear();
        txtNo->setFocus();
        return;
    }
    // A number whose slip could not be read is read again.
    if (slip == shown_.number && !evenTheSameNumber && !shown_.unread)
        return;
    if (!MayDiscardSlip(ReadQuestion(*slip))) {
        ShowOwnNumber();
        return;
    }
    Read売伝();
}

QString Zaziz::ReadQuestion(int slip) const
{
    return QStringLiteral(
        "登録されていない伝票があります。\n伝票 %1 を表示すると、画面の伝票の内容は失われます。表示しますか")
        .arg(slip);
}

void Zaziz::ShowOwnNumber()
{
    txtNo->setText(shown_.number ? number(*shown_.number) : QString());
}

// A number without a slip in the ledger leaves the screen cleared under that number. A slip that cannot be
// read is told, never shown as a number without a slip: the number stays, and nothing is registered under
// it until a read succeeds.
void Zaziz::Read売伝()
{
    Clear売伝(false);
    const auto slip = SlipNumber();
    if (!slip)
        return;
    ShowNotice(QStringLiteral("読込中です･･･"));
    const auto read = slip::Read売伝(core::DataDb(), *slip);
    if (read.done() && read.value)
        ShowStoredSlip(*read.value);
    HideNotice();
    if (!read.done()) {
        TellUnread(*slip, *read.failure);
        return;
    }
    const int lines = read.value ? static_cast<int>(read.value->lines.size()) : 0;
    FinishReading(slip, read.value ? std::optional(read.value->header.revision) : std::nullopt, lines);
    if (lines > WorkLines)
        core::Tell(
            QStringLiteral("伝票 %1 には明細が %2 行あります。画面には最初の %3 行だけを表示しています。\n"
                           "残りの明細が失われないように、この伝票は登録し直せません。")
                .arg(*slip)
                .arg(lines)
                .arg(WorkLines),
            this);
}

void Zaziz::ShowStoredSlip(const StoredSlip& slip)
{
    ShowHeader(slip.header);
    ShowLines(slip.lines);
}

void Zaziz::TellUnread(int slip, const db::Error& error)
{
    FinishReading(slip, std::nullopt, 0);
    shown_.unread = true;
    core::ShowFailure(
        QStringLiteral("伝票 %1 を読み込めませんでした。この番号の伝票があるかどうかも"
                       "分かりません。\n原因を取り除いてから、伝票番号をもう一度入力してください。")
            .arg(slip),
        error, this);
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

// The linked file is opened before the screen is cleared: a file that cannot be read is told and the
// slip on screen stays as it was, under its own number.
void Zaziz::ReadLinkedSlip()
{
    const auto slip = SlipNumber();
    std::unique_ptr<db::Database> linked;
    if (slip) {
        // Only the rows of this slip are copied from what may be a ledger of many years.
        const db::RowFilter rows { QStringLiteral("伝票番号"), std::nullopt, std::nullopt, *slip };
        linked = core::OpenLinked(core::app().settings.伝票リンクパス,
            { QStringLiteral("顧客元帳ヘッダ"), QStringLiteral("顧客元帳") }, this, rows);
    }
    if (!linked) {
        ShowOwnNumber();
        return;
    }
    const auto read = slip::ReadLinked売伝(*linked, *slip);
    if (!read.done()) {
        core::ShowFailure(
            QStringLiteral("リンク先の伝票 %1 を読み込めませんでした。画面の伝票はそのままです。").arg(*slip),
            *read.failure, this);
        ShowOwnNumber();
        return;
    }
    Clear売伝(false);
    ShowNotice(QStringLiteral("読込中です･･･"));
    if (read.value)
        ShowStoredSlip(*read.value);
    const int lines = read.value ? static_cast<int>(read.value->lines.size()) : 0;
    HideNotice();
    // A copy of the other program's slip: registering it asks before it replaces a stored slip.
    FinishReading(slip, std::nullopt, 0);
    if (lines > WorkLines)
        core::Tell(
            QStringLiteral(
                "リンク先の伝票 %1 には明細が %2 行あります。画面には最初の %3 行だけを読み込みました。")
                .arg(*slip)
                .arg(lines)
                .arg(WorkLines),
            this);
}

void Zaziz::ShowHeader(const StoredHeader& header)
{
    dt日付->setDate(header.date);
    if (!header.customer.isNull()) {
        cmb顧客名->setText(header.customer.toString());
        lbl顧客名->setText(header.customer.toString());
        lbl顧客名1->setText(header.customer.toString());
    }
    if (!header.address.isNull()) {
        txt顧客住所->setText(header.address.toString());
        lbl顧客住所->setText(header.address.toString());
    }
    cmb敬称->setText(header.honorific.toString());
    if (header.message)
        txt通信欄->setPlainText(header.message->toString());
    txt顧客電話番号->setText(header.telephone.toString());
    lbl顧客電話番号->setText(header.telephone.toString());
    txt郵便番号->setText(header.postalCode.toString());
    lbl顧客郵便番号->setText(header.postalCode.toString());
    cmb担当->setText(header.staff.toString());
    const std::pair<const QVariant&, ui::NumberBox*> figures[]
        = { { header.tax, num消費税 }, { header.sumBeforeTax, num税抜計 }, { header.total, num合計 } };
    for (const auto& [figure, box] : figures)
        box->setValue(figure.isNull() ? std::nullopt : std::optional(figure.toDouble()));
    if (header.memo)
        txtメモ->setPlainText(header.memo->toString());
}

// The lines fill the work lines from the first on, as many as the screen has room for. The figures are
// then worked out afresh from the lines with the current settings.
void Zaziz::ShowLines(const std::vector<StoredLine>& lines)
{
    try {
        FillWorkLines(core::WorkDb(), lines);
    } catch (const db::Error& error) {
        core::ShowFailure(QStringLiteral("読み込んだ明細を画面に表示できませんでした。"), error, this);
    }
    // An edit left pending on the slip before is no edit of the one read.
    keepCursor_ = false;
    Calc明細();
    RefreshGrid();
}

void Zaziz::FinishReading(std::optional<int> slip, std::optional<int> revision, int storedLines)
{
    shown_.number = slip;
    shown_.revision = revision;
    shown_.proposed = false;
    shown_.storedLines = storedLines;
    shown_.unread = false;
    MarkUnchanged();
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
    const std::optional<int> revision = ReadUnder(*slip) ? shown_.revision : std::nullopt;
    const auto deleted = core::UntilDoneOrGivenUp(
        [&] {
            ShowNotice(QStringLiteral("削除中です････"));
            auto result = slip::Delete売伝(core::DataDb(), *slip, revision);
            HideNotice();
            return result;
        },
        [&](const db::Error& failure) {
            return core::ShowFailureOfferingRetry(
                QStringLiteral("伝票 %1 を削除できませんでした。伝票はそのまま残っています。").arg(*slip),
                failure, this);
        });
    // A failure was told, and the user gave up trying again.
    if (deleted.outcome == core::Outcome::Failed)
        return;
    if (deleted.outcome == core::Outcome::Conflict && !TellDeleteConflict(*slip, deleted.change))
        return;
    Clear売伝(true);
    MarkUnchanged();
    cmb顧客名->setFocus();
}

// A slip changed elsewhere since it was read is not deleted unseen; one deleted elsewhere is gone as the
// user wanted. True when the slip is gone.
bool Zaziz::TellDeleteConflict(int slip, core::Change change)
{
    if (change == core::Change::Deleted) {
        core::Tell(QStringLiteral("伝票 %1 は、すでにほかのパソコンで削除されています。").arg(slip), this);
        return true;
    }
    core::Tell(
        QStringLiteral("伝票 %1 は、読み込んだあとでほかのパソコンで変更されています。削除していません。\n"
                       "伝票番号をもう一度入力して読み込み、確かめてから削除してください。")
            .arg(slip),
        this);
    return false;
}

void Zaziz::cmd前伝票_Click()
{
    if (const auto slip = SlipNumber())
        GoToSlip(std::max(1, *slip - 1));
}

void Zaziz::cmd次伝票_Click()
{
    if (const auto slip = SlipNumber(); slip && *slip < INT_MAX)
        GoToSlip(*slip + 1);
}

void Zaziz::GoToSlip(int slip)
{
    if (!MayDiscardSlip(ReadQuestion(slip)))
        return;
    txtNo->setText(number(slip));
    Read売伝();
    cmb顧客名->setFocus();
}

void Zaziz::cmdクリア_Click()
{
    if (MayDiscardSlip(QStringLiteral("登録されていない伝票があります。\n画面をクリアすると、入力した内容は失"
                                      "われます。クリアしますか")))
        StartNewSlip();
}

} // namespace slip
