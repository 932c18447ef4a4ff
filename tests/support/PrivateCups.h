#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace testing_support {

// A CUPS scheduler of the test's own, on its own configuration, folders and socket, with one queue that
// writes each job's document unchanged to a file the test reads back. While it runs, this process reaches
// it as it would reach the system's print service (CUPS_SERVER); afterwards the system's again.
class PrivateCups {
public:
    PrivateCups();
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // Starts the scheduler and adds the queue as the default printer, holding A4, JIS B5 and Letter paper
    // with defaultPaper ("A4", "B5" or "Letter") loaded. Empty when it runs; otherwise why cupsd cannot run
    // here. A queue that cannot be added after the scheduler runs fails the test.
    QString start(const QString& defaultPaper = QStringLiteral("A4"));

    QString queue() const { return QStringLiteral("zaziz-test"); }
    // The file the queue writes the last job's document to.
    QString output() const { return dir_.filePath(QStringLiteral("out/printed.pdf")); }
    // Waits until the queue has no job left to do; the number of jobs it has completed.
    int waitForJobs();

private:
    QString run(const QString& program, const QStringList& arguments) const;
    void writeConfiguration(const QString& defaultPaper) const;
    QString socket() const { return dir_.filePath(QStringLiteral("cups.sock")); }

    QTemporaryDir dir_;
    QProcess cupsd_;
    QByteArray previousServer_;
    bool serverSet_ = false;
};

} // namespace testing_support
