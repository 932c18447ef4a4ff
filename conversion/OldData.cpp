#include "conversion/OldData.h"

#include "platform/db/Database.h"

#include <QDate>
#include <map>

namespace conversion {

namespace {

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

// One master merged from the old file: its old rows in reading order, the text key that finds the
// current row, and the fields copied.
struct Merge {
    const char* table;
    const char* oldRows;
    std::vector<const char*> keys;
    std::vector<const char*> fields;
};

// A NULL key finds the current rows whose key is NULL too, so a second run finds what the first added.
QString KeyCondition(const QString& field, const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("isnull([%1])").arg(field);
    return field + QStringLiteral(" = ") + db::quote(value.toString());
}

// Copies the listed fields that both rows have; a field of a later release that the old file lacks
// keeps the current value (or stays empty in a new row).
void CopyFields(const db::Recordset& old, db::Recordset& current, const std::vector<const char*>& fields)
{
    for (const char* name : fields) {
        const QString field = T(name);
        if (old.hasField(field) && current.hasField(field))
            current.setField(field, old.field(field));
    }
}

// All or nothing: a row that cannot be stored rolls the whole table back.
void RunMerge(db::Database& data, db::Database& old, const Merge& merge)
{
    auto oldRows = old.openRecordset(T(merge.oldRows));
    if (oldRows->eof())
        return;
    db::Transaction transaction(data);
    const QString select = QStringLiteral("select * from %1 where ").arg(T(merge.table));
    for (oldRows->moveFirst(); !oldRows->eof(); oldRows->moveNext()) {
        QStringList conditions;
        for (const char* key : merge.keys)
            conditions << KeyCondition(T(key), oldRows->field(T(key)));
        auto current = data.openRecordset(select + conditions.join(QStringLiteral(" and ")));
        if (current->eof()) {
            current->addNew();
        } else {
            current->moveFirst();
            current->edit();
        }
        CopyFields(*oldRows, *current, merge.fields);
        current->update();
    }
    transaction.commit();
}

// The counter only grows: the larger of the two, and an empty side gives way to the other.
QVariant LargerCounter(const QVariant& current, const QVariant& old)
{
    const auto number = [](const QVariant& value) -> std::optional<double> {
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return std::nullopt;
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    };
    const auto currentNumber = number(current);
    const auto oldNumber = number(old);
    if (!oldNumber)
        return current;
    if (!currentNumber || *oldNumber > *currentNumber)
        return old;
    return current;
}

// A slip is told apart from another slip of the same number by its customer and its day.
struct SlipIdentity {
    QString customer;
    QDate day;
    bool operator==(const SlipIdentity&) const = default;
};

SlipIdentity IdentityOf(const db::Recordset& row)
{
    return { row.text(T("顧客名")), row.field(T("日付")).toDateTime().date() };
}

SlipNumber NumberOf(const db::Recordset& row)
{
    const QVariant number = row.field(T("伝票番号"));
    return number.isNull() ? SlipNumber() : SlipNumber(number.toLongLong());
}

QString NumberCondition(const SlipNumber& number)
{
    return number ? T("伝票番号 = %1").arg(*number) : T("isnull([伝票番号])");
}

// One slip of the old file: its header row, if it has one, and its line rows, by their places in the
// row sets read once per step.
struct OldSlip {
    SlipIdentity identity;
    std::optional<int> header;
    std::vector<int> lines;
};

// The old ledger by slip number, lines in their slip's order. A slip without a header takes its customer
// and day from its first line.
class OldLedger {
public:
    explicit OldLedger(db::Database& old)
        : headers_(old.openRecordset(T("select * from 顧客元帳ヘッダ order by 伝票番号")))
        , lines_(old.openRecordset(T("select * from 顧客元帳 order by 伝票番号,伝票区分,行番号")))
    {
        for (int i = 0; i < headers_->recordCount(); ++i) {
            headers_->moveTo(i);
            OldSlip& slip = slips_[NumberOf(*headers_)];
            slip.identity = IdentityOf(*headers_);
            slip.header = i;
        }
        for (int i = 0; i < lines_->recordCount(); ++i) {
            lines_->moveTo(i);
            OldSlip& slip = slips_[NumberOf(*lines_)];
            if (!slip.header && slip.lines.empty())
                slip.identity = IdentityOf(*lines_);
            slip.lines.push_back(i);
        }
    }

    const std::map<SlipNumber, OldSlip>& slips() const { return slips_; }
    db::Recordset& header(int place) const { return at(*headers_, place); }
    db::Recordset& line(int place) const { return at(*lines_, place); }

private:
    static db::Recordset& at(db::Recordset& rows, int place)
    {
        rows.moveTo(place);
        return rows;
    }

    std::unique_ptr<db::Recordset> headers_;
    std::unique_ptr<db::Recordset> lines_;
    std::map<SlipNumber, OldSlip> slips_;
};

// The current slip of that number, known by its header or, without one, by its first line.
std::optional<SlipIdentity> CurrentSlip(db::Database& data, const SlipNumber& number)
{
    const QString where = NumberCondition(number);
    for (const QString& sql : { T("select 顧客名, 日付 from 顧客元帳ヘッダ where %1").arg(where),
             T("select 顧客名, 日付 from 顧客元帳 where %1 order by 伝票区分,行番号").arg(where) }) {
        auto rows = data.openRecordset(sql);
        if (!rows->eof()) {
            rows->moveFirst();
            return IdentityOf(*rows);
        }
    }
    return std::nullopt;
}

// The old slip comes over whole where no current slip holds its number, or where the current one is the
// same slip (same customer, same day); a different slip under that number is never replaced.
bool TakesOldSlip(db::Database& data, const SlipNumber& number, const OldSlip& slip)
{
    const auto current = CurrentSlip(data, number);
    return !current || *current == slip.identity;
}

const std::vector<const char*>& HeaderFields()
{
    static const std::vector<const char*> fields { "伝票番号", "日付", "担当", "顧客名", "住所", "電話番号",
        "郵便番号", "消費税", "税抜計", "合計", "敬称", "済", "特殊取扱", "メモ", "通信欄" };
    return fields;
}

const std::vector<const char*>& LineFields()
{
    static const std::vector<const char*> fields { "顧客名", "日付", "伝票番号", "伝票区分", "行番号", "品名",
        "単位", "数量", "単価", "金額", "非課税", "ふりがな" };
    return fields;
}

} // namespace

const QStringList& OldTables()
{
    static const QStringList tables { T("自社情報"), T("顧客マスタ"), T("商品マスタ"), T("コードマスタ"),
        T("顧客元帳ヘッダ"), T("顧客元帳") };
    return tables;
}

void CnvJisyaInfo(db::Database& data, db::Database& old)
{
    static const std::vector<const char*> fields { "自社名", "自社情報", "年号", "税端数", "税区分", "行端数",
        "小数", "印刷用紙", "K770TopMargin", "K770LeftMargin", "商品リンクアプリ", "商品リンクパス",
        "顧客リンクアプリ", "顧客リンクパス", "伝票リンクアプリ", "伝票リンクパス", "郵便番号辞書パス",
        "加入者名", "口座番号", "特殊取扱", "私製承認", "地域", "売伝タイトル", "メモタイトル",
        "YubinDataPath", "YubinLocalEria", "YubinLocalEriaSw", "Version", "LastUpdate", "承認地域",
        "取扱票文字色A" };
    auto oldRow = old.openRecordset(QStringLiteral("select * from 自社情報"));
    if (oldRow->eof())
        return;
    oldRow->moveFirst();
    db::Transaction transaction(data);
    auto current = data.openRecordset(QStringLiteral("select * from 自社情報"));
    current->editFirstOrAddNew();
    const QVariant counter = current->field(T("最大売伝番号"));
    CopyFields(*oldRow, *current, fields);
    // Copied apart from the other fields: an older file must not lower the counter.
    if (oldRow->hasField(T("最大売伝番号")))
        current->setField(T("最大売伝番号"), LargerCounter(counter, oldRow->field(T("最大売伝番号"))));
    current->update();
    transaction.commit();
}

void CnvKokyaku(db::Database& data, db::Database& old)
{
    RunMerge(data, old,
        { "顧客マスタ", "select * from 顧客マスタ order by ふりがな;", { "顧客名" },
            { "顧客名", "郵便番号", "住所", "電話番号", "ふりがな", "敬称" } });
}

void CnvSyohin(db::Database& data, db::Database& old)
{
    RunMerge(data, old,
        { "商品マスタ", "select * from 商品マスタ order by ふりがな;", { "品名" },
            { "品名", "単位", "単価", "非課税", "ふりがな" } });
}

void CnvCode(db::Database& data, db::Database& old)
{
    RunMerge(data, old,
        { "コードマスタ", "select * from コードマスタ order by kcode,code;", { "kcode", "code" },
            { "kcode", "code", "sname" } });
}

// Slip by slip: the old header over the current one, or added; a different current slip under the same
// number is kept and its number noted for the completion message.
std::vector<SlipNumber> CnvUdenHeader(db::Database& data, db::Database& old)
{
    std::vector<SlipNumber> kept;
    const OldLedger ledger(old);
    if (ledger.slips().empty())
        return kept;
    db::Transaction transaction(data);
    for (const auto& [number, slip] : ledger.slips()) {
        if (!TakesOldSlip(data, number, slip)) {
            kept.push_back(number);
            continue;
        }
        if (!slip.header)
            continue;
        auto current
            = data.openRecordset(T("select * from 顧客元帳ヘッダ where %1").arg(NumberCondition(number)));
        if (current->eof()) {
            current->addNew();
        } else {
            current->moveFirst();
            current->edit();
        }
        CopyFields(ledger.header(*slip.header), *current, HeaderFields());
        current->update();
    }
    transaction.commit();
    return kept;
}

// The lines of every slip that the header step took come from the old file only, so a slip never shows
// lines of both files.
void CnvUden(db::Database& data, db::Database& old)
{
    const OldLedger ledger(old);
    if (ledger.slips().empty())
        return;
    db::Transaction transaction(data);
    for (const auto& [number, slip] : ledger.slips()) {
        if (!TakesOldSlip(data, number, slip))
            continue;
        const QString where = NumberCondition(number);
        data.execute(T("delete * from 顧客元帳 where %1").arg(where));
        auto current = data.openRecordset(T("select * from 顧客元帳 where %1").arg(where));
        for (int line : slip.lines) {
            current->addNew();
            CopyFields(ledger.line(line), *current, LineFields());
            current->update();
        }
    }
    transaction.commit();
}

} // namespace conversion
