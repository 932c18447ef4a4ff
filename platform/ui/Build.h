#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <vector>

namespace ui {

// Small pieces the screens are built from: every control carries its name, every button its hint.
template <typename Widget> Widget* Named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

QPushButton* Button(QWidget* parent, const char* name, const QString& text, const QString& hint);

// A caption at a twip position; one line high unless told otherwise.
QLabel* Caption(QWidget* parent, const QString& text, int left, int top, int width, int height = 255);

// A framed panel with one centred label, hidden until a long step tells what it is doing.
QFrame* MessagePanel(QWidget* parent, const char* name, QLabel** label, const char* labelName,
    QFrame::Shape shape = QFrame::Panel);

// Shows the panel with that text and paints it at once: the step that follows keeps the screen busy.
void ShowMessagePanel(QFrame* panel, QLabel* label, const QString& text);

// Tab visits the widgets in this order and Shift+Tab goes back along it; the last leads to the first.
void SetTabOrder(const std::vector<QWidget*>& chain);

} // namespace ui
