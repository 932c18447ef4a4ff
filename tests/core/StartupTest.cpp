#include "core/ModZaziz.h"
#include "core/SingleInstance.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
    core::SingleInstance first(folder.path());
    ASSERT_TRUE(first.claim());
    int activations = 0;
    first.onActivate([&] { ++activations; });

    core::SingleInstance second(folder.path());
    EXPECT_FALSE(second.claim());
    EXPECT_TRUE(second.activateOther());
    QElapsedTimer waited;
    waited.start();
    while (activations == 0 && waited.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_EQ(activations, 1);

    QTemporaryDir otherFolder;
    core::SingleInstance elsewhere(otherFolder.path());
    EXPECT_TRUE(elsewhere.claim()) << "another installation runs on its own";
}

} // namespace
