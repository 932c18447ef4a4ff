// Setting up a server database and bringing a data file over to it, as the command-line jobs do.
// Skipped where no private PostgreSQL server can run.
#include "core/ServerJobs.h"
#include "core/Schema.h"
#include "support/Fixtures.h"
#include "support/PrivatePostgres.h"

#include <QProcess>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using testing_support::PrivatePostgres;

qint64 Count(db::Database& database, const QString& table)
{
    return database.scalar(QStringLiteral("select count(*) from [%1]").arg(table)).toLongLong();
}

// Every row of a table as text, field by field in the schema's order, sorted: two tables hold the same rows
// when these lists are equal. Numbers compare by value, whatever type each engine hands back.
QStringList Rows(db::Database& database, const core::schema::Table& table)
{
    QStringList rows;
    auto rs = database.openRecordset(QStringLiteral("select * from [%1]").arg(table.name));
    for (rs->moveFirst(); !rs->eof(); rs->moveNext()) {
        QStringList row;
        for (const db::FieldDef& field : table.fields) {
            const QVariant value = rs->field(field.name);
            const bool number = field.type == db::Currency || field.type == db::Double
                || field.type == db::Long || field.type == db::Integer || field.type == db::Single
                || field.type == db::Byte;
            row << (value.isNull() ? QStringLiteral("NULL")
                    : number       ? QString::number(value.toDouble(), 'f', 4)
                                   : value.toString());
        }
        rows << row.join(QLatin1Char('|'));
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

class ServerJobs : public ::testing::Test {
protected:
    void SetUp() override
    {
        ZAZIZ_REQUIRE_POSTGRES(server);
        url = server->freshDatabase();
    }

    // A shop's data file with slips, masters and a counter, in values each engine keeps in its own types.
    void fillDataFile()
    {
        auto data = db::Database::open(folder.dataDb());
        data->execute(QStringLiteral("update 自社情報 set 自社名 = '梅田文具店', 最大売伝番号 = 12"));
        data->execute(QStringLiteral("insert into 顧客マスタ (顧客名, 住所, ふりがな) values ('O''Hara', "
                                     "'大阪市北区梅田1-1', 'ｵﾊﾗ')"));
        data->execute(
            QStringLiteral("insert into 商品マスタ (品名, 単価, 非課税, 軽減税率) values ('りんご', "
                           "120.5, False, True)"));
        data->execute(
            QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計, 消費税, 入金済) "
                           "values (12, #2024/04/10#, 'O''Hara', 1234.5678, 91, True)"));
        for (int line = 0; line < 3; ++line)
            data->execute(
                QStringLiteral("insert into 顧客元帳 (伝票番号, 行番号, 日付, 顧客名, 品名, 数量, 単価, "
                               "金額, 非課税) values (12, %1, #2024/04/10#, 'O''Hara', 'りんご', 2.5, "
                               "120.5, 301.25, False)")
                    .arg(line));
    }

    QString url;
    testing_support::ProgramFolder folder;
};

TEST_F(ServerJobs, ANewServerGetsTheShippedRowsAndIsNeverOverwrittenUnasked)
{
    const core::JobReport made = core::CreateServer(url, false);
    ASSERT_TRUE(made.done) << made.text.toStdString();
    auto server = db::Database::connect(url);
    auto shipped = db::Database::openReadOnly(testing_support::shippedDataDb());
    for (const core::schema::Table& table : core::schema::dataTables())
        EXPECT_EQ(Rows(*server, table), Rows(*shipped, table)) << table.name.toStdString();
    EXPECT_EQ(Count(*server, QStringLiteral("都道府県")), 47);

    server->execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 顧客名) values (1, '山田商会')"));
    const core::JobReport again = core::CreateServer(url, false);
    EXPECT_FALSE(again.done);
    EXPECT_TRUE(again.text.contains(QStringLiteral("--replace"))) << again.text.toStdString();
    EXPECT_TRUE(again.text.contains(QStringLiteral("伝票 1 件"))) << again.text.toStdString();
    EXPECT_EQ(Count(*server, QStringLiteral("顧客元帳ヘッダ")), 1);

    const core::JobReport replaced = core::CreateServer(url, true);
    EXPECT_TRUE(replaced.done) << replaced.text.toStdString();
    EXPECT_EQ(Count(*server, QStringLiteral("顧客元帳ヘッダ")), 0);
    EXPECT_EQ(Count(*server, QStringLiteral("自社情報")), 1);
}

TEST_F(ServerJobs, ACopyHoldsEveryRowOfTheFileAndLeavesTheFileAsItWas)
{
    fillDataFile();
    const testing_support::FileState before = testing_support::fileState(folder.dataDb());
    const core::JobReport copied = core::CopyToServer(folder.dataDb(), url, false);
    ASSERT_TRUE(copied.done) << copied.text.toStdString();
    EXPECT_TRUE(copied.text.contains(QStringLiteral("顧客元帳: 3 件"))) << copied.text.toStdString();
    EXPECT_EQ(testing_support::fileState(folder.dataDb()), before);

    auto server = db::Database::connect(url);
    auto file = db::Database::openReadOnly(folder.dataDb());
    for (const core::schema::Table& table : core::schema::dataTables())
        EXPECT_EQ(Rows(*server, table), Rows(*file, table)) << table.name.toStdString();

    const core::JobReport again = core::CopyToServer(folder.dataDb(), url, false);
    EXPECT_FALSE(again.done);
    EXPECT_EQ(Count(*server, QStringLiteral("顧客元帳")), 3);
    EXPECT_TRUE(core::CopyToServer(folder.dataDb(), url, true).done);
    EXPECT_EQ(Count(*server, QStringLiteral("顧客元帳")), 3);
}

// The rows travel in COPY's text form, where tab, newline and backslash are syntax and \\N is NULL: values
// made of them, and the kinds each engine stores in its own way, arrive as the file holds them.
TEST_F(ServerJobs, ACopyKeepsValuesThatTheRowStreamMustEscape)
{
    const QVariant texts[] = { QStringLiteral("tab\there"), QStringLiteral("two\nlines\r\nend"),
        QStringLiteral("back\\slash \\N \\t \\"), QStringLiteral("O'Hara \"quoted\""), QString(""),
        QVariant(), QStringLiteral("梅田文具店　ｳﾒﾀﾞ"), QStringLiteral("\\N") };
    {
        auto data = db::Database::open(folder.dataDb());
        db::Statement customer = data->prepare(
            QStringLiteral("insert into 顧客マスタ (顧客名, 住所, 電話番号) values (?, ?, ?)"));
        for (int i = 0; i < static_cast<int>(std::size(texts)); ++i) {
            customer.bind(1, QStringLiteral("顧客%1").arg(i));
            customer.bind(2, texts[i]);
            customer.bind(3, texts[std::size(texts) - 1 - i]);
            customer.step();
            customer.reset();
        }
        data->execute(
            QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計, 消費税, 入金済) "
                           "values (1, #2024/02/29 23:59:59#, '顧客0', 1234.5678, -0.0001, True)"));
        data->execute(QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 顧客名, 合計, 入金済) "
                                     "values (2, null, '', 0.0001, False)"));
    }
    const core::JobReport copied = core::CopyToServer(folder.dataDb(), url, false);
    ASSERT_TRUE(copied.done) << copied.text.toStdString();

    auto server = db::Database::connect(url);
    auto file = db::Database::openReadOnly(folder.dataDb());
    for (const core::schema::Table& table : core::schema::dataTables())
        EXPECT_EQ(Rows(*server, table), Rows(*file, table)) << table.name.toStdString();
    EXPECT_EQ(
        server->scalar(QStringLiteral("select count(*) from 顧客マスタ where 住所 is null")).toInt(), 1);
    EXPECT_EQ(server->scalar(QStringLiteral("select count(*) from 顧客マスタ where 住所 = ''")).toInt(), 1);
}

// Two customers of one name could not both live on the server: the copy names them and makes nothing.
TEST_F(ServerJobs, AFileWithTwoCustomersOfOneNameIsNotCopied)
{
    {
        auto data = db::Database::open(folder.dataDb());
        data->execute(QStringLiteral("drop index [顧客マスタ_顧客名_一意]")); // as an older release left it
        data->execute(QStringLiteral("insert into 顧客マスタ (顧客名) values ('山田商会')"));
        data->execute(QStringLiteral("insert into 顧客マスタ (顧客名) values ('山田商会')"));
    }
    const core::JobReport copied = core::CopyToServer(folder.dataDb(), url, false);
    EXPECT_FALSE(copied.done);
    EXPECT_TRUE(copied.text.contains(QStringLiteral("顧客マスタ: 山田商会"))) << copied.text.toStdString();
    EXPECT_FALSE(db::Database::connect(url)->hasTable(QStringLiteral("顧客マスタ")));
}

// The jobs run from a console without a display, and say through their exit status how they went.
TEST_F(ServerJobs, TheProgramRunsTheJobsWithoutADisplay)
{
    struct Case {
        QStringList arguments;
        int exitCode;
        QString says;
    };
    const Case cases[] = {
        { { QStringLiteral("--create-server"), url }, 0, QStringLiteral("表と初期データを作りました") },
        { { QStringLiteral("--create-server"), url }, 1, QStringLiteral("--replace を付けてください") },
        { { QStringLiteral("--create-server"), url, QStringLiteral("--replace") }, 0,
            QStringLiteral("表と初期データを作りました") },
    };
    for (const Case& c : cases) {
        const testing_support::ConsoleRun run = testing_support::RunWithoutDisplay(
            QStringLiteral(ZAZIZ_PROGRAM_DIR "/PrjZaziz"), c.arguments, 60000);
        ASSERT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, c.exitCode);
        EXPECT_TRUE(run.said.contains(c.says)) << run.said.toStdString();
    }
}

} // namespace
