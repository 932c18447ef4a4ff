#include "core/ServerSetting.h"

#include <QDir>
#include <QSettings>
#include <QUrl>
#include <QUrlQuery>

namespace core {

namespace {

bool IsPostgresUrl(const QUrl& url)
{
    return url.isValid() && (url.scheme() == u"postgresql" || url.scheme() == u"postgres")
        && !url.host().isEmpty() && url.path().size() > 1;
}

bool HasPassword(const QUrl& url)
{
    return !url.password().isEmpty() || QUrlQuery(url).hasQueryItem(QStringLiteral("password"));
}

} // namespace

QString ServerSettingFile(const QString& dataFolder)
{
    return QDir(dataFolder).filePath(QStringLiteral("zaziz.ini"));
}

QString ReadServerSetting(const QString& dataFolder)
{
    const QSettings file(ServerSettingFile(dataFolder), QSettings::IniFormat);
    return file.value(QStringLiteral("server/url")).toString().trimmed();
}

QString CheckServerUrl(const QString& text)
{
    const QUrl url(text, QUrl::StrictMode);
    if (!IsPostgresUrl(url))
        return QStringLiteral("接続先 %1 は、PostgreSQL の接続先 "
                              "(postgresql://ユーザー@ホスト:ポート/データベース) の形になっていません。")
            .arg(url.toString(QUrl::RemovePassword).isEmpty() ? text : url.toString(QUrl::RemovePassword));
    if (HasPassword(url))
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
    if (url.isEmpty())
        return {};
    QString refusal = CheckServerUrl(url);
    if (!refusal.isEmpty() && !fromOption)
        refusal
            += QStringLiteral("\n接続先の設定: ") + QDir::toNativeSeparators(ServerSettingFile(dataFolder));
    return { url, refusal };
}

} // namespace core
