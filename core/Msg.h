#pragma once

#include "core/Presenter.h"

#include <QString>
#include <optional>

class QWidget;

namespace db {
class Error;
}

namespace report {
class Error;
}

namespace core {

// The message box that category and key name, with the argument put into its text;
// nullopt when the catalogue does not hold them. Shows nothing.
std::optional<MessageBoxRequest> MessageFor(
    const QString& category, const QString& key, const QString& argument);

// Shows the catalogue's message modally. True only when a confirmation is answered Yes;
// notices, warnings and unknown categories or keys (which show nothing) give false.
bool ShowMsg(const QString& category, const QString& key, const QString& argument, QWidget* owner = nullptr);

// One operation per category, the same as ShowMsg with that category.
bool Msg登録(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msg転記(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msg削除(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msg入力(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msg行指定(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msgクリア(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msg印刷(const QString& key, const QString& argument, QWidget* owner = nullptr);
bool Msgその他(const QString& key, const QString& argument, QWidget* owner = nullptr);

// Tells the user that something could not be done and what to do (what, in plain words, read first) and
// why (the cause, often the database's words and statement, in the message's 詳細 part). For failures
// that the catalogue has no entry for: a store that was rolled back, a file that cannot be opened.
void ShowFailure(const QString& what, const QString& cause, QWidget* owner = nullptr);
// A database failure: its cause in plain words and the database file follow what; the engine's words
// and the statement go to 詳細.
void ShowFailure(const QString& what, const db::Error& error, QWidget* owner = nullptr);
// A database failure told as ShowFailure tells it; when the server only gave up waiting for another PC
// (db::Error::isWaitTimeout), 「もう一度試す」 is offered as well. True when the user takes it.
bool ShowFailureOfferingRetry(const QString& what, const db::Error& error, QWidget* owner = nullptr);
// A printing or file failure: its cause is already in plain words (naming the printer or the file).
void ShowFailure(const QString& what, const report::Error& error, QWidget* owner = nullptr);

} // namespace core
