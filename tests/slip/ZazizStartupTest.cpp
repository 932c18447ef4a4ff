#include "core/ModZaziz.h"
#include "core/Screens.h"
#include "core/SingleInstance.h"
#include "slip/Zaziz.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using testing_support::fileState;
using testing_support::ProgramFolder;

TEST(ZazizStartup, OpensBothDatabasesReadsSettingsAndUpgrades)
{
    ProgramFolder folder;
    {
        auto data = db::Database::open(folder.dataDb());
        data->execute(
            QStringLiteral("insert into 自社情報 (自社名, 画面自社名サイズ) values ('梅田商店', 18)"));
    }
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    ASSERT_TRUE(screen.Load({ folder.path(), false }));
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Zaziz払込取扱票"));
    EXPECT_TRUE(screen.isVisible());
    ASSERT_TRUE(core::app().dbData && core::app().dbWork);
    EXPECT_EQ(core::app().paths.dataDbPath, folder.path() + QStringLiteral("/data/ZazizData2K.mdb"));
    EXPECT_EQ(core::app().settings.自社名, QStringLiteral("梅田商店"));
    EXPECT_EQ(screen.lbl自社名->text(), QStringLiteral("梅田商店"));
    EXPECT_EQ(screen.lbl自社名->font().pointSize(), 18);
    EXPECT_EQ(core::app().dbData->scalar(QStringLiteral("select Version from 自社情報")).toString(),
        QStringLiteral("2.02"));
    screen.close();
}

struct Breakage {
    const char* name;
    std::function<void(const ProgramFolder&)> breakIt;
    const char* file; // which database the message names
    const char* cause;
};

TEST(ZazizStartup, UnusableDatabaseStopsWithAMessageAndChangesNothing)
{
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    };
    QByteArray jet(256, '\0');
    jet.replace(4, 15, "Standard Jet DB");
    const Breakage cases[] = {
        { "data missing", [](const ProgramFolder& f) { QFile::remove(f.dataDb()); }, "ZazizData2K.mdb",
            "見つかりません" },
        { "work missing", [](const ProgramFolder& f) { QFile::remove(f.workDb()); }, "ZazizWork2K.mdb",
            "見つかりません" },
        { "data not a database", [&](const ProgramFolder& f) { write(f.dataDb(), "not a database"); },
            "ZazizData2K.mdb", "データベースではありません" },
        // Most likely the data of an older release: the message says how to convert it.
        { "data from Access", [&](const ProgramFolder& f) { write(f.dataDb(), jet); }, "ZazizData2K.mdb",
            "「変換」" },
        { "work damaged",
            [&](const ProgramFolder& f) {
                QFile file(f.workDb());
                file.open(QIODevice::ReadWrite);
                file.seek(100);
                file.write(QByteArray(4000, 'Z'));
            },
            "ZazizWork2K.mdb", "壊れて" },
    };
    for (const Breakage& c : cases) {
        ProgramFolder folder;
        c.breakIt(folder);
        const QStringList filesBefore = QDir(folder.dataFolder()).entryList(QDir::Files);
        const auto dataBefore = fileState(folder.dataDb());
        const auto workBefore = fileState(folder.workDb());
        test::ScriptedPresenter presenter;
        slip::Zaziz screen;
        EXPECT_FALSE(screen.Load({ folder.path(), false })) << c.name;
        ASSERT_EQ(presenter.messages.size(), 1u) << c.name;
        const QString text = presenter.messages[0].request.text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.file))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << c.name << ": " << text.toStdString();
        EXPECT_FALSE(core::app().dbData || core::app().dbWork) << c.name;
        EXPECT_EQ(QDir(folder.dataFolder()).entryList(QDir::Files), filesBefore) << c.name;
        EXPECT_EQ(fileState(folder.dataDb()), dataBefore) << c.name;
        EXPECT_EQ(fileState(folder.workDb()), workBefore) << c.name;
    }
}

TEST(ZazizStartup, LockedDataDatabaseStopsWithAMessage)
{
    ProgramFolder folder;
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.dataDb().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    EXPECT_FALSE(screen.Load({ folder.path(), false }));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(presenter.messages[0].request.text.contains(QStringLiteral("使用中")));
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// Records the order in which the watched windows receive their close event.
class CloseRecorder : public QObject {
public:
    QStringList order;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            order << watched->objectName();
        return false;
    }
};

TEST(ZazizClose, EscClosesOtherScreensLastOpenedFirstAndTheDatabases)
{
    ProgramFolder folder;
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    ASSERT_TRUE(screen.Load({ folder.path(), false }));
    CloseRecorder recorder;
    std::vector<std::unique_ptr<QWidget>> others;
    for (const QString& name :
        { QStringLiteral("CodeMaster"), QStringLiteral("顧客情報"), QStringLiteral("自社情報") }) {
        others.push_back(std::make_unique<QWidget>());
        others.back()->setObjectName(name);
        others.back()->installEventFilter(&recorder);
        others.back()->show();
        core::RegisterScreen(others.back().get());
    }
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(core::app().dbData || core::app().dbWork);
    EXPECT_EQ(recorder.order,
        (QStringList {
            QStringLiteral("自社情報"), QStringLiteral("顧客情報"), QStringLiteral("CodeMaster") }));
    for (auto& other : others)
        EXPECT_FALSE(other->isVisible());
}

} // namespace
