#pragma once

#include "platform/report/Report.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace db {
class Database;
}

namespace print {

// How the program's reports show a value in a field with a display format: numbers through the
// program's number formats, everything else as its text; NULL shows nothing.
QString FormatReportValue(const QVariant& value, const QString& format);

// The rows of a query as a report's data source reads them.
std::vector<report::Row> ReportRows(db::Database& database, const QString& sql);

// A text field at a twip rectangle of its band, the way the report designs list them.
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
};

report::TextField MakeField(const FieldDesign& design);

} // namespace print
