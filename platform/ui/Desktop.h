#pragma once

#include <QString>

namespace ui {

// The program's paths are written the Windows way ("c:\develop2\...\data\"). Elsewhere the drive
// "c:\" stands for "/" and every "\" for "/", so the same texts name real places.
QString NativePath(const QString& windowsPath);

} // namespace ui
