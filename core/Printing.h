#pragma once

#include "core/Presenter.h"
#include "platform/report/Report.h"

#include <QPageSize>
#include <QString>
#include <vector>

class QWidget;

namespace core {

// The paper of the printer a print starts on (the system's default printer), on which a document that
// follows the printer's paper is laid out for its preview.
QPageSize DefaultPrinterPaper();

// Offers the printer dialog once and sends the pages, copies and order chosen there to the chosen printer
// as one job; a document with a layout of its own is laid out again on the chosen paper first. False when the
// user cancels the dialog; nothing is printed then. Throws report::Error when the printer cannot take the job
// or the document cannot be laid out.
bool PrintReport(QWidget* owner, const PreviewRequest& document);

// Where a save dialog first proposes to put a document of that title: the documents folder, the title
// made fit for a file name, the suffix given (without its dot).
QString ProposedSavePath(const QString& title, const QString& suffix);

// Asks for a file and writes the pages there as one PDF document; tells the user when it cannot.
void SaveReportAsPdf(QWidget* owner, const std::vector<report::Page>& pages, const QString& title);

} // namespace core
