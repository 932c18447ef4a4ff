/*
 * Checks reading of Jet files: JetFile recognises the file kind, lists and matches table names,
 * and copies a table into an in-memory database, where ordinary queries then run. Each
 * JetReaderTest case runs for a jet4 and a jet3 fixture; SetUp opens the file, each test gets a
 * fresh in-memory database, and the helpers codes and customerField query that copy. Failure tests
 * expect db::Error whose summary names the problem and whose file and message name the path, with
 * an empty copy and an unchanged source. The ForeignDatabase tests go through openForeign, which
 * reads through the reader program and returns the copy.
 */
#include "platform/db/JetReader.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignDatabase.h"
#include "support/Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <vector>

namespace {

QString fixture(const char* name)
{
    // ZAZIZ_FIXTURES_DIR is a string literal joined to the jet folder at compile time.
    return QStringLiteral(ZAZIZ_FIXTURES_DIR "/jet/") + QString::fromUtf8(name);
}

// The customer table that both fixtures hold.
const QString Customers = QStringLiteral("顧客マスタ");

// One fixture file and the kind JetFile must report for it.
struct JetCase {
    const char* file;
    db::FileKind kind;
};

class JetReaderTest : public ::testing::TestWithParam<JetCase> {
protected:
    // Each test opens the fixture afresh; memory is a new in-memory database from its initializer.
    void SetUp() override { jet = std::make_unique<db::JetFile>(fixture(GetParam().file)); }

    // The customer codes a query returns, in its order.
    std::vector<int> codes(const QString& sql)
    {
        std::vector<int> result;
        auto rs = memory->openRecordset(sql);
        for (rs->moveFirst(); !rs->eof(); rs->moveNext())
            result.push_back(static_cast<int>(rs->number(QStringLiteral("顧客コード"))));
        return result;
    }

    QVariant customerField(int code, const QString& field)
    {
        // The field name goes inside [] in the SQL text.
        return memory->scalar(
            QStringLiteral("select [%1] from 顧客マスタ where 顧客コード = %2").arg(field).arg(code));
    }

    std::unique_ptr<db::JetFile> jet;
    std::unique_ptr<db::Database> memory = db::Database::createInMemory();
};

TEST_P(JetReaderTest, RecognisesTheKindAndListsUserTablesOnly)
{
    EXPECT_EQ(jet->kind(), GetParam().kind);
    // Exactly the two user tables, in this order.
    EXPECT_EQ(jet->tableNames(), (QStringList { Customers, QStringLiteral("Symbols") }));
}

TEST_P(JetReaderTest, CopiesTheTableWithMatchingColumnTypes)
{
    // copyTable returns the number of rows copied, 4 here.
    EXPECT_EQ(jet->copyTable(Customers, *memory), 4);
    struct Expected {
        const char* name;
        int type;
    };
    const std::vector<Expected> expected { { "顧客コード", db::Long }, { "顧客名", db::Text },
        { "ふりがな", db::Text }, { "単価", db::Double }, { "数量", db::Integer }, { "登録日", db::Date },
        { "有効", db::Boolean }, { "金額", db::Currency }, { "備考", db::Memo } };
    const std::vector<db::FieldDef> fields = memory->fields(Customers);
    ASSERT_EQ(fields.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(fields[i].name, QString::fromUtf8(expected[i].name));
        EXPECT_EQ(fields[i].type, expected[i].type) << expected[i].name;
    }
    // 顧客名 keeps its declared text size of 50.
    EXPECT_EQ(fields[1].size, 50);
}

TEST_P(JetReaderTest, JetSqlRunsUnchangedOnTheCopy)
{
    jet->copyTable(Customers, *memory);
    struct Case {
        const char* sql;
        std::vector<int> codes;
    };
    // Each Jet SQL text, with # date literals, * wildcards, True and isnull, runs as written;
    // isnull finds code 2, whose reading is NULL, while code 4's empty name is found by = ''
    // instead.
    const std::vector<Case> cases {
        { "select * from 顧客マスタ order by 顧客コード", { 1, 2, 3, 4 } },
        { "select * from 顧客マスタ order by 単価 desc, 顧客コード", { 3, 4, 1, 2 } },
        { "select * from 顧客マスタ where 顧客名 = '大阪商店'", { 1 } },
        { "select * from 顧客マスタ where ふりがな like 'おおさか*'", { 1 } },
        { "select * from 顧客マスタ where 顧客名 like '*商店' order by 顧客コード", { 1, 2 } },
        { "select * from 顧客マスタ where 登録日 = #1999/12/31#", { 1 } },
        { "select * from 顧客マスタ where 登録日 >= #2001/01/02 23:59:59# order by 登録日", { 4, 3 } },
        { "select * from 顧客マスタ where 有効 = True order by 顧客コード", { 2, 3 } },
        { "select * from 顧客マスタ where isnull(ふりがな)", { 2 } },
        { "select * from 顧客マスタ where 顧客名 = ''", { 4 } },
    };
    for (const Case& c : cases)
        EXPECT_EQ(codes(QString::fromUtf8(c.sql)), c.codes) << c.sql;
}

TEST_P(JetReaderTest, ValuesArriveWithTheirTypesAndNulls)
{
    jet->copyTable(Customers, *memory);
    // Builds the expected UTC date-time variant.
    const auto utc = [](int y, int mo, int d, int h, int mi, int s) {
        return QVariant(QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC));
    };
    struct Case {
        int code;
        const char* field;
        QVariant value; // a null QVariant: the field is NULL
    };
    const std::vector<Case> cases {
        { 3, "顧客名", QStringLiteral("株式会社テスト") },
        { 3, "単価", 1234.5 },
        { 3, "数量", 7 },
        { 3, "登録日", utc(2024, 3, 31, 9, 15, 0) },
        { 3, "有効", true },
        { 3, "金額", 1234.5 },
        { 3, "備考", QStringLiteral("短いメモ") },
        { 1, "単価", -0.25 },
        { 1, "金額", -99.99 },
        { 1, "登録日", utc(1999, 12, 31, 0, 0, 0) },
        { 1, "有効", false },
        { 1, "備考", QStringLiteral("") },
        { 4, "顧客名", QStringLiteral("") },
        { 4, "登録日", utc(2001, 1, 2, 23, 59, 59) },
        { 2, "ふりがな", QVariant() },
        { 2, "単価", QVariant() },
        { 2, "数量", QVariant() },
        { 2, "登録日", QVariant() },
        { 2, "金額", QVariant() },
        { 2, "備考", QVariant() },
    };
    for (const Case& c : cases) {
        const QVariant actual = customerField(c.code, QString::fromUtf8(c.field));
        SCOPED_TRACE(testing::Message() << c.code << " " << c.field);
        // NULL status is checked for every case; doubles, such as 金額 -99.99, are compared within
        // 1e-9, and other non-NULL values must be equal as variants.
        EXPECT_EQ(actual.isNull(), c.value.isNull());
        if (c.value.metaType().id() == QMetaType::Double) {
            EXPECT_NEAR(actual.toDouble(), c.value.toDouble(), 1e-9);
        } else if (!c.value.isNull()) {
            EXPECT_EQ(actual, c.value);
        }
    }
}

TEST_P(JetReaderTest, DatesAreStoredWithFourDigitYears)
{
    jet->copyTable(Customers, *memory);
    // Concatenation reads the stored text itself rather than its date form.
    EXPECT_EQ(memory->scalar(QStringLiteral("select 登録日 || '' from 顧客マスタ where 顧客コード = 1")),
        QVariant(QStringLiteral("1999-12-31 00:00:00")));
    EXPECT_EQ(memory->scalar(QStringLiteral("select 登録日 || '' from 顧客マスタ where 顧客コード = 4")),
        QVariant(QStringLiteral("2001-01-02 23:59:59")));
}

TEST_P(JetReaderTest, CodePage932CharactersSurvive)
{
    jet->copyTable(QStringLiteral("Symbols"), *memory);
    // Each code page 932 character, and a text mixing them, must arrive unchanged, in 番号 order.
    const QStringList expected { QStringLiteral("－"), QStringLiteral("①"), QStringLiteral("㈱"),
        QStringLiteral("髙"), QStringLiteral("～"), QStringLiteral("１－２－３ ㈱髙島屋～①") };
    QStringList actual;
    auto rs = memory->openRecordset(QStringLiteral("select * from Symbols order by 番号"));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext())
        actual << rs->text(QStringLiteral("文字"));
    EXPECT_EQ(actual, expected);
}

TEST_P(JetReaderTest, TableNamesMatchIgnoringAsciiCaseOnly)
{
    struct Case {
        const char* asked;
        const char* stored; // nullptr: no such table
    };
    // Only ASCII letters match without case: full-width letters, a half-width katakana name, a
    // shorter name and the empty name all throw.
    const std::vector<Case> cases { { "Symbols", "Symbols" }, { "symbols", "Symbols" },
        { "SYMBOLS", "Symbols" }, { "顧客マスタ", "顧客マスタ" }, { "ｓｙｍｂｏｌｓ", nullptr },
        { "Ｓｙｍｂｏｌｓ", nullptr }, { "顧客ﾏｽﾀ", nullptr }, { "Symbol", nullptr }, { "", nullptr } };
    for (const Case& c : cases) {
        const QString asked = QString::fromUtf8(c.asked);
        if (c.stored)
            EXPECT_EQ(jet->tableName(asked), QString::fromUtf8(c.stored)) << c.asked;
        else
            EXPECT_THROW(jet->tableName(asked), db::Error) << c.asked;
    }
    // copyTable accepts the asked case and creates the table under its stored name.
    jet->copyTable(QStringLiteral("SYMBOLS"), *memory);
    EXPECT_TRUE(memory->hasTable(QStringLiteral("Symbols")));
}

TEST_P(JetReaderTest, AMissingTableIsAnErrorAndCreatesNothing)
{
    try {
        jet->copyTable(QStringLiteral("仕入先マスタ"), *memory);
        FAIL() << "no error";
    } catch (const db::Error& error) {
        // The error names the missing table, and no table is created in memory.
        EXPECT_TRUE(error.message().contains(QStringLiteral("仕入先マスタ"))) << error.what();
    }
    EXPECT_TRUE(memory->tableNames().isEmpty());
}

TEST_P(JetReaderTest, AFilterCopiesTheRowsAQueryOnItsFieldCanFindOnly)
{
    const QString registered = QStringLiteral("登録日");
    const QString name = QStringLiteral("顧客名");
    // days builds a date-range filter and number an exact-number filter; RowFilter holds field,
    // first day, last day and number.
    const auto days = [](const QString& field, std::optional<QDate> first, std::optional<QDate> last) {
        return db::RowFilter { field, first, last, std::nullopt };
    };
    const auto number = [](const QString& field, qint64 value) {
        return db::RowFilter { field, std::nullopt, std::nullopt, value };
    };
    // In the first case code 4 (2001/01/02 23:59:59) and code 3 (2024/03/31 09:15) fall inside,
    // code 1 (1999) before the range, and code 2 has no date.
    const struct {
        db::RowFilter filter;
        std::vector<int> codes;
    } cases[] = {
        // Both ends inclusive, the last day up to its last second; a row without a date is left out.
        { days(registered, QDate(2001, 1, 2), QDate(2024, 3, 31)), { 3, 4 } },
        { days(registered, QDate(2001, 1, 3), std::nullopt), { 3 } },
        { days(registered, std::nullopt, QDate(2001, 1, 1)), { 1 } },
        { number(QStringLiteral("顧客コード"), 2), { 2 } },
        // A small integer field; NULL is no number.
        { number(QStringLiteral("数量"), 0), { 4 } },
        // A field of another kind cannot say which rows a query would find, so all are copied.
        { days(name, QDate(2001, 1, 2), QDate(2001, 1, 2)), { 1, 2, 3, 4 } },
        { number(name, 2), { 1, 2, 3, 4 } },
    };
    for (const auto& c : cases) {
        // A fresh memory for each case, since every copy creates the same table.
        memory = db::Database::createInMemory();
        jet->copyTable(Customers, *memory, c.filter);
        EXPECT_EQ(codes(QStringLiteral("select * from 顧客マスタ order by 顧客コード")), c.codes)
            << c.filter.field.toStdString();
    }
}

TEST_P(JetReaderTest, TheSourceFileIsNeverWritten)
{
    const QString path = fixture(GetParam().file);
    // The file's state before any read must equal its state after the reader is destroyed.
    const testing_support::FileState before = testing_support::fileState(path);
    ASSERT_TRUE(before.exists);
    jet->tableNames();
    jet->copyTable(Customers, *memory);
    jet->copyTable(QStringLiteral("Symbols"), *memory);
    // jet is destroyed before the second check, so anything it held on the file has been let go.
    jet.reset();
    EXPECT_EQ(testing_support::fileState(path), before);
}

// Runs each JetReaderTest once per fixture, named Jet3 or Jet4.
INSTANTIATE_TEST_SUITE_P(Kinds, JetReaderTest,
    ::testing::Values(JetCase { "jet4.mdb", db::FileKind::Jet4 }, JetCase { "jet3.mdb", db::FileKind::Jet3 }),
    [](const ::testing::TestParamInfo<JetCase>& info) {
        return info.param.kind == db::FileKind::Jet3 ? "Jet3" : "Jet4";
    });

// Each failure named as what it is, in the plain words the user reads (the summary), with the file; a
// damaged table leaves nothing of itself behind.
TEST(JetReaderFailures, DamagedForeignOrUnknownFilesAndMissingTablesAreNamed)
{
    QTemporaryDir dir;
    const QString sqlite = dir.filePath(QStringLiteral("ZazizData2K.mdb"));
    // A real SQLite file named like the data file must still be refused as not a Jet file.
    db::Database::create(sqlite)->execute(QStringLiteral("create table t (a LONG)"));
    struct Case {
        QString path;
        const char* table;
        const char* problem;
    };
    const char* damaged = "壊れています";
    const char* foreign = "ではありません";
    // The cases cover cut and scrambled files, foreign content, a missing file, a directory given
    // as the file, a missing table, an unsupported format number and three damaged tables.
    const std::vector<Case> cases {
        { fixture("truncated.mdb"), "顧客マスタ", damaged },
        { fixture("garbled.mdb"), "顧客マスタ", damaged },
        { fixture("random.mdb"), "顧客マスタ", foreign },
        { fixture("plain.mdb"), "顧客マスタ", foreign },
        { sqlite, "顧客マスタ", foreign },
        { fixture("missing.mdb"), "顧客マスタ", "見つかりません" },
        { dir.path(), "顧客マスタ", "読めません" },
        { fixture("jet4.mdb"), "仕入先マスタ", "テーブル「仕入先マスタ」がありません。" },
        { fixture("unsupported_format.mdb"), "顧客マスタ", "対応していません (形式番号 32)" },
        // libmdb warns that a page of the map belongs to another table, and reads none of its rows.
        { fixture("damaged_owner.mdb"), "顧客元帳", "テーブル「顧客元帳」が壊れています。" },
        // libmdb warns of a stray page in the map, yet reads every row: the warning alone fails the read.
        { fixture("damaged_map.mdb"), "顧客元帳", "テーブル「顧客元帳」が壊れています。" },
        // libmdb reads two rows fewer than the definition declares, without a word.
        { fixture("damaged_count.mdb"), "顧客マスタ",
            "テーブル「顧客マスタ」が壊れています (読めた行は 6 行、テーブルの定義では 8 行)。" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const testing_support::FileState before = testing_support::fileState(c.path);
        // memory starts empty for each case and must stay empty, even where some rows of the
        // damaged table were read.
        auto memory = db::Database::createInMemory();
        try {
            db::JetFile jet(c.path);
            jet.copyTable(QString::fromUtf8(c.table), *memory);
            ADD_FAILURE() << "no error";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.summary().contains(QString::fromUtf8(c.problem))) << error.what();
            // The summary must never speak of memory, whatever went wrong.
            EXPECT_FALSE(error.summary().contains(QStringLiteral("メモリ"))) << error.what();
            EXPECT_EQ(error.file(), c.path);
            // message carries the path in native separators.
            EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(c.path))) << error.what();
        }
        EXPECT_TRUE(memory->tableNames().isEmpty());
        EXPECT_EQ(testing_support::fileState(c.path), before);
    }
}

TEST(JetReaderFailures, TheTablesBesideADamagedOneAreStillRead)
{
    db::JetFile jet(fixture("damaged_map.mdb"));
    auto memory = db::Database::createInMemory();
    // The intact header table copies both its rows before the damaged table fails.
    EXPECT_EQ(jet.copyTable(QStringLiteral("顧客元帳ヘッダ"), *memory), 2);
    try {
        jet.copyTable(QStringLiteral("顧客元帳"), *memory);
        ADD_FAILURE() << "no error";
    } catch (const db::Error& error) {
        // libmdb's own words wait in the message.
        EXPECT_TRUE(error.message().contains(QStringLiteral("doesn't match"))) << error.what();
    }
    // Only the intact table remains; the failed one left nothing behind.
    EXPECT_EQ(memory->tableNames(), QStringList { QStringLiteral("顧客元帳ヘッダ") });
}

// A file Access itself wrote: every table reads whole, as mdb-export reads it, though the rows of Fruit
// keep one column more than the table shows.
TEST(JetReaderAccessFile, EveryTableIsReadWhole)
{
    db::JetFile jet(fixture("access_fruit.mdb"));
    auto memory = db::Database::createInMemory();
    // Expected row counts, listed in the order tableNames must return.
    const std::vector<std::pair<QString, int>> tables { { QStringLiteral("Fruit"), 37 },
        { QStringLiteral("Fruit Salad"), 18 }, { QStringLiteral("Veggie Salad"), 4 },
        { QStringLiteral("Muffin/Bread"), 13 }, { QStringLiteral("Dried"), 12 } };
    QStringList names;
    for (const auto& [table, rows] : tables) {
        names << table;
        EXPECT_EQ(jet.copyTable(table, *memory), rows) << table.toStdString();
    }
    EXPECT_EQ(jet.tableNames(), names);
    QStringList avocado;
    auto row = memory->openRecordset(QStringLiteral("select * from Fruit where Fruit = 'Avocado'"));
    ASSERT_FALSE(row->eof());
    for (const QString& field : row->fieldNames())
        avocado << row->text(field);
    // The Avocado row, joined by commas in field order, gives all eleven values.
    EXPECT_EQ(avocado.join(QLatin1Char(',')), QStringLiteral("Avocado,0,10,2,7,20,17,0,0,0,3"));
}

} // namespace

// Another program's file as the screens open it: through the reader process.
TEST(ForeignDatabase, JetTablesArriveThroughTheReaderProcessAndMissingOnesAreLeftOut)
{
    // Names match as in tableName, so symbols finds Symbols; Nothing is absent and left out
    // without error.
    const auto copy
        = db::openForeign(fixture("jet3.mdb"), { QStringLiteral("symbols"), QStringLiteral("Nothing") });
    EXPECT_EQ(copy->tableNames(), QStringList { QStringLiteral("Symbols") });
    EXPECT_EQ(copy->scalar(QStringLiteral("select 文字 from Symbols where 番号 = 4")).toString(),
        QStringLiteral("髙"));
}

TEST(ForeignDatabase, TheFilterReachesTheReaderProcess)
{
    const struct {
        db::RowFilter filter;
        int code;
    } cases[] = {
        { { QStringLiteral("登録日"), QDate(2024, 3, 31), std::nullopt, std::nullopt }, 3 },
        { { QStringLiteral("顧客コード"), std::nullopt, std::nullopt, 4 }, 4 },
    };
    // Each filter must leave exactly one row: the 2024/03/31 date finds code 3, the number 4 finds
    // code 4.
    for (const auto& c : cases) {
        const auto copy = db::openForeign(fixture("jet4.mdb"), { Customers }, c.filter);
        EXPECT_EQ(copy->scalar(QStringLiteral("select count(*) from 顧客マスタ")).toInt(), 1);
        EXPECT_EQ(copy->scalar(QStringLiteral("select 顧客コード from 顧客マスタ")).toInt(), c.code);
    }
}

TEST(ForeignDatabase, UnreadableFilesAndAFailingReaderGiveAClearError)
{
    QTemporaryDir dir;
    // A shell script that kills itself with SIGSEGV, made executable for its owner.
    const QString crashing = dir.filePath(QStringLiteral("crashing-reader"));
    QFile script(crashing);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("#!/bin/sh\nkill -SEGV $$\n");
    script.close();
    script.setPermissions(script.permissions() | QFileDevice::ExeOwner);

    // Returns the error openForeign threw, or an error with an empty message if it threw none, so
    // the checks below fail.
    const auto failure = [](const QString& path, const QStringList& tables) {
        try {
            db::openForeign(path, tables);
        } catch (const db::Error& error) {
            return error;
        }
        return db::Error(QString());
    };
    // The reader's words cross the process whole: the plain summary, the file, the details.
    const struct {
        QString path;
        QStringList tables;
        const char* problem;
    } cases[] = {
        { fixture("random.mdb"), { Customers }, "ではありません" },
        { fixture("truncated.mdb"), { Customers }, "壊れています" },
        { dir.filePath(QStringLiteral("none.mdb")), { Customers }, "見つかりません" },
        { fixture("unsupported_format.mdb"), { Customers }, "対応していません" },
        { fixture("damaged_owner.mdb"), { Customers, QStringLiteral("顧客元帳") },
            "テーブル「顧客元帳」が壊れています。" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        const db::Error error = failure(c.path, c.tables);
        EXPECT_TRUE(error.summary().contains(QString::fromUtf8(c.problem))) << error.what();
        EXPECT_EQ(error.file(), c.path);
        EXPECT_TRUE(error.message().contains(QDir::toNativeSeparators(c.path))) << error.what();
    }

    const QString reader = db::jetReaderProgram();
    // The reader program is swapped for the crashing script and restored before any check.
    db::setJetReaderProgram(crashing);
    const db::Error crashed = failure(fixture("jet4.mdb"), { Customers });
    db::setJetReaderProgram(reader);
    // A crashed reader is reported with the damaged-file wording.
    EXPECT_TRUE(crashed.summary().contains(QStringLiteral("壊れている"))) << crashed.what();
}

// A file without any of the tables asked for is readable: the copy simply holds none.
TEST(ForeignDatabase, AFileWithoutTheTablesAskedForGivesAnEmptyCopy)
{
    // The only table asked for is absent: no error, and no tables in the copy.
    const auto copy = db::openForeign(fixture("jet4.mdb"), { QStringLiteral("仕入先マスタ") });
    EXPECT_TRUE(copy->tableNames().isEmpty());
}

// libmdb prints row dumps on standard output when asked to; the image must still arrive alone.
TEST(ForeignDatabase, WhatLibmdbPrintsNeverReachesTheImage)
{
    // MDBOPTS is set only around the call and removed before the checks.
    qputenv("MDBOPTS", "debug_row");
    std::unique_ptr<db::Database> copy;
    EXPECT_NO_THROW(copy = db::openForeign(fixture("jet4.mdb"), { Customers }));
    qunsetenv("MDBOPTS");
    ASSERT_TRUE(copy);
    // All 4 rows arrive despite the debug output.
    EXPECT_EQ(copy->scalar(QStringLiteral("select count(*) from 顧客マスタ")).toInt(), 4);
}

TEST(ForeignDatabase, ASQLiteFileIsOpenedReadOnly)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("other.mdb"));
    db::Database::create(path)->execute(QStringLiteral("create table t (a integer)"));
    // An empty table list; the SQLite file comes back opened so that an insert throws db::Error.
    const auto other = db::openForeign(path, {});
    EXPECT_THROW(other->execute(QStringLiteral("insert into t values (1)")), db::Error);
}
