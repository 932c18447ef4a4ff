#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace slip {

// The slip counter kept in the settings row of the data database. Only the name "最大売伝番号" is
// served. Request "Get" gives the next slip number: one more than the larger of the counter and the
// highest number stored in the ledger, so a counter that was deleted, left empty or brought in from an
// older file never proposes a used number. "Set" offers a registered number: it raises the counter when
// higher, and an empty counter takes it. Nothing is returned for other names and requests and for "Set".
// A database failure is thrown: the screen skips a failed "Get", a registration rolls back on a failed
// "Set".
// The one name the counter serves: the settings field that holds it.
inline const QString CounterName = QStringLiteral("最大売伝番号");

QVariant Proc管理(db::Database& data, const QString& name, const QString& request, const QVariant& value);

// Inside a registration's transaction: locks the row that holds the counter until the transaction ends,
// so that registrations from several PCs on one server read and raise it one after the other.
void LockCounter(db::Database& data);

} // namespace slip
