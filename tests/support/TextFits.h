#pragma once

#include <QFont>
#include <QStringList>

class QWidget;

namespace testing_support {

// The texts that do not fit the control that shows them, among the visible labels, buttons, group
// titles, one-line fields, list boxes and grids (headers and cells) of a window, measured with the
// control's own font: each as "object name: text". Hidden pages are not looked at.
QStringList ClippedTexts(QWidget* window);

// The screen font that the program sets at start, for the life of this object.
class ProgramFont {
public:
    ProgramFont();
    ~ProgramFont();

private:
    QFont before_;
};

} // namespace testing_support
