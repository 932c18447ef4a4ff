/*
 * Reads a CSV file the way a spreadsheet would, so that tests can check both its form and its
 * contents. ReadCsvFile records whether the file opened, notes and strips a leading UTF-8
 * byte-order mark, and decodes the rest with the named encoding. It then hands the text to
 * ParseCsv, which splits it into records with a quote-state machine and reports whether every line
 * ended with CR LF.
 */
#include "support/CsvReader.h"

#include <QFile>
#include <QStringDecoder>

namespace testing_support {

// Example: a,"b""c"\r\n gives one record, a and b"c, with crlfLines true. Empty text gives no
// records, and crlfLines stays true.
std::vector<QStringList> ParseCsv(const QString& text, bool* crlfLines)
{
    std::vector<QStringList> records;
    QStringList record;
    QString field;
    bool quoted = false;
    bool allCrlf = true;
    qsizetype i = 0;
    // Closes the field and the record together. It is shared by both kinds of line end and by a
    // last line that has no line end.
    const auto endRecord = [&] {
        record.append(field);
        records.push_back(record);
        record.clear();
        field.clear();
    };
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                i += 2;
                continue;
            }
            if (c == u'"')
                quoted = false;
            else
                field += c;
            ++i;
            continue;
        }
        // A quote opens a quoted field only at the field's start; anywhere else it is kept as a
        // plain character.
        if (c == u'"' && field.isEmpty()) {
            quoted = true;
        } else if (c == u',') {
            record.append(field);
            field.clear();
        } else if (c == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n') {
            endRecord();
            ++i;
        } else if (c == u'\n' || c == u'\r') {
            allCrlf = false;
            endRecord();
        } else {
            field += c;
        }
        ++i;
    }
    if (!field.isEmpty() || !record.isEmpty()) {
        allCrlf = false; // the last line lacks its line end
        endRecord();
    }
    if (crlfLines)
        *crlfLines = allCrlf;
    return records;
}

CsvFile ReadCsvFile(const QString& path, const char* encoding)
{
    CsvFile csv;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return csv;
    csv.exists = true;
    QByteArray bytes = file.readAll();
    csv.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    if (csv.byteOrderMark)
        bytes.remove(0, 3);
    // A second mark after the first stays in the text, where the comparison finds it.
    QStringDecoder decoder(encoding, QStringConverter::Flag::ConvertInitialBom);
    const QString text = decoder.decode(bytes);
    // False when the encoding name is unknown or when any byte did not decode.
    csv.decoded = decoder.isValid() && !decoder.hasError();
    csv.records = ParseCsv(text, &csv.crlfLines);
    return csv;
}

} // namespace testing_support
