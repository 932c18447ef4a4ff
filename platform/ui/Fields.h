#pragma once

#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <functional>
#include <optional>

namespace ui {

// The text without control characters (NUL and the like), which no one means to type into a field;
// line breaks and tabs stay where asked for (multi-line fields).
QString WithoutControlCharacters(const QString& text, bool keepLineBreaks = false);

// Makes a one-line field drop control characters that are typed or pasted into it.
void TakePlainText(QLineEdit* field);

// How a field counts its text against its limit; characters unless the screen counts otherwise.
using TextSize = std::function<qsizetype(const QString&)>;

// Makes a field that takes plain text (TakePlainText) stop at a size: what is typed or pasted beyond it is
// dropped. A text the screen puts in stays whole (QLineEdit's own maximum would cut it unseen), so that
// storing it can refuse it by name.
void LimitTyping(QLineEdit* field, int limit, TextSize size = {});

// A one-line text field that turns pale green while it has the focus, and reports entering, leaving
// and keys to its screen.
class TextBox : public QLineEdit {
public:
    explicit TextBox(QWidget* parent = nullptr);

    std::function<void()> onEnter;
    std::function<void()> onLeave;
    // Return true when the screen has handled the key.
    std::function<bool(QKeyEvent*)> onKey;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// An editable list box that reports leaving and keys to its screen; with focus colours where the
// screen asks for them.
class ComboBox : public QComboBox {
public:
    explicit ComboBox(QWidget* parent = nullptr);

    void setFocusColours(bool on) { focusColours_ = on; }
    // The text as typed or chosen; setting it selects the matching entry when there is one.
    QString text() const { return currentText(); }
    void setText(const QString& text);

    std::function<void()> onLeave;
    std::function<bool(QKeyEvent*)> onKey;

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool focusColours_ = false;
};

// A multi-line text field with the same focus colours.
class MemoBox : public QPlainTextEdit {
public:
    explicit MemoBox(QWidget* parent = nullptr);
    std::function<void()> onLeave;
    // As LimitTyping for one-line fields; 0 for no limit.
    void setTypingLimit(int characters) { typingLimit_ = characters; }

protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void insertFromMimeData(const QMimeData* source) override;

private:
    void dropTypedBeyondLimit(qsizetype before);

    int typingLimit_ = 0;
};

// A number field that may hold no value; it shows its value through the screen's display format.
class NumberBox : public TextBox {
public:
    explicit NumberBox(QWidget* parent = nullptr);

    void setValue(std::optional<double> value);
    std::optional<double> value() const { return value_; }
    void setFormatter(std::function<QString(double)> formatter);

protected:
    void focusOutEvent(QFocusEvent* event) override;

private:
    QString shownText() const;
    void show();
    std::optional<double> value_;
    std::function<QString(double)> formatter_;
};

// A date field that may hold no date. The screen gives it the display form and the parser of typed
// dates, so that the era setting decides what the user sees.
class DateBox : public TextBox {
public:
    explicit DateBox(QWidget* parent = nullptr);

    void setDate(std::optional<QDate> date);
    std::optional<QDate> date() const { return date_; }
    void setFormatter(std::function<QString(const QDate&)> formatter);
    void setParser(std::function<std::optional<QDate>(const QString&)> parser);
    // The title of the drop-down calendar, given the first day of the month it shows; "yyyy年mm月" unless
    // set.
    void setCalendarTitle(std::function<QString(const QDate&)> title);
    // The drop-down calendar: F4, Alt+Down or the arrow at the right end open it; a picked day is taken.
    void showCalendar();
    // Called when the user changes the date: typing it and leaving the box, or picking it.
    std::function<void()> onDateChanged;

protected:
    void focusOutEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString shown() const;
    void show();
    void take(std::optional<QDate> date);
    std::optional<QDate> date_;
    std::function<QString(const QDate&)> formatter_;
    std::function<std::optional<QDate>(const QString&)> parser_;
    std::function<QString(const QDate&)> calendarTitle_;
};

} // namespace ui
