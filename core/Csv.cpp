/*
 * Writes tables as CSV and reads CSV files back. On export, CsvValue turns each database value
 * into text, CsvLine quotes the fields and ends each line with CRLF, and EncodeCsv gives UTF-8
 * with a byte order mark or code page 932. Before a Shift_JIS file is written, every field is
 * checked, so the user may switch to UTF-8 instead of losing a character. On import, DecodeCsv
 * picks the encoding and ParseCsv splits the text into records that keep their line numbers,
 * stopping at the first malformed field.
 */
#include "core/Csv.h"

#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Printing.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <stdexcept>

namespace core {

const QString CsvUtf8Filter = QStringLiteral("CSV UTF-8 (*.csv)");
const QString CsvShiftJisFilter = QStringLiteral("CSV Shift_JIS (*.csv)");

namespace {

// ICU's name for code page 932 with the NEC and IBM extensions (①, ㈱, 髙), as Windows writes it.
constexpr const char* Cp932 = "windows-31j";

constexpr char16_t ByteOrderMark = 0xFEFF;
// Put before text that a spreadsheet would take as a formula; CsvFieldText takes it off again.
constexpr char16_t FormulaGuard = u'\'';

// True when the first character is one of = + - @ tab or CR; an empty text never counts.
bool StartsLikeFormula(QStringView text)
{
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

// Only a field holding a comma, quote, CR or LF is quoted, and its inner quotes are doubled: a"b
// becomes "a""b".
QString QuotedField(const QString& field)
{
    static const QString mustQuote = QStringLiteral(",\"\r\n");
    if (std::none_of(field.begin(), field.end(), [](QChar c) { return mustQuote.contains(c); }))
        return field;
    QString inner = field;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QString CsvLine(const QStringList& fields)
{
    QStringList quoted;
    quoted.reserve(fields.size());
    for (const QString& field : fields)
        quoted.append(QuotedField(field));
    return quoted.join(u',') + QStringLiteral("\r\n");
}

// Checks one text on a fresh encoder, so an error left over from an earlier text never carries
// over.
bool FitsCp932(const QString& text)
{
    QStringEncoder encoder(Cp932);
    if (!encoder.isValid())
        throw std::runtime_error("Shift_JIS (windows-31j) is not available");
    // encode() is lazy: only turning its result into bytes runs the conversion.
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError();
}

// The first character (a whole surrogate pair for 𠮷) of a text that code page 932 cannot hold.
QString FirstMisfitCharacter(const QString& text)
{
    // Steps one character at a time so that the text reported is the character itself and never
    // half a surrogate pair; the increment at the end skips the low half.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!FitsCp932(character))
            return character;
        i += length - 1;
    }
    return {};
}

// Row 0 stands for the heading, so data rows are counted from 1 as the user sees them in the
// message.
std::optional<CsvMisfit> MisfitIn(int row, const QStringList& fields)
{
    for (const QString& field : fields) {
        if (!FitsCp932(field))
            return CsvMisfit { row, field, FirstMisfitCharacter(field) };
    }
    return std::nullopt;
}

// Asks whether a Shift_JIS file that cannot hold the table may be written in UTF-8 instead.
bool AcceptUtf8Instead(QWidget* owner, const CsvMisfit& misfit)
{
    // Row 0 is named as the heading, any other row by its number.
    const QString where
        = misfit.row == 0 ? QStringLiteral("見出し") : QStringLiteral("%1 行目").arg(misfit.row);
    const QString text = QStringLiteral("%1の「%2」にある「%3」は Shift_JIS では書き出せない文字です。\n"
                                        "Shift_JIS のファイルは作りませんでした。UTF-8 で書き出しますか？")
                             .arg(where, misfit.field, misfit.character);
    return presenter().showMessage(owner,
               { QStringLiteral("CSV出力"), text, MsgIcon::Exclamation, MsgButtons::YesNo, MsgAnswer::Yes })
        == MsgAnswer::Yes;
}

void WriteFile(QWidget* owner, const QString& path, const QByteArray& bytes)
{
    // A file cut short by a full disk never replaces one the user already had.
    QSaveFile file(path);
    // QSaveFile writes to a temporary file and commit() puts it in place only when every byte was
    // written; any failing step reports the path and Qt's error text.
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    ShowFailure(
        QStringLiteral(
            "CSV ファイルを保存できませんでした。保存する場所か名前を変えて、もう一度保存してください。"),
        QStringLiteral("%1: %2").arg(path, file.errorString()), owner);
}

// The text of bytes in one encoding, or nothing when some bytes are not valid there; a sequence cut off at
// the end counts as invalid too.
std::optional<QString> DecodedAs(const QByteArray& bytes, const char* encoding)
{
    // Stateless, so that a multibyte sequence cut off at the end of bytes counts as an error and
    // is not kept for a later call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    if (!decoder.isValid())
        throw std::runtime_error(std::string(encoding) + " is not available");
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

std::optional<QString> DecodedUtf8(const QByteArray& bytes)
{
    return DecodedAs(bytes, "UTF-8");
}

std::optional<QString> DecodedCp932(const QByteArray& bytes)
{
    return DecodedAs(bytes, Cp932);
}

// The first line (from 1) that a decoding cannot read; CR and LF stand for themselves in both encodings.
// 0 when every line reads.
int FirstUnreadableLine(const QByteArray& bytes, std::optional<QString> (*decoded)(const QByteArray&))
{
    int line = 1;
    qsizetype start = 0;
    // Runs one step past the last byte so the final line, which may have no line break, is decoded
    // too.
    for (qsizetype i = 0; i <= bytes.size(); ++i) {
        const bool end = i == bytes.size();
        if (!end && bytes.at(i) != '\n' && bytes.at(i) != '\r')
            continue;
        // Each line is decoded on its own, so the first line that fails alone is the one reported.
        if (!decoded(bytes.mid(start, i - start)))
            return line;
        // A CR followed by LF is one break: the LF is skipped so that it does not end an empty
        // extra line.
        if (!end && bytes.at(i) == '\r' && i + 1 < bytes.size() && bytes.at(i + 1) == '\n')
            ++i;
        ++line;
        start = i + 1;
    }
    return 0;
}

// The length of the line break at i (CR LF, LF or CR), 0 when there is none.
qsizetype BreakAt(const QString& text, qsizetype i)
{
    // Callers only pass i < text.size(); a CR at the very end is a one-character break.
    if (text.at(i) == u'\n')
        return 1;
    if (text.at(i) != u'\r')
        return 0;
    return i + 1 < text.size() && text.at(i + 1) == u'\n' ? 2 : 1;
}

// Reads a text character by character, the way RFC 4180 describes a file.
class CsvParser {
public:
    explicit CsvParser(const QString& text)
        : text_(text)
    {
    }

    CsvRecords parse()
    {
        // Every step consumes at least one character or sets a fault, so the loop always ends.
        while (i_ < text_.size() && !parsed_.fault)
            state_ == State::Quoted ? readQuoted() : readUnquoted();
        if (parsed_.fault)
            return parsed_;
        // Input ending inside quotes is reported at the line where the quote opened, not at the
        // last line.
        if (state_ == State::Quoted)
            parsed_.fault = CsvFault { quoteLine_,
                QStringLiteral("引用符 \" で始まった欄が、引用符で閉じられていません。") };
        else if (state_ != State::FieldStart || !record_.fields.isEmpty())
            endRecord(); // the last line without its line break
        return parsed_;
    }

private:
    enum class State { FieldStart, Unquoted, Quoted, AfterQuote };

    void readQuoted()
    {
        // Inside quotes only a quote is special: a doubled quote adds one quote to the field, a
        // single one closes the field.
        const QChar c = text_.at(i_);
        if (c == u'"') {
            const bool doubled = i_ + 1 < text_.size() && text_.at(i_ + 1) == u'"';
            if (doubled)
                field_ += u'"';
            else
                state_ = State::AfterQuote;
            i_ += doubled ? 2 : 1;
            return;
        }
        // A line break inside quotes stays in the field, CR LF kept as two characters, and counts
        // toward the line numbers.
        const qsizetype lineBreak = BreakAt(text_, i_);
        if (lineBreak > 0)
            ++line_;
        field_ += text_.mid(i_, std::max<qsizetype>(lineBreak, 1));
        i_ += std::max<qsizetype>(lineBreak, 1);
    }

    void readUnquoted()
    {
        const QChar c = text_.at(i_);
        // Comma and line break come first, so they end a field in any state, including right after
        // a closing quote.
        if (c == u',') {
            record_.fields.append(field_);
            field_.clear();
            state_ = State::FieldStart;
            ++i_;
        } else if (const qsizetype lineBreak = BreakAt(text_, i_); lineBreak > 0) {
            endRecord();
            ++line_;
            i_ += lineBreak;
        } else if (state_ == State::AfterQuote) {
            parsed_.fault = CsvFault { line_,
                QStringLiteral("引用符 \" で囲んだ欄の後に、区切りのカンマを挟まずに文字が続いています。") };
        } else if (c == u'"' && state_ == State::Unquoted) {
            parsed_.fault = CsvFault { line_,
                QStringLiteral("引用符 \" で囲んでいない欄に引用符があります。引用符を含む欄は全体を \" "
                               "で囲み、中の \" は \"\" と二つ重ねてください。") };
        } else if (c == ByteOrderMark && state_ == State::FieldStart) {
            // A byte order mark at the start of a field is dropped, not kept as text.
            ++i_;
        } else if (c == u'"') {
            state_ = State::Quoted;
            quoteLine_ = line_;
            ++i_;
        } else {
            field_ += c;
            state_ = State::Unquoted;
            ++i_;
        }
    }

    void endRecord()
    {
        record_.fields.append(field_);
        parsed_.records.push_back(record_);
        field_.clear();
        // line_ has not yet been advanced past the break, so the next record starts on line_ + 1.
        record_ = CsvRecord { line_ + 1, {} };
        state_ = State::FieldStart;
    }

    // A reference: the text passed in must outlive the parser, which ParseCsv ensures by parsing
    // within one call.
    const QString& text_;
    qsizetype i_ = 0;
    int line_ = 1;
    // Where the open quote was met, for the fault when it is never closed.
    int quoteLine_ = 0;
    State state_ = State::FieldStart;
    QString field_;
    // The record's line is its first line, even when a quoted field runs over several lines.
    CsvRecord record_ { 1, {} };
    CsvRecords parsed_;
};

} // namespace

QString CsvValue(const QVariant& value)
{
    if (value.isNull())
        return {};
    switch (value.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QDate:
    case QMetaType::QDateTime:
        // A date-time keeps only its date.
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that read back as the same number, never grouped, never with an exponent.
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    case QMetaType::QString:
        // A text such as =SUM(A1) is written as '=SUM(A1) so that a spreadsheet shows it as text.
        return StartsLikeFormula(value.toString()) ? FormulaGuard + value.toString() : value.toString();
    default:
        return value.toString();
    }
}

QString CsvFieldText(const QString& field)
{
    // The apostrophe comes off only when the rest still looks like a formula, so a text such as
    // 'abc is read back unchanged.
    if (field.startsWith(FormulaGuard) && StartsLikeFormula(QStringView(field).mid(1)))
        return field.mid(1);
    return field;
}

CsvTable CsvTableOf(db::Recordset& rows)
{
    // The heading is the recordset's field names, and each row's values are taken in that order.
    CsvTable table { rows.fieldNames(), {} };
    for (rows.moveFirst(); !rows.eof(); rows.moveNext()) {
        QStringList fields;
        for (const QString& name : table.heading)
            fields.append(CsvValue(rows.field(name)));
        table.rows.push_back(fields);
    }
    return table;
}

QString CsvText(const CsvTable& table)
{
    QString text = CsvLine(table.heading);
    for (const QStringList& row : table.rows)
        text += CsvLine(row);
    return text;
}

std::optional<CsvMisfit> FirstShiftJisMisfit(const CsvTable& table)
{
    // The heading is checked before any data row, so a misfit in the heading is the one reported.
    if (auto misfit = MisfitIn(0, table.heading))
        return misfit;
    for (std::size_t i = 0; i < table.rows.size(); ++i) {
        if (auto misfit = MisfitIn(static_cast<int>(i) + 1, table.rows[i]))
            return misfit;
    }
    return std::nullopt;
}

QByteArray EncodeCsv(const QString& text, CsvEncoding encoding)
{
    // These three bytes are the UTF-8 byte order mark, which lets spreadsheet programs tell the
    // file is UTF-8.
    if (encoding == CsvEncoding::Utf8WithBom)
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    QStringEncoder encoder(Cp932);
    if (!encoder.isValid())
        throw std::runtime_error("Shift_JIS (windows-31j) is not available");
    QByteArray bytes = encoder.encode(text);
    if (encoder.hasError())
        throw std::runtime_error("a character does not fit Shift_JIS");
    return bytes;
}

DecodedCsv DecodeCsv(const QByteArray& bytes)
{
    static const QByteArray byteOrderMark("\xEF\xBB\xBF");
    // With a byte order mark, the file is UTF-8 or unreadable: code page 932 is never tried.
    if (bytes.startsWith(byteOrderMark)) {
        const QByteArray rest = bytes.mid(byteOrderMark.size());
        if (std::optional<QString> text = DecodedUtf8(rest))
            return { text, 0 };
        return { std::nullopt, FirstUnreadableLine(rest, DecodedUtf8) };
    }
    // Code page 932 text is almost never valid UTF-8, so UTF-8 is tried first.
    if (std::optional<QString> text = DecodedUtf8(bytes))
        return { text, 0 };
    if (std::optional<QString> text = DecodedCp932(bytes))
        return { text, 0 };
    return { std::nullopt,
        std::max(FirstUnreadableLine(bytes, DecodedUtf8), FirstUnreadableLine(bytes, DecodedCp932)) };
}

CsvRecords ParseCsv(const QString& text)
{
    return CsvParser(text).parse();
}

void ExportCsv(QWidget* owner, const QString& title, const CsvTable& table)
{
    const std::optional<SavedFile> file = presenter().chooseSaveFileAndType(owner,
        { QStringLiteral("CSV出力"), ProposedSavePath(title, QStringLiteral("csv")),
            CsvUtf8Filter + QStringLiteral(";;") + CsvShiftJisFilter });
    if (!file)
        return;
    // Any filter other than the Shift_JIS one, as compared by its text, gives UTF-8 with a byte
    // order mark.
    CsvEncoding encoding
        = file->filter == CsvShiftJisFilter ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithBom;
    if (encoding == CsvEncoding::ShiftJis) {
        if (const std::optional<CsvMisfit> misfit = FirstShiftJisMisfit(table)) {
            // Declining writes nothing; accepting writes the same table in UTF-8 at the chosen
            // path.
            if (!AcceptUtf8Instead(owner, *misfit))
                return;
            encoding = CsvEncoding::Utf8WithBom;
        }
    }
    WriteFile(owner, file->path, EncodeCsv(CsvText(table), encoding));
}

} // namespace core
