/*
 * Turns the program's Windows-style paths into native ones and finds the executable's folder,
 * asking the system first and falling back to the folder of argv0.
 */
#include "platform/ui/Desktop.h"

#include <QFileInfo>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace ui {

QString NativePath(const QString& windowsPath)
{
#ifdef Q_OS_WIN
    return windowsPath;
#else
    QString path = windowsPath;
    // Only the "c:" is cut, keeping its backslash, so "c:\data\x" becomes "/data/x".
    if (path.startsWith(QLatin1String("c:\\"), Qt::CaseInsensitive))
        path = path.mid(2);
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

QString ProgramFolder(const char* argv0)
{
#if defined(Q_OS_WIN)
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A length of MAX_PATH means the name was cut short, so the code falls through to argv0.
    if (length > 0 && length < MAX_PATH)
        return QFileInfo(QString::fromWCharArray(path, int(length))).absolutePath();
#elif defined(Q_OS_LINUX)
    const QFileInfo executable(QStringLiteral("/proc/self/exe"));
    if (executable.exists())
        return QFileInfo(executable.canonicalFilePath()).absolutePath();
#endif
    return QFileInfo(QString::fromLocal8Bit(argv0)).absolutePath();
}

} // namespace ui
