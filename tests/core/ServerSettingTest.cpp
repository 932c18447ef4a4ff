/*
 * Tests command-line parsing, the help text and the choice of server connection text.
 * ParseCommandLine turns the arguments into a core::CommandLine, whose fields are compared one by
 * one. An error comes as a Japanese message, and the fields parsed before it are kept.
 * ChooseServer prefers the given option to the url stored in the [server] section of the file
 * named by ServerSettingFile, and it refuses any text that carries a password without repeating
 * the password. The last test runs the built program from a console to check that what it prints
 * keeps the same rule.
 */
#include "core/ServerSetting.h"
#include "core/CommandLine.h"

#include "support/Fixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CommandLine, OptionsAndTheirMistakes)
{
    struct Case {
        QStringList arguments;
        core::CommandLine expected;
    };
    const QString url = QStringLiteral("postgresql://shop@db:5432/zaziz");
    // Builds an expected CommandLine from the defaults, changing only what the lambda sets, so
    // each case lists only the fields that differ.
    auto line = [](auto fill) {
        core::CommandLine expected;
        fill(expected);
        return expected;
    };
    // Both "--server url" and "--server=url" are read. -platform offscreen is left to Qt and
    // yields the defaults. A mistake keeps the fields parsed so far: --replace alone still sets
    // replace, and two jobs keep both URLs beside the error.
    const Case cases[] = {
        { {}, {} },
        { { QStringLiteral("--help") }, line([](auto& l) { l.help = true; }) },
        { { QStringLiteral("--server"), url }, line([&](auto& l) { l.server = url; }) },
        { { QStringLiteral("--server=") + url }, line([&](auto& l) { l.server = url; }) },
        { { QStringLiteral("--create-server"), url, QStringLiteral("--replace") }, line([&](auto& l) {
             l.createServer = url;
             l.replace = true;
         }) },
        { { QStringLiteral("--copy-to-server"), url }, line([&](auto& l) { l.copyToServer = url; }) },
        // The window system's own options stay for it.
        { { QStringLiteral("-platform"), QStringLiteral("offscreen") }, {} },
        { { QStringLiteral("--server") },
            line([](auto& l) { l.error = QStringLiteral("--server には接続先の URL を続けてください。"); }) },
        { { QStringLiteral("--serve"), url },
            line([](auto& l) { l.error = QStringLiteral("--serve というオプションはありません。"); }) },
        { { QStringLiteral("--replace") }, line([](auto& l) {
             l.replace = true;
             l.error = QStringLiteral("--replace は --create-server か --copy-to-server と一緒に使います。");
         }) },
        { { QStringLiteral("--create-server"), url, QStringLiteral("--copy-to-server"), url },
            line([&](auto& l) {
                l.createServer = url;
                l.copyToServer = url;
                l.error = QStringLiteral("--create-server と --copy-to-server は一緒に使えません。");
            }) },
    };
    for (const Case& c : cases) {
        const core::CommandLine parsed = core::ParseCommandLine(c.arguments);
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        // Each field is compared on its own, so a failure names the field that differs.
        EXPECT_EQ(parsed.help, c.expected.help);
        EXPECT_EQ(parsed.server, c.expected.server);
        EXPECT_EQ(parsed.createServer, c.expected.createServer);
        EXPECT_EQ(parsed.copyToServer, c.expected.copyToServer);
        EXPECT_EQ(parsed.replace, c.expected.replace);
        EXPECT_EQ(parsed.error, c.expected.error);
    }
}

TEST(CommandLine, HelpNamesEveryOption)
{
    // HelpText is checked for each option's exact spelling, with its leading dashes.
    for (const char* option : { "--server", "--create-server", "--copy-to-server", "--replace", "--help" })
        EXPECT_TRUE(core::HelpText().contains(QLatin1String(option))) << option;
}

// Each test gets an empty temporary folder. store writes raw ini bytes to the settings file there,
// and WriteOnly truncates whatever an earlier call wrote. A failed ASSERT inside store ends only
// store, not the test.
class ServerChoice : public testing::Test {
protected:
    void store(const QByteArray& ini)
    {
        QFile file(core::ServerSettingFile(folder.path()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(ini);
    }
    QTemporaryDir folder;
};

TEST_F(ServerChoice, NoSettingKeepsTheDataFileAndTheOptionOverridesTheSetting)
{
    // With no option and no file the URL is empty, which keeps the data file in use.
    EXPECT_EQ(core::ChooseServer({}, folder.path()).url, QString());
    store("[server]\nurl=postgresql://shop@db1:5432/zaziz\n");
    EXPECT_EQ(core::ChooseServer({}, folder.path()).url, QStringLiteral("postgresql://shop@db1:5432/zaziz"));
    // The option overrides the db1 setting still stored in the file.
    const core::ServerChoice chosen
        = core::ChooseServer(QStringLiteral("postgresql://shop@db2/zaziz"), folder.path());
    EXPECT_EQ(chosen.url, QStringLiteral("postgresql://shop@db2/zaziz"));
    EXPECT_TRUE(chosen.refusal.isEmpty());
}

// Every form in which a connection text carries a password.
const char* const WithPassword[] = {
    "postgresql://shop:secret@db:5432/zaziz",
    "postgresql://shop@db:5432/zaziz?password=secret",
    "host=db user=shop password=secret dbname=zaziz",
    "host=db user=shop password='my secret' dbname=zaziz",
};

TEST_F(ServerChoice, APasswordIsRefusedInEveryFormAndNeverShown)
{
    // Covers the password after the user in a URL, as a query parameter, as a key=value pair and
    // in a quoted value. Each refusal must say パスワード but never contain the password itself.
    for (const char* text : WithPassword) {
        const QString refusal = core::ChooseServer(QString::fromUtf8(text), folder.path()).refusal;
        EXPECT_TRUE(refusal.contains(QStringLiteral("パスワード"))) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(QStringLiteral("secret"))) << refusal.toStdString();
    }
    // A password read from the file is refused too, and the refusal names zaziz.ini so the user
    // knows where to look.
    store("[server]\nurl=host=db password=secret dbname=zaziz\n");
    const QString refusal = core::ChooseServer({}, folder.path()).refusal;
    EXPECT_TRUE(refusal.contains(QStringLiteral("zaziz.ini")))
        << "the user is told which file holds the setting";
    EXPECT_FALSE(refusal.contains(QStringLiteral("secret"))) << refusal.toStdString();
    // A text libpq does not take is named, its password masked all the same.
    for (const char* text : { "C:/data/ZazizData2K.mdb", "host=db password=secret nosuchsetting=1",
             "postgresql://shop:secret@db/zaziz?nosuchsetting=1" }) {
        // A text libpq cannot read, such as a file path or an unknown setting, is refused as not
        // in the right form, still without the password.
        const QString told = core::ChooseServer(QString::fromUtf8(text), folder.path()).refusal;
        EXPECT_TRUE(told.contains(QStringLiteral("形になっていません"))) << told.toStdString();
        EXPECT_FALSE(told.contains(QStringLiteral("secret"))) << told.toStdString();
    }
}

// A local server's socket, key=value settings and several hosts (which the ini format reads as a list) are
// all used as libpq reads them, from the option or from zaziz.ini.
TEST_F(ServerChoice, EveryFormLibpqReadsIsUsedAsWritten)
{
    // Covers a socket directory given as the host parameter, a URL with no host, key=value
    // settings, and two hosts joined by a comma. Each must come back unchanged, both from the
    // option and from the file.
    for (const char* text :
        { "postgresql://zaziz@/shop?host=/var/run/postgresql&port=5432", "postgresql:///shop",
            "host=db port=5432 user=zaziz dbname=shop", "postgresql://zaziz@db1:5432,db2:5432/shop" }) {
        const QString connection = QString::fromUtf8(text);
        const core::ServerChoice option = core::ChooseServer(connection, folder.path());
        EXPECT_EQ(option.url, connection);
        EXPECT_TRUE(option.refusal.isEmpty()) << option.refusal.toStdString();
        // The file is rewritten each round, so the stored text is always this round's.
        store("[server]\nurl=" + QByteArray(text) + "\n");
        const core::ServerChoice stored = core::ChooseServer({}, folder.path());
        EXPECT_EQ(stored.url, connection);
        EXPECT_TRUE(stored.refusal.isEmpty()) << stored.refusal.toStdString();
    }
}

// The program itself, from a console: what it prints for a refused connection text keeps the secret.
TEST(ServerTextOnTheConsole, ThePasswordIsNeverPrinted)
{
    // Each run pairs its arguments with words the console output must contain.
    struct Run {
        QStringList arguments;
        QString says;
    };
    std::vector<Run> runs;
    // For each password form, --create-server must refuse it by naming the password. --serve=text
    // must be rejected as an unknown option without echoing the value that came with it.
    for (const char* text : WithPassword) {
        runs.push_back(
            { { QStringLiteral("--create-server"), QString::fromUtf8(text) }, QStringLiteral("パスワード") });
        runs.push_back({ { QStringLiteral("--serve=") + QString::fromUtf8(text) },
            QStringLiteral("--serve というオプションはありません") });
    }
    for (const Run& run : runs) {
        const testing_support::ConsoleRun console = testing_support::RunWithoutDisplay(
            QStringLiteral(ZAZIZ_PROGRAM_DIR "/PrjZaziz"), run.arguments, 60000);
        SCOPED_TRACE(run.arguments.join(QLatin1Char(' ')).toStdString());
        ASSERT_TRUE(console.finished);
        // Every refusal must end the program with a nonzero exit status.
        EXPECT_NE(console.exitCode, 0);
        EXPECT_TRUE(console.said.contains(run.says)) << console.said.toStdString();
        EXPECT_FALSE(console.said.contains(QStringLiteral("secret"))) << console.said.toStdString();
    }
}

} // namespace
