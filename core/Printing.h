#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <vector>

class QWidget;

namespace core {

// Offers the printer dialog once and sends all pages to the chosen printer as one job. False when the
// user cancels the dialog; nothing is printed then. Throws report::Error when the printer cannot take
// the job.
bool PrintReport(QWidget* owner, const std::vector<report::Page>& pages, const QString& title);

// Asks for a file and writes the pages there as one PDF document; tells the user when it cannot.
void SaveReportAsPdf(QWidget* owner, const std::vector<report::Page>& pages, const QString& title);

} // namespace core
