#pragma once

#include <QString>

namespace core {

// The connection setting, kept outside the data: zaziz.ini in the data folder, section [server], key url.
QString ServerSettingFile(const QString& dataFolder);
// The stored server URL, empty when there is none (the run keeps its data in the file).
QString ReadServerSetting(const QString& dataFolder);

// Which server a run uses: the option given, else the stored setting; empty for the data file. A URL
// that is not a PostgreSQL one, or that carries a password, is refused with the reason in refusal:
// the program never keeps a password in plain text, and a URL passed on shows in logs and lists.
struct ServerChoice {
    QString url;
    QString refusal;
};
ServerChoice ChooseServer(const QString& option, const QString& dataFolder);

// The reason a server URL cannot be used as given; empty when it can.
QString CheckServerUrl(const QString& url);

} // namespace core
