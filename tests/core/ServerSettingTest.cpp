#include "core/ServerSetting.h"
#include "core/CommandLine.h"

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
    auto line = [](auto fill) {
        core::CommandLine expected;
        fill(expected);
        return expected;
    };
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
    for (const char* option : { "--server", "--create-server", "--copy-to-server", "--replace", "--help" })
        EXPECT_TRUE(core::HelpText().contains(QLatin1String(option))) << option;
}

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
    EXPECT_EQ(core::ChooseServer({}, folder.path()).url, QString());
    store("[server]\nurl=postgresql://shop@db1:5432/zaziz\n");
    EXPECT_EQ(core::ChooseServer({}, folder.path()).url, QStringLiteral("postgresql://shop@db1:5432/zaziz"));
    const core::ServerChoice chosen
        = core::ChooseServer(QStringLiteral("postgresql://shop@db2/zaziz"), folder.path());
    EXPECT_EQ(chosen.url, QStringLiteral("postgresql://shop@db2/zaziz"));
    EXPECT_TRUE(chosen.refusal.isEmpty());
}

TEST_F(ServerChoice, APasswordOrAnotherKindOfUrlIsRefusedAndNeverShown)
{
    const QString cases[] = {
        QStringLiteral("postgresql://shop:secret@db:5432/zaziz"),
        QStringLiteral("postgresql://shop@db:5432/zaziz?password=secret"),
    };
    for (const QString& url : cases) {
        const QString refusal = core::ChooseServer(url, folder.path()).refusal;
        EXPECT_TRUE(refusal.contains(QStringLiteral("パスワード"))) << refusal.toStdString();
        EXPECT_FALSE(refusal.contains(QStringLiteral("secret"))) << refusal.toStdString();
    }
    store("[server]\nurl=postgresql://shop:secret@db/zaziz\n");
    EXPECT_TRUE(core::ChooseServer({}, folder.path()).refusal.contains(QStringLiteral("zaziz.ini")))
        << "the user is told which file holds the setting";
    for (const QString& url :
        { QStringLiteral("C:/data/ZazizData2K.mdb"), QStringLiteral("postgresql://db") })
        EXPECT_TRUE(
            core::ChooseServer(url, folder.path()).refusal.contains(QStringLiteral("形になっていません")))
            << url.toStdString();
}

} // namespace
