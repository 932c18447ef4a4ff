#pragma once

#include <QColor>
#include <QRect>

class QWidget;

namespace ui {

// Positions and sizes in the layouts are twips: 1440 to the inch, 15 to a logical pixel at 96 dpi.
constexpr int Twips(int twips)
{
    return (twips * 96 + 720) / 1440;
}

// Places a widget at a twip rectangle of its parent.
void PlaceTwips(QWidget* widget, int left, int top, int width, int height);

// Colours are written &HBBGGRR: blue in the high byte, red in the low one.
QColor BgrColor(qint64 value);
qint64 ToBgr(const QColor& colour);

// The colours of a field that has the focus and of one that has not.
inline const QColor FocusColour = BgrColor(0xBDFFF2);
inline const QColor IdleColour = BgrColor(0xFFFFFF);

} // namespace ui
