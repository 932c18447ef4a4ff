// Starts the slip screen on a program folder as the program does and writes every message the user
// would have been shown to standard output; exits 1 when start-up stops, as the program does. The
// tests run it as another user, where a message box would wait for a click that never comes.
//   zaziz_startup_probe <programFolder>

#include "slip/Zaziz.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QTextStream>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    if (argc != 2)
        return 2;
    test::ScriptedPresenter presenter;
    bool started = false;
    {
        slip::Zaziz screen;
        started = screen.Load({ QString::fromLocal8Bit(argv[1]), false });
        screen.close();
    }
    QTextStream out(stdout);
    for (const auto& asked : presenter.messages)
        out << "title: " << asked.request.title << "\ntext: " << asked.request.text
            << "\ndetails: " << asked.request.details << "\n";
    return started ? 0 : 1;
}
