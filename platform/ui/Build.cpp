#include "platform/ui/Build.h"

#include "platform/ui/Twips.h"

namespace ui {

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint)
{
    auto* button = Named(new QPushButton(text, parent), name);
    button->setToolTip(hint);
    return button;
}

QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width, int height)
{
    auto* label = new QLabel(text, parent);
    PlaceTwips(label, left, top, width, height);
    return label;
}

} // namespace ui
