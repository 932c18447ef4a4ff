#pragma once

#include <QString>

namespace ui {

// The program's paths are written the Windows way ("c:\develop2\...\data\"). Elsewhere the drive
// "c:\" stands for "/" and every "\" for "/", so the same texts name real places.
QString NativePath(const QString& windowsPath);

// The folder of the running program's executable, known before the application object exists (Qt's own
// answer needs that object). argv0 is the last resort where the system does not tell.
QString ProgramFolder(const char* argv0);

} // namespace ui
