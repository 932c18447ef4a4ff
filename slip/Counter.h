#pragma once

#include <QString>
#include <QVariant>

namespace db {
class Database;
}

namespace slip {

// The slip counter kept in the settings row of the data database. Only the name "最大売伝番号" is
// served: request "Get" gives the next slip number, "Set" offers a registered number, which raises
// the counter only when it is higher. Nothing is returned for other names and requests, for "Set",
// and when the row cannot be read; a database failure never leaves this function.
QVariant Proc管理(db::Database& data, const QString& name, const QString& request, const QVariant& value);

} // namespace slip
