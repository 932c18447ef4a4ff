#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <ostream>
#include <vector>

namespace testing_support {

// A CSV file as a spreadsheet program reads it, written here apart from the program's writer so that a
// fault in the writer cannot be mirrored in the reader.
struct CsvFile {
    bool exists = false;
    bool byteOrderMark = false; // UTF-8's EF BB BF at the start
    bool decoded = false; // every byte was valid in the encoding read with
    bool crlfLines = false; // every line outside quotes ends with CR LF
    std::vector<QStringList> records;
};

// Reads a file as UTF-8 (after its byte-order mark, if any) or as Windows code page 932 ("windows-31j").
CsvFile ReadCsvFile(const QString& path, const char* encoding);

// Splits RFC 4180 text into records; quoted fields may hold commas, doubled quotes and line breaks.
std::vector<QStringList> ParseCsv(const QString& text, bool* crlfLines = nullptr);

} // namespace testing_support

// Fields in failure reports as text rather than bytes.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
