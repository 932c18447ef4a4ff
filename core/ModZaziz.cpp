#include "core/ModZaziz.h"

#include "platform/ui/Desktop.h"

namespace core {

namespace {

// Fixed folders of the developer's machine, used when the marker file exists.
const QString DevelopmentDataFolder = QStringLiteral("c:\\develop2\\B5\\Zaziz\\data\\");
const QString DevelopmentHelpFolder = QStringLiteral("c:\\develop2\\B5\\Zaziz\\Hint\\");
const QString DevelopmentYubinPath = QStringLiteral("c:\\develop\\Orbi\\yubin\\yubin2000.mdb");

} // namespace

DataLocations DecideLocations(const QString& programFolder, bool developmentRun)
{
    DataLocations paths;
    if (developmentRun) {
        paths.dataFolder = DevelopmentDataFolder;
        paths.helpFolder = DevelopmentHelpFolder;
        paths.yubinPath = DevelopmentYubinPath;
    } else {
        paths.dataFolder = programFolder + QStringLiteral("\\data\\");
        paths.helpFolder = programFolder + QStringLiteral("\\Hint\\");
        paths.yubinPath = paths.dataFolder + QStringLiteral("yubin2000.mdb");
    }
    paths.dataDbPath = paths.dataFolder + QStringLiteral("ZazizData2K.mdb");
    paths.workDbPath = paths.dataFolder + QStringLiteral("ZazizWork2K.mdb");
    paths.helpPagePath = paths.helpFolder + QStringLiteral("ZazizMan_main.htm");
    for (QString* path : { &paths.dataFolder, &paths.helpFolder, &paths.yubinPath, &paths.dataDbPath,
             &paths.workDbPath, &paths.helpPagePath })
        *path = ui::NativePath(*path);
    return paths;
}

ModZaziz& app()
{
    static ModZaziz state;
    return state;
}

} // namespace core
