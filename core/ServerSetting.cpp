/*
 * Finds and checks the server connection text. The stored text lives in zaziz.ini in the data
 * folder and is read through QSettings. ChooseServer prefers the command-line option, and it
 * passes either choice through CheckServerUrl, which refuses a text libpq would not take or one
 * that carries a password.
 */
#include "core/ServerSetting.h"

#include "platform/db/ServerConnection.h"

#include <QDir>
#include <QSettings>

namespace core {

QString ServerSettingFile(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("zaziz.ini"));
}

QString ReadServerSetting(const QString& dataFolder)
{
    // A missing file or key gives an empty value, which means the run uses the data file.
    const QSettings file(ServerSettingFile(dataFolder), QSettings::IniFormat);
    // The ini format reads a value with commas (several hosts: host=db1,db2) as a list of its parts.
    return file.value(QStringLiteral("server/url")).toStringList().join(u',').trimmed();
}

QString CheckServerUrl(const QString& text)
{
    if (!db::isConnectionText(text))
        return QStringLiteral("接続先 %1 は、PostgreSQL の接続先 "
                              "(postgresql://ユーザー@ホスト:ポート/データベース) の形になっていません。")
            .arg(db::maskPassword(text));
    if (db::carriesPassword(text))
        return QStringLiteral(
            "接続先の URL にパスワードが書かれています。このプログラムはパスワードを保存せず、"
            "URL に書かれたパスワードも使いません。\n"
            "URL からパスワードを消し、パスワードは ~/.pgpass (Windows では "
            "%APPDATA%\\postgresql\\pgpass.conf) か環境変数 PGPASSWORD に置いてください。");
    return {};
}

ServerChoice ChooseServer(const QString& option, const QString& dataFolder)
{
    const bool fromOption = !option.isEmpty();
    const QString url = fromOption ? option : ReadServerSetting(dataFolder);
    // With neither an option nor a stored text, the choice is empty: no url and no refusal.
    if (url.isEmpty())
        return {};
    QString refusal = CheckServerUrl(url);
    // Only a refusal of the stored text names the settings file, since that is where the user must
    // correct it.
    if (!refusal.isEmpty() && !fromOption)
        refusal
            += QStringLiteral("\n接続先の設定: ") + QDir::toNativeSeparators(ServerSettingFile(dataFolder));
    return { url, refusal };
}

} // namespace core
