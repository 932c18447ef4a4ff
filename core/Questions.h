#pragma once

#include <QString>

class QWidget;

namespace core {

// A question whose default answer is No, for steps that would drop what the user typed or stored:
// true only when the user answers Yes.
bool AskQNo(const QString& text, QWidget* owner = nullptr);

// An offer the user may take or leave, Yes by default: true when the user answers Yes.
bool Offer(const QString& text, QWidget* owner = nullptr);

// A notice with an OK button, for what the user must know but need not decide.
void Tell(const QString& text, QWidget* owner = nullptr);

} // namespace core
