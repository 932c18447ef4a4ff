#pragma once

#include <QString>
#include <QStringList>

namespace core {

// What the program was asked on its command line. Read before anything needs a display, so that the
// jobs run from a console or a script on a PC without a desktop.
struct CommandLine {
    bool help = false;
    QString server; // the server this run keeps its data on, over the connection setting
    QString createServer; // job: set up a new server database
    QString copyToServer; // job: bring this PC's data file to a server database
    bool replace = false; // the jobs may overwrite a server database that already holds data
    QString error; // why the options cannot be understood; empty when they can

    // Help and the jobs end the run when done: they never show the main screen nor hand over to a
    // running instance.
    bool isJob() const { return help || !createServer.isEmpty() || !copyToServer.isEmpty(); }
};

// Reads the arguments after the program name. Options of the windowing system (a single dash, such as
// -platform) are left for it.
CommandLine ParseCommandLine(const QStringList& arguments);

// Every option with what it does, for --help.
QString HelpText();

} // namespace core
