#include "platform/db/JetSql.h"

#include <gtest/gtest.h>

namespace {

struct TranslationCase {
    const char* jet;
    const char* sqlite;
};

TEST(JetSql, TranslatesEachRuleAndLeavesLiteralsAlone)
{
    const TranslationCase cases[] = {
        { "delete * from w明細", "delete from w明細" },
        { "DELETE * FROM 顧客元帳 where 伝票番号 = 5", "DELETE FROM 顧客元帳 where 伝票番号 = 5" },
        { "select * from h where 日付 >= #2004/04/01 00:00:00#",
            "select * from h where 日付 >= '2004-04-01 00:00:00'" },
        { "select * from h where 日付 <= #2004/4/30 23:59:59#",
            "select * from h where 日付 <= '2004-04-30 23:59:59'" },
        { "select * from h where 日付 = #2004/04/10#", "select * from h where 日付 = '2004-04-10 00:00:00'" },
        { "select SUM([金額]) as htotal FROM w明細 where 非課税 = False",
            "select SUM([金額]) as htotal FROM w明細 where 非課税 = 0" },
        { "update テーブル更新情報 set 存在 = True", "update テーブル更新情報 set 存在 = 1" },
        { "select * from t where a = 'True' and FalseFlag = 1",
            "select * from t where a = 'True' and FalseFlag = 1" },
        { "select * from t where a = 'delete * from #1#'", "select * from t where a = 'delete * from #1#'" },
        { "select * from w明細 where not (isnull(品名)) ",
            "select * from w明細 where not (((品名) IS NULL)) " },
        { "select * from c where kcode = '単位' and not isnull([sname]) order by code;",
            "select * from c where kcode = '単位' and not (([sname]) IS NULL) order by code COLLATE ja;" },
        { "insert into w売上一覧 select 日付,伝票番号,顧客名,合計 from 顧客元帳ヘッダ ",
            "insert into w売上一覧 (日付,伝票番号,顧客名,合計) select 日付,伝票番号,顧客名,合計 from "
            "顧客元帳ヘッダ " },
        { "insert into 更新テーブル名 select distinct テーブル名 from テーブル更新情報 ",
            "insert into 更新テーブル名 (テーブル名) select distinct テーブル名 from テーブル更新情報 " },
        { "insert into wコードマスタ select * from wコードマスタソート",
            "insert into wコードマスタ select * from wコードマスタソート" },
        { "select * from 市町村名 order by 市町村カナ,町名カナ",
            "select * from 市町村名 order by 市町村かな COLLATE ja,町名かな COLLATE ja" },
        { "select * from t order by [名前] desc, ふりがな ASC limit 5",
            "select * from t order by [名前] COLLATE ja desc, ふりがな COLLATE ja ASC limit 5" },
        { "select * from t where x in (select y from u order by y) order by 1",
            "select * from t where x in (select y from u order by y COLLATE ja) order by 1" },
        { "select * from t where a = 'order by b'", "select * from t where a = 'order by b'" },
        { "select * from t where name = 'O''Hara' and x = False",
            "select * from t where name = 'O''Hara' and x = 0" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::translateJet(QString::fromUtf8(c.jet)), QString::fromUtf8(c.sqlite)) << c.jet;
}

TEST(JetSql, InClauseNamesTheAttachedFile)
{
    QStringList asked;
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
    EXPECT_EQ(asked, QStringList { QStringLiteral("C:\\a b\\O'Data.mdb") });
}

struct LikeCase {
    const char* text;
    const char* pattern;
    bool matches;
};

TEST(JetSql, LikeUsesJetWildcardsAndIgnoresCaseKanaKindAndWidth)
{
    const LikeCase cases[] = {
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
    };
    for (const auto& c : cases)
        EXPECT_EQ(db::jetLike(QString::fromUtf8(c.text), QString::fromUtf8(c.pattern)), c.matches)
            << c.text << " like " << c.pattern;
}

} // namespace
