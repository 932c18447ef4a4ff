/*
 * Runs the program as a package installs it. SetUp installs the build tree into a temporary prefix
 * with cmake, points HOME at a temporary home, unsets XDG_DATA_HOME and records a listing of the
 * prefix. Each test then starts the program, either as a separate process or as a screen on the
 * installed program folder, and checks that the user's data are made and kept under the home's
 * data folder and that the prefix listing is unchanged. TearDown puts HOME and XDG_DATA_HOME back.
 */
#include "SlipTestSupport.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <map>

namespace {

using slip_testing::SlipScreenTest;

// Every file under a folder with its size and time, to see that a run wrote nothing there.
std::map<QString, std::pair<qint64, QDateTime>> Listing(const QString& folder)
{
    // Keyed by full path, so comparing two listings compares every file's size and modification
    // time.
    std::map<QString, std::pair<qint64, QDateTime>> files;
    // Hidden and system files are included so that no file written during a run is missed.
    QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo file(it.next());
        files[file.filePath()] = { file.size(), file.lastModified() };
    }
    return files;
}

bool WaitFor(const std::function<bool()>& condition, int milliseconds)
{
    QElapsedTimer waited;
    waited.start();
    // qWait keeps processing events while it sleeps, so the program under test still runs during
    // the wait.
    while (!condition() && waited.elapsed() < milliseconds)
        QTest::qWait(100);
    // The condition is checked once more after the deadline, so one that turns true at the last
    // moment still counts.
    return condition();
}

// The program installed into a temporary prefix, run by a user whose home is a temporary folder.
class InstalledProgram : public SlipScreenTest {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QProcess install;
        install.start(QStringLiteral(ZAZIZ_CMAKE_COMMAND),
            { QStringLiteral("--install"), QStringLiteral(ZAZIZ_BINARY_DIR), QStringLiteral("--prefix"),
                prefix() });
        // The installation may take up to two minutes.
        ASSERT_TRUE(install.waitForFinished(120000));
        ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
        // qgetenv gives an empty value for an unset variable, so an unset XDG_DATA_HOME is not set
        // again by TearDown.
        savedHome = qgetenv("HOME");
        savedDataHome = qgetenv("XDG_DATA_HOME");
        qputenv("HOME", home().toLocal8Bit());
        // Unset so that the data folder follows the temporary HOME.
        qunsetenv("XDG_DATA_HOME");
        // Taken right after installing, before any run, as the state every test compares against.
        installed = Listing(prefix());
        presenter = std::make_unique<test::ScriptedPresenter>();
    }

    void TearDown() override
    {
        // The base teardown needs a screen; the command test never builds one.
        if (screen)
            SlipScreenTest::TearDown();
        qputenv("HOME", savedHome);
        if (!savedDataHome.isEmpty())
            qputenv("XDG_DATA_HOME", savedDataHome);
    }

    QString prefix() const { return root.filePath(QStringLiteral("prefix")); }
    QString home() const { return root.filePath(QStringLiteral("home")); }
    QString programFolder() const { return prefix() + QStringLiteral("/lib/zaziz"); }
    QString userData() const { return home() + QStringLiteral("/.local/share/Zaziz/data"); }

    void start()
    {
        screen = std::make_unique<slip::Zaziz>();
        // The screen is given the installed folder, not the build tree, so it must find its data
        // through HOME.
        ASSERT_TRUE(screen->Load({ programFolder(), false }));
    }

    void restart()
    {
        screen->close();
        screen.reset();
        start();
    }

    QTemporaryDir root;
    QByteArray savedHome, savedDataHome;
    std::map<QString, std::pair<qint64, QDateTime>> installed;
};

TEST_F(InstalledProgram, TheCommandMakesTheUsersDataFolderAndLeavesThePrefixAlone)
{
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home());
    environment.remove(QStringLiteral("XDG_DATA_HOME"));
    // Offscreen, so that the program can run without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    program.setProcessEnvironment(environment);
    program.start(prefix() + QStringLiteral("/bin/zaziz"), {});
    ASSERT_TRUE(program.waitForStarted());
    // The program runs until it is closed: it is ready once its data are in place and it still runs.
    const bool ready = WaitFor(
        [&] {
            return QFile::exists(userData() + QStringLiteral("/ZazizData2K.mdb"))
                && QFile::exists(userData() + QStringLiteral("/ZazizWork2K.mdb"))
                && QFile::exists(userData() + QStringLiteral("/yubin2000.mdb"));
        },
        30000);
    // A program that failed soon after making its files would no longer be running after this
    // pause.
    QTest::qWait(500);
    EXPECT_EQ(program.state(), QProcess::Running) << program.readAllStandardError().toStdString();
    // Killed before the results are checked, so that a failed expectation never leaves the process
    // running.
    program.kill();
    program.waitForFinished();
    EXPECT_TRUE(ready);
    // The prefix listing must be unchanged: all data went to the home.
    EXPECT_EQ(Listing(prefix()), installed);
}

TEST_F(InstalledProgram, ASlipRegisteredInTheUsersDataIsFoundAfterARestart)
{
    start();
    EXPECT_EQ(core::app().paths.dataDbPath, userData() + QStringLiteral("/ZazizData2K.mdb"));
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("りんご"), 2, QString(), 150, 300 } });
    registerSlip();
    ASSERT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    const QString number = data().scalar(QStringLiteral("select 伝票番号 from 顧客元帳ヘッダ")).toString();

    restart();
    // The number is typed with keys and Return, as a user reads a stored slip.
    QApplication::setActiveWindow(screen.get());
    screen->txtNo->setFocus();
    screen->txtNo->selectAll();
    QTest::keyClicks(screen->txtNo, number);
    QTest::keyClick(screen->txtNo, Qt::Key_Return);
    EXPECT_EQ(screen->cmb顧客名->currentText(), QStringLiteral("O'Hara"));
    EXPECT_EQ(Listing(prefix()), installed);
}

// A package upgrade brings new templates: the user's slips stay, the scratch files follow the package,
// and a start without a new package copies nothing.
TEST_F(InstalledProgram, ANewPackageRefreshesTheWorkFileButNeverTheData)
{
    start();
    fillHeader(QStringLiteral("O'Hara"));
    setLines({ { QStringLiteral("りんご"), 1, QString(), 100, 100 } });
    registerSlip();
    const QString dictionary = userData() + QStringLiteral("/yubin2000.mdb");
    const QString work = userData() + QStringLiteral("/ZazizWork2K.mdb");
    const QDateTime dictionaryCopied = QFileInfo(dictionary).lastModified();
    // Lets a copy made during the restart show a later modification time than the first one.
    QTest::qWait(20);
    restart();
    // The dictionary is not copied again when the package has not changed.
    EXPECT_EQ(QFileInfo(dictionary).lastModified(), dictionaryCopied);
    screen->close();
    screen.reset();

    QFile workTemplate(programFolder() + QStringLiteral("/templates/ZazizWork2K.mdb"));
    ASSERT_TRUE(workTemplate.open(QIODevice::ReadWrite));
    // A template dated a day ahead looks newer than the user's work file, as a new package would.
    ASSERT_TRUE(
        workTemplate.setFileTime(QDateTime::currentDateTime().addDays(1), QFileDevice::FileModificationTime));
    workTemplate.close();
    QFile::remove(work);
    // The dictionary copy stands in as an old work file that can be told apart from the template
    // by its size.
    ASSERT_TRUE(QFile::copy(dictionary, work)) << "a work file the new package must replace";

    start();
    EXPECT_EQ(count(QStringLiteral("select count(*) from 顧客元帳ヘッダ")), 1);
    // The smaller work file shows that the template replaced the copied dictionary, while the slip
    // count shows that the data stayed.
    EXPECT_LT(QFileInfo(work).size(), QFileInfo(dictionary).size());
    EXPECT_EQ(QFileInfo(dictionary).lastModified(), dictionaryCopied);
}

} // namespace
