/*
 * Reads PDFs back through poppler's command-line tools so tests can check printed layout. RunTool
 * runs a tool and returns its stdout. WordsOf parses the -bbox XML of one page into word
 * rectangles, converted from points to millimetres. WordsIn and TextIn select the words whose
 * centres fall in a rectangle, and Mm converts layout twips so both sides are in the same unit.
 * PageSizesOf parses pdfinfo's per-page sizes the same way.
 */
#include "support/PdfText.h"

#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <algorithm>
#include <gtest/gtest.h>

namespace testing_support {

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // A timeout after 60 s or a non-zero exit records a non-fatal failure and yields an empty
    // string, so the callers' patterns match nothing and they return empty lists.
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        ADD_FAILURE() << program.toStdString() << " failed: " << process.readAllStandardError().toStdString();
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

std::vector<Word> WordsOf(const QString& pdf, int page)
{
    const QString xml = RunTool(QStringLiteral("pdftotext"),
        { QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page), QStringLiteral("-l"),
            QString::number(page), pdf, QStringLiteral("-") });
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    std::vector<Word> words;
    // Each match is one word, and captures 1 to 4 are xMin, yMin, xMax and yMax in points. For
    // example, xMin 72 becomes 72 × 25.4 / 72 = 25.4 mm.
    for (const QRegularExpressionMatch& m : word.globalMatch(xml)) {
        const QPointF from(m.captured(1).toDouble() * MmPerPoint, m.captured(2).toDouble() * MmPerPoint);
        const QPointF to(m.captured(3).toDouble() * MmPerPoint, m.captured(4).toDouble() * MmPerPoint);
        words.push_back({ QRectF(from, to), m.captured(5) });
    }
    return words;
}

std::vector<Word> WordsIn(const std::vector<Word>& words, const QRectF& mm)
{
    std::vector<Word> found;
    std::copy_if(words.begin(), words.end(), std::back_inserter(found),
        [&](const Word& w) { return mm.contains(w.mm.center()); });
    // TextIn concatenates in this order, so ordering by left edge alone gives reading order only
    // for words from a single line.
    std::sort(
        found.begin(), found.end(), [](const Word& a, const Word& b) { return a.mm.left() < b.mm.left(); });
    return found;
}

QString TextIn(const std::vector<Word>& words, const QRectF& mm)
{
    QString text;
    for (const Word& w : WordsIn(words, mm))
        text += w.text;
    return text;
}

QRectF Mm(const QRect& twips)
{
    return QRectF(
        twips.x() * MmPerTwip, twips.y() * MmPerTwip, twips.width() * MmPerTwip, twips.height() * MmPerTwip);
}

std::vector<QSizeF> PageSizesOf(const QString& pdf)
{
    const QString info = RunTool(QStringLiteral("pdfinfo"),
        { QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("9999"), pdf });
    static const QRegularExpression size(QStringLiteral(R"(Page\s+\d+\s+size:\s+([\d.]+) x ([\d.]+) pts)"));
    std::vector<QSizeF> sizes;
    for (const QRegularExpressionMatch& m : size.globalMatch(info))
        sizes.emplace_back(m.captured(1).toDouble() * MmPerPoint, m.captured(2).toDouble() * MmPerPoint);
    return sizes;
}

} // namespace testing_support
