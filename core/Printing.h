#pragma once

#include "core/Presenter.h"
#include "platform/report/Report.h"

#include <QPageSize>
#include <QString>
#include <vector>

class QPrinter;
class QWidget;

namespace core {

// The paper of the printer a print starts on (the system's default printer), on which a document that
// follows the printer's paper is laid out for its preview.
QPageSize DefaultPrinterPaper();

// The pages as the printer set up by its dialog is to print them: those of the chosen range (numbered
// from 1), last first when asked, each set repeated for the copies the printer does not make itself,
// collated or page by page.
std::vector<report::Page> PagesToPrint(const std::vector<report::Page>& pages, const QPrinter& printer);

// Offers the printer dialog once and sends the chosen pages to the chosen printer as one job; a document
// with a layout of its own is laid out again on the chosen paper first. False when the user cancels the
// dialog; nothing is printed then. Throws report::Error when the printer cannot take the job or the
// document cannot be laid out.
bool PrintReport(QWidget* owner, const PreviewRequest& document);

// Asks for a file and writes the pages there as one PDF document; tells the user when it cannot.
void SaveReportAsPdf(QWidget* owner, const std::vector<report::Page>& pages, const QString& title);

} // namespace core
