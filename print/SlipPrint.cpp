#include "print/SlipPrint.h"

#include "core/Conversions.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Printing.h"
#include "print/PrintLines.h"
#include "print/SlipReport.h"

#include <algorithm>

namespace print {

namespace {

QVariant Figure(const std::optional<double>& value)
{
    return value ? QVariant(*value) : QVariant();
}

QString PostalCode(const QString& typed)
{
    return typed.isEmpty() ? QString() : QStringLiteral("〒") + core::Fmt郵便番号(typed);
}

QSet<int> ReducedLines(const std::vector<SlipLine>& lines)
{
    QSet<int> reduced;
    for (const SlipLine& line : lines)
        if (line.軽減 && !line.品名.isNull())
            reduced.insert(line.行番号);
    return reduced;
}

bool HasReducedRate(const SlipOnScreen& slip)
{
    return std::any_of(
        slip.税率別.begin(), slip.税率別.end(), [](const core::RateTotal& rate) { return rate.reduced; });
}

// Before the reduced rate existed a reduced-rate line is taxed at the standard rate: the figures then hold
// no reduced rate, and the line is no reduced-rate line on paper either. A slip with reduced-rate lines
// needs the figures per rate and the marks even without a registration number; a slip with neither prints
// without any of them.
InvoiceItems InvoiceItemsOf(const SlipOnScreen& slip, QSet<int> reduced)
{
    if (!HasReducedRate(slip))
        reduced.clear();
    InvoiceItems items;
    items.登録番号 = slip.登録番号;
    if (!slip.登録番号.isEmpty() || !reduced.isEmpty())
        items.税率別 = slip.税率別;
    items.軽減行 = std::move(reduced);
    return items;
}

QString DocumentTitle(const SlipOnScreen& slip)
{
    return (slip.伝票タイトル + QLatin1Char(' ') + slip.伝票番号).trimmed();
}

// The slip's header as every page prints it; the paging fields are left to the pages.
PrintValues HeaderValues(const SlipOnScreen& slip)
{
    PrintValues values;
    values.日付 = slip.日付;
    values.伝票番号 = slip.伝票番号;
    values.顧客名 = slip.顧客名;
    values.顧客住所 = slip.顧客住所;
    values.郵便番号 = PostalCode(slip.郵便番号);
    values.電話番号 = slip.電話番号;
    values.自社名 = slip.自社名;
    values.自社情報 = slip.自社情報;
    values.税抜計 = Figure(slip.税抜計);
    values.消費税 = Figure(slip.消費税);
    values.合計 = Figure(slip.合計);
    values.通信欄 = slip.通信欄;
    values.担当 = slip.担当;
    values.私製承認 = slip.私製承認;
    values.地域 = slip.地域;
    values.加入者名 = slip.加入者名;
    values.口座番号 = slip.口座番号;
    values.メモ = slip.メモ;
    values.敬称 = slip.敬称;
    values.伝票タイトル = slip.伝票タイトル;
    return values;
}

std::vector<report::Row> PrintRows(const std::vector<SlipLine>& lines, bool decimals)
{
    std::vector<report::Row> rows;
    for (const SlipLine& line : lines)
        rows.push_back(PrintRow(line, decimals));
    return rows;
}

} // namespace

std::vector<report::Page> PrepareSlipPages(
    const SlipOnScreen& slip, const core::Settings& settings, Paper paper)
{
    const std::vector<std::vector<SlipLine>> pageLines = PageLinesOf(slip.明細);
    std::vector<report::Page> pages;
    if (pageLines.empty())
        return pages;
    PrintValues values = HeaderValues(slip);
    values.頁数 = static_cast<int>(pageLines.size());
    const bool decimals = settings.小数 == QStringLiteral("使用する");
    rpt売上伝票KN report(settings, InvoiceItemsOf(slip, ReducedLines(slip.明細)), paper);
    for (size_t page = 0; page < pageLines.size(); ++page) {
        values.頁 = static_cast<int>(page) + 1;
        values.行数 = static_cast<int>(pageLines[page].size());
        for (report::Page& generated : report.Generate(values, PrintRows(pageLines[page], decimals)))
            pages.push_back(std::move(generated));
    }
    return pages;
}

void SetPrnDataZazizN(const SlipOnScreen& slip, const core::Settings& settings, bool preview, QWidget* owner)
{
    const std::vector<report::Page> pages = PrepareSlipPages(slip, settings);
    if (pages.empty())
        return;
    if (preview) {
        // Prepared now, from the slip as it is previewed: the screen may change while the preview is open.
        std::vector<report::Page> framed = PrepareSlipPages(slip, settings, Paper::Plain);
        core::presenter().showPreview(owner, { DocumentTitle(slip), pages, {}, std::move(framed) });
    } else {
        core::PrintReport(owner, { DocumentTitle(slip), pages });
    }
}

bool PrintSlip(const SlipOnScreen& slip, const core::Settings& settings, bool preview, QWidget* owner)
{
    try {
        SetPrnDataZazizN(slip, settings, preview, owner);
        return true;
    } catch (const report::Error& e) {
        core::ShowFailure(PrintFailureText(preview), e, owner);
    }
    return false;
}

QString PrintFailureText(bool preview)
{
    return preview ? QStringLiteral("伝票のプレビューを表示できませんでした。")
                   : QStringLiteral("伝票を印刷できませんでした。");
}

} // namespace print
