/*
 * Keeps the slip being typed in two work tables, one header row and its filled lines, so that it
 * can be brought back after a crash. KeepSlip replaces whatever is kept in one transaction. It
 * empties both tables, writes the header with its two text lists as compact JSON arrays, then
 * copies the non-empty lines of w明細 with a single insert-select. ReadKeptSlip does the reverse,
 * turning the JSON back into lists and reading the lines in line-number order, and LetGoKeptSlip
 * empties both tables. KeptSlipWasRegistered compares a kept slip with the ledger's copy to tell
 * whether a run stopped between registering and letting go.
 */
#include "slip/KeptSlip.h"

#include "platform/db/Database.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace slip {

namespace {

const QString Header = QStringLiteral("w未登録伝票");
const QString Lines = QStringLiteral("w未登録明細");

// A list goes into one text field as a JSON array of strings, so a field text holding a comma or
// any other separator survives the round trip through TextsOf.
QString JsonList(const QStringList& texts)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(texts)).toJson(QJsonDocument::Compact));
}

// Text that does not parse as a JSON array gives an empty list, and an element that is not a
// string becomes an empty text, so the list's length stays the array's length.
QStringList TextsOf(const QString& json)
{
    QStringList texts;
    for (const QJsonValue& value : QJsonDocument::fromJson(json.toUtf8()).array())
        texts << value.toString();
    return texts;
}

void StoreHeader(db::Database& work, const KeptSlip& slip)
{
    auto header = work.openRecordset(Header);
    header->addNew();
    header->setField(QStringLiteral("伝票番号"), slip.number);
    header->setField(QStringLiteral("表示番号"), slip.shownNumber ? QVariant(*slip.shownNumber) : QVariant());
    // 読込済 records whether there is a revision at all. A revision of 0 still reads back as present,
    // because ReadKeptSlip looks at 変更回数 only when this flag is true.
    header->setField(QStringLiteral("読込済"), slip.revision.has_value());
    header->setField(QStringLiteral("変更回数"), slip.revision ? QVariant(*slip.revision) : QVariant());
    header->setField(QStringLiteral("提案番号"), slip.proposed);
    header->setField(QStringLiteral("登録行数"), slip.storedLines);
    header->setField(QStringLiteral("日付"),
        slip.date ? QVariant(slip.date->toString(QStringLiteral("yyyy/MM/dd"))) : QVariant());
    header->setField(QStringLiteral("項目"), JsonList(slip.header));
    header->setField(QStringLiteral("元の値"), JsonList(slip.baseline));
    header->update();
}

std::vector<StoredLine> ReadLines(db::Database& work)
{
    std::vector<StoredLine> lines;
    auto rows = work.openRecordset(QStringLiteral("select * from w未登録明細 order by 行番号"));
    for (rows->moveFirst(); !rows->eof(); rows->moveNext()) {
        const auto field = [&](const char* name) { return rows->field(QString::fromUtf8(name)); };
        lines.push_back({ field("品名"), field("数量"), field("単位"), field("単価"), field("金額"),
            field("非課税"), field("ふりがな"), field("軽減税率") });
    }
    return lines;
}

void DeleteKept(db::Database& work)
{
    work.execute(QStringLiteral("delete * from w未登録伝票"));
    work.execute(QStringLiteral("delete * from w未登録明細"));
}

// Product names are trimmed and blank ones dropped, with order kept. The comparison therefore
// ignores empty lines and surrounding blanks, but not the order of the lines or repeated names.
QStringList Products(const std::vector<StoredLine>& lines)
{
    QStringList products;
    for (const StoredLine& line : lines)
        if (const QString product = line.product.toString().trimmed(); !product.isEmpty())
            products << product;
    return products;
}

} // namespace

bool KeptSlipWasRegistered(const KeptSlip& kept, const std::optional<StoredSlip>& stored)
{
    // The first header text stands for the customer here. The dates must match, and two absent
    // dates count as equal.
    return stored && stored->header.date == kept.date
        && stored->header.customer.toString() == kept.header.value(0)
        && Products(stored->lines) == Products(kept.lines);
}

void KeepSlip(db::Database& work, const KeptSlip& slip)
{
    // The deletes and both inserts commit together, so a failure part way leaves the previous kept
    // slip whole instead of half of the new one.
    db::Transaction transaction(work);
    DeleteKept(work);
    StoreHeader(work, slip);
    // Only the lines that hold something: the screen's empty lines come with every new slip.
    work.execute(QStringLiteral(
        "insert into w未登録明細 (行番号,品名,数量,単位,単価,金額,非課税,ふりがな,軽減税率) "
        "select 行番号,品名,数量,単位,単価,金額,非課税,ふりがな,軽減税率 from w明細 where not (isnull(品名) "
        "and isnull(数量) and isnull(単位) and isnull(単価) and isnull(金額) and isnull(ふりがな))"));
    transaction.commit();
}

void LetGoKeptSlip(db::Database& work)
{
    db::Transaction transaction(work);
    DeleteKept(work);
    transaction.commit();
}

std::optional<KeptSlip> ReadKeptSlip(db::Database& work)
{
    auto header = work.openRecordset(Header);
    // Only the header row decides whether a slip is kept; both tables are always emptied together.
    if (header->recordCount() == 0)
        return std::nullopt;
    header->moveFirst();
    KeptSlip slip;
    slip.number = header->text(QStringLiteral("伝票番号"));
    if (!header->isNull(QStringLiteral("表示番号")))
        slip.shownNumber = header->field(QStringLiteral("表示番号")).toInt();
    if (header->field(QStringLiteral("読込済")).toBool())
        slip.revision = header->field(QStringLiteral("変更回数")).toInt();
    slip.proposed = header->field(QStringLiteral("提案番号")).toBool();
    slip.storedLines = header->field(QStringLiteral("登録行数")).toInt();
    if (!header->isNull(QStringLiteral("日付")))
        slip.date = header->field(QStringLiteral("日付")).toDate();
    slip.header = TextsOf(header->text(QStringLiteral("項目")));
    slip.baseline = TextsOf(header->text(QStringLiteral("元の値")));
    slip.lines = ReadLines(work);
    return slip;
}

} // namespace slip
