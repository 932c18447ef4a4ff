#include "core/Printing.h"

#include "core/Msg.h"
#include "core/Presenter.h"
#include "platform/report/Painter.h"

#include <QDir>
#include <QPrinter>
#include <QRegularExpression>
#include <QStandardPaths>

namespace core {

namespace {

// The title as a file name: characters that no file system takes become "_".
QString ProposedPdf(const QString& title)
{
    QString name = title.trimmed();
    name.replace(QRegularExpression(QStringLiteral(R"([\\/:*?"<>|])")), QStringLiteral("_"));
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return QDir(folder).filePath((name.isEmpty() ? QStringLiteral("report") : name) + QStringLiteral(".pdf"));
}

} // namespace

bool PrintReport(QWidget* owner, const std::vector<report::Page>& pages, const QString& title)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(title);
    // Positions are measured from the edge of the sheet: the pre-printed forms need them exact.
    printer.setFullPage(true);
    if (!pages.empty())
        printer.setPageLayout(
            QPageLayout(pages.front().size, pages.front().orientation, QMarginsF(), QPageLayout::Point));
    if (!presenter().choosePrinter(owner, printer))
        return false;
    if (!report::PaintPages(pages, printer)) {
        const QString target
            = printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        throw report::Error(QStringLiteral("プリンター %1 に出力できません。").arg(target));
    }
    return true;
}

void SaveReportAsPdf(QWidget* owner, const std::vector<report::Page>& pages, const QString& title)
{
    const std::optional<QString> path = presenter().chooseSaveFile(
        owner, { QStringLiteral("PDF保存"), ProposedPdf(title), QStringLiteral("PDF (*.pdf)") });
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
