/*
 * Tests the slip screen's start-up and close through slip::Zaziz::Load on a fresh ProgramFolder,
 * with a ScriptedPresenter recording every message box instead of showing it. A successful Load
 * leaves both databases open in core::app() with the settings read and the version stamp upgraded.
 * A failed Load leaves neither database open, shows one message naming the file and its cause, and
 * leaves the files' fileState as it was just before Load. Closing with Esc closes the other
 * registered screens, last opened first, and then the databases. Further tests check the shipped
 * settings row, a data file without that row, and tables from a later release.
 */
#include "core/ModZaziz.h"
#include "core/Screens.h"
#include "core/SingleInstance.h"
#include "platform/ui/Fields.h"
#include "slip/Zaziz.h"
#include "support/Fixtures.h"
#include "support/ScriptedPresenter.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QRegularExpression>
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
        // The inner scope ends this handle before Load opens the same file.
        auto data = db::Database::open(folder.dataDb());
        // An older release's row: no stamp yet.
        data->execute(
            QStringLiteral("update 自社情報 set 自社名 = '梅田商店', 画面自社名サイズ = 18, Version = null"));
    }
    // Every message Load would show lands in presenter.messages, so an empty list means the start
    // asked and told nothing.
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    ASSERT_TRUE(screen.Load({ folder.path(), false }));
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(screen.windowTitle(), QStringLiteral("Zaziz払込取扱票"));
    EXPECT_TRUE(screen.isVisible());
    ASSERT_TRUE(core::app().dbData && core::app().dbWork);
    // Load builds the path as the folder plus /data/ZazizData2K.mdb, whatever engine opens the
    // file.
    EXPECT_EQ(core::app().paths.dataDbPath, folder.path() + QStringLiteral("/data/ZazizData2K.mdb"));
    EXPECT_EQ(core::app().settings.自社名, QStringLiteral("梅田商店"));
    EXPECT_EQ(screen.lbl自社名->text(), QStringLiteral("梅田商店"));
    // The 18 is the 画面自社名サイズ written above, which shows that the label's size comes from the data
    // file.
    EXPECT_EQ(screen.lbl自社名->font().pointSize(), 18);
    EXPECT_EQ(core::app().dbData->scalar(QStringLiteral("select Version from 自社情報")).toString(),
        QStringLiteral("2.02"));
    screen.close();
}

struct Breakage {
    const char* name;
    std::function<void(const ProgramFolder&)> breakIt;
    // A part of the file name, matched with contains, unlike the member-function pointer used in a
    // later test.
    const char* file; // which database the message names
    const char* cause;
};

TEST(ZazizStartup, UnusableDatabaseStopsWithAMessageAndChangesNothing)
{
    // Truncates the file and writes the bytes; open and write failures are not checked.
    auto write = [](const QString& path, const QByteArray& bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(bytes);
    };
    // Yields 256 bytes: zeros, except bytes 4 to 18, which hold the 15 characters "Standard Jet
    // DB".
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
                // Bytes 100 to 4099 are overwritten and the first 100 are kept. SQLite's 100-byte
                // header still marks the file as a database, so the message is about damage
                // ("壊れて") and not "データベースではありません".
                QFile file(f.workDb());
                file.open(QIODevice::ReadWrite);
                file.seek(100);
                file.write(QByteArray(4000, 'Z'));
            },
            "ZazizWork2K.mdb", "壊れて" },
    };
    for (const Breakage& c : cases) {
        // A fresh folder for each case, so only this case's breakage is in place.
        ProgramFolder folder;
        c.breakIt(folder);
        // Taken after breaking and before Load, so the comparisons below measure only what Load
        // did.
        const QStringList filesBefore = QDir(folder.dataFolder()).entryList(QDir::Files);
        const auto dataBefore = fileState(folder.dataDb());
        const auto workBefore = fileState(folder.workDb());
        test::ScriptedPresenter presenter;
        slip::Zaziz screen;
        EXPECT_FALSE(screen.Load({ folder.path(), false })) << c.name;
        // Exactly one message: the start stops at the first file it cannot use.
        ASSERT_EQ(presenter.messages.size(), 1u) << c.name;
        const QString text = presenter.messages[0].request.text;
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.file))) << c.name << ": " << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.cause))) << c.name << ": " << text.toStdString();
        // The engine's English words wait in 詳細; the user first reads what happened and what to do.
        EXPECT_FALSE(text.contains(QRegularExpression(QStringLiteral("[a-z]+ [a-z]+"))))
            << c.name << ": " << text.toStdString();
        // Each text must mention the start itself ("起動し"), as well as the file and the cause
        // checked above.
        EXPECT_TRUE(text.contains(QStringLiteral("起動し"))) << c.name << ": " << text.toStdString();
        // The engine's own wording is expected here, outside the main text.
        EXPECT_FALSE(presenter.messages[0].request.details.isEmpty()) << c.name;
        // Neither database handle may be left behind after a failed Load.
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
    // begin exclusive takes the lock at once rather than at a first write, so Load meets a held
    // lock on the data file.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    EXPECT_FALSE(screen.Load({ folder.path(), false }));
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_TRUE(presenter.messages[0].request.text.contains(QStringLiteral("使用中")));
    // Releases the other connection only after the checks, so the lock is held for the whole of
    // Load.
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
        // Returning false lets the close event reach the widget, so each window still closes.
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
    // Registered in the order CodeMaster, 顧客情報, 自社情報, so the expected close order is the reverse.
    std::vector<std::unique_ptr<QWidget>> others;
    for (const QString& name :
        { QStringLiteral("CodeMaster"), QStringLiteral("顧客情報"), QStringLiteral("自社情報") }) {
        others.push_back(std::make_unique<QWidget>());
        others.back()->setObjectName(name);
        others.back()->installEventFilter(&recorder);
        others.back()->show();
        core::RegisterScreen(others.back().get());
    }
    // Nothing has been typed, so Esc closes without any question.
    QTest::keyClick(&screen, Qt::Key_Escape);
    EXPECT_FALSE(screen.isVisible());
    EXPECT_FALSE(core::app().dbData || core::app().dbWork);
    EXPECT_EQ(recorder.order,
        (QStringList {
            QStringLiteral("自社情報"), QStringLiteral("顧客情報"), QStringLiteral("CodeMaster") }));
    for (auto& other : others)
        EXPECT_FALSE(other->isVisible());
}

// Makes a file with the given statements: another program's database, or an empty one.
void MakeDatabase(const QString& path, const QStringList& statements)
{
    // Removed first, so the new file holds only what the statements make.
    QFile::remove(path);
    auto database = db::Database::create(path);
    for (const QString& sql : statements)
        database->execute(sql);
}

TEST(ZazizStartup, AnotherProgramsDatabaseIsRefusedAndLeftAsItWas)
{
    // A real database whose tables are not this program's.
    const QStringList otherProgram { QStringLiteral("create table customers (name text, address text)"),
        QStringLiteral("insert into customers values ('Umeda', 'Osaka')") };
    // The schema is empty, yet the file is a database: a table made and dropped leaves its header behind.
    const QStringList emptySchema { QStringLiteral("create table t (x)"), QStringLiteral("drop table t") };
    // Unlike Breakage, this names the file through a member-function pointer, so the message must
    // hold the full path.
    const struct {
        const char* name;
        std::function<void(const ProgramFolder&)> replace;
        QString (ProgramFolder::*file)() const;
    } cases[] = {
        { "another program as data", [&](const ProgramFolder& f) { MakeDatabase(f.dataDb(), otherProgram); },
            &ProgramFolder::dataDb },
        { "the postal dictionary as data",
            [](const ProgramFolder& f) {
                // A real database of another kind, put in the data file's place.
                QFile::remove(f.dataDb());
                QFile::copy(testing_support::realDictionary(), f.dataDb());
            },
            &ProgramFolder::dataDb },
        { "an empty schema as data", [&](const ProgramFolder& f) { MakeDatabase(f.dataDb(), emptySchema); },
            &ProgramFolder::dataDb },
        { "the work database as data",
            [](const ProgramFolder& f) {
                // A database of this program, but the other one: the work file's tables are not
                // the data file's.
                QFile::remove(f.dataDb());
                QFile::copy(f.workDb(), f.dataDb());
            },
            &ProgramFolder::dataDb },
        { "another program as work", [&](const ProgramFolder& f) { MakeDatabase(f.workDb(), otherProgram); },
            &ProgramFolder::workDb },
        { "an empty schema as work", [&](const ProgramFolder& f) { MakeDatabase(f.workDb(), emptySchema); },
            &ProgramFolder::workDb },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramFolder folder;
        c.replace(folder);
        const auto dataBefore = fileState(folder.dataDb());
        const auto workBefore = fileState(folder.workDb());
        test::ScriptedPresenter presenter;
        slip::Zaziz screen;
        EXPECT_FALSE(screen.Load({ folder.path(), false }));
        ASSERT_EQ(presenter.messages.size(), 1u);
        const core::MessageBoxRequest& shown = presenter.messages[0].request;
        // Requires the full path of the replaced file, not only its name.
        EXPECT_TRUE(shown.text.contains((folder.*c.file)())) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QStringLiteral("このプログラムのデータベースではありません")))
            << shown.text.toStdString();
        EXPECT_FALSE(core::app().dbData || core::app().dbWork);
        EXPECT_EQ(fileState(folder.dataDb()), dataBefore);
        EXPECT_EQ(fileState(folder.workDb()), workBefore);
    }
}

// A data file that a later release has used: its own tables and fields stay, whatever its stamp says.
TEST(ZazizStartup, TablesAndFieldsOfALaterReleaseAreKept)
{
    for (const char* stamp : { "2.02", "3.10" }) {
        SCOPED_TRACE(stamp);
        ProgramFolder folder;
        {
            auto data = db::Database::open(folder.dataDb());
            // A table, a column and a stamp that this release does not know, all of which must
            // survive Load.
            data->execute(QStringLiteral("create table 請求書 (番号 integer)"));
            data->execute(QStringLiteral("insert into 請求書 values (1)"));
            data->execute(QStringLiteral("alter table 顧客マスタ add column メール text"));
            data->execute(QStringLiteral("update 自社情報 set Version = '%1', LastUpdate = '2030/01/01'")
                              .arg(QString::fromUtf8(stamp)));
        }
        test::ScriptedPresenter presenter;
        slip::Zaziz screen;
        ASSERT_TRUE(screen.Load({ folder.path(), false }));
        db::Database& data = *core::app().dbData;
        EXPECT_EQ(data.scalar(QStringLiteral("select count(*) from 請求書")).toInt(), 1);
        EXPECT_TRUE(data.openRecordset(QStringLiteral("顧客マスタ"))->hasField(QStringLiteral("メール")));
        EXPECT_EQ(
            data.scalar(QStringLiteral("select Version from 自社情報")).toString(), QString::fromUtf8(stamp))
            << "a newer release's stamp is never replaced";
        EXPECT_EQ(data.scalar(QStringLiteral("select LastUpdate from 自社情報")).toString(),
            QStringLiteral("2030/01/01"));
        // Only the later stamp makes Load tell anything, as one Information message; 2.02 starts
        // silently.
        const bool newer = QByteArray(stamp) != "2.02";
        ASSERT_EQ(presenter.messages.size(), newer ? 1u : 0u);
        if (newer) {
            const core::MessageBoxRequest& shown = presenter.messages[0].request;
            EXPECT_EQ(shown.icon, core::MsgIcon::Information);
            for (const QString& part : { folder.dataDb(), QStringLiteral("新しいリリース (Ver 3.10)"),
                     QStringLiteral("消えずに残ります") })
                EXPECT_TRUE(shown.text.contains(part)) << shown.text.toStdString();
        }
        // Closed in each round, so the next round's Load starts with no databases open.
        screen.close();
    }
}

// The first start on the shipped files behaves as every later one: the settings row is there.
TEST(ZazizStartup, TheShippedDataHoldsTheDefaultSettingsRow)
{
    ProgramFolder folder;
    {
        auto data = db::Database::open(folder.dataDb());
        // Exactly one row: the file as shipped already holds the settings.
        ASSERT_EQ(data->scalar(QStringLiteral("select count(*) from 自社情報")).toInt(), 1);
        auto row = data->openRecordset(QStringLiteral("select * from 自社情報"));
        // QVariant() means the field must be null. The other values are compared as text, so an
        // integer field is compared by its decimal digits.
        const std::pair<const char*, QVariant> expected[] = {
            { "年号", QStringLiteral("和暦") },
            { "税端数", QStringLiteral("四捨五入") },
            { "税区分", QStringLiteral("外税") },
            { "小数", QStringLiteral("使用しない") },
            { "行端数", QStringLiteral("四捨五入") },
            { "K770TopMargin", 0 },
            { "K770LeftMargin", 0 },
            { "売伝タイトル", QStringLiteral("納品書") },
            { "メモタイトル", QStringLiteral("メモ") },
            { "取扱票文字色A", 0x484DFB },
            { "顧客名サイズ", 14 },
            { "顧客情報サイズ", 12 },
            { "自社名サイズ", 14 },
            { "画面自社名サイズ", 14 },
            { "自社情報サイズ", 12 },
            { "合計印刷", QStringLiteral("最初のページ") },
            { "取扱票印刷", QStringLiteral("最初のページ") },
            { "Version", QStringLiteral("2.02") },
            { "LastUpdate", QStringLiteral("2004/11/13") },
            { "自社名", QVariant() },
            { "口座番号", QVariant() },
            { "最大売伝番号", QVariant() },
        };
        for (const auto& [field, value] : expected) {
            const QVariant stored = row->field(QString::fromUtf8(field));
            // Nullness is checked first, so an empty string never passes for a null field or the
            // other way round.
            EXPECT_EQ(stored.isNull(), value.isNull()) << field;
            if (!value.isNull()) {
                EXPECT_EQ(stored.toString(), value.toString()) << field;
            }
        }
    }
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    ASSERT_TRUE(screen.Load({ folder.path(), false }));
    EXPECT_TRUE(presenter.messages.empty());
    screen.dt日付->setDate(QDate(2004, 4, 10));
    // The era form follows the row's 年号 value 和暦 from the very first start.
    EXPECT_EQ(screen.dt日付->text(), QStringLiteral("H16/04/10")) << "dates in the era from the first start";
    EXPECT_EQ(core::app().settings.税区分, QStringLiteral("外税"));
    screen.close();
}

// A data file from before the settings row was shipped, or whose row the user deleted.
TEST(ZazizStartup, ADataFileWithoutASettingsRowStartsAsBefore)
{
    testing_support::ProgramFolder folder;
    // Empties the table through a temporary handle that is gone by the end of the statement,
    // before Load opens the file.
    db::Database::open(folder.dataDb())->execute(QStringLiteral("delete * from 自社情報"));
    test::ScriptedPresenter presenter;
    slip::Zaziz screen;
    ASSERT_TRUE(screen.Load({ folder.path(), false }));
    EXPECT_TRUE(presenter.messages.empty());
    EXPECT_EQ(screen.lblメモタイトル->text(), QStringLiteral("メ　モ"));
    screen.dt日付->setDate(QDate(2004, 4, 10));
    // Without the row's 年号, dates show as plain years rather than in the era form.
    EXPECT_EQ(screen.dt日付->text(), QStringLiteral("2004/04/10"));
    screen.close();
}

} // namespace
