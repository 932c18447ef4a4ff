#pragma once

#include "platform/report/Report.h"

#include <QFont>
#include <QImage>
#include <vector>

class QPagedPaintDevice;
class QPainter;

namespace report {

// The face that prints a report font, sized for a painter that works in twips.
QFont ToQFont(const Font& font);

// Draws one page on a painter whose origin is the top-left corner of the sheet.
void PaintPage(const Page& page, QPainter& painter);

// Paints all pages as one job on a printer or a PDF writer, on the pages' paper without margins.
// False when the device cannot be opened; nothing has been output then.
bool PaintPages(const std::vector<Page>& pages, QPagedPaintDevice& device);

// Throws Error when the file cannot be written.
void WritePdf(const std::vector<Page>& pages, const QString& path, const QString& title);

// The page as a white sheet at the given resolution.
QImage RenderPage(const Page& page, int dotsPerInch);

} // namespace report
