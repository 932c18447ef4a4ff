// Starts the slip screen on a program folder as the program does and writes every message the user
// would have been shown to standard output; exits 1 when start-up stops, as the program does. The
// tests run it as another user, where a message box would wait for a click that never comes. With
// --ratio it also writes the device pixel ratio that the stored zoom gave the slip screen.
//   zaziz_startup_probe <programFolder> [--ratio]

#include "core/ModZaziz.h"
#include "core/ScreenZoom.h"
#include "slip/Zaziz.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3 || (argc == 3 && qstrcmp(argv[2], "--ratio") != 0))
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const bool reportRatio = argc == 3;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    core::ApplyStoredZoom(core::DecideLocations(folder, false));
    QApplication application(argc, argv);
    test::ScriptedPresenter presenter;
    bool started = false;
    qreal ratio = 0;
    {
        slip::Zaziz screen;
        started = screen.Load({ folder, false });
        ratio = screen.devicePixelRatioF();
        screen.close();
    }
    QTextStream out(stdout);
    for (const auto& asked : presenter.messages)
        out << "title: " << asked.request.title << "\ntext: " << asked.request.text
            << "\ndetails: " << asked.request.details << "\n";
    if (reportRatio)
        out << "ratio: " << ratio << "\n";
    return started ? 0 : 1;
}
