#pragma once

#include "platform/db/Database.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <variant>

namespace core {

// What a store did with a request from a screen: done, refused with a reason the user can act on, failed
// with the engine's failure (its summary() names the cause in plain words), or stopped by a change another
// PC made since the screen read the row. A screen tells the last three; it never takes a failure for
// "nothing there".
enum class Outcome { Done, Refused, Failed, Conflict };

// What another PC did to a stored row since this screen read it.
enum class Change { Changed, Deleted };

template <typename Value = std::monostate> struct StoreResult {
    Outcome outcome = Outcome::Done;
    Value value {};
    QString reason; // Refused
    std::optional<db::Error> failure; // Failed
    Change change = Change::Changed; // Conflict

    bool done() const { return outcome == Outcome::Done; }

    static StoreResult of(Value value) { return { Outcome::Done, std::move(value) }; }
    static StoreResult refused(const QString& why) { return { Outcome::Refused, {}, why }; }
    static StoreResult failed(const db::Error& error) { return { Outcome::Failed, {}, {}, error }; }
    static StoreResult conflict(Change change) { return { Outcome::Conflict, {}, {}, {}, change }; }
};

// Thrown inside a store's transaction when the row changed or went since it was read, so that the
// transaction rolls back; the store returns it as its Conflict outcome.
struct ChangedElsewhere {
    Change change;
    QString key = {}; // the row's key where a store writes several rows
};

// Runs store until it is done, or until tell, given the failure to tell the user, does not answer that the
// user asked to try again.
template <typename Store, typename Tell> auto UntilDoneOrGivenUp(Store store, Tell tell)
{
    auto result = store();
    while (result.outcome == Outcome::Failed && tell(*result.failure))
        result = store();
    return result;
}

// An empty text is stored as NULL.
inline QVariant TextOrNull(const QString& text)
{
    return text.isEmpty() ? QVariant() : QVariant(text);
}

} // namespace core
