#include "print/SlipPrint.h"

#include "core/Conversions.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Printing.h"
#include "platform/db/Database.h"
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

// The printable lines marked reduced-rate that bear tax: a line also marked 非課税 bears none.
QSet<int> ReducedLines(db::Database& work)
{
    QSet<int> reduced;
    auto lines
        = work.openRecordset(QStringLiteral("select 行番号 from w明細 where 軽減税率 = True and "
                                            "(非課税 is null or 非課税 = False) and 品名 is not null"));
    for (; !lines->eof(); lines->moveNext())
        reduced.insert(lines->field(QStringLiteral("行番号")).toInt());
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

QString DocumentTitle()
{
    const core::PrintValues& values = core::app().SlipPrintValues;
    return (values.伝票タイトル + QLatin1Char(' ') + values.伝票番号).trimmed();
}

} // namespace

void CopyHeaderValues(const SlipOnScreen& slip)
{
    core::PrintValues& values = core::app().SlipPrintValues;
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
}

std::vector<report::Page> PrepareSlipPages(const SlipOnScreen& slip, Paper paper)
{
    db::Database& work = *core::app().dbWork;
    core::PrintValues& values = core::app().SlipPrintValues;
    work.execute(QStringLiteral("delete * from w売伝明細印刷"));
    values.行数 = 0;
    const int pageCount = CountPages(work);
    CopyHeaderValues(slip);
    values.頁数 = pageCount;

    std::vector<report::Page> pages;
    if (pageCount == 0)
        return pages;
    const bool decimals = core::app().settings.小数 == QStringLiteral("使用する");
    rpt売上伝票KN report(InvoiceItemsOf(slip, ReducedLines(work)), paper);
    int start = 0;
    for (int page = 1; page <= pageCount; ++page) {
        values.頁 = page;
        const PageLines lines = FillPrintLines(work, start, decimals);
        values.行数 = lines.written;
        start = lines.nextStart.value_or(start);
        for (report::Page& generated : report.Generate())
            pages.push_back(std::move(generated));
    }
    return pages;
}

void SetPrnDataZazizN(const SlipOnScreen& slip, bool preview, QWidget* owner)
{
    const std::vector<report::Page> pages = PrepareSlipPages(slip);
    if (pages.empty())
        return;
    if (preview) {
        // Prepared now, from the slip as it is previewed: the screen may change while the preview is open.
        std::vector<report::Page> framed = PrepareSlipPages(slip, Paper::Plain);
        core::presenter().showPreview(owner, { DocumentTitle(), pages, {}, std::move(framed) });
    } else {
        core::PrintReport(owner, { DocumentTitle(), pages });
    }
}

bool PrintSlip(const SlipOnScreen& slip, bool preview, QWidget* owner)
{
    const QString what = preview ? QStringLiteral("伝票のプレビューを表示できませんでした。")
                                 : QStringLiteral("伝票を印刷できませんでした。");
    try {
        SetPrnDataZazizN(slip, preview, owner);
        return true;
    } catch (const db::Error& e) {
        core::ShowFailure(what, e, owner);
    } catch (const report::Error& e) {
        core::ShowFailure(what, e, owner);
    }
    return false;
}

} // namespace print
