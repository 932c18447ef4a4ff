// Writes a sample slip as the printer would receive it: zaziz_print_sample OUT.pdf [LINES] [invoice] [frame]
// The slip has LINES lines (default 12, two pages) and a filled transfer form; it is prepared from values
// of its own, so nothing of a real program folder is touched. With "invoice" it is a
// qualified invoice of today's rates: a registration number, every third line at the reduced rate. With
// "frame" it is laid out for plain paper, with the frame of the pre-printed form.

#include "platform/report/Painter.h"
#include "platform/ui/Fonts.h"
#include "print/SlipPrint.h"

#include <QApplication>
#include <cmath>
#include <cstdio>

namespace {

void SetUpCompany(core::Settings& s)
{
    s.小数 = QStringLiteral("使用する");
    s.メモタイトル = QStringLiteral("メモ");
    s.地域 = QStringLiteral("大阪");
    s.加入者名 = QStringLiteral("ザジズ商会");
    s.口座番号 = core::AccountDisplayForm(QStringLiteral("0097040012345"));
    s.承認地域 = QStringLiteral("大阪");
    s.取扱票文字色A = 0x484DFB;
    s.顧客名サイズ = 14;
    s.顧客情報サイズ = 12;
    s.自社名サイズ = 14;
    s.自社情報サイズ = 12;
    s.合計印刷 = QStringLiteral("最終のページ");
    s.取扱票印刷 = QStringLiteral("最初のページ");
}

double Amount(int line)
{
    return qRound((line % 3 == 0 ? 2.5 : line) * 1280.0);
}

bool Reduced(int line)
{
    return line % 3 == 0;
}

std::vector<print::SlipLine> SampleLines(int count, bool invoice)
{
    std::vector<print::SlipLine> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back({ i, QStringLiteral("コピー用紙 A4 500枚 (%1)").arg(i), i % 3 == 0 ? 2.5 : double(i),
            QStringLiteral("箱"), 1280.0, Amount(i), invoice && Reduced(i) });
    return lines;
}

print::SlipOnScreen SampleSlip(const core::Settings& settings, int lines)
{
    double sum = 0;
    for (int i = 1; i <= lines; ++i)
        sum += Amount(i);
    const double tax = std::round(sum * 0.05);
    print::SlipOnScreen s;
    s.日付 = QStringLiteral("平成19年03月31日");
    s.伝票番号 = QStringLiteral("1024");
    s.顧客名 = QStringLiteral("株式会社山田商店");
    s.敬称 = QStringLiteral("御中");
    s.顧客住所 = QStringLiteral("大阪府大阪市北区梅田1丁目2-3 梅田ビル4階");
    s.郵便番号 = QStringLiteral("5300001");
    s.電話番号 = QStringLiteral("06-6345-1234");
    s.担当 = QStringLiteral("佐藤");
    s.メモ = QStringLiteral("いつもお引き立ていただきありがとうございます。");
    s.自社名 = QStringLiteral("ザジズ商会");
    s.自社情報 = QStringLiteral("〒541-0053 大阪市中央区本町1-1-1\nTEL 06-0000-0000  FAX 06-0000-0001");
    s.伝票タイトル = QStringLiteral("納品書");
    s.税抜計 = sum;
    s.消費税 = tax;
    s.合計 = sum + tax;
    s.通信欄 = QStringLiteral("3月分のご請求です。");
    s.私製承認 = QStringLiteral("4567");
    s.地域 = settings.地域;
    s.加入者名 = settings.加入者名;
    s.口座番号 = settings.口座番号;
    s.明細 = SampleLines(lines, false);
    return s;
}

// The same slip dated in the reduced-rate years: 10 % and the reduced 8 %, each rounded once.
print::SlipOnScreen SampleInvoice(const core::Settings& settings, int lines)
{
    print::SlipOnScreen s = SampleSlip(settings, lines);
    s.明細 = SampleLines(lines, true);
    core::RateTotal standard { 0.10, false, {}, {} };
    core::RateTotal reduced { 0.08, true, {}, {} };
    for (int i = 1; i <= lines; ++i)
        (Reduced(i) ? reduced : standard).taxable += db::Money::whole(qint64(Amount(i)));
    for (core::RateTotal* rate : { &standard, &reduced })
        rate->tax = db::Money::whole(std::llround(rate->taxable.toDouble() * rate->rate));
    s.日付 = QStringLiteral("令和06年05月20日");
    s.登録番号 = QStringLiteral("T7123456789012");
    s.税率別 = { standard, reduced };
    s.消費税 = (standard.tax + reduced.tax).toDouble();
    s.合計 = *s.税抜計 + *s.消費税;
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: zaziz_print_sample OUT.pdf [LINES] [invoice] [frame]\n");
        return 2;
    }
    const int lines = arguments.size() > 2 ? arguments[2].toInt() : 12;
    const QStringList options = arguments.mid(3);
    const bool invoice = options.contains(QStringLiteral("invoice"));
    const print::Paper paper
        = options.contains(QStringLiteral("frame")) ? print::Paper::Plain : print::Paper::PrePrinted;
    try {
        ui::InstallFontSubstitutions();
        core::Settings settings;
        SetUpCompany(settings);
        const print::SlipOnScreen slip
            = invoice ? SampleInvoice(settings, lines) : SampleSlip(settings, lines);
        const std::vector<report::Page> pages = print::PrepareSlipPages(slip, settings, paper);
        report::WritePdf(pages, arguments[1], QStringLiteral("納品書 1024"));
        std::printf("%zu pages written to %s\n", pages.size(), qPrintable(arguments[1]));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zaziz_print_sample: %s\n", e.what());
        return 1;
    }
    return 0;
}
