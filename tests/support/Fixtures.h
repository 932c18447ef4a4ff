#pragma once

#include "platform/db/Database.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

namespace testing_support {

// A program folder of its own for one test: data/ holds fresh copies of the shipped databases.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const { return dir_.path(); }
    QString dataFolder() const { return dir_.path() + QStringLiteral("/data/"); }
    QString dataDb() const { return dataFolder() + QStringLiteral("ZazizData2K.mdb"); }
    QString workDb() const { return dataFolder() + QStringLiteral("ZazizWork2K.mdb"); }
    // Links the real postal dictionary into data/.
    void addDictionary() const;

private:
    QTemporaryDir dir_;
};

// Puts a file that no engine reads as a database at path, in place of whatever was there (a link goes, its
// target stays as it was).
void writeNonDatabase(const QString& path);

QString shippedDataDb();
QString shippedWorkDb();
QString realDictionary();

// Bytes and modification time of a file, to prove that something left it alone.
struct FileState {
    QByteArray bytes;
    qint64 modified = 0;
    bool exists = false;
    bool operator==(const FileState&) const = default;
};
FileState fileState(const QString& path);

// What a run of a program from a console without any display gave: its exit status and everything it wrote.
struct ConsoleRun {
    bool finished = false;
    int exitCode = -1;
    QString said;
};
ConsoleRun RunWithoutDisplay(const QString& program, const QStringList& arguments, int timeoutMs);

// The shown top-level window of a kind, as the user sees it opened; null when there is none.
template <typename Window> Window* ShownWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = dynamic_cast<Window*>(widget); window && window->isVisible())
            return window;
    return nullptr;
}

} // namespace testing_support
