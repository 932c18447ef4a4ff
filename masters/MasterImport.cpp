/*
 * Reads a CSV file into a master table through steps that each either pass or throw a Refusal. The
 * bytes are decoded and parsed into records. The first record is matched against the master's
 * importable fields, and every remaining non-blank record is converted cell by cell to its field's
 * type. Faults from all rows are gathered before the file is refused, so the user sees them
 * together. StoreImport writes to the data database only after the preview dialog is accepted.
 * ImportMaster turns every refusal or error into one message and returns false.
 */
#include "masters/MasterImport.h"

#include "core/Conversions.h"
#include "core/Csv.h"
#include "core/Msg.h"
#include "core/Presenter.h"
#include "core/Questions.h"
#include "core/ScreenParts.h"
#include "platform/db/Database.h"

#include <QDialog>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <vector>

namespace masters {

namespace {

// Enough rows to see that every column landed where it belongs.
constexpr int PreviewRows = 20;
// More faults than these in one message would hide its first lines; the rest are counted.
constexpr std::size_t ListedFaults = 10;

// Why the file is not imported, told to the user as it stands; nothing has been stored.
struct Refusal {
    QString text;
};

// A column of the file whose heading names a field of the master.
struct ImportColumn {
    // Position of the column within each record; unknown columns are skipped, so matched columns
    // need not be next to each other.
    qsizetype index = 0;
    db::FieldDef field;
};

// A file matched to the master: its columns that name fields, the headings that name none, and the
// records under the heading that hold anything.
struct ImportFile {
    QString name;
    // Number of headings, unknown ones included; a record with more fields than this is a fault,
    // while one with fewer simply has empty trailing cells.
    qsizetype headingSize = 0;
    std::vector<ImportColumn> columns;
    // Headings that name no importable field, trimmed; an empty heading is listed as （見出しなし） so
    // the user can see it.
    QStringList unknown;
    // The records after the heading line, with all-empty ones dropped; each keeps its own line
    // number for messages and the preview.
    std::vector<core::CsvRecord> records;
};

// A cell read as its field's type: the value, or what is wrong with it.
struct Cell {
    QVariant value;
    // Empty when value holds the converted cell; otherwise it is a message for the user and value
    // is left unset.
    QString problem;
};

std::optional<QString> ChooseFile(QWidget* owner)
{
    // Starts in the user's documents folder with CSV files offered first; ImportMaster ends the
    // import quietly when nothing comes back.
    return core::presenter().chooseOpenFile(owner,
        { QStringLiteral("CSV取込"), QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
            QStringLiteral("CSV (*.csv);;すべてのファイル (*)"), QString() });
}

QString ReadText(const QString& path, const QString& name)
{
    QFile file(path);
    QByteArray bytes;
    if (file.open(QIODevice::ReadOnly))
        bytes = file.readAll();
    // A failed open and a read error after opening are both refused with Qt's error text; bytes
    // read before the error are not used.
    if (!file.isOpen() || file.error() != QFileDevice::NoError)
        throw Refusal {
            QStringLiteral("「%1」を読み込めませんでした（%2）。").arg(name, file.errorString())
        };
    const core::DecodedCsv decoded = core::DecodeCsv(bytes);
    // The refusal names the line that could not be decoded, so the user can find it in the file.
    if (!decoded.text)
        throw Refusal { QStringLiteral(
            "「%1」の %2 行目は UTF-8 でも Shift_JIS でもない文字コードで書かれているため、"
            "取り込めません。\n表計算ソフトで「CSV UTF-8」か「CSV」の形式で保存し"
            "直してから、もう一度取り込んでください。")
                            .arg(name)
                            .arg(decoded.unreadableLine) };
    return *decoded.text;
}

Refusal FaultsRefusal(const std::vector<core::CsvFault>& faults)
{
    QStringList lines;
    // Only the first ListedFaults faults are spelled out; with 13 faults, 10 lines are listed and
    // one more line says there are 3 others.
    for (std::size_t i = 0; i < faults.size() && i < ListedFaults; ++i)
        lines << QStringLiteral("%1 行目: %2").arg(faults[i].line).arg(faults[i].reason);
    if (faults.size() > ListedFaults)
        lines << QStringLiteral("ほかにも %1 か所あります。").arg(faults.size() - ListedFaults);
    return { QStringLiteral("CSV ファイルに取り込めない行があるため、何も取り込みませんでした。直してから、"
                            "もう一度取り込んでください。\n\n")
        + lines.join(u'\n') };
}

bool IsBlank(const core::CsvRecord& record)
{
    // A record whose fields are all empty counts as blank, and so does one with no fields at all.
    return std::all_of(
        record.fields.begin(), record.fields.end(), [](const QString& field) { return field.isEmpty(); });
}

ImportFile MatchHeading(
    const MasterList& list, const QString& what, const QString& name, std::vector<core::CsvRecord> records)
{
    // Without any record there is not even a heading to match, so the refusal explains the
    // expected layout.
    if (records.empty())
        throw Refusal { QStringLiteral("「%1」は空です。1 行目に見出し、2 行目から%2を書いたファイルを選んで"
                                       "ください。")
                            .arg(name, what) };
    const QStringList heading = records.front().fields;
    // Each heading is trimmed and compared by exact name with the fields ImportableFields gives
    // for this list.
    const std::vector<db::FieldDef> fields = ImportableFields(core::DataDb(), list);
    ImportFile file { name, heading.size(), {}, {}, {} };
    for (qsizetype i = 0; i < heading.size(); ++i) {
        const QString title = heading[i].trimmed();
        const auto field = std::find_if(
            fields.begin(), fields.end(), [&](const db::FieldDef& f) { return f.name == title; });
        if (field == fields.end()) {
            // Unknown headings are collected for the preview instead of being refused, and their
            // columns are never read.
            file.unknown << (title.isEmpty() ? QStringLiteral("（見出しなし）") : title);
            continue;
        }
        // Two headings naming the same field are refused because either could be meant; repeated
        // unknown headings are not checked.
        if (std::any_of(file.columns.begin(), file.columns.end(),
                [&](const ImportColumn& c) { return c.field.name == title; }))
            throw Refusal { QStringLiteral("見出しに「%1」が二つあるため、どちらを取り込めばよいか決められ"
                                           "ません。一つにしてから、もう一度取り込んでください。")
                                .arg(title) };
        file.columns.push_back({ i, *field });
    }
    // The key column is required because ReadRow fills row.key from it and every row must have
    // one.
    if (std::none_of(file.columns.begin(), file.columns.end(),
            [&](const ImportColumn& c) { return c.field.name == list.key; }))
        throw Refusal { QStringLiteral("1 行目の見出しに「%1」の列がないため、取り込めません。%2は%1で見分"
                                       "けるので、この列が要ります。")
                            .arg(list.key, what) };
    // Skips the heading record and drops blank records, so empty lines in the file do not become
    // rows.
    std::copy_if(records.begin() + 1, records.end(), std::back_inserter(file.records),
        [](const core::CsvRecord& record) { return !IsBlank(record); });
    return file;
}

Cell NumberCell(const QString& field, const QString& text)
{
    // Digits and signs typed in full width are the same number.
    bool ok = false;
    // NFKC folds full-width digits and signs into ASCII, so "１２３" reads as 123; the C locale is
    // used so the result does not depend on the machine's settings.
    const double number
        = QLocale::c().toDouble(text.normalized(QString::NormalizationForm_KC).trimmed(), &ok);
    // A text that parses to a value that is not finite is refused as well.
    if (ok && std::isfinite(number))
        return { number, {} };
    return { {}, QStringLiteral("「%1」の「%2」は数値ではありません。").arg(field, text) };
}

// Yes and no as CSV出力 writes them (1, 0), and as other programs do (-1, True, False).
Cell YesNoCell(const QString& field, const QString& text)
{
    // Case is folded after NFKC, so "ＴＲＵＥ", "True" and "true" all read as yes.
    const QString word = text.normalized(QString::NormalizationForm_KC).trimmed().toLower();
    if (word == u"1" || word == u"-1" || word == u"true")
        return { true, {} };
    if (word == u"0" || word == u"false")
        return { false, {} };
    return { {},
        QStringLiteral("「%1」の「%2」は読めません。1（はい）か 0（いいえ）で書いてください。")
            .arg(field, text) };
}

Cell TextCell(const db::FieldDef& field, const QString& text)
{
    // The 品名 field has its own rule from core::ProductNameProblem, and that rule is checked before
    // the length.
    if (field.name == u"品名")
        if (const std::optional<QString> problem = core::ProductNameProblem(text))
            return { {}, *problem };
    // Length is counted in code points, so a character outside the BMP counts once. With
    // field.size 10, a 12-character text is refused; a size of 0 skips the check.
    const qsizetype length = text.toUcs4().size();
    if (field.size > 0 && length > field.size)
        return { {},
            QStringLiteral("「%1」は %2 文字までですが、%3 文字あります。")
                .arg(field.name)
                .arg(field.size)
                .arg(length) };
    return { text, {} };
}

Cell ReadCell(const db::FieldDef& field, const QString& text)
{
    switch (field.type) {
    case db::Boolean:
        return YesNoCell(field.name, text);
    case db::Byte:
    case db::Integer:
    case db::Long:
    case db::Currency:
    case db::Single:
    case db::Double:
        return NumberCell(field.name, text);
    case db::Text:
        return TextCell(field, text);
    // Field types not listed above are stored as the text itself, without conversion.
    default:
        return { text, {} };
    }
}

ImportRow ReadRow(const ImportFile& file, const QString& key, const core::CsvRecord& record,
    std::vector<core::CsvFault>& faults)
{
    ImportRow row;
    // The row is returned empty with only this fault recorded, so no second fault for a missing
    // key is added.
    if (record.fields.size() > file.headingSize) {
        faults.push_back({ record.line,
            QStringLiteral("見出しは %1 列ですが、この行は %2 列あります。欄の中のカンマは、欄全体を \" で"
                           "囲むと区切りになりません。")
                .arg(file.headingSize)
                .arg(record.fields.size()) });
        return row;
    }
    for (const ImportColumn& column : file.columns) {
        // value() gives an empty string for a column beyond the end of a short record.
        const QString text = core::CsvFieldText(record.fields.value(column.index));
        if (column.field.name == key)
            row.key = text;
        // The key is taken before this check, so an empty key is still reported below. An empty
        // cell adds no value, leaving the stored field as it was.
        if (text.isEmpty())
            continue;
        const Cell cell = ReadCell(column.field, text);
        // A cell that fails conversion records a fault, but the row's other cells are still read,
        // so every problem in the row is reported.
        if (cell.problem.isEmpty())
            row.values.emplace_back(column.field.name, cell.value);
        else
            faults.push_back({ record.line, cell.problem });
    }
    if (row.key.isEmpty())
        faults.push_back({ record.line, QStringLiteral("「%1」が空です。").arg(key) });
    return row;
}

// Every record as the master stores it; one fault anywhere refuses the whole file.
std::vector<ImportRow> ReadRows(const ImportFile& file, const QString& key)
{
    // Faults are gathered across every record instead of stopping at the first one, and are then
    // refused together.
    std::vector<core::CsvFault> faults;
    std::vector<ImportRow> rows;
    for (const core::CsvRecord& record : file.records)
        rows.push_back(ReadRow(file, key, record, faults));
    if (!faults.empty())
        throw FaultsRefusal(faults);
    return rows;
}

// A cell's line breaks as a sign, so that each record stays on one line of the preview.
QString OnOneLine(QString text)
{
    // CRLF is replaced first so that it becomes one sign rather than two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("↵"));
    text.replace(u'\n', QStringLiteral("↵"));
    text.replace(u'\r', QStringLiteral("↵"));
    return text;
}

QTableWidget* PreviewTable(const ImportFile& file, QWidget* parent)
{
    // Shows at most PreviewRows records, and only matched columns in heading order, so unknown
    // columns never appear.
    const int rows = std::min<int>(PreviewRows, static_cast<int>(file.records.size()));
    auto* table = new QTableWidget(rows, static_cast<int>(file.columns.size()), parent);
    table->setObjectName(QStringLiteral("GridCSV取込"));
    table->setAccessibleName(QStringLiteral("取り込む行"));
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setWordWrap(false);
    QStringList headings;
    QStringList lines;
    for (int row = 0; row < rows; ++row) {
        const core::CsvRecord& record = file.records[row];
        lines << QString::number(record.line);
        // Each cell comes from the record's field at the column's index, and a short record shows
        // empty cells.
        for (int column = 0; column < table->columnCount(); ++column)
            table->setItem(row, column,
                new QTableWidgetItem(OnOneLine(record.fields.value(file.columns[column].index))));
    }
    for (const ImportColumn& column : file.columns)
        headings << column.field.name;
    table->setHorizontalHeaderLabels(headings);
    // The rows are numbered by their lines in the file, as a fault would name them.
    table->setVerticalHeaderLabels(lines);
    table->resizeColumnsToContents();
    return table;
}

QLabel* WrappedLabel(const QString& text, const char* name, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromUtf8(name));
    label->setWordWrap(true);
    return label;
}

// Shows what the file will store before anything is: true when the user chooses 取込.
bool AcceptPreview(const ImportFile& file, const QString& what, const QString& key, QWidget* owner)
{
    // The dialog lives on the stack and owns every widget created with it as parent, so all of
    // them are freed when the function returns.
    QDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("CSV取込"));
    dialog.setWindowTitle(QStringLiteral("CSV取込 - %1").arg(what));
    auto* layout = new QVBoxLayout(&dialog);
    // With 45 records the summary counts all 45, and the extra line below says that only the first
    // 20 are shown.
    QString summary
        = QStringLiteral("「%1」の %2 行を%3に取り込みます。%4が同じ%3は上書きし、空の欄は登録済み"
                         "の内容のままにします。")
              .arg(file.name, QString::number(file.records.size()), what, key);
    if (file.records.size() > static_cast<std::size_t>(PreviewRows))
        summary += QStringLiteral("\n先頭の %1 行を表示しています。").arg(PreviewRows);
    layout->addWidget(WrappedLabel(summary, "lblCSV取込", &dialog));
    if (!file.unknown.isEmpty())
        layout->addWidget(WrappedLabel(QStringLiteral("次の列は%1にないため、取り込みません: %2")
                                           .arg(what, file.unknown.join(QStringLiteral("、"))),
            "lbl取り込まない列", &dialog));
    layout->addWidget(PreviewTable(file, &dialog), 1);
    auto* buttons = new QHBoxLayout;
    auto* accept = new QPushButton(QStringLiteral("取込"), &dialog);
    accept->setObjectName(QStringLiteral("cmd取込"));
    accept->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("キャンセル"), &dialog);
    cancel->setObjectName(QStringLiteral("cmdキャンセル"));
    buttons->addStretch();
    buttons->addWidget(accept);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    QObject::connect(accept, &QPushButton::clicked, &dialog, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Each button's accessible name is its own visible text.
    for (QPushButton* button : { accept, cancel })
        button->setAccessibleName(button->text());
    dialog.resize(760, 420);
    accept->setFocus();
    // exec runs modally, and closing the window counts as a rejection, so nothing is stored.
    return dialog.exec() == QDialog::Accepted;
}

// The file as rows fit to store, or a refusal.
std::pair<ImportFile, std::vector<ImportRow>> ReadImport(
    const MasterList& list, const QString& what, const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // A parse fault is refused the same way as row faults, as a one-item list.
    core::CsvRecords parsed = core::ParseCsv(ReadText(path, name));
    if (parsed.fault)
        throw FaultsRefusal({ *parsed.fault });
    ImportFile file = MatchHeading(list, what, name, std::move(parsed.records));
    // Rows are converted before the preview, so a file with any fault is refused without being
    // shown.
    std::vector<ImportRow> rows = ReadRows(file, list.key);
    return { std::move(file), std::move(rows) };
}

} // namespace

bool ImportMaster(const MasterList& list, const QString& what, QWidget* owner)
{
    const std::optional<QString> path = ChooseFile(owner);
    if (!path)
        return false;
    try {
        // A Refusal thrown anywhere while reading lands in the first handler below, and nothing
        // has been stored by then.
        const auto [file, rows] = ReadImport(list, what, *path);
        // When every record was blank there are no rows, and the user is told this as a notice
        // rather than as a failure.
        if (rows.empty()) {
            core::Tell(QStringLiteral("「%1」には取り込む行がありません。").arg(file.name), owner);
            return false;
        }
        if (!AcceptPreview(file, what, list.key, owner))
            return false;
        // Reached only after the preview is accepted; a db::Error from the store is caught below
        // and reported as nothing stored.
        const ImportCounts counts = StoreImport(core::DataDb(), list, rows);
        core::Tell(QStringLiteral("%1を取り込みました。追加 %2 件、更新 %3 件です。")
                       .arg(what)
                       .arg(counts.added)
                       .arg(counts.updated),
            owner);
        return true;
    } catch (const Refusal& refusal) {
        core::ShowFailure(refusal.text, QString(), owner);
    } catch (const db::Error& error) {
        core::ShowFailure(
            QStringLiteral("%1を取り込めませんでした。何も登録していません。").arg(what), error, owner);
    } catch (const std::exception& error) {
        core::ShowFailure(QStringLiteral("%1を取り込めませんでした。何も登録していません。").arg(what),
            QString::fromUtf8(error.what()), owner);
    }
    return false;
}

} // namespace masters
