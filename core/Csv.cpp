#include "core/Csv.h"

#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Printing.h"
#include "platform/db/Database.h"

#include <QDateTime>
#include <QLocale>
#include <QSaveFile>
#include <QStringEncoder>
#include <algorithm>
#include <stdexcept>

namespace core {

const QString CsvUtf8Filter = QStringLiteral("CSV UTF-8 (*.csv)");
const QString CsvShiftJisFilter = QStringLiteral("CSV Shift_JIS (*.csv)");

namespace {

// ICU's name for code page 932 with the NEC and IBM extensions (①, ㈱, 髙), as Windows writes it.
constexpr const char* Cp932 = "windows-31j";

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
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype length = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!FitsCp932(character))
            return character;
        i += length - 1;
    }
    return {};
}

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
    if (file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit())
        return;
    ShowFailure(
        QStringLiteral(
            "CSV ファイルを保存できませんでした。保存する場所か名前を変えて、もう一度保存してください。"),
        QStringLiteral("%1: %2").arg(path, file.errorString()), owner);
}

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
        return value.toDate().toString(QStringLiteral("yyyy/MM/dd"));
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest digits that read back as the same number, never grouped, never with an exponent.
        return QLocale::c().toString(value.toDouble(), 'f', QLocale::FloatingPointShortest);
    default:
        return value.toString();
    }
}

CsvTable CsvTableOf(db::Recordset& rows)
{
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

void ExportCsv(QWidget* owner, const QString& title, const CsvTable& table)
{
    const std::optional<SavedFile> file = presenter().chooseSaveFileAndType(owner,
        { QStringLiteral("CSV出力"), ProposedSavePath(title, QStringLiteral("csv")),
            CsvUtf8Filter + QStringLiteral(";;") + CsvShiftJisFilter });
    if (!file)
        return;
    CsvEncoding encoding
        = file->filter == CsvShiftJisFilter ? CsvEncoding::ShiftJis : CsvEncoding::Utf8WithBom;
    if (encoding == CsvEncoding::ShiftJis) {
        if (const std::optional<CsvMisfit> misfit = FirstShiftJisMisfit(table)) {
            if (!AcceptUtf8Instead(owner, *misfit))
                return;
            encoding = CsvEncoding::Utf8WithBom;
        }
    }
    WriteFile(owner, file->path, EncodeCsv(CsvText(table), encoding));
}

} // namespace core
