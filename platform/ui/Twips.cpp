/*
 * Places widgets at twip rectangles and converts colour numbers in BGR byte order to and from
 * QColor, so 0x0000FF becomes pure red.
 */
#include "platform/ui/Twips.h"

#include <QWidget>

namespace ui {

void PlaceTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(Twips(left), Twips(top), Twips(width), Twips(height));
}

QColor BgrColor(qint64 value)
{
    return QColor(static_cast<int>(value & 0xFF), static_cast<int>((value >> 8) & 0xFF),
        static_cast<int>((value >> 16) & 0xFF));
}

qint64 ToBgr(const QColor& colour)
{
    return colour.red() | (colour.green() << 8) | (colour.blue() << 16);
}

} // namespace ui
