/*
 * Tests three start-up helpers. DecideLocations turns a program folder into the paths of the data,
 * work and yubin databases and of the help page, or into fixed development folders when asked.
 * SingleInstance lets the first run on a folder claim it and lets later runs on that folder
 * activate it. OpenFailureCause adds conversion steps to an open-failure message for a data
 * database file with a recognised header. The last case sets the global core::app().paths before
 * calling OpenFailureCause and clears them at the end.
 */
#include "core/ModZaziz.h"
#include "core/SingleInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(DataLocations, NormalAndDevelopmentRuns)
{
    struct Case {
        QString folder;
        bool development;
        QString data, work, yubin, help;
    };
    // In a development run the folder passed in plays no part: every path comes from fixed
    // folders, and the yubin file lies in a folder of its own.
    const Case cases[] = {
        { QStringLiteral("/opt/zaziz"), false, QStringLiteral("/opt/zaziz/data/ZazizData2K.mdb"),
            QStringLiteral("/opt/zaziz/data/ZazizWork2K.mdb"),
            QStringLiteral("/opt/zaziz/data/yubin2000.mdb"),
            QStringLiteral("/opt/zaziz/Hint/ZazizMan_main.htm") },
        // A drive root keeps its separator: two stand side by side and the path is used as it is.
        { QStringLiteral("/"), false, QStringLiteral("//data/ZazizData2K.mdb"),
            QStringLiteral("//data/ZazizWork2K.mdb"), QStringLiteral("//data/yubin2000.mdb"),
            QStringLiteral("//Hint/ZazizMan_main.htm") },
        { QStringLiteral("/opt/zaziz"), true, QStringLiteral("/develop2/B5/Zaziz/data/ZazizData2K.mdb"),
            QStringLiteral("/develop2/B5/Zaziz/data/ZazizWork2K.mdb"),
            QStringLiteral("/develop/Orbi/yubin/yubin2000.mdb"),
            QStringLiteral("/develop2/B5/Zaziz/Hint/ZazizMan_main.htm") },
    };
    for (const Case& c : cases) {
        const core::DataLocations paths = core::DecideLocations(c.folder, c.development);
        EXPECT_EQ(paths.dataDbPath, c.data);
        EXPECT_EQ(paths.workDbPath, c.work);
        EXPECT_EQ(paths.yubinPath, c.yubin);
        EXPECT_EQ(paths.helpPagePath, c.help);
    }
}

TEST(SingleInstance, SecondStartActivatesTheFirstAndDoesNotClaim)
{
    QTemporaryDir folder;
    // The folder path identifies the instance, so two objects on one folder compete, while an
    // object on another folder claims freely.
    core::SingleInstance first(folder.path());
    ASSERT_TRUE(first.claim());
    int activations = 0;
    first.onActivate([&] { ++activations; });

    core::SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateOther());
    QElapsedTimer waited;
    waited.start();
    // The activation arrives through the event loop, so events are processed in 50 ms slices for
    // up to five seconds rather than checked at once.
    while (activations == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activations, 1);

    QTemporaryDir otherFolder;
    core::SingleInstance elsewhere(otherFolder.path());
    EXPECT_TRUE(elsewhere.claim()) << "another installation runs on its own";
}

TEST(DataLocations, AnAccessFileAsDataDatabaseIsExplainedAsDataToConvert)
{
    QTemporaryDir folder;
    // The locations go into the global app object, where the data and work database paths used by
    // the cases below are taken from.
    core::app().paths = core::DecideLocations(folder.path(), false);
    const core::DataLocations& paths = core::app().paths;
    ASSERT_TRUE(QDir().mkpath(paths.dataFolder));
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // A 256-byte zeroed header carries the signature text at offset 4. The second header differs
    // only by the byte at 0x14, and both must draw the advice.
    QByteArray jet3(256, '\0');
    jet3.replace(4, 15, "Standard Jet DB");
    QByteArray jet4 = jet3;
    jet4[0x14] = 1;
    const QString cause = QStringLiteral("Access 形式のファイルです。");
    const struct {
        const char* name;
        QString path;
        QByteArray bytes;
        bool advised;
    } cases[] = {
        { "data database, Access 97", paths.dataDbPath, jet3, true },
        { "data database, Access 2000", paths.dataDbPath, jet4, true },
        { "data database, not a database", paths.dataDbPath, "plain text", false },
        { "work database, Access", paths.workDbPath, jet3, false },
    };
    for (const auto& c : cases) {
        write(c.path, c.bytes);
        // The cause passed in always leads the result. The conversion steps are added only for the
        // data database path with a recognised header, not for plain text and not for the same
        // header at the work database path.
        const QString shown = core::OpenFailureCause(c.path, cause);
        EXPECT_TRUE(shown.startsWith(cause)) << c.name;
        if (!c.advised) {
            EXPECT_EQ(shown, cause) << c.name;
            continue;
        }
        // Rename, put a fresh file in its place, start and convert: each step named.
        for (const char* step : { "「ZazizData.mdb」に変え", "新しい「ZazizData2K.mdb」を同じフォルダに置",
                 "自社情報画面の「変換」" })
            EXPECT_TRUE(shown.contains(QString::fromUtf8(step))) << c.name << ": " << shown.toStdString();
    }
    // The paths are cleared so that later tests in the same process start with empty locations.
    core::app().paths = {};
}

} // namespace
