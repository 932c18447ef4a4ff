#pragma once

class QWidget;

namespace ui {

// Switches the Japanese input method of the window on or off. A null window, or one without an input
// context yet, is left alone.
void SetIme(QWidget* window, bool open);

} // namespace ui
