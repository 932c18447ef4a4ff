#pragma once

#include <QRect>
#include <QRectF>
#include <QSizeF>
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

// The words whose middles lie in the rectangle, left to right.
std::vector<Word> WordsIn(const std::vector<Word>& words, const QRectF& mm);
// Their texts joined, without the blanks between them.
QString TextIn(const std::vector<Word>& words, const QRectF& mm);

// The sheet of each page of a PDF in millimetres, as poppler reads it.
std::vector<QSizeF> PageSizesOf(const QString& pdf);

// A twip rectangle in millimetres.
QRectF Mm(const QRect& twips);

} // namespace testing_support
