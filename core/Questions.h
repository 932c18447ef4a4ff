#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace core {

// A question whose default answer is No, for steps that would drop what the user typed or stored:
// true only when the user answers Yes.
bool AskQNo(const QString& text, QWidget* owner = nullptr);

// An offer the user may take or leave, Yes by default: true when the user answers Yes.
bool Offer(const QString& text, QWidget* owner = nullptr);

// A question answered by one of the choices (button texts); the last one cancels and is the default, so
// that Enter and Esc change nothing. The index of the answer.
int Choose(const QString& text, const QStringList& choices, QWidget* owner = nullptr);

// A notice with an OK button, for what the user must know but need not decide.
void Tell(const QString& text, QWidget* owner = nullptr);

} // namespace core
