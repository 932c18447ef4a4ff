/*
 * Turns the program's arguments into a CommandLine. Each argument that starts with "--" is matched
 * against the two flags and the URL options; a URL option takes its value after "=" or from the
 * next argument. Reading stops at the first error, and only a clean read has its combination of
 * jobs checked, so the error names either one bad option or one clash.
 */
#include "core/CommandLine.h"

namespace core {

namespace {

// Ties an option's spelling to the CommandLine field its value goes into, so one code path fills
// all three URL options.
struct UrlOption {
    const char* name;
    QString CommandLine::*target;
};

const UrlOption UrlOptions[] = {
    { "--server", &CommandLine::server },
    { "--create-server", &CommandLine::createServer },
    { "--copy-to-server", &CommandLine::copyToServer },
};

// Linear search over UrlOptions; nullptr for any other name, which the caller reports as an
// unknown option.
const UrlOption* FindUrlOption(const QString& name)
{
    for (const UrlOption& option : UrlOptions)
        if (name == QLatin1String(option.name))
            return &option;
    return nullptr;
}

// A job that writes a server database is one at a time: two would leave the target unclear.
QString CheckCombination(const CommandLine& line)
{
    if (!line.createServer.isEmpty() && !line.copyToServer.isEmpty())
        return QStringLiteral("--create-server と --copy-to-server は一緒に使えません。");
    if (line.replace && line.createServer.isEmpty() && line.copyToServer.isEmpty())
        return QStringLiteral("--replace は --create-server か --copy-to-server と一緒に使います。");
    return {};
}

} // namespace

CommandLine ParseCommandLine(const QStringList& arguments)
{
    CommandLine line;
    // The loop condition ends reading at the first error, so only that error is kept and later
    // arguments are never looked at.
    for (qsizetype i = 0; i < arguments.size() && line.error.isEmpty(); ++i) {
        const QString& argument = arguments[i];
        if (!argument.startsWith(QLatin1String("--")))
            continue;
        const qsizetype equals = argument.indexOf(QLatin1Char('='));
        const QString name = equals < 0 ? argument : argument.left(equals);
        // A flag written with "=", such as --help=1, matches neither flag and falls through to the
        // unknown-option error.
        if (name == u"--help" && equals < 0) {
            line.help = true;
        } else if (name == u"--replace" && equals < 0) {
            line.replace = true;
        } else if (const UrlOption* option = FindUrlOption(name)) {
            QString value;
            // Both --server=URL and --server URL are read; in the second form the next argument is
            // used as the value whatever it holds. A trailing option or "--server=" leaves the
            // value empty, which is an error.
            if (equals >= 0)
                value = argument.mid(equals + 1);
            else if (i + 1 < arguments.size())
                value = arguments[++i];
            if (value.isEmpty())
                line.error = QStringLiteral("%1 には接続先の URL を続けてください。").arg(name);
            else
                line.*(option->target) = value;
        } else {
            // Only the name: the value may be a connection text with its password.
            line.error = QStringLiteral("%1 というオプションはありません。").arg(name);
        }
    }
    // Judged only when every option was understood, so a clash never hides a parse error.
    if (line.error.isEmpty())
        line.error = CheckCombination(line);
    return line;
}

QString HelpText()
{
    return QStringLiteral(
        "使い方: PrjZaziz [オプション]\n"
        "\n"
        "オプションなしで起動すると、データのフォルダのファイル (SQLite) で動きます。\n"
        "データのフォルダの zaziz.ini に接続先があれば、そのサーバーのデータで動きます:\n"
        "  [server]\n"
        "  url=postgresql://ユーザー@ホスト:ポート/データベース\n"
        "URL の代わりに host=ホスト port=ポート user=ユーザー dbname=データベース の形でも書けます。\n"
        "\n"
        "  --server URL          この起動だけ、URL のサーバー (PostgreSQL) のデータで動きます。\n"
        "                        zaziz.ini の接続先より優先します。\n"
        "  --create-server URL   URL のデータベースに表と初期データを作って終わります。\n"
        "  --copy-to-server URL  このパソコンのデータのファイルを URL のデータベースに写して終わります。\n"
        "                        写した後、表ごとの件数を確かめます。\n"
        "  --replace             --create-server、--copy-to-server で、データのあるデータベースを\n"
        "                        消して作り直します。ないときは、データのあるデータベースには何もしません。\n"
        "  --help                この説明を表示して終わります。\n"
        "\n"
        "URL にパスワードは書かないでください。パスワードは ~/.pgpass (Windows では\n"
        "%APPDATA%\\postgresql\\pgpass.conf) か、環境変数 PGPASSWORD に置きます。\n");
}

} // namespace core
