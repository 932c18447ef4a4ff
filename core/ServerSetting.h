#pragma once

#include <QString>

namespace core {

// The connection setting, kept outside the data: zaziz.ini in the data folder, section [server], key url.
QString ServerSettingFile(const QString& dataFolder);
// The stored connection text, empty when there is none (the run keeps its data in the file).
QString ReadServerSetting(const QString& dataFolder);

// Which server a run uses: the option given, else the stored setting; empty for the data file. A text
// libpq does not take as a connection text (a URI or key=value settings), or one that carries a password,
// is refused with the reason in refusal, the password masked: the program never keeps a password in plain
// text, and a URL passed on shows in logs and lists.
struct ServerChoice {
    QString url;
    QString refusal;
};
ServerChoice ChooseServer(const QString& option, const QString& dataFolder);

// The reason a connection text cannot be used as given, its password masked; empty when it can.
QString CheckServerUrl(const QString& url);

} // namespace core
