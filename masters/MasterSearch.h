#pragma once

#include <QString>

namespace masters {

// A quoted like pattern matching every text that contains userText literally: the user's
// own wildcards (*, ?, #, [) are bracketed and quotes doubled, so a search never breaks
// the statement nor widens to rows that do not contain the typed text.
QString LikeContains(const QString& userText);

} // namespace masters
