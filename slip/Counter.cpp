#include "slip/Counter.h"

#include "platform/db/Database.h"
#include "slip/Calculation.h"

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace slip {

namespace {

const QString CounterField = QStringLiteral("最大売伝番号");

// Each step of the counter goes on after a failed one, the way the slip screen expects.
template <typename Step> bool Attempt(Step&& step)
{
    try {
        step();
        return true;
    } catch (const db::Error&) {
        return false;
    }
}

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

// Nothing to store is stored as NULL.
void Store(db::Recordset& row, bool addRow, std::optional<qint64> counter)
{
    Attempt([&] { addRow ? row.addNew() : row.edit(); });
    Attempt([&] { row.setField(CounterField, counter ? QVariant(*counter) : QVariant()); });
    Attempt([&] { row.update(); });
}

QVariant Next(const QVariant& stored)
{
    if (IsBlank(stored))
        return qint64(1);
    const std::optional<qint64> number = SlipNumber(stored);
    return number ? QVariant(*number + 1) : QVariant();
}

void Offer(db::Recordset& row, const QVariant& stored, const QVariant& offered)
{
    // A counter that never held a number starts at 1, whatever is offered.
    if (IsBlank(stored)) {
        Store(row, false, qint64(1));
        return;
    }
    const std::optional<qint64> current = SlipNumber(stored);
    const std::optional<qint64> number = SlipNumber(offered);
    if (current && number && *number > *current)
        Store(row, false, *number);
}

// Before the settings row exists, any request but "Get" creates it holding the value.
QVariant WithoutRow(db::Recordset& rows, const QString& request, const QVariant& value)
{
    if (request == u"Get")
        return qint64(1);
    Store(rows, true, SlipNumber(value));
    return {};
}

} // namespace

QVariant Proc管理(db::Database& data, const QString& name, const QString& request, const QVariant& value)
{
    if (name != CounterField)
        return {};
    std::unique_ptr<db::Recordset> row;
    if (!Attempt([&] { row = data.openRecordset(QStringLiteral("select * from 自社情報")); }))
        return {};
    if (row->recordCount() == 0)
        return WithoutRow(*row, request, value);
    QVariant stored;
    if (!Attempt([&] {
            row->moveFirst();
            stored = row->field(CounterField);
        }))
        return {};
    if (request == u"Get")
        return Next(stored);
    if (request == u"Set")
        Offer(*row, stored, value);
    return {};
}

} // namespace slip
