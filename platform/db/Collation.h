#pragma once

struct sqlite3;

namespace db {

// The name under which ordering by Japanese reading is known to the engine.
inline constexpr const char* JapaneseCollation = "ja";

// Gives the connection ICU's Japanese collator under JapaneseCollation: texts sort by reading, hiragana
// and katakana together, full and half width together. Returns false when ICU has no collator.
bool addJapaneseCollation(sqlite3* handle);

} // namespace db
