/*
 * Runs one suite of database-layer checks against both engines, the local file and a server
 * database, chosen by the Engine parameter, plus file-only checks on opening, locks and statement
 * reuse. The fixture opens the work database first, then the data database, either from the
 * shipped file or as a fresh server database given the data tables' schema. Tests write rows
 * through a recordset with addNew, setField and update, and read them back through openRecordset,
 * scalar and execute. Where an operation must fail, each expects db::Error, often with a fragment
 * of its message, and often checks that nothing was written or created.
 */
#include "platform/db/Database.h"
#include "core/Schema.h"
#include "platform/db/Money.h"
#include "support/Engines.h"
#include "support/Fixtures.h"
#include "support/PrivatePostgres.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testing_support::ProgramFolder;

using testing_support::Engine;

// The data database on either engine: the shipped file, or a server database made from the same schema.
// The work database is always a local file.
class DatabaseTest : public ::testing::TestWithParam<Engine> {
protected:
    void SetUp() override
    {
        // The work database is opened on both engines; only the data database depends on GetParam.
        work = db::Database::open(folder.workDb());
        if (GetParam() == Engine::File) {
            data = db::Database::open(folder.dataDb());
            return;
        }
        // server is used only after this check; a fresh server database starts empty, so the data
        // tables are created from the same schema definition the file engine ships with.
        ZAZIZ_REQUIRE_POSTGRES(server);
        data = db::Database::connect(server->freshDatabase());
        core::schema::createTables(*data, core::schema::dataTables());
    }

    // Appends one customer through a table recordset; an empty reading is written as NULL rather
    // than as empty text, which the NULL checks in RecordsetMovesReadsNullsAndEdits rely on.
    void addCustomer(const QString& name, const QString& reading = QString())
    {
        auto rs = data->openRecordset(QStringLiteral("顧客マスタ"));
        rs->addNew();
        rs->setField(QStringLiteral("顧客名"), name);
        rs->setField(QStringLiteral("ふりがな"), reading.isEmpty() ? QVariant() : QVariant(reading));
        rs->update();
    }

    // Returns customer names ordered by 顧客名, so results follow the engine's collation; where is
    // pasted in as is and must carry its own keyword, e.g. "where 住所 like '*梅田'".
    QStringList customers(const QString& where = QString())
    {
        QStringList names;
        auto rs = data->openRecordset(
            QStringLiteral("select * from 顧客マスタ ") + where + QStringLiteral(" order by 顧客名"));
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            names << rs->text(QStringLiteral("顧客名"));
        return names;
    }

    // Gives the paths of the work and data files; the data file's state is also compared before
    // and after in the IN-clause test.
    ProgramFolder folder;
    std::unique_ptr<db::Database> data;
    std::unique_ptr<db::Database> work;
};

// Names reach SQL text only through db::quote; if the inner apostrophe were left as is, the third
// name would make its delete match every row and the final list would be empty.
TEST_P(DatabaseTest, NameWithApostropheIsStoredFoundAndDeletedAlone)
{
    addCustomer(QStringLiteral("O'Hara"));
    // OHara is the near match that must survive both deletes.
    addCustomer(QStringLiteral("OHara"));
    addCustomer(QStringLiteral("x' or '1'='1"));

    auto found = data->openRecordset(
        QStringLiteral("select * from 顧客マスタ where 顧客名 = ") + db::quote(QStringLiteral("O'Hara")));
    ASSERT_EQ(found->recordCount(), 1);
    EXPECT_EQ(found->text(QStringLiteral("顧客名")), QStringLiteral("O'Hara"));

    // execute returns the number of rows affected, so exactly 1 proves the quoted text was
    // compared literally; the Jet form "delete *" is accepted on both engines.
    EXPECT_EQ(data->execute(QStringLiteral("delete * from 顧客マスタ where 顧客名 = ")
                  + db::quote(QStringLiteral("x' or '1'='1"))),
        1);
    EXPECT_EQ(data->execute(QStringLiteral("delete * from 顧客マスタ where 顧客名 = ")
                  + db::quote(QStringLiteral("O'Hara"))),
        1);
    EXPECT_EQ(customers(), QStringList { QStringLiteral("OHara") });
}

TEST_P(DatabaseTest, TextsSortByJapaneseReadingWhileKeysStayExact)
{
    // Code-point order would put every katakana after every hiragana and half-width kana last.
    const std::pair<const char*, const char*> rows[] = { { "和田", "ワダ" }, { "葛西", "カサイ" },
        { "笠木", "かさぎ" }, { "河西", "ｶｻｲ" }, { "阿部", "あべ" }, { "笠井", "かさい" } };
    for (const auto& [name, reading] : rows)
        addCustomer(QString::fromUtf8(name), QString::fromUtf8(reading));

    QStringList readings;
    auto sorted = data->openRecordset(QStringLiteral("select * from 顧客マスタ order by ふりがな"));
    for (sorted->moveFirst(); !sorted->eof(); sorted->moveNext())
        readings << sorted->text(QStringLiteral("ふりがな"));
    // Expected order: あべ first, then the three readings of かさい in whichever order the engine
    // leaves them, then かさぎ and ワダ.
    ASSERT_EQ(readings.size(), 6);
    EXPECT_EQ(readings.first(), QStringLiteral("あべ"));
    QStringList kasai = readings.mid(1, 3);
    // Sorting the middle three by code point makes the check independent of their relative order:
    // かさい, カサイ, ｶｻｲ.
    kasai.sort();
    EXPECT_EQ(
        kasai, (QStringList { QStringLiteral("かさい"), QStringLiteral("カサイ"), QStringLiteral("ｶｻｲ") }));
    EXPECT_EQ(readings.mid(4), (QStringList { QStringLiteral("かさぎ"), QStringLiteral("ワダ") }));

    // Equality is not loosened by the sort: カサイ and かさい stay two readings.
    EXPECT_EQ(
        data->scalar(QStringLiteral("select count(*) from 顧客マスタ where ふりがな = 'カサイ'")).toInt(), 1);
}

// The expected order comes from QCollator for the Japanese locale over the same list, so the test
// states no order of its own; leading space, minus, colon, slash and dot are where a shortcut
// could part from the collator.
TEST_P(DatabaseTest, DatesAndNumbersAsTextSortAsTheJapaneseCollatorSortsThem)
{
    // These take the engine's shortcut for plain characters; it must agree with the collator itself.
    QStringList texts = { QStringLiteral("2004-04-01 00:00:00"), QStringLiteral("2004-04-01"),
        QStringLiteral("2004/4/1"), QStringLiteral("10"), QStringLiteral("9"), QStringLiteral("1:2"),
        QStringLiteral("1.5"), QStringLiteral(" 1"), QStringLiteral("-1"), QStringLiteral("1-"),
        QStringLiteral("12:00"), QStringLiteral("1200"), QStringLiteral("1/2") };
    for (const QString& text : texts)
        addCustomer(text);
    QCollator japanese { QLocale(QLocale::Japanese, QLocale::Japan) };
    std::sort(texts.begin(), texts.end(), japanese);
    EXPECT_EQ(customers(), texts);
}

TEST_P(DatabaseTest, RecordsetMovesReadsNullsAndEdits)
{
    // One customer gets a reading and one is left NULL, so moveLast and movePrevious land on known
    // NULL and non-NULL rows.
    addCustomer(QStringLiteral("あ商店"), QStringLiteral("ｱｼｮｳﾃﾝ"));
    addCustomer(QStringLiteral("い商店"));
    auto rs = data->openRecordset(QStringLiteral("select * from 顧客マスタ order by 顧客名"));
    EXPECT_EQ(rs->recordCount(), 2);
    rs->moveLast();
    EXPECT_EQ(rs->text(QStringLiteral("顧客名")), QStringLiteral("い商店"));
    // field, isNull and text agree on a NULL: an invalid variant, true, and an empty string.
    EXPECT_TRUE(rs->field(QStringLiteral("ふりがな")).isNull());
    EXPECT_TRUE(rs->isNull(QStringLiteral("ふりがな")));
    EXPECT_EQ(rs->text(QStringLiteral("ふりがな")), QString());
    rs->movePrevious();
    EXPECT_EQ(rs->text(QStringLiteral("ふりがな")), QStringLiteral("ｱｼｮｳﾃﾝ"));
    EXPECT_FALSE(rs->isNull(QStringLiteral("ふりがな")));
    // Stepping before the first row sets bof; reading a field there throws db::Error rather than
    // returning an empty value, as does an unknown field name.
    rs->movePrevious();
    EXPECT_TRUE(rs->bof());
    EXPECT_THROW(rs->field(QStringLiteral("顧客名")), db::Error);
    rs->moveFirst();
    EXPECT_THROW(rs->field(QStringLiteral("no such field")), db::Error);

    // edit works on the current row, あ商店 after moveFirst; setting an invalid QVariant writes NULL.
    rs->edit();
    rs->setField(QStringLiteral("住所"), QStringLiteral("大阪市北区梅田"));
    rs->setField(QStringLiteral("ふりがな"), QVariant());
    rs->update();
    // The row as written through the row set: the value set, and a NULL that stays one.
    EXPECT_EQ(rs->text(QStringLiteral("住所")), QStringLiteral("大阪市北区梅田"));
    EXPECT_TRUE(rs->isNull(QStringLiteral("ふりがな")));
    // After moveNext the current row is い商店, so deleteCurrent removes it and only あ商店 remains.
    rs->moveNext();
    rs->deleteCurrent();
    // like takes the * wildcard, the Jet form, on both engines.
    EXPECT_EQ(customers(QStringLiteral("where 住所 like '*梅田'")), QStringList { QStringLiteral("あ商店") });
    EXPECT_EQ(customers(), QStringList { QStringLiteral("あ商店") });
}

TEST_P(DatabaseTest, DatesYesNoAndNumbersKeepTheirKinds)
{
    auto rs = data->openRecordset(QStringLiteral("select * from 顧客元帳"));
    rs->addNew();
    rs->setField(QStringLiteral("伝票番号"), 7);
    // Date and quantity are given as text; the layer converts them on write, so the date range and
    // number() below see real kinds.
    rs->setField(QStringLiteral("日付"), QStringLiteral("2004/04/10"));
    rs->setField(QStringLiteral("数量"), QStringLiteral("1.5"));
    // Money::whole(1200) reads back as 1200 in the sum below.
    rs->setField(QStringLiteral("金額"), db::Money::whole(1200).toVariant());
    rs->update();
    rs->addNew();
    // The second row has no quantity or amount and falls in May, outside the April range.
    rs->setField(QStringLiteral("伝票番号"), 8);
    rs->setField(QStringLiteral("日付"), QStringLiteral("2004/05/01"));
    rs->setField(QStringLiteral("非課税"), true);
    rs->update();
    // Text that cannot become a number is refused by setField itself with db::Error.
    EXPECT_THROW(rs->setField(QStringLiteral("数量"), QStringLiteral("abc")), db::Error);

    // The #...# literals carry times; the 23:59:59 end keeps the whole of 2004/04/30 inside the
    // range, and 非課税 = False matches the first row, where it was never set.
    auto april
        = data->openRecordset(QStringLiteral("select * from 顧客元帳 where 日付 >= #2004/04/01 00:00:00# and "
                                             "日付 <= #2004/04/30 23:59:59# and 非課税 = False"));
    ASSERT_EQ(april->recordCount(), 1);
    EXPECT_EQ(april->field(QStringLiteral("日付")).toDateTime(),
        QDateTime(QDate(2004, 4, 10), QTime(0, 0), Qt::UTC));
    EXPECT_EQ(april->field(QStringLiteral("非課税")), QVariant(false));
    EXPECT_DOUBLE_EQ(april->number(QStringLiteral("数量")), 1.5);
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 顧客元帳 where 非課税 = True")).toInt(), 1);
    // Summing 1200 with the second row's NULL amount gives 1200.
    EXPECT_EQ(data->scalar(QStringLiteral("select sum([金額]) AS total from 顧客元帳")).toLongLong(), 1200);
}

// Screens cannot tell the engines apart by what they read.
TEST_P(DatabaseTest, ValuesReadBackAsTheSameKindsOnEitherEngine)
{
    auto rs = data->openRecordset(QStringLiteral("顧客元帳"));
    rs->addNew();
    rs->setField(QStringLiteral("伝票番号"), 7);
    rs->setField(QStringLiteral("品名"), QStringLiteral("りんご"));
    rs->setField(QStringLiteral("日付"), QDate(2004, 4, 10));
    rs->setField(QStringLiteral("数量"), 2);
    rs->setField(QStringLiteral("金額"), db::Money::whole(1200).toVariant());
    rs->setField(QStringLiteral("非課税"), true);
    rs->update();
    rs->addNew();
    rs->setField(QStringLiteral("伝票番号"), 8);
    rs->setField(QStringLiteral("金額"), db::Money::fromDouble(0.5).toVariant());
    rs->update();

    auto read = data->openRecordset(QStringLiteral("select * from 顧客元帳 order by 伝票番号"));
    // Each field of the first row must read back as the listed QMetaType on either engine, e.g. a
    // Money amount as LongLong and a QDate as a QDateTime.
    const std::pair<const char*, QMetaType::Type> kinds[] = { { "伝票番号", QMetaType::LongLong },
        { "品名", QMetaType::QString }, { "日付", QMetaType::QDateTime }, { "数量", QMetaType::Double },
        { "金額", QMetaType::LongLong }, { "非課税", QMetaType::Bool } };
    for (const auto& [name, kind] : kinds)
        EXPECT_EQ(read->field(QString::fromUtf8(name)).metaType().id(), kind) << name;
    EXPECT_EQ(
        read->field(QStringLiteral("日付")), QVariant(QDateTime(QDate(2004, 4, 10), QTime(0, 0), Qt::UTC)));
    read->moveNext();
    // An amount of 0.5 cannot be whole and reads back equal to 0.5.
    EXPECT_EQ(read->field(QStringLiteral("金額")), QVariant(0.5));
    EXPECT_EQ(read->field(QStringLiteral("非課税")), QVariant(false)); // yes/no is never NULL
    // 日付 was never set on this row and reads as NULL, unlike the yes/no field.
    EXPECT_TRUE(read->field(QStringLiteral("日付")).isNull());

    // count(*) comes back as LongLong on both engines.
    EXPECT_EQ(
        data->scalar(QStringLiteral("select count(*) from 顧客元帳")).metaType().id(), QMetaType::LongLong);
    // A computed date is the stored text, as SQLite gives it.
    EXPECT_EQ(data->scalar(QStringLiteral("select max(日付) from 顧客元帳")),
        QVariant(QStringLiteral("2004-04-10 00:00:00")));
    EXPECT_EQ(data->scalar(QStringLiteral("select 非課税 from 顧客元帳 where 伝票番号 = 7")), QVariant(true));
    // 1200 plus 0.5 makes the sum 1200.5.
    EXPECT_EQ(data->scalar(QStringLiteral("select sum([金額]) from 顧客元帳")), QVariant(1200.5));
}

// The one schema definition makes the same tables on both engines, and reads back as it was defined.
TEST_P(DatabaseTest, EveryTableReadsBackAsDefined)
{
    // Fields are compared by position, so order must match the definition as well as names and
    // types; size is compared for Text fields only.
    for (const core::schema::Table& table : core::schema::dataTables()) {
        const auto fields = data->fields(table.name);
        ASSERT_EQ(fields.size(), table.fields.size()) << table.name.toStdString();
        for (size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].name, table.fields[i].name) << table.name.toStdString();
            EXPECT_EQ(fields[i].type, table.fields[i].type) << fields[i].name.toStdString();
            if (fields[i].type == db::Text) {
                EXPECT_EQ(fields[i].size, table.fields[i].size) << fields[i].name.toStdString();
            }
        }
        EXPECT_TRUE(data->hasTable(table.name)) << table.name.toStdString();
    }
}

TEST(LocalDatabase, AggregateIsReadByItsAlias)
{
    ProgramFolder folder;
    auto work = db::Database::open(folder.workDb());
    // Three rows, the third with NULL name and amount: sum 100 + 250 = 350 and count of names 2.
    work->execute(QStringLiteral("insert into w明細 (行番号, 品名, 金額, 非課税) values (1, 'a', 100, 0), "
                                 "(2, 'b', 250, 1), (3, null, null, 0)"));
    auto rs = work->openRecordset(QStringLiteral("select sum([金額]) AS total from w明細"));
    // The alias is declared total and read as TOTAL, so field lookup here ignores case.
    EXPECT_EQ(rs->field(QStringLiteral("TOTAL")).toLongLong(), 350);
    EXPECT_EQ(work->scalar(QStringLiteral("select count([品名]) as tnum from w明細")).toInt(), 2);
    EXPECT_THROW(rs->edit(), db::Error); // an aggregate is not a table's row
}

TEST_P(DatabaseTest, InClauseReadsAnotherFileWithoutWritingIt)
{
    addCustomer(QStringLiteral("O'Hara"), QStringLiteral("ｵﾊﾗ"));
    addCustomer(QStringLiteral("阿部"), QStringLiteral("あべ"));
    const QString dataPath = data->path();
    // On the file engine the data database is closed first, so the file is read only through the
    // work database's IN clause.
    if (GetParam() == Engine::File)
        data.reset(); // the file is read through the work database only
    // The data file's state before and after shows the IN read left it unchanged.
    const auto before = testing_support::fileState(folder.dataDb());
    // The source path is quoted with db::quote like any text literal; rows are copied ordered by
    // ふりがな, then 顧客名.
    work->execute(
        QStringLiteral(
            "insert into w顧客マスタ select 顧客名,郵便番号,住所,電話番号,ふりがな,敬称 from 顧客マスタ in ")
        + db::quote(dataPath) + QStringLiteral(" order by ふりがな,顧客名;"));
    // The query asks for hiragana おは while the stored reading is half-width ｵﾊﾗ, so the expected
    // match needs like to treat these kana forms alike.
    EXPECT_EQ(
        work->scalar(QStringLiteral("select 顧客名 from w顧客マスタ where ふりがな like 'おは*'")).toString(),
        QStringLiteral("O'Hara"));
    // The rows arrive in the server's order and with their values whole.
    auto copied = work->openRecordset(QStringLiteral("select * from w顧客マスタ"));
    ASSERT_EQ(copied->recordCount(), 2);
    // 阿部 comes first, so the server's ordering of あべ before ｵﾊﾗ reached the copy.
    EXPECT_EQ(copied->text(QStringLiteral("顧客名")), QStringLiteral("阿部"));
    // 郵便番号 was never set and stays NULL through the copy.
    EXPECT_TRUE(copied->field(QStringLiteral("郵便番号")).isNull());
    EXPECT_EQ(testing_support::fileState(folder.dataDb()), before);

    // A source that does not exist must throw and must not be created as a side effect.
    const QString missing = folder.dataFolder() + QStringLiteral("none.mdb");
    EXPECT_THROW(work->execute(QStringLiteral("insert into w単位参照 select sname from コードマスタ in ")
                     + db::quote(missing)),
        db::Error);
    EXPECT_FALSE(QFile::exists(missing));
}

TEST_P(DatabaseTest, TransactionRollsBackUnlessCommitted)
{
    try {
        // The insert into no_such_table throws, so commit is never reached and the transaction
        // leaves scope uncommitted; both the delete and the added customer must be undone.
        db::Transaction transaction(*data);
        data->execute(QStringLiteral("delete * from 顧客元帳ヘッダ"));
        addCustomer(QStringLiteral("途中"));
        data->execute(QStringLiteral("insert into no_such_table values (1)"));
        transaction.commit();
    } catch (const db::Error&) {
    }
    // An empty customer list shows the add made inside the failed transaction was rolled back.
    EXPECT_TRUE(customers().isEmpty());
    {
        // This transaction commits before leaving scope, so its row stays.
        db::Transaction transaction(*data);
        addCustomer(QStringLiteral("確定"));
        transaction.commit();
    }
    EXPECT_EQ(customers(), QStringList { QStringLiteral("確定") });
}

TEST_P(DatabaseTest, TableDefinitionsReadAndAppendFields)
{
    // FieldDef is given as name, type and size; appended fields come last, in the order added.
    data->appendField(QStringLiteral("顧客マスタ"), { QStringLiteral("メール"), db::Text, 80 });
    data->appendField(QStringLiteral("顧客マスタ"), { QStringLiteral("取引開始"), db::Date, 8 });
    const auto fields = data->fields(QStringLiteral("顧客マスタ"));
    ASSERT_GE(fields.size(), 2u);
    EXPECT_EQ(fields[fields.size() - 2].name, QStringLiteral("メール"));
    EXPECT_EQ(fields[fields.size() - 2].type, db::Text);
    EXPECT_EQ(fields[fields.size() - 2].size, 80);
    EXPECT_EQ(fields.back().type, db::Date);
    // Appending to an unknown table throws, and must not create the table.
    EXPECT_THROW(
        data->appendField(QStringLiteral("存在しない"), { QStringLiteral("x"), db::Text, 10 }), db::Error);
    EXPECT_FALSE(data->hasTable(QStringLiteral("存在しない")));

    addCustomer(QStringLiteral("空メール"));
    // The table recordset stands on its only row, 空メール, so edit needs no move.
    auto rs = data->openRecordset(QStringLiteral("顧客マスタ"));
    rs->edit();
    // An empty string stored in the new field stays empty text rather than becoming NULL, so = ''
    // finds it.
    rs->setField(QStringLiteral("メール"), QString(""));
    rs->update();
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 顧客マスタ where メール = ''")).toInt(), 1);
}

// The layer keeps statements prepared by their text; run again after the table changed, a text reads the
// table as it is now.
TEST_P(DatabaseTest, ATextRunAgainReadsTheTableAsItIsNow)
{
    // The same three texts are reused across schema changes, so each later run meets a statement
    // kept from before the change.
    const QString row = QStringLiteral("select * from 試し where 番号 = 1");
    const QString count = QStringLiteral("select count(*) from 試し");
    const QString add = QStringLiteral("insert into 試し (番号) values (1)");
    data->execute(QStringLiteral("create table 試し (番号 LONG, 名前 TEXT(20))"));
    data->execute(add);
    data->execute(add);
    EXPECT_EQ(data->scalar(count).toInt(), 2);
    EXPECT_EQ(data->openRecordset(row)->fieldNames(),
        QStringList({ QStringLiteral("番号"), QStringLiteral("名前") }));

    // After appendField the same select text must show the new column.
    data->appendField(QStringLiteral("試し"), { QStringLiteral("追加"), db::Text, 10 });
    EXPECT_TRUE(data->openRecordset(row)->hasField(QStringLiteral("追加")));

    // The table is rebuilt with its columns in reverse order; the kept texts must now see an empty
    // table, then the new order.
    data->execute(QStringLiteral("drop table 試し"));
    data->execute(QStringLiteral("create table 試し (かな TEXT(20), 番号 LONG)"));
    EXPECT_EQ(data->scalar(count).toInt(), 0);
    data->execute(add);
    auto rs = data->openRecordset(row);
    EXPECT_EQ(rs->fieldNames(), QStringList({ QStringLiteral("かな"), QStringLiteral("番号") }));
    rs->edit();
    rs->setField(QStringLiteral("かな"), QStringLiteral("いろは"));
    rs->update();
    EXPECT_EQ(data->scalar(QStringLiteral("select かな from 試し")).toString(), QStringLiteral("いろは"));
}

// Texts that differ only in the numbers they compare with share one prepared statement; each still reads,
// counts and changes the rows of its own numbers.
TEST_P(DatabaseTest, TextsDifferingInTheirNumbersEachGetTheirOwnRows)
{
    data->execute(QStringLiteral("create table 試し (番号 LONG, 名前 TEXT(20))"));
    // Rows 1 to 4, named 名1 to 名4.
    for (int n = 1; n <= 4; ++n)
        data->execute(QStringLiteral("insert into 試し (番号, 名前) values (%1, '名%1')").arg(n));
    for (int n = 1; n <= 4; ++n) {
        auto rs = data->openRecordset(QStringLiteral("select * from 試し where 番号 = %1").arg(n));
        ASSERT_EQ(rs->recordCount(), 1);
        EXPECT_EQ(rs->text(QStringLiteral("名前")), QStringLiteral("名%1").arg(n));
        // count of 番号 >= n is 5 - n: for n = 3, rows 3 and 4 give 2.
        EXPECT_EQ(
            data->scalar(QStringLiteral("select count(*) from 試し where 番号 >= %1").arg(n)).toInt(), 5 - n);
    }
    // Moving row 2 to 10 puts 名2 last in the final order.
    EXPECT_EQ(data->execute(QStringLiteral("update 試し set 番号 = 10 where 番号 = 2")), 1);
    EXPECT_EQ(data->execute(QStringLiteral("delete * from 試し where 番号 = 3")), 1);
    // A second delete of the same row affects 0 rows.
    EXPECT_EQ(data->execute(QStringLiteral("delete * from 試し where 番号 = 3")), 0);
    auto rest = data->openRecordset(QStringLiteral("select * from 試し where 番号 < 100 order by 番号"));
    QStringList names;
    // No moveFirst: a freshly opened recordset already stands on its first row.
    for (; !rest->eof(); rest->moveNext())
        names << rest->text(QStringLiteral("名前"));
    // Remaining 番号 1, 4 and 10 give 名1, 名4, 名2.
    EXPECT_EQ(names, QStringList({ QStringLiteral("名1"), QStringLiteral("名4"), QStringLiteral("名2") }));
}

// A statement kept for the next run is reset after each use: a read that stopped at its first row leaves
// no lock that would keep another program from writing.
TEST(LocalDatabase, AStatementKeptForReuseHoldsNoLock)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.mdb"));
    auto reader = db::Database::create(path);
    reader->execute(QStringLiteral("create table t (x LONG)"));
    reader->execute(QStringLiteral("insert into t (x) values (1)"));
    reader->execute(QStringLiteral("insert into t (x) values (2)"));
    // scalar reads only the first of two rows, leaving its statement unfinished until the layer
    // resets it.
    EXPECT_EQ(reader->scalar(QStringLiteral("select x from t order by x")).toInt(), 1);
    // The recordset is a temporary, destroyed at the end of this statement.
    EXPECT_EQ(reader->openRecordset(QStringLiteral("select * from t"))->recordCount(), 2);
    auto writer = db::Database::open(path);
    // A second connection writes to the same file; affecting both rows shows the reader holds no
    // lock.
    EXPECT_EQ(writer->execute(QStringLiteral("update t set x = x + 10")), 2);
    // The reader then sees 11, the new smallest value.
    EXPECT_EQ(reader->scalar(QStringLiteral("select x from t order by x")).toInt(), 11);
}

// A forward-only row set reads one row at a time: the same rows in the same order as a scrollable one, no way
// back, and no lock left once its last row is passed or it goes early.
TEST(LocalDatabase, AForwardOnlyRowSetReadsOnceFromTopToBottom)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("d.mdb"));
    auto reader = db::Database::create(path);
    reader->execute(QStringLiteral("create table t (x LONG, name TEXT(10))"));
    for (int x = 1; x <= 3; ++x)
        reader->execute(QStringLiteral("insert into t (x, name) values (%1, 'n%1')").arg(x));
    // Row 4 has a NULL name, shown as - below.
    reader->execute(QStringLiteral("insert into t (x) values (4)"));
    const QString sql = QStringLiteral("select * from t where x > 0 order by x");

    auto rs = reader->openRecordset(sql, db::RowReading::ForwardOnly);
    rs->moveFirst(); // still on the first row: allowed
    // The same text read again meanwhile has a statement of its own.
    EXPECT_EQ(reader->openRecordset(sql)->recordCount(), 4);
    QStringList names;
    for (; !rs->eof(); rs->moveNext())
        names << (rs->isNull(QStringLiteral("name")) ? QStringLiteral("-")
                                                     : rs->text(QStringLiteral("name")));
    EXPECT_EQ(names,
        QStringList(
            { QStringLiteral("n1"), QStringLiteral("n2"), QStringLiteral("n3"), QStringLiteral("-") }));
    // Once the last row is passed, recordCount gives the full 4.
    EXPECT_EQ(rs->recordCount(), 4);
    // Past the first row, moving back, moving to the first row and adding all throw db::Error.
    EXPECT_THROW(rs->moveFirst(), db::Error);
    EXPECT_THROW(rs->movePrevious(), db::Error);
    EXPECT_THROW(rs->addNew(), db::Error);

    auto writer = db::Database::open(path);
    // The finished forward-only set left no lock, so the writer updates all 4 rows.
    EXPECT_EQ(writer->execute(QStringLiteral("update t set x = x + 10")), 4);
    // stopped reads only its first row, 11, then is destroyed; the next update succeeding shows
    // destruction released the read.
    auto stopped = reader->openRecordset(sql, db::RowReading::ForwardOnly);
    EXPECT_EQ(stopped->field(QStringLiteral("x")).toInt(), 11);
    stopped.reset();
    EXPECT_EQ(writer->execute(QStringLiteral("update t set x = x - 10")), 4);
    // After subtracting 10 the first row reads 1 again.
    EXPECT_EQ(reader->openRecordset(sql, db::RowReading::ForwardOnly)->field(QStringLiteral("x")).toInt(), 1);
}

// One file that open must refuse: its content and a fragment of the expected error message.
struct OpenFailure {
    const char* name;
    QByteArray content; // empty name of content: no file at all
    // A UTF-8 fragment matched against the error message.
    const char* causeFragment;
};

TEST(DatabaseOpen, RefusesWhatIsNotAHealthyDatabaseAndCreatesNothing)
{
    // A 64-byte buffer carrying the Jet signature text at offset 4 and one set byte at 0x14, for
    // the access case.
    QByteArray jet(64, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    jet[0x14] = 1;
    QByteArray damaged;
    {
        // The damaged case takes the shipped data file and overwrites 3000 bytes from offset 100
        // with a fill byte.
        QFile shipped(testing_support::shippedDataDb());
        shipped.open(QIODevice::ReadOnly);
        damaged = shipped.readAll();
        damaged.replace(100, 3000, QByteArray(3000, '\x5A'));
    }
    // The missing and empty cases both have empty content, so the loop tells them apart by name:
    // missing writes no file, empty writes a zero-length one.
    const OpenFailure cases[] = {
        { "missing", QByteArray(), "見つかりません" },
        { "empty", QByteArray("", 0), "空" },
        { "text", QByteArray("hello, this is not a database at all"), "データベースではありません" },
        { "access", jet, "Access" },
        { "damaged", damaged, "壊れて" },
    };
    for (const auto& c : cases) {
        // Each case gets its own directory, so the file count below counts only what open left
        // behind.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("ZazizData2K.mdb"));
        if (QByteArray(c.name) != "missing") {
            QFile file(path);
            file.open(QIODevice::WriteOnly);
            file.write(c.content);
        }
        const auto before = testing_support::fileState(path);
        try {
            db::Database::open(path);
            ADD_FAILURE() << c.name << " opened";
        } catch (const db::Error& e) {
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(c.causeFragment)))
                << c.name << ": " << e.what();
        }
        // open must neither change the file nor create one: one file if the case wrote one, none
        // for missing.
        EXPECT_EQ(testing_support::fileState(path), before) << c.name;
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), before.exists ? 1 : 0) << c.name;
    }
}

TEST(DatabaseOpen, LockedFileIsRefusedWithinTheBusyWait)
{
    ProgramFolder folder;
    sqlite3* other = nullptr;
    // A second raw SQLite connection takes an exclusive lock on the data file.
    ASSERT_EQ(sqlite3_open(folder.dataDb().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    try {
        // While the lock is held, open must throw with the in-use wording rather than succeed.
        db::Database::open(folder.dataDb());
        ADD_FAILURE() << "a locked file opened";
    } catch (const db::Error& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("使用中"))) << e.what();
    }
    // The lock is released and the connection closed whether or not open threw.
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// Runs every DatabaseTest case once per engine in BothEngines, named by engineName.
INSTANTIATE_TEST_SUITE_P(Engines, DatabaseTest, testing_support::BothEngines, testing_support::engineName);

} // namespace
