/*
 * Tests the schema upgrade of a data and a work database, and the registration-number helpers.
 * CreateNewTable brings a data file to the stamped description and writes the stamp.
 * AddMissingSchema then adds later tables, fields, indexes and shipped rows on every start, and
 * each case runs it only after CreateNewTable. makeOlderDataDatabase builds a file with fewer
 * fields and some rows, so the cases can check that existing definitions and data survive. The
 * fixture empties 自社情報 in the shipped data file, so each case decides which settings row exists.
 */
#include "core/Upgrade.h"
#include "core/ModZaziz.h"
#include "core/Schema.h"
#include "core/Startup.h"
#include "core/Tax.h"
#include "support/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

using testing_support::fileState;

// A data database as an older release left it: fewer fields, no version stamp, no prefecture table.
void makeOlderDataDatabase(const QString& path)
{
    // The file is removed first so that create is given a path with nothing at it.
    QFile::remove(path);
    auto old = db::Database::create(path);
    old->execute(
        QStringLiteral("create table 自社情報 (自社名 TEXT(100), 口座番号 TEXT(13), 最大売伝番号 LONG)"));
    old->execute(QStringLiteral("insert into 自社情報 values ('旧商店', '0012340000567', 41)"));
    old->execute(
        QStringLiteral("create table 顧客マスタ (顧客名 TEXT(100), 住所 TEXT(80), ふりがな TEXT(100))"));
    old->execute(QStringLiteral("insert into 顧客マスタ values ('O''Hara', '大阪市北区梅田', 'ｵﾊﾗ')"));
    old->execute(QStringLiteral(
        "create table 顧客元帳ヘッダ (伝票番号 LONG, 日付 DATETIME, 顧客名 TEXT(100), 合計 CURRENCY)"));
    old->execute(
        QStringLiteral("insert into 顧客元帳ヘッダ values (41, '2004-04-10 00:00:00', 'O''Hara', 10500)"));
    // These tables get a single field, so the upgrade has to add every described field to them.
    for (const char* table : { "商品マスタ", "コードマスタ", "顧客元帳" })
        old->execute(QStringLiteral("create table %1 (x TEXT(1))").arg(QString::fromUtf8(table)));
}

// Collects the field names in the order the database reports them, for the containment checks
// below.
QStringList fieldNames(db::Database& data, const QString& table)
{
    QStringList names;
    for (const auto& f : data.fields(table))
        names << f.name;
    return names;
}

class UpgradeTest : public ::testing::Test {
protected:
    // Each case writes the settings row it needs, in place of the shipped one.
    void SetUp() override
    {
        // The opened database is a temporary and closes at the end of this statement, so each case
        // can open the file afresh.
        db::Database::open(folder.dataDb())->execute(QStringLiteral("delete * from 自社情報"));
    }

    testing_support::ProgramFolder folder;
};

TEST_F(UpgradeTest, OlderDatabaseGainsMissingFieldsKeepsItsDataAndIsStamped)
{
    makeOlderDataDatabase(folder.dataDb());
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    core::CreateNewTable(*data, *work);

    // Every table of the stamped description must end up with all of its fields, except 都道府県,
    // which the upgrade is expected not to create.
    for (const auto& table : core::schema::stampedDataTables()) {
        if (table.name == QStringLiteral("都道府県")) {
            EXPECT_FALSE(data->hasTable(table.name)) << "no table is ever created";
            continue;
        }
        const QStringList present = fieldNames(*data, table.name);
        for (const auto& field : table.fields)
            EXPECT_TRUE(present.contains(field.name))
                << table.name.toStdString() << "." << field.name.toStdString();
    }
    // Existing fields keep their definitions; new text fields get the described size.
    for (const auto& f : data->fields(QStringLiteral("顧客マスタ"))) {
        if (f.name == QStringLiteral("住所")) {
            EXPECT_EQ(f.size, 80);
        } else if (f.name == QStringLiteral("敬称")) {
            EXPECT_EQ(std::pair(f.type, f.size), std::pair(int(db::Text), 10));
        }
    }
    auto settings = data->openRecordset(QStringLiteral("select * from 自社情報"));
    ASSERT_EQ(settings->recordCount(), 1);
    EXPECT_EQ(settings->text(QStringLiteral("自社名")), QStringLiteral("旧商店"));
    EXPECT_EQ(settings->text(QStringLiteral("口座番号")), QStringLiteral("0012340000567"));
    EXPECT_EQ(settings->number(QStringLiteral("最大売伝番号")), 41);
    // The stamp is written into the existing settings row, not into a new one.
    EXPECT_EQ(settings->text(QStringLiteral("Version")), QStringLiteral("2.02"));
    EXPECT_EQ(settings->text(QStringLiteral("LastUpdate")), QStringLiteral("2004/11/13"));

    auto slip = data->openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ where 伝票番号 = 41"));
    ASSERT_EQ(slip->recordCount(), 1);
    EXPECT_EQ(slip->text(QStringLiteral("顧客名")), QStringLiteral("O'Hara"));
    EXPECT_EQ(slip->number(QStringLiteral("合計")), 10500);
    // A field added to an existing table leaves the older rows NULL.
    EXPECT_TRUE(slip->field(QStringLiteral("特殊取扱")).isNull());

    // Setting the new field to an empty string shows that the field can be written and that '' is
    // stored apart from NULL.
    data->execute(QStringLiteral("update 顧客マスタ set 敬称 = '' where 顧客名 = 'O''Hara'"));
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 顧客マスタ where 敬称 = ''")).toInt(), 1);
}

// The prefecture table came with a later release: start-up takes such a file for the upgrade to bring up.
TEST_F(UpgradeTest, StartUpAcceptsAnOlderReleasesDataFile)
{
    makeOlderDataDatabase(folder.dataDb());
    core::ModZaziz run;
    run.paths = core::DecideLocations(folder.path(), false);
    // The stream message dereferences the refusal, but gtest evaluates it only when the
    // expectation fails, that is, when a refusal exists.
    const std::optional<core::StartupRefusal> refusal = core::OpenRunDatabases(run);
    EXPECT_FALSE(refusal) << refusal->what.toStdString();
    EXPECT_TRUE(run.dbData && run.dbWork);
}

TEST_F(UpgradeTest, EmptySettingsTableGetsARowCarryingOnlyTheStamp)
{
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    // With no settings row at all, the upgrade adds one that carries the stamp and nothing else.
    core::CreateNewTable(*data, *work);
    auto settings = data->openRecordset(QStringLiteral("select * from 自社情報"));
    ASSERT_EQ(settings->recordCount(), 1);
    EXPECT_EQ(settings->text(QStringLiteral("Version")), QStringLiteral("2.02"));
    EXPECT_TRUE(settings->field(QStringLiteral("自社名")).isNull());
}

TEST_F(UpgradeTest, CurrentDatabaseIsLeftAloneAndTheWorkDatabaseUntouched)
{
    {
        // The block closes the database before the file states are taken, so the comparison sees
        // what reached the disk.
        auto data = db::Database::open(folder.dataDb());
        data->execute(QStringLiteral(
            "insert into 自社情報 (自社名, Version, LastUpdate) values ('現行', '2.02', '2004/11/13')"));
    }
    const auto dataBefore = fileState(folder.dataDb());
    const auto workBefore = fileState(folder.workDb());
    {
        auto data = db::Database::open(folder.dataDb());
        auto work = db::Database::open(folder.workDb());
        core::CreateNewTable(*data, *work);
    }
    // Byte-for-byte equality shows that neither file was written when the stamp is already
    // current.
    EXPECT_EQ(fileState(folder.workDb()).bytes, workBefore.bytes);
    EXPECT_EQ(fileState(folder.dataDb()).bytes, dataBefore.bytes);
}

TEST_F(UpgradeTest, OlderStampRunsAgainWithoutChangingPresentFields)
{
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    data->execute(QStringLiteral("insert into 自社情報 (自社名, Version) values ('前版', '2.01')"));
    // The field lists are compared position by position after the run: rerunning for an older
    // stamp adds nothing already present and changes no type or size.
    const auto before = data->fields(QStringLiteral("自社情報"));
    core::CreateNewTable(*data, *work);
    const auto after = data->fields(QStringLiteral("自社情報"));
    ASSERT_EQ(after.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i)
        EXPECT_EQ(std::tie(after[i].name, after[i].type, after[i].size),
            std::tie(before[i].name, before[i].type, before[i].size));
    EXPECT_EQ(
        data->scalar(QStringLiteral("select Version from 自社情報")).toString(), QStringLiteral("2.02"));
    EXPECT_EQ(data->scalar(QStringLiteral("select 自社名 from 自社情報")).toString(), QStringLiteral("前版"));
}

} // namespace

namespace {

// What came after the stamp arrives at every start, on a file of this stamp as on an older one, and only
// what is missing: the stamp, the data and a row the user added stay as they are.
TEST_F(UpgradeTest, LaterTablesAndFieldsAreAddedWithoutTouchingTheStamp)
{
    makeOlderDataDatabase(folder.dataDb());
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    core::CreateNewTable(*data, *work);
    // A work file of the release before: its tables lack the reduced-rate flag.
    work->execute(QStringLiteral("drop table w明細"));
    work->execute(
        QStringLiteral("create table w明細 (行番号 LONG, 品名 TEXT(100), 金額 CURRENCY, 非課税 BIT)"));

    core::AddMissingSchema(*data, *work);
    for (const auto& addition : core::schema::dataAdditions()) {
        const QStringList present = fieldNames(*data, addition.name);
        for (const auto& field : addition.fields)
            EXPECT_TRUE(present.contains(field.name))
                << addition.name.toStdString() << "." << field.name.toStdString();
        // Indexes too, such as the reading order that spares the masters' lists a sort.
        for (const auto& index : addition.indexes)
            EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from sqlite_master where type = 'index' "
                                                  "and name = ")
                              + db::quote(index.name))
                          .toInt(),
                1)
                << index.name.toStdString();
    }
    for (const auto& addition : core::schema::workAdditions())
        for (const auto& field : addition.fields)
            EXPECT_TRUE(fieldNames(*work, addition.name).contains(field.name)) << addition.name.toStdString();
    // The four shipped rate rows are added, while the stamp and the old slip figures stay as they
    // were.
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 税率")).toInt(), 4);
    EXPECT_EQ(
        data->scalar(QStringLiteral("select Version from 自社情報")).toString(), QStringLiteral("2.02"));
    EXPECT_EQ(
        data->scalar(QStringLiteral("select 合計 from 顧客元帳ヘッダ where 伝票番号 = 41")).toInt(), 10500);
    // The field added to an old slip stays NULL and is not filled in.
    EXPECT_TRUE(
        data->scalar(QStringLiteral("select 標準税率 from 顧客元帳ヘッダ where 伝票番号 = 41")).isNull());

    // A shipped row the file lost comes back; the user's own row stays; a second run changes nothing.
    data->execute(QStringLiteral("delete * from 税率 where 適用開始日 = #2019/10/01#"));
    data->execute(QStringLiteral("insert into 税率 (適用開始日, 標準税率) values (#2031/04/01#, 0.12)"));
    core::AddMissingSchema(*data, *work);
    core::AddMissingSchema(*data, *work);
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 税率")).toInt(), 5);
    // RatesOn picks the row in effect on the date. The user's later row gives a standard rate of
    // 0.12 and no reduced rate.
    EXPECT_EQ(core::RatesOn(*data, QDate(2020, 1, 1)), (core::TaxRates { 0.10, 0.08 }));
    EXPECT_EQ(core::RatesOn(*data, QDate(2031, 4, 1)), (core::TaxRates { 0.12, std::nullopt }));
}

// Slips stored before the tax kind was kept get it from their figures: lines summing to 税抜計 were worked
// out 外税, to 合計 内税; a slip without tax or fitting neither stays NULL.
TEST_F(UpgradeTest, OlderSlipsGetTheirTaxKindFromTheirFigures)
{
    makeOlderDataDatabase(folder.dataDb());
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    core::CreateNewTable(*data, *work);
    struct Slip {
        int number;
        int lines, before, tax, total;
        const char* kind; // "" for NULL
    };
    // Slip 101 has lines summing to 1000, equal to 税抜計, so it is 外税. Slip 102 has lines summing to
    // 1100, equal to 合計, so it is 内税. Slip 103 has no tax and stays NULL even though its lines
    // match. Slip 104 has lines summing to 1234, which fit neither, so it stays NULL.
    const Slip slips[] = {
        { 101, 1000, 1000, 100, 1100, "外税" },
        { 102, 1100, 1000, 100, 1100, "内税" },
        { 103, 1000, 1000, 0, 1000, "" },
        { 104, 1234, 1000, 100, 1100, "" },
    };
    for (const Slip& slip : slips) {
        data->execute(QStringLiteral(
            "insert into 顧客元帳ヘッダ (伝票番号, 税抜計, 消費税, 合計) values (%1, %2, %3, %4)")
                          .arg(slip.number)
                          .arg(slip.before)
                          .arg(slip.tax)
                          .arg(slip.total));
        // Two lines, so that the kind comes from their sum.
        for (int line = 0; line < 2; ++line)
            data->execute(QStringLiteral("insert into 顧客元帳 (伝票番号, 伝票区分, 行番号, 品名, 金額) "
                                         "values (%1, 1, %2, '品', %3)")
                              .arg(slip.number)
                              .arg(line)
                              .arg(line == 0 ? slip.lines - 1 : 1));
    }

    core::AddMissingSchema(*data, *work);
    for (const Slip& slip : slips) {
        const QVariant kind = data->scalar(
            QStringLiteral("select 税区分 from 顧客元帳ヘッダ where 伝票番号 = %1").arg(slip.number));
        EXPECT_EQ(kind.isNull() ? QString() : kind.toString(), QString::fromUtf8(slip.kind)) << slip.number;
    }
}

// One master per name from now on; an older file that already holds two customers of one name keeps
// working without that index, and the duplicate is named.
TEST_F(UpgradeTest, MasterNamesBecomeUniqueWhereTheFileAllowsIt)
{
    makeOlderDataDatabase(folder.dataDb());
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    core::CreateNewTable(*data, *work);
    // A second customer with the older row's name means the unique index on 顧客名 cannot be built.
    data->execute(QStringLiteral("insert into 顧客マスタ (顧客名) values ('O''Hara')"));
    // A unique index that cannot be built must not stop AddMissingSchema; the file keeps working
    // without it.
    ASSERT_NO_THROW(core::AddMissingSchema(*data, *work));

    const auto indexCount = [&](const char* name) {
        return data
            ->scalar(QStringLiteral("select count(*) from sqlite_master where type = 'index' and name = ")
                + db::quote(QString::fromUtf8(name)))
            .toInt();
    };
    EXPECT_EQ(indexCount("顧客マスタ_顧客名_一意"), 0);
    // The product master has no duplicates, so its unique index exists and a second insert of the
    // same name raises db::Error.
    EXPECT_EQ(indexCount("商品マスタ_品名_一意"), 1);
    data->execute(QStringLiteral("insert into 商品マスタ (品名) values ('りんご')"));
    EXPECT_THROW(data->execute(QStringLiteral("insert into 商品マスタ (品名) values ('りんご')")), db::Error);
    // DuplicateKeys is given the index description and returns each key value that occurs more
    // than once, here the one doubled customer name.
    const core::schema::Index byName { QStringLiteral("顧客マスタ_顧客名_一意"), { QStringLiteral("顧客名") },
        true };
    EXPECT_EQ(core::DuplicateKeys(*data, QStringLiteral("顧客マスタ"), byName),
        QStringList { QStringLiteral("O'Hara") });
}

// The shipped files carry everything already; the upgrade description keeps to the stamp's fields, so the
// stamp's upgrade of an older file is what it always was.
TEST_F(UpgradeTest, ShippedFilesHoldTheRatesAndTheDescriptionKeepsToTheStamp)
{
    auto data = db::Database::open(folder.dataDb());
    auto work = db::Database::open(folder.workDb());
    // The count of 0 means the work file's テーブル更新情報 lists neither the rate table nor the later
    // fields, so the upgrade for the stamp stays unchanged.
    EXPECT_EQ(data->scalar(QStringLiteral("select count(*) from 税率")).toInt(), 4);
    EXPECT_TRUE(fieldNames(*work, QStringLiteral("w明細")).contains(QStringLiteral("軽減税率")));
    EXPECT_EQ(work->scalar(QStringLiteral("select count(*) from テーブル更新情報 where テーブル名 = '税率' "
                                          "or フィールド名 in ('軽減税率', '登録番号', '標準対象額')"))
                  .toInt(),
        0);
}

// A typed number, the form it should be stored in, and whether that stored form passes the
// check-digit test.
struct NumberCase {
    const char* typed;
    const char* stored;
    bool valid;
};

TEST(RegistrationNumber, IsNormalisedAndCheckedByItsCheckDigit)
{
    // Normalising adds a missing T, turns full-width characters and a lower-case t into their
    // plain forms, and drops hyphens. Wrong lengths, a letter among the digits and a changed last
    // digit keep their form but fail the check.
    const std::vector<NumberCase> cases {
        { "T7123456789012", "T7123456789012", true },
        { "T7123456789013", "T7123456789013", false },
        { "7123456789012", "T7123456789012", true },
        { "Ｔ７１２３４５６７８９０１２", "T7123456789012", true },
        { "t7123-4567-8901-2", "T7123456789012", true },
        { "T712345678901", "T712345678901", false },
        { "T71234567890123", "T71234567890123", false },
        { "TA123456789012", "TA123456789012", false },
        { "", "", false },
    };
    for (const NumberCase& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString stored = core::NormalisedRegistrationNumber(QString::fromUtf8(c.typed));
        EXPECT_EQ(stored, QString::fromUtf8(c.stored));
        EXPECT_EQ(core::IsValidRegistrationNumber(stored), c.valid);
    }
}

} // namespace
