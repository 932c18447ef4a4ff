/*
 * Builds the search screen's widgets at fixed twip positions inside three framed panels and a
 * grid, then sets the tab order and accessible names. ConnectEvents runs last because it installs
 * the event filter on every child that exists at that moment, and it reads combos_, which
 * BuildAddressFrame fills. Each helper parents a new widget to its panel, which owns and deletes
 * it.
 */
#include "platform/ui/Build.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Twips.h"
#include "postal/FmZovazu.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <utility>

namespace postal {

using ui::PlaceTwips;

namespace {

// The fields placed inside a panel take twips relative to the panel, not to the dialog.
QFrame* frame(QWidget* parent, int left, int top, int width, int height)
{
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::StyledPanel);
    PlaceTwips(f, left, top, width, height);
    return f;
}

// A caption to the left of its field, on the field's line.
void caption(QWidget* parent, const QString& text, int fieldTop, int fieldHeight, int left = 120)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The fixed width of 1160 twips from the default left of 120 ends at 1280, before the fields
    // that start at 1305, so a caption never overlaps its field.
    PlaceTwips(label, left, fieldTop, 1160, fieldHeight);
}

// Returns the same pointer, so creating and naming fit in one expression.
template <typename Widget> Widget* named(Widget* widget, const char* name)
{
    widget->setObjectName(QString::fromUtf8(name));
    return widget;
}

ui::TextBox* textBox(QWidget* parent, const char* name, int left, int top, int width, int height)
{
    auto* box = named(new ui::TextBox(parent), name);
    PlaceTwips(box, left, top, width, height);
    return box;
}

ui::ComboBox* comboBox(QWidget* parent, const char* name, int top)
{
    auto* combo = named(new ui::ComboBox(parent), name);
    combo->setFocusColours(true);
    combo->setMaxVisibleItems(20);
    // Every combo shares its left and size; only the top differs, which keeps the three address
    // levels in one column.
    PlaceTwips(combo, 1305, top, 2835, 360);
    return combo;
}

QPushButton* button(QWidget* parent, const char* name, const QString& text, int left)
{
    auto* b = named(new QPushButton(text, parent), name);
    // Enter belongs to the fields of this screen, never to a default button.
    b->setAutoDefault(false);
    // The lefts step by 900 twips, 45 more than the 855 width, leaving a gap between buttons.
    PlaceTwips(b, left, 60, 855, 795);
    return b;
}

} // namespace

void FmZovazu::FormInit()
{
    setWindowTitle(QStringLiteral("郵便番号検索"));
    // Twips(8475) = (8475*96+720)/1440 = 565 pixels wide and Twips(6600) = 440 high; fixed,
    // because every child sits at an absolute position.
    setFixedSize(ui::Twips(8475), ui::Twips(6600));
    BuildAddressFrame();
    BuildButtonFrame();
    BuildReadingFrame();
    BuildGrid();
    SetTabOrder();
    NameForAccessibility();
    ConnectEvents();
}

void FmZovazu::BuildAddressFrame()
{
    QFrame* address = frame(this, 135, 120, 4350, 2235);
    caption(address, QStringLiteral("郵便番号"), 110, 390);
    TXT郵便番号 = textBox(address, "TXT郵便番号", 1305, 110, 1440, 390);
    caption(address, QStringLiteral("都道府県"), 560, 360);
    cmb都道府県 = comboBox(address, "cmb都道府県", 560);
    caption(address, QStringLiteral("区市町村"), 960, 360);
    cmb市町村 = comboBox(address, "cmb市町村", 960);
    caption(address, QStringLiteral("町　　　名"), 1380, 360);
    cmb町名 = comboBox(address, "cmb町名", 1380);
    caption(address, QStringLiteral("番       地"), 1785, 330);
    TXT番地 = textBox(address, "TXT番地", 1305, 1785, 2835, 330);
    // The order must follow the Level enum, since combos_ is indexed by level when keys and picks
    // are routed.
    combos_ = { cmb都道府県, cmb市町村, cmb町名 };
}

void FmZovazu::BuildButtonFrame()
{
    QFrame* buttons = frame(this, 4605, 135, 3750, 1170);
    cmd検索 = button(buttons, "cmd検索", QStringLiteral("検索"), 80);
    cmdクリア = button(buttons, "cmdクリア", QStringLiteral("クリア"), 980);
    cmd選択 = button(buttons, "cmd選択", QStringLiteral("選択"), 1880);
    cmd閉じる = button(buttons, "cmd閉じる", QStringLiteral("閉じる"), 2780);
    // The spacing sets each key under the button it triggers in Form_KeyDown: F5 search, F9 clear,
    // F10 select, ESC close.
    lblキーセット = named(
        new QLabel(QStringLiteral("F5            F9           F10          ESC"), buttons), "lblキーセット");
    PlaceTwips(lblキーセット, 90, 870, 3555, 240);
}

void FmZovazu::BuildReadingFrame()
{
    QFrame* reading = frame(this, 4605, 1365, 3750, 990);
    caption(reading, QStringLiteral("区市町村かな"), 120, 345);
    TXT市町村かな = textBox(reading, "TXT市町村かな", 1740, 120, 1755, 345);
    caption(reading, QStringLiteral("町名かな"), 525, 345);
    TXT町名かな = textBox(reading, "TXT町名かな", 1740, 525, 1755, 345);
}

void FmZovazu::BuildGrid()
{
    Grid = named(new QTableView(this), "Grid");
    PlaceTwips(Grid, 135, 2430, 8205, 3800);
    // The destructor deletes the child widgets before the member array is destroyed, so the view
    // never outlives its model.
    Grid->setModel(&array);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->setSelectionMode(QAbstractItemView::SingleSelection);
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab leaves the results for the buttons; the arrows walk the rows.
    Grid->setTabKeyNavigation(false);
    Grid->setWordWrap(false);
    Grid->verticalHeader()->hide();
    // Fixed row heights keep a list of thirty thousand rows quick to show.
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(ui::Twips(300));
    // One width per result column; too few initializers would leave zeros and hide those columns,
    // too many fail to compile.
    const std::array<int, ResultColumns> widths { 1050, 800, 1300, 1250, 850, 1250, 1350 };
    for (int column = 0; column < ResultColumns; ++column)
        Grid->setColumnWidth(column, ui::Twips(widths[column]));

    Msg検索 = named(new QFrame(this), "Msg検索");
    Msg検索->setFrameShape(QFrame::Panel);
    Msg検索->setFrameShadow(QFrame::Raised);
    Msg検索->setAutoFillBackground(true);
    // Created after the grid, so it draws over it; RunSearch raises it as well.
    PlaceTwips(Msg検索, 2460, 3420, 3435, 1155);
    auto* busy = new QLabel(QStringLiteral("検索中です･･･"), Msg検索);
    busy->setAlignment(Qt::AlignCenter);
    // The label fills the whole panel, so its centred text sits in the middle.
    PlaceTwips(busy, 0, 0, 3435, 1155);
    Msg検索->hide();

    // The limit comes from RowBuffer::Capacity, so the message follows any change to it.
    lbl件数超過 = named(new QLabel(QStringLiteral("該当が多すぎるため、先頭の %1 件だけを表示しています。"
                                                  "条件を絞って検索してください。")
                                       .arg(RowBuffer::Capacity),
                            this),
        "lbl件数超過");
    lbl件数超過->setStyleSheet(QStringLiteral("color: #c00000;"));
    // Top 6270 lies just below the grid, which ends at 2430 + 3800 = 6230.
    PlaceTwips(lbl件数超過, 135, 6270, 8205, 270);
    lbl件数超過->hide();
}

// As the screen reads: the address frame at the left, then the buttons and the reading frame at the
// right, then the results below them all.
void FmZovazu::SetTabOrder()
{
    ui::SetTabOrder({ TXT郵便番号, cmb都道府県, cmb市町村, cmb町名, TXT番地, cmd検索, cmdクリア, cmd選択,
        cmd閉じる, TXT市町村かな, TXT町名かな, Grid });
}

void FmZovazu::NameForAccessibility()
{
    const std::pair<QWidget*, const char*> names[] = {
        { TXT郵便番号, "郵便番号" },
        { cmb都道府県, "都道府県" },
        { cmb市町村, "区市町村" },
        { cmb町名, "町名" },
        { TXT番地, "番地" },
        { TXT市町村かな, "区市町村かな" },
        { TXT町名かな, "町名かな" },
        { Grid, "検索結果" },
        { lblキーセット, "キーセット" },
        { Msg検索, "検索中" },
        { lbl件数超過, "件数超過" },
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    // Buttons take their visible caption as their accessible name, so changing a caption changes
    // both.
    for (QPushButton* b : { cmd検索, cmdクリア, cmd選択, cmd閉じる })
        b->setAccessibleName(b->text());
}

} // namespace postal
