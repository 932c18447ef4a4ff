/*
 * Turns a user's search text into a like pattern that matches it anywhere, literally.
 */
#include "masters/MasterSearch.h"

#include "platform/db/Database.h"

namespace masters {

namespace {

QString EscapeLikeWildcards(const QString& text)
{
    QString escaped;
    escaped.reserve(text.size() + 8);
    for (const QChar c : text) {
        // Inside brackets a wildcard stands for itself: "A*B" becomes "A[*]B", so LikeContains
        // quotes the pattern *A[*]B*.
        if (c == QLatin1Char('*') || c == QLatin1Char('?') || c == QLatin1Char('#') || c == QLatin1Char('['))
            escaped += QLatin1Char('[') + c + QLatin1Char(']');
        else
            escaped += c;
    }
    return escaped;
}

} // namespace

QString LikeContains(const QString& userText)
{
    return db::quote(QLatin1Char('*') + EscapeLikeWildcards(userText) + QLatin1Char('*'));
}

} // namespace masters
