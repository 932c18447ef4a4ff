#pragma once

#include <QString>
#include <QtGlobal>

class QWidget;

namespace core {

// The colour chooser with sixteen white custom colours. Returns the chosen colour as &HBBGGRR
// (red in the lowest byte), or -1 when the user cancels. The dialog does not start on the given colour.
qint64 ShowColorDialog(QWidget* owner, qint64 colour);

struct OpenFileResult {
    bool ok = false;
    QString path;
};

// The file chooser for one existing file. The filter is written "description|pattern|description|pattern|"
// (patterns joined by ";"), filterIndex counts its entries from 1.
OpenFileResult ShowOpenDialog(
    QWidget* owner, const QString& filter, int filterIndex, const QString& title, const QString& folder);

} // namespace core
