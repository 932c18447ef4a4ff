/*
 * Supports tests that need a real program folder: build-time paths to the shipped files, a
 * temporary folder stocked with writable copies, a way to damage a file or snapshot its state, and
 * a runner that starts a program with no display.
 */
#include "support/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <stdexcept>

namespace testing_support {

QString shippedDataDb()
{
    return QStringLiteral(ZAZIZ_SHIPPED_DIR "/ZazizData2K.mdb");
}
QString shippedWorkDb()
{
    return QStringLiteral(ZAZIZ_SHIPPED_DIR "/ZazizWork2K.mdb");
}
QString realDictionary()
{
    return QStringLiteral(ZAZIZ_PROGRAM_DIR "/data/yubin2000.mdb");
}

ProgramFolder::ProgramFolder()
{
    // The folder and everything in it go away when the QTemporaryDir is destroyed.
    if (!dir_.isValid() || !QDir(dir_.path()).mkpath(QStringLiteral("data")))
        throw std::runtime_error("cannot make a temporary program folder");
    for (const auto& [from, to] :
        { std::pair { shippedDataDb(), dataDb() }, std::pair { shippedWorkDb(), workDb() } }) {
        if (!QFile::copy(from, to))
            throw std::runtime_error("cannot copy the shipped databases: " + from.toStdString());
        // Owner read and write are set so the engine can write to the copies whatever permissions
        // the shipped files carry.
        QFile(to).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    }
}

void ProgramFolder::addDictionary() const
{
    // A link rather than a copy, so data/ points at the real dictionary file.
    QFile::link(realDictionary(), dataFolder() + QStringLiteral("yubin2000.mdb"));
}

void writeNonDatabase(const QString& path)
{
    // Removing first matters: opening a link for writing would write through to its target.
    QFile::remove(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(QByteArray(4096, 'x')) != 4096)
        throw std::runtime_error("cannot write the damaged file");
}

FileState fileState(const QString& path)
{
    FileState state;
    QFile file(path);
    state.exists = file.exists();
    // An existing file that cannot be opened is recorded with empty bytes.
    if (state.exists && file.open(QIODevice::ReadOnly))
        state.bytes = file.readAll();
    state.modified = QFileInfo(path).lastModified().toMSecsSinceEpoch();
    return state;
}

ConsoleRun RunWithoutDisplay(const QString& program, const QStringList& arguments, int timeoutMs)
{
    QProcessEnvironment noDisplay = QProcessEnvironment::systemEnvironment();
    // Without these variables the child finds no display, just as it would from a bare console.
    for (const char* name : { "QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY" })
        noDisplay.remove(QString::fromLatin1(name));
    QProcess run;
    run.setProcessEnvironment(noDisplay);
    run.start(program, arguments);
    ConsoleRun result;
    // On a timeout, finished is false and the exit code is read from a process that is still
    // running.
    result.finished = run.waitForFinished(timeoutMs);
    result.exitCode = run.exitCode();
    // Standard output comes first and standard error follows it; the two are not interleaved.
    result.said = QString::fromLocal8Bit(run.readAllStandardOutput() + run.readAllStandardError());
    return result;
}

} // namespace testing_support
