#pragma once

#include <QString>
#include <QStringList>
#include <functional>

namespace db {

// Turns a statement of the Jet dialect into SQLite's:
//   delete * from T          -> delete from T
//   #yyyy/mm/dd[ hh:mm:ss]#  -> 'yyyy-mm-dd hh:mm:ss'
//   True / False             -> 1 / 0
//   isnull(x)                -> ((x) IS NULL)
//   T in 'path'              -> alias.T, the alias given by attachFile(path)
//   insert into T select a,b -> insert into T (a,b) select a,b   (Jet matches columns by name)
//   市町村カナ / 町名カナ     -> 市町村かな / 町名かな
//   order by a, b desc       -> order by a COLLATE ja, b COLLATE ja desc   (Jet sorts by Japanese reading)
// String literals are never touched.
QString translateJet(const QString& jetSql, const std::function<QString(const QString&)>& attachFile = {});

// Jet's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one of a set; compared
// without regard to case, hiragana/katakana, and full/half width.
bool jetLike(const QString& text, const QString& pattern);

// The same on UTF-8 bytes, for the engine's like() function.
bool jetLikeUtf8(const char* text, int textLength, const char* pattern, int patternLength);

// The key under which two texts compare equal in jetLike (lower case, hiragana, narrow ASCII).
QString jetFold(const QString& text);

} // namespace db
