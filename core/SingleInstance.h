#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace core {

// Lets the program run once per user and data: a second start on the same data folder, or on the same
// server, tells the first to come to the front and ends. Runs on other data stay separate.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    // place: the data folder of a run on the data file, the server URL of a run on a server.
    explicit SingleInstance(const QString& place);
    ~SingleInstance() override;

    // True when this process is now the running instance.
    bool claim();
    // Asks the running instance to come to the front; true when it answered.
    bool activateOther(int timeoutMs = 1000);
    void onActivate(std::function<void()> handler) { handler_ = std::move(handler); }
    // The name under which the instance on that data listens.
    static QString keyFor(const QString& place);

private:
    void acceptConnection();

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> handler_;
};

} // namespace core
