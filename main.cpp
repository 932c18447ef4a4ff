#include "core/ModZaziz.h"
#include "core/ScreenZoom.h"
#include "core/SingleInstance.h"
#include "core/Translations.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Fonts.h"
#include "slip/Zaziz.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv)
{
    // Everything before the application object: its name places the user's data, and the data folder
    // holds the zoom that Qt takes when the object is made.
    QApplication::setApplicationName(QStringLiteral("Zaziz払込取扱票"));
    const QString programFolder = ui::ProgramFolder(argv[0]);
    const bool developmentRun = QFile::exists(ui::NativePath(QStringLiteral("c:\\vozarezoda.txt")));
    core::ApplyStoredZoom(core::DecideLocations(programFolder, developmentRun));
    QApplication application(argc, argv);

    core::SingleInstance instance(programFolder);
    if (!instance.claim()) {
        instance.activateOther();
        return 0;
    }
    core::InstallJapaneseTranslations(application);
    ui::InstallFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 10));

    slip::Zaziz main;
    instance.onActivate([&main] {
        main.showNormal();
        main.raise();
        main.activateWindow();
    });
    if (!main.Load({ programFolder, developmentRun }))
        return 1;
    return application.exec();
}
