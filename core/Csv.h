#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>
#include <vector>

class QWidget;

namespace db {
class Recordset;
}

namespace core {

// What a CSV file holds: a heading line and the rows under it, each a list of texts.
struct CsvTable {
    QStringList heading;
    std::vector<QStringList> rows;
};

enum class CsvEncoding { Utf8WithBom, ShiftJis };

// The entries of the save dialog's file type list, one per encoding.
extern const QString CsvUtf8Filter;
extern const QString CsvShiftJisFilter;

// A stored value as a CSV field: numbers without grouping, dates as yyyy/MM/dd, yes/no as 1/0, NULL empty.
QString CsvValue(const QVariant& value);

// Every row of a row set under its field names, in its order.
CsvTable CsvTableOf(db::Recordset& rows);

// The text of the file: a field holding a comma, a quote or a line break is quoted with its quotes
// doubled; every line ends with CR LF.
QString CsvText(const CsvTable& table);

// The first field that code page 932 cannot hold: its row (0 for the heading, then 1, 2, ...), the field
// and the first character that does not fit.
struct CsvMisfit {
    int row = 0;
    QString field;
    QString character;
};
std::optional<CsvMisfit> FirstShiftJisMisfit(const CsvTable& table);

// The bytes of the file; UTF-8 starts with its byte-order mark. Throws std::runtime_error when the
// Shift_JIS converter is missing or a character does not fit (check FirstShiftJisMisfit first).
QByteArray EncodeCsv(const QString& text, CsvEncoding encoding);

// The CSV出力 button: asks where and in which encoding, writes the table there and tells the user when
// it cannot. A Shift_JIS file that would lose a character is not written; UTF-8 is offered instead.
void ExportCsv(QWidget* owner, const QString& title, const CsvTable& table);

} // namespace core
