// ZazizJetRead: reads tables of a Jet file (.mdb) for the program in a process of its own, so that a
// file that makes libmdb fail hard ends this process and not the program.
// Usage: ZazizJetRead [--dates FIELD FIRST LAST | --number FIELD N] FILE [TABLE...]
// (days as yyyy-MM-dd, "-" for an open end). Writes the image of a SQLite database holding the tables
// to standard output; exit code 2 when the file cannot be read, with the reason on standard output in
// its place. Standard error carries whatever libmdb prints.
#include "platform/db/ForeignDatabase.h"

#include <QCoreApplication>
#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// libmdb prints on standard output too; anything it prints there would land in front of the image.
// The real standard output is kept for the image alone and libmdb's is pointed at standard error.
std::FILE* takeImageChannel()
{
    std::fflush(stdout);
    const int image = dup(1);
    if (image < 0 || dup2(2, 1) < 0)
        return nullptr;
#ifdef _WIN32
    // The image is binary: no line-end translation.
    _setmode(image, _O_BINARY);
#endif
    return fdopen(image, "wb");
}

bool writeAll(std::FILE* out, const QByteArray& bytes)
{
    const auto size = static_cast<size_t>(bytes.size());
    return std::fwrite(bytes.constData(), 1, size, out) == size && std::fflush(out) == 0;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    std::FILE* out = takeImageChannel();
    if (!out)
        return 1;
    try {
        const db::ReaderRequest request = db::parseReaderArguments(app.arguments().mid(1));
        return writeAll(out, db::copyJetTables(request.path, request.tables, request.filter)) ? 0 : 1;
    } catch (const db::Error& error) {
        db::writeReaderRefusal(out, error);
        std::fflush(out);
        return 2;
    }
}
