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
// A text that a spreadsheet would take for a formula (it begins with =, +, -, @, a tab or a carriage
// return) gets a leading apostrophe, which keeps it text there.
QString CsvValue(const QVariant& value);

// A field as read from a file: the apostrophe that CsvValue put before a formula-like text is taken off;
// any other apostrophe is the user's and stays.
QString CsvFieldText(const QString& field);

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

// The text of a CSV file: UTF-8 after its byte-order mark, else UTF-8 when every byte is valid UTF-8, else
// code page 932 as Windows writes it (with the NEC and IBM extensions).
// Bytes valid in neither give no text but the first line that the encoding reading further cannot read.
struct DecodedCsv {
    std::optional<QString> text;
    int unreadableLine = 0;
};
DecodedCsv DecodeCsv(const QByteArray& bytes);

// A record of a CSV file and the line it starts on, counting from 1 and counting every line break, those
// inside quoted fields too, as a text editor numbers the lines.
struct CsvRecord {
    int line = 0;
    QStringList fields;
};

// A place in a CSV file that cannot be read as it stands, and why, in words for the user.
struct CsvFault {
    int line = 0;
    QString reason;

    bool operator==(const CsvFault&) const = default;
};

struct CsvRecords {
    std::vector<CsvRecord> records; // up to the fault, if there is one
    std::optional<CsvFault> fault; // a quote out of place, which leaves the rest of the file unreadable
};

// Splits RFC 4180 text into records. Quoted fields keep their commas and line breaks and take "" as one
// quote; a record ends at CR LF, LF or CR. An empty line is a record with one empty field. A byte-order
// mark where a record or a field starts (files joined together carry them) is dropped.
CsvRecords ParseCsv(const QString& text);

// The CSV出力 button: asks where and in which encoding, writes the table there and tells the user when
// it cannot. A Shift_JIS file that would lose a character is not written; UTF-8 is offered instead.
void ExportCsv(QWidget* owner, const QString& title, const CsvTable& table);

} // namespace core
