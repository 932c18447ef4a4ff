// ZazizJetRead: reads tables of a Jet file (.mdb) for the program in a process of its own, so that a
// file that makes libmdb fail hard ends this process and not the program.
// Usage: ZazizJetRead FILE [TABLE...]; writes the image of a SQLite database holding the tables to
// standard output; exit code 2 with a message on standard error when the file cannot be read.
#include "platform/db/ForeignDatabase.h"

#include <QCoreApplication>
#include <QFile>
#include <cstdio>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fputs("usage: ZazizJetRead FILE [TABLE...]\n", stderr);
        return 1;
    }
    const QString path = arguments.takeFirst();
    try {
        const QByteArray image = db::copyJetTables(path, arguments);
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
