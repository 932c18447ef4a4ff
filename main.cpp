#include "core/CommandLine.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/ScreenZoom.h"
#include "core/ServerJobs.h"
#include "core/ServerSetting.h"
#include "core/SingleInstance.h"
#include "core/Translations.h"
#include "platform/ui/Desktop.h"
#include "platform/ui/Fonts.h"
#include "slip/Zaziz.h"

#include <QApplication>
#include <QFile>
#include <cstdio>

namespace {

QStringList ArgumentsAfterProgram(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

void Print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

const QString ApplicationName = QStringLiteral("Zaziz払込取扱票");

bool IsDevelopmentRun()
{
    return QFile::exists(ui::NativePath(QStringLiteral("c:\\vozarezoda.txt")));
}

// Sets up or fills a server database and ends; the data file it copies is the one this program folder
// runs on.
int RunServerJob(const core::CommandLine& options, int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const core::DataLocations paths
        = core::DecideLocations(QCoreApplication::applicationDirPath(), IsDevelopmentRun());
    const core::JobReport report = options.createServer.isEmpty()
        ? core::CopyToServer(paths.dataDbPath, options.copyToServer, options.replace)
        : core::CreateServer(options.createServer, options.replace);
    Print(report.done ? stdout : stderr, report.text + QLatin1Char('\n'));
    return report.done ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    // Read before any window system is reached: --help and the jobs run without a display.
    const core::CommandLine options = core::ParseCommandLine(ArgumentsAfterProgram(argc, argv));
    if (!options.error.isEmpty()) {
        Print(stderr, options.error + QStringLiteral("\n使い方は PrjZaziz --help で表示します。\n"));
        return 2;
    }
    if (options.help) {
        Print(stdout, core::HelpText());
        return 0;
    }
    // The user's data location is named after the program, with or without a window.
    QCoreApplication::setApplicationName(ApplicationName);
    if (options.isJob())
        return RunServerJob(options, argc, argv);

    // The data folder holds the zoom that Qt takes when the application object is made.
    const QString programFolder = ui::ProgramFolder(argv[0]);
    const bool developmentRun = IsDevelopmentRun();
    const core::DataLocations paths = core::DecideLocations(programFolder, developmentRun);
    core::ApplyStoredZoom(paths);
    QApplication application(argc, argv);
    const core::ServerChoice server = core::ChooseServer(options.server, paths.dataFolder);

    core::SingleInstance instance(server.url.isEmpty() ? paths.dataFolder : server.url);
    if (!instance.claim()) {
        instance.activateOther();
        return 0;
    }
    core::InstallJapaneseTranslations(application);
    ui::InstallFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 10));
    if (!server.refusal.isEmpty()) {
        core::ShowFailure(
            QStringLiteral("接続先のサーバーを使えないため、プログラムを起動できません。\n") + server.refusal,
            QString());
        return 1;
    }

    slip::Zaziz main;
    instance.onActivate([&main] {
        main.showNormal();
        main.raise();
        main.activateWindow();
    });
    if (!main.Load({ programFolder, developmentRun, server.url }))
        return 1;
    return application.exec();
}
