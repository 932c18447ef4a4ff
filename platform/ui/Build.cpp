/*
 * Builds screen pieces: named buttons with hints, captions placed in twips, a hidden framed panel
 * holding one centred label that ShowMessagePanel fills and paints at once, and a chain of tab
 * stops.
 */
#include "platform/ui/Build.h"

#include "platform/ui/Twips.h"

#include <QVBoxLayout>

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

QFrame* MessagePanel(
    QWidget* parent, const char* name, QLabel** label, const char* labelName, QFrame::Shape shape)
{
    auto* panel = Named(new QFrame(parent), name);
    panel->setFrameShape(shape);
    panel->setFrameShadow(QFrame::Raised);
    // The panel fills its own background, so it covers whatever it lies over.
    panel->setAutoFillBackground(true);
    *label = Named(new QLabel(panel), labelName);
    (*label)->setAlignment(Qt::AlignCenter);
    (new QVBoxLayout(panel))->addWidget(*label);
    panel->hide();
    return panel;
}

void ShowMessagePanel(QFrame* panel, QLabel* label, const QString& text)
{
    label->setText(text);
    panel->show();
    // raise lifts the panel above sibling widgets it may overlap.
    panel->raise();
    // repaint paints now rather than waiting for the event loop, which the next step keeps busy.
    panel->repaint();
}

void SetTabOrder(const std::vector<QWidget*>& chain)
{
    // Each widget is linked to the one before it; a chain of fewer than two widgets changes
    // nothing.
    for (size_t i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain[i - 1], chain[i]);
}

} // namespace ui
