/*
 * Checks the Jet SQL layer in three parts: `db::translateJet` rewriting Jet statements for SQLite
 * and PostgreSQL, `db::liftComparedNumbers` taking compared integers out as parameters, and Jet
 * LIKE matching. One static case table from `likeCases` feeds three like tests. They check
 * `db::jetLike` directly, check a `db::JetPattern` kept across many texts against `jetLike` for
 * every pattern and text pair, and run each engine's own like over a real table, parameterised on
 * the file engine and the server. The tests share no state but that table, which is built once on
 * first use.
 */
#include "platform/db/JetSql.h"
#include "platform/db/Database.h"
#include "support/Engines.h"
#include "support/PrivatePostgres.h"

#include <gtest/gtest.h>

namespace {

// One Jet input and the text each dialect is expected to give; the loop below runs every entry
// through both dialects.
struct TranslationCase {
    const char* jet;
    const char* sqlite;
    const char* postgres; // null: as for SQLite
};

// The expected texts show the rules. Date literals become ISO text with two-digit months and a
// midnight time when none is given, so #2004/4/30# gives 2004-04-30. True and False change only as
// whole words outside quotes, so 'True' and FalseFlag stay. isnull(x) becomes ((x) IS NULL).
// Brackets become double quotes on PostgreSQL only. Order terms get COLLATE ja on SQLite only, but
// a position such as "order by 1" does not.
TEST(JetSql, TranslatesEachRuleForEachEngineAndLeavesLiteralsAlone)
{
    // An insert from a select gains a column list copied from the select's names, while "select *"
    // gets none. A row lock is dropped on SQLite and kept on the server, and ? becomes $1, $2 and
    // so on in order on the server.
    const TranslationCase cases[] = {
        { "delete * from w明細", "delete from w明細", nullptr },
        { "DELETE * FROM 顧客元帳 where 伝票番号 = 5", "DELETE FROM 顧客元帳 where 伝票番号 = 5", nullptr },
        { "select * from h where 日付 >= #2004/04/01 00:00:00#",
            "select * from h where 日付 >= '2004-04-01 00:00:00'",
            "select * from h where 日付 >= timestamp '2004-04-01 00:00:00'" },
        { "select * from h where 日付 <= #2004/4/30 23:59:59#",
            "select * from h where 日付 <= '2004-04-30 23:59:59'",
            "select * from h where 日付 <= timestamp '2004-04-30 23:59:59'" },
        { "select * from h where 日付 = #2004/04/10#", "select * from h where 日付 = '2004-04-10 00:00:00'",
            "select * from h where 日付 = timestamp '2004-04-10 00:00:00'" },
        { "select SUM([金額]) as htotal FROM w明細 where 非課税 = False",
            "select SUM([金額]) as htotal FROM w明細 where 非課税 = 0",
            "select SUM(\"金額\") as htotal FROM w明細 where 非課税 = false" },
        { "update テーブル更新情報 set 存在 = True", "update テーブル更新情報 set 存在 = 1",
            "update テーブル更新情報 set 存在 = true" },
        { "select * from t where a = 'True' and FalseFlag = 1",
            "select * from t where a = 'True' and FalseFlag = 1", nullptr },
        { "select * from t where a = 'delete * from #1#'", "select * from t where a = 'delete * from #1#'",
            nullptr },
        { "select * from w明細 where not (isnull(品名)) ",
            "select * from w明細 where not (((品名) IS NULL)) ", nullptr },
        { "select * from c where kcode = '単位' and not isnull([sname]) order by code;",
            "select * from c where kcode = '単位' and not (([sname]) IS NULL) order by code COLLATE ja;",
            "select * from c where kcode = '単位' and not ((\"sname\") IS NULL) order by code;" },
        { "insert into w売上一覧 select 日付,伝票番号,顧客名,合計 from 顧客元帳ヘッダ ",
            "insert into w売上一覧 (日付,伝票番号,顧客名,合計) select 日付,伝票番号,顧客名,合計 from "
            "顧客元帳ヘッダ ",
            nullptr },
        { "insert into 更新テーブル名 select distinct テーブル名 from テーブル更新情報 ",
            "insert into 更新テーブル名 (テーブル名) select distinct テーブル名 from テーブル更新情報 ",
            nullptr },
        { "insert into wコードマスタ select * from wコードマスタソート",
            "insert into wコードマスタ select * from wコードマスタソート", nullptr },
        { "select * from 市町村名 order by 市町村かな,町名かな",
            "select * from 市町村名 order by 市町村かな COLLATE ja,町名かな COLLATE ja",
            "select * from 市町村名 order by 市町村かな,町名かな" },
        { "select * from t order by [名前] desc, ふりがな ASC limit 5",
            "select * from t order by [名前] COLLATE ja desc, ふりがな COLLATE ja ASC limit 5",
            "select * from t order by \"名前\" desc, ふりがな ASC limit 5" },
        { "select * from t where x in (select y from u order by y) order by 1",
            "select * from t where x in (select y from u order by y COLLATE ja) order by 1",
            "select * from t where x in (select y from u order by y) order by 1" },
        { "select * from t where a = 'order by b'", "select * from t where a = 'order by b'", nullptr },
        { "select * from t where name = 'O''Hara' and x = False",
            "select * from t where name = 'O''Hara' and x = 0",
            "select * from t where name = 'O''Hara' and x = false" },
        // The row lock of a server; a SQLite file has one writer at a time anyway.
        { "select 次伝票番号 from 自社情報 for update", "select 次伝票番号 from 自社情報 ",
            "select 次伝票番号 from 自社情報 for update" },
        { "select * from 自社情報 order by 番号 for update nowait;",
            "select * from 自社情報 order by 番号 COLLATE ja ;",
            "select * from 自社情報 order by 番号 for update nowait;" },
        // like folds both sides on the server, as the SQLite side's own like() does.
        { "select * from 顧客マスタ where [Name] like 'ｵｵｻｶ*'",
            "select * from 顧客マスタ where [Name] like 'ｵｵｻｶ*'",
            "select * from 顧客マスタ where jet_fold(\"Name\") like 'おおさか%'" },
        { "select * from t where a not like '*100%'", "select * from t where a not like '*100%'",
            "select * from t where jet_fold(a) not like '%100\\%'" },
        { "select * from t where 番号 like '53##*' or upper(t.a) not like '[!a-c]?'",
            "select * from t where 番号 like '53##*' or upper(t.a) not like '[!a-c]?'",
            "select * from t where jet_fold(番号) ~ '^53[0-9][0-9].*$' or jet_fold(upper(t.a)) !~ "
            "'^[^a-c].$'" },
        { "update 顧客マスタ set 電話番号 = ? where 顧客名 = ?",
            "update 顧客マスタ set 電話番号 = ? where 顧客名 = ?",
            "update 顧客マスタ set 電話番号 = $1 where 顧客名 = $2" },
        // One table definition makes the same table on both engines.
        { "create table [T] (番号 TEXT(7), 金額 CURRENCY, 済 BOOLEAN DEFAULT 0, 日付 DATETIME, 備考 "
          "LONGTEXT, 数 LONG, "
          "率 DOUBLE)",
            "create table [T] (番号 TEXT(7), 金額 CURRENCY, 済 BOOLEAN DEFAULT 0, 日付 DATETIME, 備考 "
            "LONGTEXT, 数 LONG, "
            "率 DOUBLE)",
            "create table \"T\" (\"__rowid__\" bigint generated by default as identity primary key, 番号 "
            "varchar(7) "
            "COLLATE \"ja-x-icu\", 金額 numeric(19,4), 済 boolean DEFAULT false, 日付 timestamp, 備考 text "
            "COLLATE "
            "\"ja-x-icu\", 数 integer, 率 double precision)" },
        { "alter table [顧客マスタ] add column [メール] TEXT(80)",
            "alter table [顧客マスタ] add column [メール] TEXT(80)",
            "alter table \"顧客マスタ\" add column \"メール\" varchar(80) COLLATE \"ja-x-icu\"" },
        { "create index if not exists [ix] on [顧客マスタ] ([ふりがな] COLLATE ja)",
            "create index if not exists [ix] on [顧客マスタ] ([ふりがな] COLLATE ja)",
            "create index if not exists \"ix\" on \"顧客マスタ\" (\"ふりがな\" COLLATE \"ja-x-icu\")" },
        // Names are matched without regard to case, as Jet matches them, in the case the server holds.
        { "select Version, [lastupdate] from 自社情報 where [VERSION] = 'Version'",
            "select Version, [lastupdate] from 自社情報 where [VERSION] = 'Version'",
            "select \"Version\", \"LastUpdate\" from 自社情報 where \"Version\" = 'Version'" },
    };
    // Keys are lower case and values hold the server's spelling, so Version, [VERSION] and
    // [lastupdate] all come out in the server's case while the literal 'Version' is untouched;
    // only the PostgreSQL call is given this map.
    const QHash<QString, QString> serverNames { { QStringLiteral("version"), QStringLiteral("Version") },
        { QStringLiteral("lastupdate"), QStringLiteral("LastUpdate") } };
    for (const auto& c : cases) {
        // The one-argument call is the SQLite translation.
        EXPECT_EQ(db::translateJet(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
        // An empty attach callback is passed; no case here has an in clause.
        EXPECT_EQ(db::translateJet(QString::fromUtf8(c.jet), {}, db::Dialect::PostgreSQL, &serverNames),
            QString::fromUtf8(c.postgres ? c.postgres : c.sqlite))
            << c.jet;
    }
}

// translateJet hands the unquoted path of an "in '...'" clause to the callback and puts the name
// it returns before the table; the clause itself is removed, which leaves two spaces behind.
TEST(JetSql, InClauseNamesTheAttachedFile)
{
    QStringList asked;
    // Records each path asked for and always answers with the name in1.
    auto attach = [&](const QString& path) {
        asked << path;
        return QStringLiteral("in1");
    };
    const QString sql
        = db::translateJet(QStringLiteral("insert into w商品参照 select 品名,単位 from 商品マスタ in 'C:\\a "
                                          "b\\O''Data.mdb' order by ふりがな,品名;"),
            attach);
    EXPECT_EQ(sql,
        QStringLiteral("insert into w商品参照 (品名,単位) select 品名,単位 from in1.商品マスタ  order by "
                       "ふりがな COLLATE ja,品名 COLLATE ja;"));
    // Exactly one call, with the doubled quote of the literal turned back into one: O''Data is
    // asked for as O'Data.
    EXPECT_EQ(asked, QStringList { QStringLiteral("C:\\a b\\O'Data.mdb") });

    // On a server the clause can only name the server itself, whose tables need no prefix.
    const QString server = db::translateJet(
        QStringLiteral("select 品名 from 商品マスタ in 'postgresql://u@h/d' order by 品名"),
        [](const QString&) { return QString(); }, db::Dialect::PostgreSQL);
    // The callback returns an empty name here, and the table stays without a prefix.
    EXPECT_EQ(server, QStringLiteral("select 品名 from 商品マスタ  order by 品名"));
}

// Each unsigned whole number that stands as a compared or assigned value becomes ?, and its value
// is collected in text order; 0004 is read as 4. A statement is left wholly untouched when it
// already has ?, holds more than one statement, names another file with in, or is a table
// definition.
TEST(JetSql, NumbersComparedWithAreTakenOutAsParametersAndNothingElse)
{
    // A null lifted text means the statement is expected back unchanged with no values.
    struct Case {
        const char* jet;
        const char* lifted;
        std::vector<qint64> values;
    };
    const Case cases[] = {
        { "SELECT * FROM 顧客元帳 WHERE 伝票番号 = 12 ORDER BY 伝票番号,行番号;",
            "SELECT * FROM 顧客元帳 WHERE 伝票番号 = ? ORDER BY 伝票番号,行番号;", { 12 } },
        { "delete * from t where a>=3 and b <> 0004 and c<7", "delete * from t where a>=? and b <> ? and c<?",
            { 3, 4, 7 } },
        { "update t set x = 5 where k = 9", "update t set x = ? where k = ?", { 5, 9 } },
        // Texts alike but for their digits: each keeps its own digits where they are not taken out.
        { "select * from 表1 where a = 12 and b = '5'", "select * from 表1 where a = ? and b = '5'", { 12 } },
        { "select * from 表2 where a = 34 and b = '6'", "select * from 表2 where a = ? and b = '6'", { 34 } },
        // Left as they are: signs, decimals, words that start with digits, literals, dates, order terms,
        // sizes and numbers too long for a whole number.
        { "select * from t where a = -1 and b = 1.5 and c = 1e3 order by 1", nullptr, {} },
        { "select * from t where a = '5' and d = #2004/04/01# and e = 1234567890123456789", nullptr, {} },
        // Whole statements only where one text means one prepared statement.
        { "select * from t where a = ?", nullptr, {} },
        { "delete * from t where a = 1; delete * from u where b = 2", nullptr, {} },
        { "insert into w select * from t in 'other.mdb' where a = 1", nullptr, {} },
        { "create table t (a LONG, check (a = 1))", nullptr, {} },
    };
    for (const Case& c : cases) {
        // Each case is lifted on its own; one case's result is not used by another.
        const db::LiftedNumbers lifted = db::liftComparedNumbers(QString::fromUtf8(c.jet));
        EXPECT_EQ(lifted.text, QString::fromUtf8(c.lifted ? c.lifted : c.jet)) << c.jet;
        EXPECT_EQ(lifted.values, c.values) << c.jet;
    }
}

// One text, one Jet pattern, and whether Jet's like matches them.
struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

// Built once as a function-local static and shared by three tests. The cases show that half-width
// katakana, full-width katakana and hiragana match each other, and so do full-width and plain
// ASCII, ignoring case. Voiced and semi-voiced marks still count, so ｶﾞ differs from か and ﾊﾟ from
// バ. ? takes one character, # one digit, [..] a set and [!..] a set's complement, while * also
// matches the empty text.
const std::vector<LikeCase>& likeCases()
{
    static const std::vector<LikeCase> cases = {
        { "ｵｵｻｶﾌ", "おおさか*", true },
        { "ｵｵｻｶﾌ", "*オオサカ*", true },
        { "おおさか", "ｵｵｻｶ", true },
        { "ｶﾞｯｺｳ", "がっこう", true },
        { "ｶﾞｯｺｳ", "かっこう", false },
        { "ﾊﾟﾝ", "パン", true },
        { "ﾊﾟﾝ", "バン", false },
        { "ｳﾞｨ", "ヴィ", true },
        { "ＡＢＣ１", "abc1", true },
        { "Tokyo", "TOK*", true },
        { "abc", "a?c", true },
        { "ac", "a?c", false },
        { "A1", "A#", true },
        { "AB", "A#", false },
        { "bx", "[a-c]x", true },
        { "dx", "[!a-c]x", true },
        { "ax", "[!a-c]x", false },
        { "100%", "100%", true },
        { "1000", "100%", false }, // % and _ are plain characters here
        { "a_c", "a_c", true },
        { "abc", "a_c", false },
        { "[x", "[x", true }, // an unclosed set is a plain bracket
        { "梅田", "*", true },
        { "", "*", true },
        { "", "?", false },
        // ASCII texts, which are matched on their bytes.
        { "5300001", "530*", true },
        { "5300001", "531*", false },
        { "5300001", "53#0001", true },
        { "ABC", "[a-c]bc", true },
        { "x", "X", true },
        { "abc", "ａｂｃ", true },
        { "abc", "あ*", false },
        { "1-2-3", "*-#", true },
    };
    return cases;
}

TEST(JetSql, LikeUsesJetWildcardsAndIgnoresCaseKanaKindAndWidth)
{
    // The text and pattern are turned from UTF-8 into QString before jetLike folds them.
    for (const auto& c : likeCases())
        EXPECT_EQ(db::jetLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.text << " like " << c.pattern;
}

// Every pattern folded once and matched against every text of the table gives what the fold of both
// gives, whether the text takes the ASCII path or the full one.
TEST(JetSql, APatternKeptForManyRowsMatchesAsTheFullFold)
{
    // Each pattern is made into a JetPattern once and then tried against every text of the table,
    // the same table serving as patterns and as texts.
    for (const auto& p : likeCases()) {
        const QByteArray pattern(p.pattern);
        // JetPattern and matches take raw UTF-8 bytes with an int length, unlike jetLike which
        // takes QStrings.
        const db::JetPattern kept(pattern.constData(), static_cast<int>(pattern.size()));
        for (const auto& t : likeCases()) {
            const QByteArray text(t.text);
            EXPECT_EQ(kept.matches(text.constData(), static_cast<int>(text.size())),
                db::jetLike(QString::fromUtf8(t.text), QString::fromUtf8(p.pattern)))
                << t.text << " like " << p.pattern;
        }
    }
}

using testing_support::Engine;

// Parameterised by the engine, so the same body runs once per instance listed below.
class JetLikeOnEngine : public ::testing::TestWithParam<Engine> { };

// The same table through each engine's SQL: the file's like() function, the server's jet_fold.
TEST_P(JetLikeOnEngine, MatchesAsJetDoes)
{
    std::unique_ptr<db::Database> database;
    // The file engine runs in memory; otherwise a connection is made to server->freshDatabase().
    if (GetParam() == Engine::File) {
        database = db::Database::createInMemory();
    } else {
        ZAZIZ_REQUIRE_POSTGRES(server);
        database = db::Database::connect(server->freshDatabase());
    }
    database->execute(QStringLiteral("create table 文字 (番号 LONG, 値 TEXT(50))"));
    db::Statement insert = database->prepare(QStringLiteral("insert into 文字 (番号, 値) values (?, ?)"));
    const auto& cases = likeCases();
    // Each row's 番号 is its case index, so each query below selects at most one row and the count
    // is 1 or 0.
    for (size_t i = 0; i < cases.size(); ++i) {
        insert.bind(1, static_cast<int>(i));
        insert.bind(2, QString::fromUtf8(cases[i].text));
        insert.step();
        // The prepared insert is reset after each step so it can be bound and run again for the
        // next row.
        insert.reset();
    }
    for (size_t i = 0; i < cases.size(); ++i) {
        // The pattern goes in as a quoted literal through db::quote, so the like runs in each
        // engine's SQL rather than in the test.
        QString where = QStringLiteral(" where 番号 = %1 and 値 like %2")
                            .arg(i)
                            .arg(db::quote(QString::fromUtf8(cases[i].pattern)));
        EXPECT_EQ(database->scalar(QStringLiteral("select count(*) from 文字") + where).toInt(),
            cases[i].matches ? 1 : 0)
            << cases[i].text << " like " << cases[i].pattern;
        // replace changes where in place after the first query has used it; the not like count
        // must be the inverse, 0 for a match and 1 otherwise.
        EXPECT_EQ(database
                      ->scalar(QStringLiteral("select count(*) from 文字")
                          + where.replace(QStringLiteral(" like "), QStringLiteral(" not like ")))
                      .toInt(),
            cases[i].matches ? 0 : 1)
            << cases[i].text << " not like " << cases[i].pattern;
    }
}

// One instance per engine in BothEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, JetLikeOnEngine, testing_support::BothEngines, testing_support::engineName);

} // namespace
