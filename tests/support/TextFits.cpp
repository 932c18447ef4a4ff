/*
 * Checks, for each visible text-bearing control under a window, whether its text fits the room the
 * control's style gives it, and collects the ones that do not. ClippedTexts walks every descendant
 * widget and skips those hidden relative to the window or lying inside a combo box or item view.
 * It then picks a fitting test by class. Most tests fill the style option the widget paints with,
 * ask the widget's own style for the content rectangle, and compare it with the font-metric size
 * of the text. Each misfit is reported through Describe as a name-prefixed string. ProgramFont
 * sets the application font in its constructor and puts the previous one back in its destructor.
 */
#include "support/TextFits.h"

#include "platform/ui/Fonts.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOption>
#include <QTableView>
#include <QTextDocument>
#include <QToolButton>

namespace testing_support {

namespace {

// Labels a clipped text with the widget's object name, or its class name when it has none, so an
// unnamed label showing "Total" is reported as "QLabel: Total".
QString Describe(const QWidget* widget, const QString& text)
{
    const QString name = widget->objectName().isEmpty() ? QString::fromUtf8(widget->metaObject()->className())
                                                        : widget->objectName();
    return name + QStringLiteral(": ") + text;
}

// The longest line and the height of the text, one line per line break.
QSize TextSize(const QFontMetrics& metrics, const QString& text)
{
    const QStringList lines = text.split(QLatin1Char('\n'));
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Splits on '\n' only, so a text with no break is one line; the height is one font height plus
    // one line spacing per further line, e.g. three lines at height 13 and spacing 15 give 13 + 2
    // × 15 = 43.
    return { width, metrics.height() + (int(lines.size()) - 1) * metrics.lineSpacing() };
}

bool LabelFits(const QLabel* label)
{
    QString text = label->text();
    // Rich text, whether detected by Qt's heuristic or declared by the label, is measured as its
    // plain text, so tags do not count toward the width.
    if (Qt::mightBeRichText(text) || label->textFormat() == Qt::RichText) {
        QTextDocument document;
        document.setHtml(text);
        text = document.toPlainText();
    }
    // The label's margin() is removed on all four sides of the contents rectangle, leaving the
    // area the text is drawn in.
    const QRect room = label->contentsRect().marginsRemoved(
        QMargins(label->margin(), label->margin(), label->margin(), label->margin()));
    const QFontMetrics metrics = label->fontMetrics();
    if (label->wordWrap()) {
        // With word wrap, the text is laid out into the room's width with the label's own
        // alignment, and it fits only if the wrapped block stays inside the room in both
        // directions.
        const QRect needed = metrics.boundingRect(room, Qt::TextWordWrap | label->alignment(), text);
        return needed.height() <= room.height() && needed.width() <= room.width();
    }
    // Without word wrap the text is never broken, so the longest line must fit the width and all
    // lines together the height.
    const QSize needed = TextSize(metrics, text);
    return needed.width() <= room.width() && needed.height() <= room.height();
}

bool PushButtonFits(const QPushButton* button)
{
    QStyleOptionButton option;
    // The option is filled as the button would be painted, so the style returns the same contents
    // rectangle it uses when drawing.
    option.initFrom(button);
    option.text = button->text();
    option.icon = button->icon();
    option.iconSize = button->iconSize();
    const QRect room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
    // A button with an icon also needs the icon's width plus 4 pixels beside the text: a 16-pixel
    // icon and 60 pixels of text need a contents rectangle at least 80 wide.
    const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
    const QSize needed = TextSize(button->fontMetrics(), button->text());
    return needed.width() + icon <= room.width() && needed.height() <= room.height();
}

// The room inside a one-line field: its frame, its text margins, the two pixels the field keeps on
// either side, and the buttons that it carries at its ends.
int LineEditRoom(const QLineEdit* field)
{
    QStyleOptionFrame option;
    option.initFrom(field);
    // Without a frame the line width is 0, so the contents rectangle the style reports is not
    // shrunk by a frame.
    option.lineWidth = field->hasFrame() ? field->style()->pixelMetric(QStyle::PM_DefaultFrameWidth) : 0;
    option.rect = field->rect();
    const QRect contents = field->style()->subElementRect(QStyle::SE_LineEditContents, &option, field);
    int room = contents.width() - field->textMargins().left() - field->textMargins().right() - 4;
    // Hidden buttons take no room; each visible one costs its whole width.
    for (const QToolButton* end : field->findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
        if (end->isVisible())
            room -= end->width();
    return room;
}

bool LineEditFits(const QLineEdit* field)
{
    // An empty field is measured by its placeholder text; a field with neither measures zero width
    // and fails only if the room has gone below zero.
    const QString text = field->text().isEmpty() ? field->placeholderText() : field->text();
    const QFontMetrics metrics = field->fontMetrics();
    // The height is checked against the field's full height, not against the contents rectangle.
    return metrics.horizontalAdvance(text) <= LineEditRoom(field) && metrics.height() <= field->height();
}

bool ComboFits(const QComboBox* box)
{
    QStyleOptionComboBox option;
    option.initFrom(box);
    // The editable and frame flags change the edit-field rectangle the style returns, so they are
    // copied before asking for it.
    option.editable = box->isEditable();
    option.frame = box->hasFrame();
    option.currentText = box->currentText();
    const QRect room
        = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
    // Only the current text is measured, not the widest item of the list; it must be at most the
    // edit field's width less 4 pixels.
    return box->fontMetrics().horizontalAdvance(box->currentText()) <= room.width() - 4;
}

bool GroupTitleFits(const QGroupBox* group)
{
    // The title needs 16 pixels beyond its advance within the box's full width: a 120-pixel title
    // fits a box 136 wide or wider.
    return group->fontMetrics().horizontalAdvance(group->title()) + 16 <= group->width();
}

// Header captions and the values of the visible cells, each inside its column with the view's margins.
void CheckGrid(const QTableView* grid, QStringList& clipped)
{
    const QHeaderView* header = grid->horizontalHeader();
    // Captions are measured with the header's font and its margin on both sides; cells with the
    // table's font and the focus-frame margin plus one on both sides.
    const int headerMargin = grid->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    const int cellMargin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1;
    const QAbstractItemModel* model = grid->model();
    for (int column = 0; column < model->columnCount(); ++column) {
        // Hidden and zero-width columns show nothing, so they are not checked.
        if (grid->isColumnHidden(column) || grid->columnWidth(column) == 0)
            continue;
        const int width = grid->columnWidth(column);
        // Captions are checked only while the horizontal header is shown.
        if (header->isVisible()) {
            const QString caption = model->headerData(column, Qt::Horizontal).toString();
            if (header->fontMetrics().horizontalAdvance(caption) + 2 * headerMargin > width)
                clipped << Describe(grid, caption);
        }
        // Every model row is checked whether or not it is scrolled into view; empty values and
        // hidden rows are skipped, and each misfit adds its own entry under the table's name.
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, column);
            const QString value = cell.data(Qt::DisplayRole).toString();
            if (value.isEmpty() || grid->isRowHidden(row))
                continue;
            if (grid->fontMetrics().horizontalAdvance(value) + 2 * cellMargin > width)
                clipped << Describe(grid, value);
        }
    }
}

bool InsideComboBox(const QWidget* widget)
{
    // Walks all ancestors, so any widget below a combo box or an item view, such as a combo's own
    // line edit or a widget placed in a cell, is left out.
    for (const QObject* up = widget->parent(); up; up = up->parent())
        if (qobject_cast<const QComboBox*>(up) || qobject_cast<const QAbstractItemView*>(up))
            return true;
    return false;
}

} // namespace

QStringList ClippedTexts(QWidget* window)
{
    QStringList clipped;
    // findChildren is recursive, so controls on nested pages are reached; isVisibleTo(window) then
    // drops those on hidden tab pages or under hidden parents, even before the window itself is
    // shown.
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!widget->isVisibleTo(window) || InsideComboBox(widget))
            continue;
        if (auto* label = qobject_cast<QLabel*>(widget)) {
            if (!label->text().isEmpty() && !LabelFits(label))
                clipped << Describe(label, label->text());
        } else if (auto* button = qobject_cast<QPushButton*>(widget)) {
            if (!button->text().isEmpty() && !PushButtonFits(button))
                clipped << Describe(button, button->text());
        } else if (qobject_cast<QCheckBox*>(widget) || qobject_cast<QRadioButton*>(widget)) {
            auto* choice = static_cast<QAbstractButton*>(widget);
            // Check boxes and radio buttons are judged by their size hint; the static_cast holds
            // because both classes derive from QAbstractButton.
            if (choice->sizeHint().width() > choice->width())
                clipped << Describe(choice, choice->text());
        } else if (auto* field = qobject_cast<QLineEdit*>(widget)) {
            if (!LineEditFits(field))
                clipped << Describe(
                    field, field->text().isEmpty() ? field->placeholderText() : field->text());
        } else if (auto* box = qobject_cast<QComboBox*>(widget)) {
            if (!box->isEditable() && !ComboFits(box))
                clipped << Describe(box, box->currentText());
            // An editable combo's line edit is skipped by the walk as a child of the combo, so it
            // is checked here instead, under the combo's name.
            if (box->isEditable() && box->lineEdit() && !LineEditFits(box->lineEdit()))
                clipped << Describe(box, box->currentText());
        } else if (auto* group = qobject_cast<QGroupBox*>(widget)) {
            if (!group->title().isEmpty() && !GroupTitleFits(group))
                clipped << Describe(group, group->title());
        } else if (auto* grid = qobject_cast<QTableView*>(widget)) {
            CheckGrid(grid, clipped);
        }
    }
    return clipped;
}

// The previous application font is taken in the initializer, before the body changes it, so the
// destructor can restore it.
ProgramFont::ProgramFont()
    : before_(QApplication::font())
{
    // The font substitutions are installed before the font is set, and the destructor leaves them
    // in place.
    ui::InstallFontSubstitutions();
    QApplication::setFont(QFont(QStringLiteral("ＭＳ Ｐゴシック"), 10));
}

ProgramFont::~ProgramFont()
{
    QApplication::setFont(before_);
}

} // namespace testing_support
