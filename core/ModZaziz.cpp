/*
 * Decides where the program's files lie for a run, holds the state the whole run shares, and
 * lengthens the cause of a failed database open. DecideLocations picks one of three layouts: the
 * fixed development folders, the installed layout found by the marker file, or the portable data
 * folder beside the program. It then builds the database and help page paths from the chosen
 * folders. app() hands out one shared ModZaziz, and OpenFailureCause reads its paths, so the
 * locations must be stored there before it can recognise the data database.
 */
#include "core/ModZaziz.h"

#include "platform/ui/Desktop.h"

#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace core {

namespace {

// Fixed folders of the developer's machine, used when the marker file exists.
const QString DevelopmentDataFolder = QStringLiteral("c:\\develop2\\B5\\Zaziz\\data\\");
const QString DevelopmentHelpFolder = QStringLiteral("c:\\develop2\\B5\\Zaziz\\Hint\\");
const QString DevelopmentYubinPath = QStringLiteral("c:\\develop\\Orbi\\yubin\\yubin2000.mdb");

// The user's application data folder under the program's short name (~/.local/share/Zaziz/data/, the
// roaming application data on Windows), whatever name the windows show.
QString UserDataFolder()
{
    // path() drops the last part of the program's own data folder, and Zaziz/data/ is added to its
    // parent in its place.
    const QString ownFolder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    return QFileInfo(ownFolder).path() + QStringLiteral("/Zaziz/data/");
}

} // namespace

DataLocations DecideLocations(const QString& programFolder, bool developmentRun)
{
    DataLocations paths;
    // A development run wins even when the marker exists; templateFolder stays empty in every
    // layout but the installed one.
    if (developmentRun) {
        paths.dataFolder = DevelopmentDataFolder;
        paths.helpFolder = DevelopmentHelpFolder;
        paths.yubinPath = DevelopmentYubinPath;
    } else if (QFile::exists(programFolder + QLatin1Char('/') + QLatin1String(InstalledMarker))) {
        paths.templateFolder = programFolder + QStringLiteral("\\templates\\");
        paths.dataFolder = UserDataFolder();
        paths.helpFolder = programFolder + QStringLiteral("\\Hint\\");
        paths.yubinPath = paths.dataFolder + QStringLiteral("yubin2000.mdb");
    } else {
        paths.dataFolder = programFolder + QStringLiteral("\\data\\");
        paths.helpFolder = programFolder + QStringLiteral("\\Hint\\");
        paths.yubinPath = paths.dataFolder + QStringLiteral("yubin2000.mdb");
    }
    // These are built after the branch, so each layout gets the same file names under its own
    // folders.
    paths.dataDbPath = paths.dataFolder + QStringLiteral("ZazizData2K.mdb");
    paths.workDbPath = paths.dataFolder + QStringLiteral("ZazizWork2K.mdb");
    paths.helpPagePath = paths.helpFolder + QStringLiteral("ZazizMan_main.htm");
    // Every path, an empty templateFolder included, goes through ui::NativePath only after all
    // joins are done, since the literals use backslashes and the user folder uses forward slashes.
    for (QString* path : { &paths.templateFolder, &paths.dataFolder, &paths.helpFolder, &paths.yubinPath,
             &paths.dataDbPath, &paths.workDbPath, &paths.helpPagePath })
        *path = ui::NativePath(*path);
    return paths;
}

ModZaziz& app()
{
    // A function-local static: made on the first call and shared by every later one.
    static ModZaziz state;
    return state;
}

QString OpenFailureCause(const QString& failedPath, const QString& cause)
{
    const db::FileKind kind = db::fileKind(failedPath);
    // Any other path, or a data database that is neither Jet3 nor Jet4, gets the cause back
    // unchanged.
    if (failedPath != app().paths.dataDbPath || (kind != db::FileKind::Jet3 && kind != db::FileKind::Jet4))
        return cause;
    return cause
        + QStringLiteral(
            "\n\n"
            "Ver 2.00 より前のデータは、次の手順で取り込めます。\n"
            "1. このファイルの名前を「ZazizData.mdb」に変え、同じフォルダに置いたままにします。\n"
            "2. プログラムに付属の新しい「ZazizData2K.mdb」を同じフォルダに置きます。\n"
            "3. "
            "プログラムを起動し、自社情報画面の「変換」ボタンでデータ変換の画面を開いて「実　行」を押します"
            "。");
}

} // namespace core
