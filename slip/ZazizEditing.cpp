// How the slip screen reacts while the user types: the detail grid's cells, the header fields, and
// what other screens put into the slip.

#include "core/Conversions.h"
#include "core/ModZaziz.h"
#include "core/PostalLookup.h"
#include "core/Questions.h"
#include "core/Schema.h"
#include "core/ScreenParts.h"
#include "platform/ui/Accessibility.h"
#include "platform/ui/Build.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "slip/Calculation.h"
#include "slip/Zaziz.h"

#include <QDate>
#include <QKeyEvent>

namespace slip {

namespace {

using core::TextOrNull;

// Limits of what a cell can hold: beyond them the value is taken back.
constexpr double MaxQuantity = 999999.99;
constexpr double MaxPrice = 99999999.99;
constexpr double MaxAmount = 9999999999.0;

bool OutOfRange(const QVariant& value, double limit)
{
    return !value.isNull() && std::abs(value.toDouble()) > limit;
}

QString NumberText(const QVariant& value)
{
    return value.isNull() ? QString() : QString::number(value.toDouble(), 'g', 17);
}

bool IsEnter(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool IsPlainTab(const QKeyEvent* event)
{
    return (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && !(event->modifiers() & Qt::ControlModifier);
}

} // namespace

// ---------------------------------------------------------------- look-ups

// ---------------------------------------------------------------- the detail grid

void Zaziz::ConnectGridEvents()
{
    Grid明細->onBeforeCellStore = [this](int row, int column, QVariant& value, bool& cancel) {
        Grid明細_BeforeColUpdate(row, column, value, cancel);
    };
    Grid明細->onBeforeRowStore = [this](int, QVariantMap& values, bool&) { Grid明細_BeforeUpdate(values); };
    Grid明細->onAfterCellStore = [this](int row, int column) { Grid明細_AfterColUpdate(row, column); };
    Grid明細->onKey = [this](QKeyEvent* event) { return Grid明細_KeyPress(event); };
    Grid明細->onStoreFailed = core::TellCellNotStored(this);
    Grid明細->onItemPicked = [this](int column, int, const QVariantMap& values) {
        if (column == Col品名)
            DD商品参照_Picked(values);
    };
}

void Zaziz::Grid明細_BeforeColUpdate(int row, int column, QVariant& value, bool& cancel)
{
    amountWasComputed_ = AmountIsComputed(row);
    if (column == Col数量 || column == Col単価 || column == Col金額) {
        if (value.toString().trimmed().isEmpty()) {
            value = QVariant();
            return;
        }
        const auto number = ParseNumber(value.toString());
        if (!number) {
            // Refused: the cell is left empty with the cursor on it.
            value = QVariant();
            cancel = true;
            return;
        }
        value = *number;
    } else if (column == Col品名) {
        value = core::LeftByte(value.toString(), core::ProductNameBytes);
    }
}

void Zaziz::Grid明細_BeforeUpdate(QVariantMap& values)
{
    for (QVariant& value : values)
        if (value.metaType().id() == QMetaType::QString && value.toString().isEmpty())
            value = QVariant();
}

void Zaziz::Grid明細_AfterColUpdate(int row, int column)
{
    core::GoOnTelling(this, QStringLiteral("明細の行を仕上げられませんでした。"), [&] {
        const auto rangeCheck = [&](const char* field, int checkedColumn, double limit) {
            if (!OutOfRange(Grid明細->value(row, QString::fromUtf8(field)), limit))
                return;
            Grid明細->setValue(row, QString::fromUtf8(field), QVariant());
            Grid明細->setCurrentCell(row, checkedColumn);
            keepCursor_ = true;
        };
        switch (column) {
        case Col品名: {
            const QString product = Grid明細->value(row, QStringLiteral("品名")).toString().trimmed();
            if (product.isEmpty()) {
                EmptyLine(row);
                break;
            }
            WriteProductIntoLine(product, masters::Seek商品(core::DataDb(), product));
            FollowProductWithAmount(row, amountWasComputed_);
            break;
        }
        case Col数量:
            rangeCheck("数量", Col数量, MaxQuantity);
            SetLineAmount(row, Col数量);
            break;
        case Col単価:
            rangeCheck("単価", Col単価, MaxPrice);
            SetLineAmount(row, Col単価);
            break;
        case Col金額:
            rangeCheck("金額", Col金額, MaxAmount);
            break;
        default:
            break;
        }
        RefuseBeyondMoneyLimit(row, column);
    });
    Calc明細();
}

// A quantity times a price, or a sum of lines, that no money field can hold is taken back and told:
// stored, it would come back as another amount.
bool Zaziz::RefuseBeyondMoneyLimit(int row, int column)
{
    if (column != Col数量 && column != Col単価 && column != Col金額)
        return false;
    if (std::abs(UnroundedAmount(row)) > MoneyLimit) {
        RefuseLineFigure(row, column);
        return true;
    }
    // Lines that cannot be summed were told of; registration checks the sum again.
    const std::optional<SlipFigures> figures = FiguresOnScreen();
    if (!figures || WithinMoneyLimit(*figures))
        return false;
    RefuseLineFigure(row, column);
    return true;
}

void Zaziz::RefuseLineFigure(int row, int column)
{
    const QString field = column == Col数量 ? QStringLiteral("数量")
        : column == Col単価                 ? QStringLiteral("単価")
                                            : QStringLiteral("金額");
    Grid明細->setValue(row, field, QVariant());
    Grid明細->setValue(row, QStringLiteral("金額"), QVariant());
    Grid明細->setCurrentCell(row, column);
    keepCursor_ = true;
    TellMoneyLimit();
}

// The line's amount before rounding: rounding gives no amount at all beyond the limit.
double Zaziz::UnroundedAmount(int row) const
{
    const auto quantity = ParseNumber(NumberText(Grid明細->value(row, QStringLiteral("数量"))));
    const auto price = ParseNumber(NumberText(Grid明細->value(row, QStringLiteral("単価"))));
    if (quantity && price)
        return *quantity * *price;
    return Grid明細->value(row, QStringLiteral("金額")).toDouble();
}

void Zaziz::TellMoneyLimit()
{
    core::Tell(
        QStringLiteral(
            "金額が大きすぎます。\n1 行の金額と伝票の合計は、それぞれ 9,999,999,999.99 までにしてください。"),
        this);
}

void Zaziz::WriteProductIntoLine(const QString& product, const masters::ProductValues& values)
{
    const int row = Grid明細->currentRow();
    Grid明細->setValue(row, QStringLiteral("品名"), product);
    Grid明細->setValue(row, QStringLiteral("単位"), TextOrNull(values.unit));
    Grid明細->setValue(
        row, QStringLiteral("単価"), values.price == db::Money() ? QVariant() : values.price.toVariant());
    Grid明細->setValue(row, QStringLiteral("非課税"), values.exempt);
    Grid明細->setValue(row, QStringLiteral("軽減税率"), values.reduced);
    Grid明細->setValue(row, QStringLiteral("ふりがな"), TextOrNull(values.reading));
}

// A line whose product name is emptied loses its other values too: an amount left behind would count in
// the slip's total while the line itself is never registered.
void Zaziz::EmptyLine(int row)
{
    for (const char* field : { "品名", "数量", "単位", "単価", "金額", "ふりがな" })
        Grid明細->setValue(row, QString::fromUtf8(field), QVariant());
    Grid明細->setValue(row, QStringLiteral("非課税"), false);
    Grid明細->setValue(row, QStringLiteral("軽減税率"), false);
}

// The amount is the one the quantity and the price give, not one the user typed over them.
bool Zaziz::AmountIsComputed(int row) const
{
    const auto amount = AmountOfLine(row);
    const QVariant stored = Grid明細->value(row, QStringLiteral("金額"));
    return amount && !stored.isNull() && db::Money::fromVariant(stored) == *amount;
}

// Another product brings its price: a line with a quantity and a price is worked out again, and an amount
// the old values gave goes with them. An amount the user typed stays while the line lacks either.
void Zaziz::FollowProductWithAmount(int row, bool amountWasComputed)
{
    if (AmountOfLine(row) || amountWasComputed)
        SetLineAmount(row);
}

// Emptying the quantity or the price takes away the amount they gave; an amount the user typed stays.
void Zaziz::SetLineAmount(int row, int changedColumn)
{
    if (Grid明細->value(row, changedColumn).isNull() && !amountWasComputed_)
        return;
    SetLineAmount(row);
}

// What the line's quantity and price give; nothing without both.
std::optional<db::Money> Zaziz::AmountOfLine(int row) const
{
    return LineAmount(NumberText(Grid明細->value(row, QStringLiteral("数量"))),
        NumberText(Grid明細->value(row, QStringLiteral("単価"))), core::app().settings.行端数);
}

void Zaziz::SetLineAmount(int row)
{
    const auto amount = AmountOfLine(row);
    Grid明細->setValue(row, QStringLiteral("金額"), amount ? amount->toVariant() : QVariant());
}

// Enter walks the line from left to right; from the amount on it goes to the product of the next line
// (the last line keeps the cursor). Neither Enter nor Tab moves off a cell whose value was taken back.
bool Zaziz::Grid明細_KeyPress(QKeyEvent* event)
{
    if (!IsEnter(event) && !IsPlainTab(event))
        return false;
    if (std::exchange(keepCursor_, false))
        return true;
    if (!IsEnter(event))
        return false;
    const int row = Grid明細->currentRow();
    const int column = Grid明細->currentColumn();
    if (column >= Col金額)
        Grid明細->setCurrentCell(std::min(row + 1, Grid明細->rowCount() - 1), Col品名);
    else
        Grid明細->setCurrentCell(row, column + 1);
    return true;
}

void Zaziz::DD商品参照_Picked(const QVariantMap& product)
{
    core::GoOnTelling(this, QStringLiteral("選んだ商品を明細に入れられませんでした。"), [&] {
        masters::ProductValues values;
        values.unit = product.value(QStringLiteral("単位")).toString();
        values.price = db::Money::fromVariant(product.value(QStringLiteral("単価")));
        values.exempt = product.value(QStringLiteral("非課税")).toBool();
        values.reading = product.value(QStringLiteral("ふりがな")).toString();
        values.reduced = product.value(QStringLiteral("軽減税率")).toBool();
        const int row = Grid明細->currentRow();
        const bool computed = AmountIsComputed(row);
        WriteProductIntoLine(product.value(QStringLiteral("品名")).toString(), values);
        FollowProductWithAmount(row, computed);
    });
    Grid明細->setCurrentCell(Grid明細->currentRow(), Col数量);
    Calc明細();
}

// ---------------------------------------------------------------- the header

void Zaziz::ConnectHeaderEvents()
{
    // Enter moves on through the header in the order it is filled in, as Tab does.
    const std::pair<ui::TextBox*, QWidget*> enterMoves[] = { { dt日付, txtNo }, { txtNo, cmb担当 },
        { txt郵便番号, txt顧客住所 }, { txt顧客住所, txt顧客電話番号 }, { txt顧客電話番号, cmb顧客名 } };
    for (const auto& [field, next] : enterMoves)
        field->onKey = [next](QKeyEvent* event) {
            if (!IsEnter(event))
                return false;
            next->setFocus();
            return true;
        };
    cmb担当->setFocusColours(true);
    cmb顧客名->onKey = [this](QKeyEvent* event) {
        if (!IsEnter(event))
            return false;
        Grid明細->setFocus();
        Grid明細->setCurrentCell(std::max(Grid明細->currentRow(), 0), Col品名);
        return true;
    };
    cmb顧客名->onLeave = WhileOpen([this] { ProgramFill([this] { cmb顧客名_Leave(); }); });
    cmb担当->onLeave = WhileOpen([this] { ProgramFill([this] { cmb担当_Leave(); }); });
    cmb担当->onKey = [this](QKeyEvent* event) {
        if (IsEnter(event) || event->key() == Qt::Key_Right)
            txt郵便番号->setFocus();
        else if (event->key() == Qt::Key_Left)
            txtNo->setFocus();
        else
            return event->key() == Qt::Key_Delete;
        return true;
    };
    txt郵便番号->onLeave = WhileOpen([this] { ProgramFill([this] { txt郵便番号_Leave(); }); });
    txt顧客住所->onLeave = [this] { lbl顧客住所->setText(txt顧客住所->text()); };
    txt顧客電話番号->onLeave = [this] { lbl顧客電話番号->setText(txt顧客電話番号->text()); };
    dt日付->onLeave = WhileOpen([this] { ProgramFill([this] { dt日付_Leave(); }); });
    // The rates follow the slip's date.
    dt日付->onDateChanged = WhileOpen([this] { Calc明細(); });
}

// A field stops taking typing at the length the ledger (or the settings record) stores of it.
void Zaziz::LimitTypingToStoredLengths()
{
    core::LimitTypingToStoredLengths({
        { cmb顧客名->lineEdit(), "顧客元帳ヘッダ", "顧客名" },
        { cmb敬称->lineEdit(), "顧客元帳ヘッダ", "敬称" },
        { cmb担当->lineEdit(), "顧客元帳ヘッダ", "担当" },
        { txt顧客住所, "顧客元帳ヘッダ", "住所" },
        { txt顧客電話番号, "顧客元帳ヘッダ", "電話番号" },
        { txt郵便番号, "顧客元帳ヘッダ", "郵便番号" },
        { txt地域, "自社情報", "地域" },
        { txt私製承認, "自社情報", "私製承認" },
    });
    const std::pair<ui::MemoBox*, const char*> memos[]
        = { { txtメモ, "メモ" }, { txt通信欄, "通信欄" }, { txt特殊取扱, "特殊取扱" } };
    for (const auto& [memo, field] : memos)
        memo->setTypingLimit(
            core::schema::textLength(QStringLiteral("顧客元帳ヘッダ"), QString::fromUtf8(field)));
}

// The account number is typed digit by digit, as on the form: a digit typed into a filled box takes
// the place of the one there, a filled box hands on to the next one, and Backspace in an empty box goes
// back and takes the digit before.
void Zaziz::ConnectAccountBoxes()
{
    for (size_t i = 0; i < txt口座番号.size(); ++i) {
        ui::TextBox* box = txt口座番号[i];
        ui::TextBox* previous = i > 0 ? txt口座番号[i - 1] : nullptr;
        if (i + 1 < txt口座番号.size())
            connect(box, &QLineEdit::textEdited, this, [next = txt口座番号[i + 1]](const QString& text) {
                if (text.isEmpty())
                    return;
                next->setFocus();
                next->selectAll();
            });
        box->onKey = [box, previous](QKeyEvent* event) {
            if (event->key() == Qt::Key_Backspace && box->text().isEmpty() && previous) {
                previous->setFocus();
                previous->end(false);
                previous->backspace(); // as typed there: the change counts as the user's
                return true;
            }
            if (!event->text().isEmpty() && event->text().front().isPrint())
                box->selectAll();
            return false;
        };
    }
}

void Zaziz::cmb顧客名_Leave()
{
    const QString customer = cmb顧客名->text();
    if (customer.isEmpty()) {
        txt顧客住所->clear();
        txt郵便番号->clear();
        txt顧客電話番号->clear();
        cmb敬称->setText(QString());
    } else {
        std::optional<masters::CustomerValues> found;
        core::GoOnTelling(this, QStringLiteral("顧客の住所などを顧客マスタから読めませんでした。"),
            [&] { found = masters::Seek顧客情報(core::DataDb(), customer); });
        if (found) {
            const std::pair<ui::TextBox*, QVariant> fields[] = { { txt顧客住所, found->address },
                { txt顧客電話番号, found->telephone }, { txt郵便番号, found->postalCode } };
            for (const auto& [box, value] : fields)
                if (box->text().isEmpty() && !value.isNull())
                    box->setText(value.toString());
            if (cmb敬称->text().isEmpty() && !found->honorific.isNull())
                cmb敬称->setText(found->honorific.toString());
        }
    }
    MirrorHeader();
}

void Zaziz::MirrorHeader()
{
    lbl顧客名->setText(cmb顧客名->text());
    lbl顧客名1->setText(cmb顧客名->text());
    lbl顧客郵便番号->setText(txt郵便番号->text());
    lbl顧客電話番号->setText(txt顧客電話番号->text());
    lbl顧客住所->setText(txt顧客住所->text());
}

void Zaziz::cmb担当_Leave()
{
    const QString staff = cmb担当->text();
    if (staff.isEmpty()) {
        if (cmb担当->count() > 0)
            cmb担当->setText(cmb担当->itemText(0));
        return;
    }
    bool added = false;
    core::GoOnTelling(this, QStringLiteral("担当者をコードマスタに加えられませんでした。"),
        [&] { added = masters::AutoEntryコードマスタ(core::DataDb(), QStringLiteral("担当"), staff); });
    if (added)
        Read担当();
}

void Zaziz::txt郵便番号_Leave()
{
    const QString code = txt郵便番号->text();
    if (!code.isEmpty() && txt顧客住所->text().isEmpty()) {
        txt顧客住所->setText(core::Read住所(code, this));
        lbl顧客住所->setText(txt顧客住所->text());
    }
    lbl顧客郵便番号->setText(code);
}

void Zaziz::dt日付_Leave()
{
    if (!dt日付->date())
        dt日付->setDate(QDate::currentDate());
}

// ---------------------------------------------------------------- hand-over from other screens

void Zaziz::Put顧客(
    const QString& name, const QString& address, const QString& postalCode, const QString& telephone)
{
    const std::pair<QString, std::function<void(const QString&)>> fields[] = {
        { name, [this](const QString& v) { cmb顧客名->setText(v); } },
        { address, [this](const QString& v) { txt顧客住所->setText(v); } },
        { postalCode, [this](const QString& v) { txt郵便番号->setText(v); } },
        { telephone, [this](const QString& v) { txt顧客電話番号->setText(v); } },
    };
    for (const auto& [value, put] : fields)
        if (!value.isEmpty())
            put(value);
    cmb顧客名->setFocus();
}

void Zaziz::Put商品(const QString& product, const QString& unit, const QVariant& price,
    const QVariant& exempt, const QString& reading, const QVariant& reduced)
{
    const int row = std::max(Grid明細->currentRow(), 0);
    core::GoOnTelling(this, QStringLiteral("商品マスタで選んだ商品を明細に入れられませんでした。"), [&] {
        const std::pair<const char*, QVariant> cells[] = {
            { "品名", TextOrNull(product) },
            { "単位", TextOrNull(unit) },
            { "単価", price.toString().isEmpty() ? QVariant() : price },
            { "ふりがな", TextOrNull(reading) },
            { "非課税", exempt },
            { "軽減税率", reduced },
        };
        for (const auto& [field, value] : cells)
            if (!value.isNull())
                Grid明細->setValue(row, QString::fromUtf8(field), value);
    });
    Grid明細->setFocus();
    Grid明細->setCurrentCell(row, Col数量);
    Calc明細();
}

void Zaziz::Put伝票番号(const QString& number)
{
    txtNo->setText(number);
    // The user asked for this slip: it is read even when the screen shows a slip under its number (a
    // copy from the linked program, or one changed since it was read).
    ReadNumberField(true);
    cmb担当->setFocus();
}

// ---------------------------------------------------------------- names for screen readers

void Zaziz::NameForAccessibility()
{
    const std::pair<QWidget*, const char*> names[] = {
        { txtNo, "伝票番号" },
        { dt日付, "日付" },
        { cmb担当, "担当" },
        { num税抜計, "税抜額" },
        { num消費税, "消費税" },
        { num合計, "合計" },
        { cmb顧客名, "顧客名" },
        { cmb敬称, "敬称" },
        { txt顧客住所, "住所" },
        { txt顧客電話番号, "電話番号" },
        { txt郵便番号, "郵便番号" },
        { txtメモ, "メモ" },
        { Grid明細, "明細" },
        { cmd前伝票, "前伝票" },
        { cmd次伝票, "次伝票" },
        { cmd郵便番号, "郵便番号検索" },
        { cmdマニュアル, "マニュアル" },
        { lbl伝票タイトル, "伝票タイトル" },
        { lbl自社名, "自社名" },
        { lbl自社情報, "自社情報" },
        { lblメモタイトル, "メモタイトル" },
        { Cn登録選択, "登録選択" },
        { CnEntryMsg, "お知らせ" },
        { txt地域, "地域" },
        { txt私製承認, "私製承認番号" },
        { txt特殊取扱, "特殊取扱" },
        { txt通信欄, "通信欄" },
        { lbl加入者名, "加入者名" },
        { lbl加入者名1, "受領証加入者名" },
        { lbl顧客名, "おなまえ" },
        { lbl顧客名1, "受領証おなまえ" },
        { lbl金額, "金額" },
        { lbl金額1, "受領証金額" },
        { lbl顧客住所, "おところ" },
        { lbl顧客郵便番号, "ご依頼人郵便番号" },
        { lbl顧客電話番号, "ご依頼人電話番号" },
        { lbl特殊取扱, "受領証特殊取扱" },
        { lbl税率別, "税率別の内訳" },
    };
    for (const auto& [widget, name] : names)
        widget->setAccessibleName(QString::fromUtf8(name));
    for (int i = 0; i < 13; ++i) {
        txt口座番号[i]->setAccessibleName(QStringLiteral("口座番号%1").arg(i + 1));
        lbl口座番号[i]->setAccessibleName(QStringLiteral("受領証口座番号%1").arg(i + 1));
        ui::ShowsData(lbl口座番号[i]);
    }
    for (QLabel* data : { lbl自社名, lbl自社情報, lbl加入者名, lbl加入者名1, lbl顧客名, lbl顧客名1, lbl金額,
             lbl金額1, lbl顧客住所, lbl顧客郵便番号, lbl顧客電話番号, lbl特殊取扱, lbl税率別 })
        ui::ShowsData(data);
    for (QPushButton* button : findChildren<QPushButton*>())
        if (button->accessibleName().isEmpty())
            button->setAccessibleName(button->text());
}

} // namespace slip
