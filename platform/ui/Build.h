#pragma once

#include <QLabel>
#include <QPushButton>
#include <QString>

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

} // namespace ui
