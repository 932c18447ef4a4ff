#pragma once

class QWidget;

namespace core {

// The screens opened from the main screen, in the order they were opened.
void RegisterScreen(QWidget* screen);
// Closes every registered screen other than main, last opened first, letting events run after each.
// Each screen finishes its editing first.
void CloseOtherScreens(QWidget* main);

// Ends the editing on a screen that is about to close: the field with the focus is left and every open
// grid cell is stored, so that nothing typed reaches the databases after they have closed.
void FinishEditing(QWidget* screen);

} // namespace core
