#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QVariant>
#include <span>
#include <vector>

namespace print {

// How the program's reports show a value in a field with a display format: numbers through the
// program's number formats, everything else as its text; NULL shows nothing.
QString FormatReportValue(const QVariant& value, const QString& format);

// A number in a display format; a negative number keeps its minus sign even where the format shows no
// digit for it ("#,###" of -0.4 prints "-0", not nothing).
QString FormatSigned(double number, const QString& format);

// What the sheet carries before the slip prints on it: the pre-printed form, on which only the values
// print, or nothing, so that the slip draws the form's frame, headings and captions itself.
enum class Paper { PrePrinted, Plain };

// The colour a field prints in: black, or the transfer form's colour A, which the settings choose to
// match the form's pre-print.
enum class Ink { Black, ColourA };

// A text field at a twip rectangle of its band, the way the report designs list them: one row holds
// all a field is.
struct FieldDesign {
    const char* name;
    int left;
    int top;
    int width;
    int height;
    double size;
    report::Align align = report::Align::Left;
    const char* font = "ＭＳ Ｐ明朝";
    const char* column = "";
    const char* format = "";
    report::Lines lines = report::Lines::One;
    Ink ink = Ink::Black;
};

report::TextField MakeField(const FieldDesign& design);

// The four sides of a twip rectangle, as lines of a band.
void AddBox(report::Section& band, const QString& name, const QRect& box, int width);
void AddRule(report::Section& band, const QString& name, const QLine& line, int width);

// Gives every field of the band designed in colour A that colour.
void ApplyInk(report::Section& band, std::span<const FieldDesign> designs, const QColor& colourA);

} // namespace print
