#include "platform/ui/Desktop.h"

namespace ui {

QString NativePath(const QString& windowsPath)
{
#ifdef Q_OS_WIN
    return windowsPath;
#else
    QString path = windowsPath;
    if (path.startsWith(QLatin1String("c:\\"), Qt::CaseInsensitive))
        path = path.mid(2);
    return path.replace(QLatin1Char('\\'), QLatin1Char('/'));
#endif
}

} // namespace ui
