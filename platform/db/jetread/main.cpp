// ZazizJetRead: reads tables of a Jet file (.mdb) for the program in a process of its own, so that a
// file that makes libmdb fail hard ends this process and not the program.
// Usage: ZazizJetRead [--dates FIELD FIRST LAST | --number FIELD N] FILE [TABLE...]
// (days as yyyy-MM-dd, "-" for an open end). Writes the image of a SQLite database holding the tables
// to standard output; exit code 2 with a message on standard error when the file cannot be read.
#include "platform/db/ForeignDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    try {
        const db::ReaderRequest request = db::parseReaderArguments(app.arguments().mid(1));
        const QByteArray image = db::copyJetTables(request.path, request.tables, request.filter);
        QFile out;
        if (!out.open(stdout, QIODevice::WriteOnly) || out.write(image) != image.size())
            return 1;
        return 0;
    } catch (const db::Error& error) {
        std::fputs(error.what(), stderr);
        std::fputs("\n", stderr);
        return 2;
    }
}
