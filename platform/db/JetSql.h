#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace db {

// The engine a translation is made for.
enum class Dialect { SQLite, PostgreSQL };

// Turns a statement of the Jet dialect into SQLite's:
//   delete * from T          -> delete from T
//   #yyyy/mm/dd[ hh:mm:ss]#  -> 'yyyy-mm-dd hh:mm:ss'
//   True / False             -> 1 / 0
//   isnull(x)                -> ((x) IS NULL)
//   T in 'path'              -> alias.T, the alias given by attachFile(path)
//   insert into T select a,b -> insert into T (a,b) select a,b   (Jet matches columns by name)
//   order by a, b desc       -> order by a COLLATE ja, b COLLATE ja desc   (Jet sorts by Japanese reading)
//   select ... for update    -> select ...   (one writer at a time holds the whole file anyway)
//   T in 'url' (a server)    -> see splitServerInsert: the select runs there, the rows are inserted here
// or into PostgreSQL's:
//   delete * from T          -> delete from T
//   #yyyy/mm/dd[ hh:mm:ss]#  -> timestamp 'yyyy-mm-dd hh:mm:ss'
//   True / False             -> true / false
//   isnull(x)                -> ((x) IS NULL)
//   [Name], Name             -> "Name" in the case the database has it (Jet ignores the case of names,
//                               the server only that of bare ones, which it folds to lower case)
//   T in 'path'              -> alias.T, or T alone when attachFile gives no alias (the server itself)
//   x like 'pattern'         -> jet_fold(x) like 'folded' / jet_fold(x) ~ '^regex$'   (see jetFoldFunction)
//   ?                        -> $1, $2, ...
//   create table / alter table ... add column: Jet types -> PostgreSQL's, texts in Japanese order, and
//   every new table a hidden identity column (RowKey) that keys its editable rows
//   COLLATE ja               -> COLLATE "ja-x-icu"
//   order by a               -> order by a   (the text columns carry the Japanese collation themselves)
// String literals are never touched.
// serverNames: the server's table and field names that hold upper-case letters, keyed by their lower-case
// form (the rows of ServerNamesQuery).
QString translateJet(const QString& jetSql, const std::function<QString(const QString&)>& attachFile = {},
    Dialect dialect = Dialect::SQLite, const QHash<QString, QString>* serverNames = nullptr);

// The hidden column that keys the rows of every table made on PostgreSQL, which has no rowid.
inline constexpr const char* RowKey = "__rowid__";

// PostgreSQL's ICU collation for Japanese, the server's counterpart of JapaneseCollation.
inline constexpr const char* ServerJapaneseCollation = "ja-x-icu";

// The server-side function that folds a text for Jet's like, as jetFold does: NFKC (full/half width),
// katakana to hiragana, ASCII to lower case. "create or replace function jet_fold(text) ...".
QString jetFoldFunction();

// A name as PostgreSQL keeps it when written bare: ASCII letters in lower case.
QString serverIdentifier(const QString& name);

// The catalogue query whose rows are the names translateJet takes as serverNames.
inline constexpr const char* ServerNamesQuery
    = "select table_name from information_schema.tables where table_schema = current_schema() and "
      "table_name <> lower(table_name) union select column_name from information_schema.columns where "
      "table_schema = current_schema() and column_name <> lower(column_name)";

// "insert into T [(a,b)] select ... from S in 'url' ..." naming a server: the parts needed to run the
// select there and insert its rows here. Empty for any other statement.
struct ServerInsert {
    QString url;
    QString table;
    QStringList columns; // empty when the select names no plain columns (select *)
    QString select; // the Jet select without its in clause
};
std::optional<ServerInsert> splitServerInsert(const QString& jetSql);

// A statement with the whole numbers it compares with ("伝票番号 = 123", "行番号 >= 2") taken out as "?"
// parameters, so that texts differing only in such values share one translation and one prepared statement.
// values is empty and text the statement itself when nothing is taken out: a statement with parameters of
// its own, with more than one statement, reading another file (in 'path') or other than a select, insert,
// update or delete.
struct LiftedNumbers {
    QString text;
    std::vector<qint64> values;
};
LiftedNumbers liftComparedNumbers(const QString& jetSql);

// Jet's LIKE: * any run, ? one character, # one digit, [abc] [a-z] [!abc] one of a set; compared
// without regard to case, hiragana/katakana, and full/half width.
bool jetLike(const QString& text, const QString& pattern);

// The same on UTF-8 bytes.
bool jetLikeUtf8(const char* text, int textLength, const char* pattern, int patternLength);

// A Jet pattern folded once, for matching the texts of many rows (the engine's like() keeps one per
// statement). matches() gives what jetLike gives.
class JetPattern {
public:
    JetPattern(const char* utf8, int length);
    bool matches(const char* text, int length) const;

private:
    bool matchesFolded(const char* text, int length) const;
    std::u32string folded_;
};

// The key under which two texts compare equal in jetLike (lower case, hiragana, narrow ASCII).
QString jetFold(const QString& text);

} // namespace db
