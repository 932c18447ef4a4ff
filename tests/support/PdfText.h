#pragma once

#include <QRect>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <vector>

namespace testing_support {

// Runs a program and returns what it wrote on stdout; fails the test when it does not end well.
QString RunTool(const QString& program, const QStringList& arguments);

constexpr double MmPerPoint = 25.4 / 72;
constexpr double MmPerTwip = 25.4 / 1440;

struct Word {
    QRectF mm;
    QString text;
};

// The words of one page of a PDF as poppler reads them back, in millimetres from the sheet's top-left
// corner.
std::vector<Word> WordsOf(const QString& pdf, int page);

// A twip rectangle in millimetres.
QRectF Mm(const QRect& twips);

} // namespace testing_support
