#include "slip/Counter.h"

#include "platform/db/Database.h"
#include "slip/Calculation.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace slip {

namespace {

bool IsBlank(const QVariant& value)
{
    return value.isNull() || value.toString().trimmed().isEmpty();
}

// The field is a Long: a number outside its range or with decimals is no slip number.
std::optional<qint64> SlipNumber(const QVariant& value)
{
    const std::optional<double> number = ParseNumber(value.toString());
    if (!number || *number != std::trunc(*number) || std::abs(*number) > std::numeric_limits<qint32>::max())
        return std::nullopt;
    return static_cast<qint64>(*number);
}

void Store(db::Recordset& row, bool addRow, std::optional<qint64> counter)
{
    addRow ? row.addNew() : row.edit();
    row.setField(CounterName, counter ? QVariant(*counter) : QVariant());
    row.update();
}

qint64 HighestStoredSlip(db::Database& data)
{
    return data.scalar(QStringLiteral("select max(伝票番号) from 顧客元帳ヘッダ")).toLongLong();
}

QVariant Next(db::Database& data, const QVariant& stored)
{
    const qint64 counter = SlipNumber(stored).value_or(0);
    return std::max(counter, HighestStoredSlip(data)) + 1;
}

void Offer(db::Recordset& row, const QVariant& stored, const QVariant& offered)
{
    const std::optional<qint64> number = SlipNumber(offered);
    if (!number)
        return;
    // A counter that holds no number takes the offered one: storing anything lower would let a
    // deleted slip's number come round again.
    const std::optional<qint64> current = IsBlank(stored) ? std::nullopt : SlipNumber(stored);
    if (!current || *number > *current)
        Store(row, false, *number);
}

// Before the settings row exists, any request but "Get" creates it holding the value.
QVariant WithoutRow(db::Database& data, db::Recordset& rows, const QString& request, const QVariant& value)
{
    if (request == u"Get")
        return Next(data, QVariant());
    Store(rows, true, SlipNumber(value));
    return {};
}

} // namespace

QVariant Proc管理(db::Database& data, const QString& name, const QString& request, const QVariant& value)
{
    if (name != CounterName)
        return {};
    auto row = data.openRecordset(QStringLiteral("select * from 自社情報"));
    if (row->recordCount() == 0)
        return WithoutRow(data, *row, request, value);
    row->moveFirst();
    const QVariant stored = row->field(CounterName);
    if (request == u"Get")
        return Next(data, stored);
    if (request == u"Set")
        Offer(*row, stored, value);
    return {};
}

void LockCounter(db::Database& data)
{
    data.scalar(QStringLiteral("select 最大売伝番号 from 自社情報 for update"));
}

} // namespace slip
