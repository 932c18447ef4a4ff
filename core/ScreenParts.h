#pragma once

#include "core/Msg.h"
#include "core/StoreResult.h"
#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <functional>
#include <initializer_list>
#include <tuple>

class QWidget;

class QLineEdit;

namespace core {

// The run's two open databases, as the screens reach them. Asking while they are closed (the program
// is ending) is a database failure like any other, so the screens' own handling covers it.
db::Database& DataDb();
db::Database& WorkDb();

// Runs a step of a screen; a database failure is told (what could not be done, the cause in plain words)
// and the screen goes on. True when the step ran through.
template <typename Step> bool GoOnTelling(QWidget* owner, const QString& what, Step step)
{
    try {
        step();
        return true;
    } catch (const db::Error& error) {
        ShowFailure(what, error, owner);
        return false;
    }
}

// A grid's onStoreFailed: tells the user at once that a typed value did not reach the work table (the
// database's words as the cause); the grid keeps the value in its cell.
std::function<void(const QString& cause)> TellCellNotStored(QWidget* owner);

// Each field stops taking typing at the length its data table declares of it: (field, table, field name).
void LimitTypingToStoredLengths(
    std::initializer_list<std::tuple<QLineEdit*, const char*, const char*>> fields);

} // namespace core
