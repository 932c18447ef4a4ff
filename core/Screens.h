#pragma once

class QWidget;

namespace core {

// The screens opened from the main screen, in the order they were opened.
void RegisterScreen(QWidget* screen);
// Closes every registered screen other than main, last opened first, letting events run after each.
void CloseOtherScreens(QWidget* main);

} // namespace core
