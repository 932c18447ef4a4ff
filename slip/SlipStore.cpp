/*
 * Stores and reads this program's ledger for the slip screen. Each public function runs its work
 * inside Attempt, which turns a db::Error into a failed result and a core::ChangedElsewhere into a
 * conflict. Registration runs in one data transaction with a fixed order of steps: lock the
 * counter, settle the number and the version, feed the masters and settings, read the paid mark,
 * delete the old rows, and write the lines. The header figures are then worked out from those
 * stored lines, and the number is finally offered to the counter. Version checks on 変更回数 are what
 * turn another PC's change into a conflict.
 */
#include "slip/SlipStore.h"

#include "core/Tax.h"
#include "masters/MasterStore.h"
#include "platform/db/Database.h"
#include "slip/Calculation.h"
#include "slip/Counter.h"

namespace slip {

namespace {

using core::TextOrNull;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

QString Where(int number)
{
    return QStringLiteral(" where 伝票番号 = ") + QString::number(number);
}

QString DateText(const QDate& date)
{
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// Only these two exception types become results; any other exception passes through to the caller.
template <typename Read> auto Attempt(Read read) -> core::StoreResult<decltype(read())>
{
    using Result = core::StoreResult<decltype(read())>;
    try {
        return Result::of(read());
    } catch (const db::Error& error) {
        return Result::failed(error);
    } catch (const core::ChangedElsewhere& conflict) {
        return Result::conflict(conflict.change);
    }
}

// A NULL version reads as 0, so the first stored version of a number is 1.
int StoredRevision(db::Database& data, int number)
{
    return data.scalar(QStringLiteral("select 変更回数 from 顧客元帳ヘッダ") + Where(number)).toInt();
}

// Called only after a statement guarded by a version touched no row. A row still present means
// another PC stored a newer version; no row means the slip was deleted.
core::ChangedElsewhere WhatChanged(db::Database& data, int number)
{
    const bool stored
        = data.scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ") + Where(number)).toInt() > 0;
    return { stored ? core::Change::Changed : core::Change::Deleted };
}

// The version the slip is stored as. Over the version read, the check and the raise are one statement:
// a change another PC committed in between leaves no row to raise, and one it is committing makes the
// statement wait for it.
int NextRevision(db::Database& data, int number, std::optional<int> read)
{
    // Without a read version the stored one is simply raised. A number holding no slip gets 1.
    if (!read)
        return StoredRevision(data, number) + 1;
    // For example, with read = 3 the update sets 4 only where the stored version is still 3. If
    // another PC stored 4 first, no row matches and raised is 0. A NULL version matches read = 0.
    const int raised = data.execute(QStringLiteral("update 顧客元帳ヘッダ set 変更回数 = %1").arg(*read + 1)
        + Where(number) + QStringLiteral(" and coalesce(変更回数, 0) = %1").arg(*read));
    // Zero rows also covers a slip deleted since it was read, and WhatChanged tells the two cases
    // apart.
    if (raised != 1)
        throw WhatChanged(data, number);
    return *read + 1;
}

// Only what the user changed on the slip's transfer-form page goes back into the settings: the page may
// show values from before the settings screen last stored the row.
void AutoEntry払込取扱票(db::Database& data, const TransferChanges& changes)
{
    // When nothing changed on the page, the settings row is not even opened.
    if (!changes.region && !changes.approval && !changes.account)
        return;
    auto rs = data.openRecordset(QStringLiteral("select * from 自社情報"));
    rs->editFirstOrAddNew();
    // Empty texts for approval or region are not written over the settings. The account is written
    // whenever it changed, even if it is empty.
    if (changes.approval && !changes.approval->isEmpty())
        rs->setField(QStringLiteral("私製承認"), *changes.approval);
    if (changes.region && !changes.region->isEmpty())
        rs->setField(QStringLiteral("地域"), *changes.region);
    if (changes.account)
        rs->setField(QStringLiteral("口座番号"), *changes.account);
    rs->update();
}

QVariant StoredPaidMark(db::Database& data, const SlipEntry& slip, int number)
{
    // A different number or a new sale gives a null paid mark, so the slip is stored as unpaid.
    if (!slip.keepsPaidMark || slip.number != number)
        return {};
    return data.scalar(QStringLiteral("select 入金済 from 顧客元帳ヘッダ") + Where(number));
}

// Every line with a product name is stored, in screen order; empty lines between them close up.
void StoreLines(db::Database& data, db::Database& work, const SlipEntry& slip, int number)
{
    auto lines = work.openRecordset(QStringLiteral("SELECT * From w明細 order by 行番号"));
    auto ledger = data.openRecordset(QStringLiteral("SELECT * From 顧客元帳") + Where(number));
    int lineNumber = 0;
    for (lines->moveFirst(); !lines->eof(); lines->moveNext()) {
        const QString product = lines->text(QStringLiteral("品名")).trimmed();
        if (product.isEmpty())
            continue;
        ledger->addNew();
        ledger->setField(QStringLiteral("伝票番号"), number);
        ledger->setField(QStringLiteral("顧客名"), slip.customer);
        ledger->setField(QStringLiteral("日付"), DateText(slip.date));
        ledger->setField(QStringLiteral("行番号"), lineNumber++);
        // Each line is stored with kind 1, the kind the linked reader treats as a sale.
        ledger->setField(QStringLiteral("伝票区分"), 1);
        ledger->setField(QStringLiteral("品名"), product);
        for (const char* field : { "数量", "単位", "単価", "金額", "非課税", "ふりがな", "軽減税率" })
            ledger->setField(T(field), lines->field(T(field)));
        ledger->update();
        const QString unit = lines->text(QStringLiteral("単位"));
        if (!unit.isEmpty())
            masters::AutoEntryコードマスタ(data, QStringLiteral("単位"), unit);
    }
}

// Each rate's sum and tax as the header keeps them for the sales list; a rate that no line bears (the
// standard rate of a slip of reduced lines only, the reduced rate of most slips) leaves its fields NULL.
void StoreRateTotals(db::Recordset& header, const std::vector<core::RateTotal>& rates)
{
    for (const core::RateTotal& rate : rates) {
        // Field names are built from a prefix, so the standard rate fills 標準税率, 標準対象額 and 標準消費税,
        // and the reduced rate fills the 軽減 ones.
        const QString kind = rate.reduced ? QStringLiteral("軽減") : QStringLiteral("標準");
        header.setField(kind + QStringLiteral("税率"), rate.rate);
        header.setField(kind + QStringLiteral("対象額"), rate.taxable.toVariant());
        header.setField(kind + QStringLiteral("消費税"), rate.tax.toVariant());
    }
}

// The figures are worked out from the lines just stored, so the header always agrees with them whatever
// the screen's boxes show.
void StoreHeader(db::Database& data, const SlipEntry& slip, int number, const QVariant& paid, int revision)
{
    // ReadStoredLineSums reads the lines StoreLines just wrote within the same transaction, so
    // this must run after StoreLines. A failure throws and rolls the whole registration back.
    const SlipFigures figures = ComputeSlipFigures(
        ReadStoredLineSums(data, number), core::RatesOn(data, slip.date), slip.taxKind, slip.taxRounding);
    auto header = data.openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ") + Where(number));
    header->addNew();
    header->setField(QStringLiteral("伝票番号"), number);
    header->setField(QStringLiteral("日付"), DateText(slip.date));
    const std::pair<const char*, const QString&> texts[]
        = { { "顧客名", slip.customer }, { "住所", slip.address }, { "担当", slip.staff },
              { "郵便番号", slip.postalCode }, { "電話番号", slip.telephone }, { "敬称", slip.honorific },
              { "通信欄", slip.message }, { "特殊取扱", slip.special } };
    for (const auto& [field, value] : texts)
        header->setField(T(field), value);
    header->setField(QStringLiteral("メモ"), TextOrNull(slip.memo));
    const std::pair<const char*, std::optional<db::Money>> stored[]
        = { { "消費税", figures.tax }, { "税抜計", figures.sumBeforeTax }, { "合計", figures.total } };
    // An absent tax or total (no tax kind, or no amounts at all) leaves its field unset in the new
    // row.
    for (const auto& [field, value] : stored)
        if (value)
            header->setField(T(field), value->toVariant());
    StoreRateTotals(*header, figures.rates);
    header->setField(QStringLiteral("入金済"), paid);
    header->setField(QStringLiteral("変更回数"), revision);
    header->setField(QStringLiteral("税区分"), TextOrNull(slip.taxKind));
    header->update();
}

int Register(db::Database& data, db::Database& work, const SlipEntry& slip)
{
    // Everything lands together or not at all, and registrations from several PCs follow one another
    // from the counter on.
    db::Transaction transaction(data);
    // The lock comes first, so the counter's Get and Set and everything between them run one
    // registration at a time across PCs.
    LockCounter(data);
    const int number = slip.takeNextNumber
        ? Proc管理(data, CounterName, QStringLiteral("Get"), QVariant()).toInt()
        : slip.number;
    // A number taken from the counter is a new slip, so no read version applies and the version is
    // raised from whatever is stored there.
    const int revision = NextRevision(data, number, slip.takeNextNumber ? std::nullopt : slip.readRevision);
    masters::AutoEntry顧客マスタ(
        data, { slip.customer, slip.address, slip.telephone, slip.postalCode, slip.honorific });
    masters::AutoEntry商品(data, work);
    AutoEntry払込取扱票(data, slip.transfer);
    // The paid mark must be read here, before the deletes below remove the row that holds it.
    const QVariant paid = StoredPaidMark(data, slip, number);
    // The old header and lines are replaced by delete and insert instead of update, so lines that
    // were removed on screen disappear from the ledger.
    data.execute(QStringLiteral("delete * from 顧客元帳ヘッダ") + Where(number));
    data.execute(QStringLiteral("delete * from 顧客元帳") + Where(number));
    StoreLines(data, work, slip, number);
    StoreHeader(data, slip, number, paid, revision);
    // The counter rises only if this number is higher than what it holds, so storing over an old
    // number leaves it unchanged.
    Proc管理(data, CounterName, QStringLiteral("Set"), number);
    transaction.commit();
    return number;
}

std::optional<StoredSlip> ReadWith(db::Database& ledger, int number,
    std::optional<StoredHeader> (*header)(db::Database&, int),
    std::vector<StoredLine> (*lines)(db::Database&, int))
{
    std::optional<StoredHeader> found = header(ledger, number);
    if (!found)
        return std::nullopt;
    // Lines are read only once a header is found; a number with lines but no header reads as no
    // slip.
    return StoredSlip { *found, lines(ledger, number) };
}

} // namespace

core::StoreResult<std::optional<StoredSlip>> Read売伝(db::Database& data, int number)
{
    return Attempt([&] { return ReadWith(data, number, ReadOwnHeader, ReadOwnLines); });
}

core::StoreResult<std::optional<StoredSlip>> ReadLinked売伝(db::Database& linked, int number)
{
    return Attempt([&] { return ReadWith(linked, number, ReadLinkedHeader, ReadLinkedLines); });
}

core::StoreResult<std::optional<QString>> StoredCustomer(db::Database& data, int number)
{
    return Attempt([&]() -> std::optional<QString> {
        auto header = data.openRecordset(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ") + Where(number));
        if (header->recordCount() == 0)
            return std::nullopt;
        header->moveFirst();
        return header->text(QStringLiteral("顧客名"));
    });
}

core::StoreResult<int> NextSlipNumber(db::Database& data)
{
    return Attempt([&] { return Proc管理(data, CounterName, QStringLiteral("Get"), QVariant()).toInt(); });
}

core::StoreResult<int> Entry売伝(db::Database& data, db::Database& work, const SlipEntry& slip)
{
    return Attempt([&] { return Register(data, work, slip); });
}

core::StoreResult<> Delete売伝(db::Database& data, int number, std::optional<int> readRevision)
{
    return Attempt([&] {
        db::Transaction transaction(data);
        const QString version
            = readRevision ? QStringLiteral(" and coalesce(変更回数, 0) = %1").arg(*readRevision) : QString();
        // With a read version, deleting no header means a conflict. Without one, a missing slip is
        // not an error and its lines are deleted all the same.
        if (data.execute(QStringLiteral("delete * from 顧客元帳ヘッダ") + Where(number) + version) == 0
            && readRevision)
            throw WhatChanged(data, number);
        data.execute(QStringLiteral("delete * from 顧客元帳") + Where(number));
        transaction.commit();
        // monostate is the empty value that StoreResult<> carries on success.
        return std::monostate {};
    });
}

} // namespace slip
