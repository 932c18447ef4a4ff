#include "core/Printing.h"

#include "core/Msg.h"
#include "core/Presenter.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QPageRanges>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace core {

namespace {

// The pages of the range chosen in the printer dialog (numbered from 1), last first when asked: Qt
// leaves both to the application.
std::vector<const report::Page*> ChosenPages(const std::vector<report::Page>& pages, const QPrinter& printer)
{
    const QPageRanges ranges = printer.pageRanges();
    const bool inRange = printer.printRange() == QPrinter::PageRange && !ranges.isEmpty();
    std::vector<const report::Page*> chosen;
    for (size_t i = 0; i < pages.size(); ++i)
        if (!inRange || ranges.contains(static_cast<int>(i) + 1))
            chosen.push_back(&pages[i]);
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(chosen.begin(), chosen.end());
    return chosen;
}

// The chosen pages once for each copy the printer does not make itself (a PDF file makes none), the
// whole set per copy when collated, else each page as often as copies are asked for.
std::vector<report::Page> WithCopies(const std::vector<const report::Page*>& chosen, const QPrinter& printer)
{
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    std::vector<report::Page> result;
    result.reserve(chosen.size() * copies);
    if (printer.collateCopies()) {
        for (int copy = 0; copy < copies; ++copy)
            for (const report::Page* page : chosen)
                result.push_back(*page);
    } else {
        for (const report::Page* page : chosen)
            result.insert(result.end(), copies, *page);
    }
    return result;
}

} // namespace

QPageSize DefaultPrinterPaper()
{
    // A new QPrinter starts on the locale's paper, not on the one the printer holds.
    const QPageSize held = QPrinterInfo::defaultPrinter().defaultPageSize();
    return held.isValid() ? held : QPrinter().pageLayout().pageSize();
}

bool PrintReport(QWidget* owner, const PreviewRequest& document)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(document.title);
    // Positions are measured from the edge of the sheet: the pre-printed forms need them exact.
    printer.setFullPage(true);
    if (!document.pages.empty())
        printer.setPageLayout(QPageLayout(document.pages.front().size, document.pages.front().orientation,
            QMarginsF(), QPageLayout::Point));
    const PrinterRequest request { document.title, static_cast<int>(document.pages.size()),
        static_cast<bool>(document.layOut) };
    if (!presenter().choosePrinter(owner, printer, request))
        return false;
    const std::vector<report::Page> laidOut
        = document.layOut ? document.layOut(printer.pageLayout().pageSize()) : document.pages;
    const std::vector<report::Page> pages = WithCopies(ChosenPages(laidOut, printer), printer);
    if (!report::PaintPages(pages, printer)) {
        const QString target
            = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw report::Error(QStringLiteral("プリンター %1 に出力できません。").arg(target));
    }
    return true;
}

// The title as a file name: characters that no file system takes become "_".
QString ProposedSavePath(const QString& title, const QString& suffix)
{
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("report") : name) + u'.' + suffix);
}

void SaveReportAsPdf(QWidget* owner, const std::vector<report::Page>& pages, const QString& title)
{
    const std::optional<QString> path = presenter().chooseSaveFile(owner,
        { QStringLiteral("PDF保存"), ProposedSavePath(title, QStringLiteral("pdf")),
            QStringLiteral("PDF (*.pdf)") });
    if (!path)
        return;
    try {
        report::WritePdf(pages, *path, title);
    } catch (const report::Error& e) {
        ShowFailure(QStringLiteral(
                        "PDF を保存できませんでした。保存する場所か名前を変えて、もう一度保存してください。"),
            e, owner);
    }
}

} // namespace core
