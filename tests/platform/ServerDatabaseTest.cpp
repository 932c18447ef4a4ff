#include "platform/db/Database.h"
#include "platform/db/ServerConnection.h"
#include "support/PrivatePostgres.h"

#include <QElapsedTimer>
#include <QTcpServer>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testing_support::PrivatePostgres;

class ServerDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        server = PrivatePostgres::shared();
        if (!server)
            GTEST_SKIP() << "no private PostgreSQL server: "
                         << PrivatePostgres::unavailableReason().toStdString();
        url = server->freshDatabase();
        data = db::Database::connect(url);
        data->execute(QStringLiteral("create table 伝票 (番号 LONG, 品名 TEXT(20))"));
        data->execute(QStringLiteral("create unique index 伝票の番号 on 伝票 (番号)"));
        data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (1, 'りんご')"));
    }

    // Ends this connection's session on the server, as a server restart or a network failure would.
    void cutConnection()
    {
        const qlonglong backend = data->scalar(QStringLiteral("select pg_backend_pid()")).toLongLong();
        auto other = db::Database::connect(url);
        other->scalar(QStringLiteral("select pg_terminate_backend(%1)").arg(backend));
    }

    int rows() { return data->scalar(QStringLiteral("select count(*) from 伝票")).toInt(); }

    PrivatePostgres* server = nullptr;
    QString url;
    std::unique_ptr<db::Database> data;
};

TEST_F(ServerDatabaseTest, NamesItselfByItsUrlWithoutThePassword)
{
    EXPECT_TRUE(data->isServer());
    EXPECT_EQ(data->path(), url);
    EXPECT_EQ(data->serverName(), url);
    EXPECT_EQ(data->handle(), nullptr);

    const QString withPassword
        = QString(url).replace(QStringLiteral("postgres@"), QStringLiteral("postgres:secret@"));
    auto same = db::Database::connect(withPassword); // the private server trusts its local connections
    EXPECT_EQ(same->serverName(),
        QString(url).replace(QStringLiteral("postgres@"), QStringLiteral("postgres:***@")));
    EXPECT_EQ(same->path(), withPassword);
}

TEST_F(ServerDatabaseTest, WritabilityIsProvedWithoutAChangeAndBackupsAreTheServers)
{
    data->proveWritable();
    EXPECT_FALSE(data->hasTable(QStringLiteral("書き込みの確認")));
    EXPECT_TRUE(data->integrityProblems(false).isEmpty());
    try {
        data->backupTo(QStringLiteral("/nonexistent/copy.mdb"));
        ADD_FAILURE() << "a server ledger was copied as a file";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.summary().contains(QStringLiteral("pg_dump"))) << error.what();
    }

    const QString name = url.section(QLatin1Char('/'), -1);
    data->execute(QStringLiteral("alter database %1 set default_transaction_read_only = on").arg(name));
    auto readOnly = db::Database::connect(url);
    try {
        readOnly->proveWritable();
        ADD_FAILURE() << "a read-only server database passed for writable";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.summary().contains(QStringLiteral("書き込めません"))) << error.what();
    }
    EXPECT_EQ(readOnly->scalar(QStringLiteral("select count(*) from 伝票")).toInt(), 1);
}

// A local work table filled from the server: every row or, when one cannot be stored, none.
TEST_F(ServerDatabaseTest, AnInClauseNamingTheServerCopiesAllRowsOrNone)
{
    data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (2, 'みかん')"));
    auto work = db::Database::createInMemory();
    work->execute(QStringLiteral("create table w伝票 (番号 LONG, 品名 TEXT(20))"));
    work->execute(QStringLiteral("create unique index w伝票の品名 on w伝票 (品名)"));

    EXPECT_EQ(work->execute(QStringLiteral("insert into w伝票 select * from 伝票 in ") + db::quote(url)
                  + QStringLiteral(" order by 番号")),
        2);
    auto copied = work->openRecordset(QStringLiteral("select * from w伝票 order by 番号"));
    ASSERT_EQ(copied->recordCount(), 2);
    EXPECT_EQ(copied->fieldNames(), (QStringList { QStringLiteral("番号"), QStringLiteral("品名") }));
    copied->moveLast();
    EXPECT_EQ(copied->field(QStringLiteral("番号")), QVariant(2LL));
    EXPECT_EQ(copied->text(QStringLiteral("品名")), QStringLiteral("みかん"));

    work->execute(QStringLiteral("delete * from w伝票 where 番号 = 2"));
    data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (3, 'ぶどう')"));
    // みかん goes in, then りんご is there already: nothing of the copy stays.
    EXPECT_THROW(work->execute(QStringLiteral("insert into w伝票 select 番号, 品名 from 伝票 in ")
                     + db::quote(url) + QStringLiteral(" order by 番号 desc")),
        db::Error);
    EXPECT_EQ(work->scalar(QStringLiteral("select count(*) from w伝票")).toInt(), 1);
    db::Transaction stillUsable(*work);
    stillUsable.commit();

    data.reset();
    EXPECT_THROW(work->execute(QStringLiteral("insert into w伝票 select * from 伝票 in ") + db::quote(url)),
        db::Error);
}

// A component handed the ledger's path (the URL) reaches the same server.
TEST_F(ServerDatabaseTest, OpeningTheUrlConnectsAndReadOnlyRefusesChanges)
{
    auto opened = db::Database::open(url);
    EXPECT_TRUE(opened->isServer());
    EXPECT_EQ(opened->execute(QStringLiteral("update 伝票 set 品名 = 'りんご' where 番号 = 1")), 1);

    auto reading = db::Database::openReadOnly(url);
    EXPECT_EQ(reading->scalar(QStringLiteral("select 品名 from 伝票 where 番号 = 1")),
        QVariant(QStringLiteral("りんご")));
    EXPECT_THROW(reading->execute(QStringLiteral("delete * from 伝票")), db::Error);
    EXPECT_EQ(rows(), 1);
}

// Every failure to connect names the server, its password masked, and the cause; a server that never
// answers (one that takes the connection and says nothing, an address that swallows packets) costs the
// bounded wait, whatever the connection text asks.
TEST_F(ServerDatabaseTest, ConnectionFailuresNameTheServerAndTheCause)
{
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
    const int unusedPort = closed.serverPort();
    closed.close();
    QTcpServer silent; // the system takes its connections; no one ever reads them
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    struct Failure {
        QString url;
        QString shown; // the server as the message names it
        const char* cause; // empty where the network decides what answers (an unroutable address)
    };
    const Failure failures[] = {
        { QStringLiteral("postgresql://postgres:secret@127.0.0.1:%1/zaziz").arg(unusedPort),
            QStringLiteral("postgresql://postgres:***@127.0.0.1:%1/zaziz").arg(unusedPort),
            "受け付けません" },
        { QStringLiteral("host=127.0.0.1 port=%1 user=postgres password='se cret' dbname=zaziz")
                .arg(unusedPort),
            QStringLiteral("host=127.0.0.1 port=%1 user=postgres password=*** dbname=zaziz").arg(unusedPort),
            "受け付けません" },
        { server->url(QStringLiteral("no_such_ledger")), server->url(QStringLiteral("no_such_ledger")),
            "データベースがありません" },
        { QStringLiteral("postgresql://postgres@no-such-host.invalid/zaziz"),
            QStringLiteral("postgresql://postgres@no-such-host.invalid/zaziz"), "届きません" },
        { QStringLiteral("postgresql://postgres@127.0.0.1:%1/zaziz?connect_timeout=100")
                .arg(silent.serverPort()),
            QStringLiteral("postgresql://postgres@127.0.0.1:%1/zaziz?connect_timeout=100")
                .arg(silent.serverPort()),
            "届きません" },
        { QStringLiteral("host=127.0.0.1 port=%1 dbname=zaziz connect_timeout=0").arg(silent.serverPort()),
            QStringLiteral("host=127.0.0.1 port=%1 dbname=zaziz connect_timeout=0").arg(silent.serverPort()),
            "届きません" },
        { QStringLiteral("postgresql://zaziz@10.255.255.1/zaziz?connect_timeout=100"),
            QStringLiteral("postgresql://zaziz@10.255.255.1/zaziz?connect_timeout=100"), "" },
    };
    for (const Failure& failure : failures) {
        SCOPED_TRACE(failure.url.toStdString());
        QElapsedTimer waited;
        waited.start();
        try {
            db::Database::connect(failure.url);
            ADD_FAILURE() << "connected";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.summary().contains(failure.shown)) << error.summary().toStdString();
            EXPECT_TRUE(error.summary().contains(QString::fromUtf8(failure.cause)))
                << error.summary().toStdString();
            EXPECT_FALSE(QString::fromUtf8(error.what()).contains(QStringLiteral("cret"))) << error.what();
            EXPECT_TRUE(error.isConnectionLost()) << error.what();
        }
        EXPECT_LT(waited.elapsed(), 9000);
    }
}

TEST_F(ServerDatabaseTest, ALostTransactionIsToldAndNeverHalfStoredAndTheNextCallReconnects)
{
    try {
        db::Transaction transaction(*data);
        data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (2, 'みかん')"));
        cutConnection();
        try {
            data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (3, 'ぶどう')"));
            ADD_FAILURE() << "a statement ran on a cut connection";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.isConnectionLost()) << error.what();
            EXPECT_TRUE(error.summary().contains(QStringLiteral("保存されていません"))) << error.what();
        }
        // Reconnected, the rest of the transaction must not run on its own and be stored.
        data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (4, 'なし')"));
        transaction.commit();
        ADD_FAILURE() << "a lost transaction went on";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isConnectionLost()) << error.what();
    }
    EXPECT_EQ(rows(), 1);
    db::Transaction again(*data);
    data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (2, 'みかん')"));
    again.commit();
    EXPECT_EQ(rows(), 2);
}

TEST_F(ServerDatabaseTest, ACallOutsideATransactionFailsOnceAndPreparedStatementsSurvive)
{
    db::Statement byNumber = data->prepare(QStringLiteral("select 品名 from 伝票 where 番号 = ?"));
    for (int run = 0; run < 2; ++run) { // the second run is prepared on the server
        byNumber.bind(1, 1);
        ASSERT_TRUE(byNumber.step());
        EXPECT_EQ(byNumber.column(0), QVariant(QStringLiteral("りんご")));
        byNumber.reset();
    }
    cutConnection();
    try {
        rows();
        ADD_FAILURE() << "the cut went unnoticed";
    } catch (const db::Error& error) {
        EXPECT_TRUE(error.isConnectionLost()) << error.what();
        EXPECT_FALSE(error.isConflict());
    }
    EXPECT_EQ(rows(), 1);
    byNumber.bind(1, 1);
    ASSERT_TRUE(byNumber.step());
    EXPECT_EQ(byNumber.column(0), QVariant(QStringLiteral("りんご")));
}

TEST_F(ServerDatabaseTest, ACommitAfterAFailedStatementStoresNothingAndSaysSo)
{
    db::Transaction transaction(*data);
    data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (2, 'みかん')"));
    EXPECT_THROW(
        data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (1, 'もも')")), db::Error);
    EXPECT_THROW(transaction.commit(), db::Error);
    EXPECT_EQ(rows(), 1);
}

TEST_F(ServerDatabaseTest, ConflictsWithAnotherUserAreToldApart)
{
    auto other = db::Database::connect(url);
    const auto failureOf = [](const std::function<void()>& action) -> std::optional<db::Error> {
        try {
            action();
        } catch (const db::Error& error) {
            return error;
        }
        return std::nullopt;
    };

    const auto duplicate = failureOf(
        [&] { other->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (1, 'もも')")); });
    ASSERT_TRUE(duplicate);
    EXPECT_TRUE(duplicate->isConflict()) << duplicate->what();
    EXPECT_FALSE(duplicate->summary().isEmpty());

    // A row locked for the registration of one PC cannot be taken by another at the same time.
    db::Transaction holding(*data);
    data->scalar(QStringLiteral("select 品名 from 伝票 where 番号 = 1 for update"));
    const auto locked = failureOf([&] {
        db::Transaction waiting(*other);
        other->scalar(QStringLiteral("select 品名 from 伝票 where 番号 = 1 for update nowait"));
    });
    ASSERT_TRUE(locked);
    EXPECT_TRUE(locked->isConflict()) << locked->what();
    EXPECT_FALSE(locked->isConnectionLost());
    holding.commit();

    // The other connection is whole again after its failed transaction was rolled back.
    EXPECT_EQ(other->scalar(QStringLiteral("select count(*) from 伝票")).toInt(), 1);
    const auto syntax = failureOf([&] { other->execute(QStringLiteral("select from where")); });
    ASSERT_TRUE(syntax);
    EXPECT_FALSE(syntax->isConflict());
}

// A local server is reached through its Unix socket, in either form libpq reads.
TEST_F(ServerDatabaseTest, ALocalServerIsReachedThroughItsSocket)
{
    const QString database = url.section(QLatin1Char('/'), -1);
    const QString texts[] = {
        QStringLiteral("postgresql://postgres@/%1?host=%2&port=%3")
            .arg(database, server->socketFolder())
            .arg(server->port()),
        QStringLiteral("host=%1 port=%2 user=postgres dbname=%3")
            .arg(server->socketFolder())
            .arg(server->port())
            .arg(database),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        auto local = db::Database::connect(text);
        EXPECT_EQ(local->scalar(QStringLiteral("select 品名 from 伝票 where 番号 = 1")).toString(),
            QStringLiteral("りんご"));
        EXPECT_EQ(local->scalar(QStringLiteral("select inet_server_addr() is null")).toBool(), true)
            << "through the socket, not TCP";
    }
}

// Another session holds the table: a read and a write each give up after a few seconds with their own cause,
// and go through once it lets go.
TEST_F(ServerDatabaseTest, AWaitForAnotherSessionsLockEndsWithItsOwnCause)
{
    auto other = db::Database::connect(url);
    other->begin();
    other->execute(QStringLiteral("lock table 伝票 in access exclusive mode"));
    const std::function<void()> reads = [&] { rows(); };
    const std::function<void()> writes
        = [&] { data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (2, 'みかん')")); };
    for (const auto& action : { reads, writes }) {
        QElapsedTimer waited;
        waited.start();
        try {
            action();
            ADD_FAILURE() << "the lock was not waited for";
        } catch (const db::Error& error) {
            EXPECT_TRUE(error.isWaitTimeout()) << error.what();
            EXPECT_FALSE(error.isConnectionLost());
            EXPECT_EQ(error.summary(),
                QStringLiteral("ほかのパソコンが同じデータを使用中のため、待ちきれませんでした。"));
        }
        EXPECT_LT(waited.elapsed(), 10000);
    }
    other->rollback();
    data->execute(QStringLiteral("insert into 伝票 (番号, 品名) values (2, 'みかん')"));
    EXPECT_EQ(rows(), 2);
}

TEST(ServerConnectionText, LibpqsFormsAreTakenAndFilePathsAreNot)
{
    for (const char* text : { "postgresql://zaziz@db:5432/shop", "postgres://db/shop",
             "postgresql://zaziz@/shop?host=/var/run/postgresql&port=5432", "postgresql:///shop",
             "postgresql://db", "postgresql://zaziz@db1:5432,db2:5433/shop?target_session_attrs=read-write",
             "host=db port=5432 user=zaziz dbname=shop", "dbname = 'my shop'", "host=/var/run/postgresql" })
        EXPECT_TRUE(db::isConnectionText(QString::fromUtf8(text))) << text;
    for (const char* text : { "", "  ", "C:/data/ZazizData2K.mdb", "/home/shop/data/ZazizData2K.mdb",
             "data/a=b.mdb", "file:ZazizData2K.mdb?mode=ro", "postgresql://db/shop?nosuchsetting=1",
             "host=db nosuchsetting=1", "host=db dbname" })
        EXPECT_FALSE(db::isConnectionText(QString::fromUtf8(text))) << text;
}

TEST(ServerConnectionText, APasswordIsMaskedInEveryFormAndNothingElseChanges)
{
    const std::pair<const char*, const char*> cases[] = {
        { "postgresql://zaziz:secret@db:5432/shop", "postgresql://zaziz:***@db:5432/shop" },
        { "postgresql://zaziz:se%40cret@db/shop", "postgresql://zaziz:***@db/shop" },
        { "postgresql://zaziz@db/shop?sslmode=require&password=secret&port=5433",
            "postgresql://zaziz@db/shop?sslmode=require&password=***&port=5433" },
        { "postgresql://db/shop?%70assword=secret", "postgresql://db/shop?%70assword=***" },
        { "POSTGRESQL://zaziz:secret@db/shop", "POSTGRESQL://zaziz:***@db/shop" },
        { "host=db password=secret dbname=shop", "host=db password=*** dbname=shop" },
        { "host=db password = 'se cret' dbname=shop", "host=db password = *** dbname=shop" },
        { "host=db password='se\\'cret' dbname=shop", "host=db password=*** dbname=shop" },
        { "host=db password=se\\ cret dbname=shop", "host=db password=*** dbname=shop" },
        { "host=db password secret", "host=db password ***" },
        // Without a password, and a socket's path, the text stays as it is.
        { "postgresql://zaziz@/shop?host=/var/run/postgresql&port=5432",
            "postgresql://zaziz@/shop?host=/var/run/postgresql&port=5432" },
        { "postgresql://zaziz@db:5432/shop", "postgresql://zaziz@db:5432/shop" },
        { "host=db user=zaziz", "host=db user=zaziz" },
    };
    for (const auto& [text, masked] : cases)
        EXPECT_EQ(db::maskPassword(QString::fromUtf8(text)).toStdString(), masked);
}

} // namespace
