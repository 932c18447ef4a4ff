#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace core {

// Lets one installation run once per user: a second start tells the first to come to the front
// and ends. The key is derived from the program folder, so separate installations stay separate.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& programFolder);
    ~SingleInstance() override;

    // True when this process is now the running instance.
    bool claim();
    // Asks the running instance to come to the front; true when it answered.
    bool activateOther(int timeoutMs = 1000);
    void onActivate(std::function<void()> handler) { handler_ = std::move(handler); }
    // The name under which the instance of that program folder listens.
    static QString keyFor(const QString& programFolder);

private:
    void acceptConnection();

    QString key_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer server_;
    std::function<void()> handler_;
};

} // namespace core
