#include "platform/ui/Fields.h"

#include "platform/ui/Twips.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QStyle>
#include <QToolButton>
#include <memory>

namespace ui {

namespace {

// The focus going to another window (another screen, another program, a message box) or into a popup
// comes back to the same field: the user has not left it.
bool Leaves(const QFocusEvent* event)
{
    return event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason;
}

void paintBackground(QWidget* widget, const QColor& colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Base, colour);
    widget->setPalette(palette);
}

// The calendar's own bar names the month on the Western calendar only; this bar shows the screen's
// title form (the era form when the setting asks for it) between the month buttons.
QWidget* CalendarTitleBar(QCalendarWidget* calendar, const std::function<QString(const QDate&)>& title)
{
    auto* bar = new QWidget(calendar);
    auto* previous = new QToolButton(bar);
    previous->setArrowType(Qt::LeftArrow);
    previous->setAccessibleName(QStringLiteral("前の月"));
    auto* next = new QToolButton(bar);
    next->setArrowType(Qt::RightArrow);
    next->setAccessibleName(QStringLiteral("次の月"));
    auto* label = new QLabel(bar);
    label->setObjectName(QStringLiteral("calendarTitle"));
    label->setAlignment(Qt::AlignCenter);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(2, 2, 2, 2);
    row->addWidget(previous);
    row->addWidget(label, 1);
    row->addWidget(next);
    for (QToolButton* button : { previous, next }) {
        button->setAutoRaise(true);
        button->setFocusPolicy(Qt::NoFocus); // the keys stay with the days
    }
    QObject::connect(previous, &QToolButton::clicked, calendar, &QCalendarWidget::showPreviousMonth);
    QObject::connect(next, &QToolButton::clicked, calendar, &QCalendarWidget::showNextMonth);
    const auto showTitle = [calendar, label, title] {
        const QDate month(calendar->yearShown(), calendar->monthShown(), 1);
        label->setText(title
                ? title(month)
                : QStringLiteral("%1年%2月").arg(month.year()).arg(month.month(), 2, 10, QLatin1Char('0')));
        label->setAccessibleName(label->text());
    };
    QObject::connect(calendar, &QCalendarWidget::currentPageChanged, label, showTitle);
    showTitle();
    return bar;
}

qsizetype Characters(const QString& text)
{
    return text.toUcs4().size();
}

// What a field that takes plain text may hold, and its size before the edit being made.
struct TypingLimit {
    int limit = 0; // 0 for none
    TextSize size = Characters;
    qsizetype before = 0;
};

constexpr const char* TypingLimitProperty = "typingLimit";

// The UTF-16 units of the last `count` characters before `end` (a pair of surrogates is one character).
int UnitsBefore(const QString& text, int end, qsizetype count)
{
    int start = end;
    for (; count > 0 && start > 0; --count)
        start -= start > 1 && text.at(start - 1).isLowSurrogate() && text.at(start - 2).isHighSurrogate() ? 2
                                                                                                          : 1;
    return end - start;
}

} // namespace

QString WithoutControlCharacters(const QString& text, bool keepLineBreaks)
{
    QString kept;
    kept.reserve(text.size());
    for (const QChar c : text) {
        const bool lineBreak = c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char('\t');
        if (c.category() != QChar::Other_Control || (keepLineBreaks && lineBreak))
            kept += c;
    }
    return kept;
}

void TakePlainText(QLineEdit* field)
{
    // After the edit rather than through a validator: a validator's correction would make the field
    // look unchanged, and an unchanged cell is never stored. One handler for both corrections, so that
    // the size before the edit is still known (textChanged of an edit comes after textEdited).
    auto limit = std::make_shared<TypingLimit>();
    limit->before = Characters(field->text());
    field->setProperty(TypingLimitProperty, QVariant::fromValue(limit));
    // The field's own text: a correction made inside textEdited is followed by textChanged of the edit
    // with the text before the correction.
    QObject::connect(field, &QLineEdit::textChanged, field,
        [field, limit] { limit->before = limit->size(field->text()); });
    QObject::connect(field, &QLineEdit::textEdited, field, [field, limit](const QString& text) {
        QString kept = WithoutControlCharacters(text);
        int cursor = static_cast<int>(WithoutControlCharacters(text.left(field->cursorPosition())).size());
        // The characters just typed stand before the cursor: those beyond the limit go. A longer text
        // the screen put in may shrink but not grow.
        const qsizetype allowed = std::max<qsizetype>(limit->before, limit->limit);
        while (limit->limit > 0 && cursor > 0 && limit->size(kept) > allowed) {
            const int units = UnitsBefore(kept, cursor, 1);
            kept.remove(cursor - units, units);
            cursor -= units;
        }
        if (kept == text)
            return;
        field->setText(kept);
        field->setCursorPosition(cursor);
        field->setModified(true);
    });
}

void LimitTyping(QLineEdit* field, int limit, TextSize size)
{
    const auto state = field->property(TypingLimitProperty).value<std::shared_ptr<TypingLimit>>();
    state->limit = limit;
    if (size)
        state->size = std::move(size);
    state->before = state->size(field->text());
}

TextBox::TextBox(QWidget* parent)
    : QLineEdit(parent)
{
    TakePlainText(this);
    paintBackground(this, IdleColour);
}

void TextBox::focusInEvent(QFocusEvent* event)
{
    paintBackground(this, FocusColour);
    QLineEdit::focusInEvent(event);
    if (onEnter)
        onEnter();
}

void TextBox::focusOutEvent(QFocusEvent* event)
{
    paintBackground(this, IdleColour);
    QLineEdit::focusOutEvent(event);
    if (onLeave && Leaves(event))
        onLeave();
}

void TextBox::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event))
        return;
    QLineEdit::keyPressEvent(event);
}

ComboBox::ComboBox(QWidget* parent)
    : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    // Typing picks nothing by itself: the typed text stays what the user typed.
    setCompleter(nullptr);
    TakePlainText(lineEdit());
    paintBackground(this, IdleColour);
}

void ComboBox::setText(const QString& text)
{
    setCurrentIndex(findText(text));
    setEditText(text);
}

void ComboBox::focusInEvent(QFocusEvent* event)
{
    if (focusColours_)
        paintBackground(this, FocusColour);
    QComboBox::focusInEvent(event);
}

void ComboBox::focusOutEvent(QFocusEvent* event)
{
    paintBackground(this, IdleColour);
    QComboBox::focusOutEvent(event);
    if (onLeave && Leaves(event))
        onLeave();
}

void ComboBox::keyPressEvent(QKeyEvent* event)
{
    if (onKey && onKey(event))
        return;
    QComboBox::keyPressEvent(event);
}

MemoBox::MemoBox(QWidget* parent)
    : QPlainTextEdit(parent)
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab moves on to the next field, as from every other field; a memo has no use for tab characters.
    setTabChangesFocus(true);
    paintBackground(this, IdleColour);
}

void MemoBox::focusInEvent(QFocusEvent* event)
{
    paintBackground(this, FocusColour);
    QPlainTextEdit::focusInEvent(event);
}

void MemoBox::insertFromMimeData(const QMimeData* source)
{
    const qsizetype before = Characters(toPlainText());
    if (source->hasText())
        insertPlainText(WithoutControlCharacters(source->text(), true));
    dropTypedBeyondLimit(before);
}

void MemoBox::keyPressEvent(QKeyEvent* event)
{
    const qsizetype before = Characters(toPlainText());
    QPlainTextEdit::keyPressEvent(event);
    dropTypedBeyondLimit(before);
}

void MemoBox::inputMethodEvent(QInputMethodEvent* event)
{
    const qsizetype before = Characters(toPlainText());
    QPlainTextEdit::inputMethodEvent(event);
    dropTypedBeyondLimit(before);
}

// A text the screen put in beyond the limit stays; only what the user adds on top of the limit goes.
void MemoBox::dropTypedBeyondLimit(qsizetype before)
{
    if (typingLimit_ <= 0)
        return;
    const QString text = toPlainText();
    const qsizetype excess = Characters(text) - std::max<qsizetype>(before, typingLimit_);
    if (excess <= 0)
        return;
    QTextCursor cursor = textCursor();
    const int units = UnitsBefore(text, cursor.position(), excess);
    cursor.setPosition(cursor.position() - units, QTextCursor::KeepAnchor);
    cursor.removeSelectedText();
}

void MemoBox::focusOutEvent(QFocusEvent* event)
{
    paintBackground(this, IdleColour);
    QPlainTextEdit::focusOutEvent(event);
    if (onLeave && Leaves(event))
        onLeave();
}

NumberBox::NumberBox(QWidget* parent)
    : TextBox(parent)
{
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void NumberBox::setValue(std::optional<double> value)
{
    value_ = value;
    show();
}

void NumberBox::setFormatter(std::function<QString(double)> formatter)
{
    formatter_ = std::move(formatter);
    show();
}

QString NumberBox::shownText() const
{
    if (!value_)
        return QString();
    return formatter_ ? formatter_(*value_) : QString::number(*value_);
}

void NumberBox::show()
{
    setText(shownText());
}

// Only a typed change is parsed: the shown text is the value rounded for display, and taking it back
// would replace the value by its rounding.
void NumberBox::focusOutEvent(QFocusEvent* event)
{
    if (!isReadOnly() && text() != shownText()) {
        const QString typed = text().trimmed().remove(QLatin1Char(','));
        bool ok = false;
        const double number = typed.toDouble(&ok);
        value_ = ok ? std::optional(number) : std::nullopt;
    }
    show();
    TextBox::focusOutEvent(event);
}

DateBox::DateBox(QWidget* parent)
    : TextBox(parent)
{
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), QLineEdit::TrailingPosition);
    drop->setToolTip(QStringLiteral("カレンダー"));
    connect(drop, &QAction::triggered, this, [this] { showCalendar(); });
    for (QToolButton* button : findChildren<QToolButton*>())
        button->setAccessibleName(drop->toolTip());
}

void DateBox::keyPressEvent(QKeyEvent* event)
{
    const bool drop = event->key() == Qt::Key_F4
        || (event->key() == Qt::Key_Down && event->modifiers() & Qt::AltModifier);
    if (drop) {
        showCalendar();
        return;
    }
    TextBox::keyPressEvent(event);
}

void DateBox::showCalendar()
{
    auto* calendar = new QCalendarWidget(this);
    calendar->setWindowFlags(Qt::Popup);
    calendar->setAttribute(Qt::WA_DeleteOnClose);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setSelectedDate(date_.value_or(QDate::currentDate()));
    if (auto* rows = qobject_cast<QBoxLayout*>(calendar->layout())) {
        calendar->setNavigationBarVisible(false);
        rows->insertWidget(0, CalendarTitleBar(calendar, calendarTitle_));
    }
    connect(calendar, &QCalendarWidget::activated, this, [this, calendar](const QDate& picked) {
        take(picked);
        calendar->close();
    });
    connect(calendar, &QCalendarWidget::clicked, this, [this, calendar](const QDate& picked) {
        take(picked);
        calendar->close();
    });
    calendar->move(mapToGlobal(QPoint(0, height())));
    calendar->show();
    calendar->setFocus();
}

void DateBox::setDate(std::optional<QDate> date)
{
    date_ = date && date->isValid() ? date : std::nullopt;
    show();
}

void DateBox::setFormatter(std::function<QString(const QDate&)> formatter)
{
    formatter_ = std::move(formatter);
    show();
}

void DateBox::setCalendarTitle(std::function<QString(const QDate&)> title)
{
    calendarTitle_ = std::move(title);
}

void DateBox::setParser(std::function<std::optional<QDate>(const QString&)> parser)
{
    parser_ = std::move(parser);
}

QString DateBox::shown() const
{
    if (!date_)
        return QString();
    return formatter_ ? formatter_(*date_) : date_->toString(QStringLiteral("yyyy/MM/dd"));
}

void DateBox::show()
{
    setText(shown());
}

void DateBox::take(std::optional<QDate> date)
{
    const std::optional<QDate> before = date_;
    setDate(date);
    if (date_ != before && onDateChanged)
        onDateChanged();
}

void DateBox::focusOutEvent(QFocusEvent* event)
{
    const QString typed = text().trimmed();
    if (typed.isEmpty())
        take(std::nullopt);
    else if (typed != shown())
        take(parser_ ? parser_(typed) : std::nullopt);
    else
        show();
    TextBox::focusOutEvent(event);
}

} // namespace ui
