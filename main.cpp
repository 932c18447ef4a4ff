#include "core/SingleInstance.h"
#include "core/Translations.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Fonts.h"
#include "slip/Zaziz.h"

#include <QApplication>
#include <QFile>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Zaziz払込取扱票"));
    const QString programFolder = QCoreApplication::applicationDirPath();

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
    const bool developmentRun = QFile::exists(ui::NativePath(QStringLiteral("c:\\vozarezoda.txt")));
    if (!main.Load({ programFolder, developmentRun }))
        return 1;
    return application.exec();
}
