#include "platform/db/JetReader.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

// mdbtools.h uses glib's types without including glib itself.
#include <glib.h>

#include <mdbtools.h>

namespace db {

namespace {

// Catalogue flags that mark Access's own tables.
constexpr int SystemTableFlags = static_cast<int>(0x80000002);
// The upper bits of a row offset are deletion and overflow flags.
constexpr int RowOffsetMask = 0x1fff;

// libmdb keeps process-wide state (backends, the code page read from the environment).
std::recursive_mutex& libmdbLock()
{
    static std::recursive_mutex lock;
    return lock;
}

// problem, in plain words, is what the user reads; details (libmdb's own words) go with the message.
[[noreturn]] void fail(const QString& path, const QString& problem, const QString& details = QString())
{
    QString message = QDir::toNativeSeparators(path) + QLatin1Char('\n') + problem;
    if (!details.isEmpty())
        message += QLatin1Char('\n') + details;
    throw Error(message, 0, problem, path);
}

QString damaged()
{
    return QStringLiteral("Access のデータベース (.mdb) が壊れています。");
}

QString damagedTable(const QString& table)
{
    return QStringLiteral("テーブル「%1」が壊れています。").arg(table);
}

// libmdb tells of damage it reads past only by writing warnings to standard error. They are caught
// while it reads, so that a read it warned about is never taken for a whole one.
class Warnings {
public:
    Warnings()
    {
        std::fflush(stderr);
        file_ = std::tmpfile();
        if (file_)
            saved_ = dup(2);
        if (saved_ >= 0)
            dup2(fileno(file_), 2);
    }
    ~Warnings()
    {
        restore();
        if (file_)
            std::fclose(file_);
    }
    Warnings(const Warnings&) = delete;
    Warnings& operator=(const Warnings&) = delete;

    // Ends the capture; what libmdb wrote, empty when nothing.
    QString text()
    {
        restore();
        if (!file_)
            return {};
        QByteArray written;
        std::rewind(file_);
        char chunk[4096];
        for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file_)) > 0;)
            written.append(chunk, static_cast<qsizetype>(n));
        return QString::fromLocal8Bit(written).trimmed();
    }

private:
    void restore()
    {
        if (saved_ < 0)
            return;
        std::fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        saved_ = -1;
    }

    std::FILE* file_ = nullptr;
    int saved_ = -1;
};

int pageSize(FileKind kind)
{
    return kind == FileKind::Jet3 ? 2048 : 4096;
}

// The format number in a Jet file's header: Access 97 (0) and 2000 (1) up to the .accdb of 2019 (6).
constexpr int FormatOffset = 0x14;
constexpr int LastKnownFormat = MDB_VER_ACCDB_2019;

int formatOf(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || !file.seek(FormatOffset))
        return -1;
    char format = 0;
    return file.getChar(&format) ? static_cast<unsigned char>(format) : -1;
}

// Rejects what libmdb should never see: other kinds of file, formats it does not know, and files cut off
// inside a page.
void checkOpenable(const QString& path, FileKind kind)
{
    if (kind == FileKind::Missing)
        fail(path, QStringLiteral("ファイルが見つかりません。"));
    if (kind == FileKind::Unreadable)
        fail(path, QStringLiteral("ファイルを読めません。"));
    if (kind != FileKind::Jet3 && kind != FileKind::Jet4)
        fail(path, QStringLiteral("Access のデータベース (.mdb) ではありません。"));
    if (const int format = formatOf(path); format < 0 || format > LastKnownFormat)
        fail(path,
            QStringLiteral("この形式の Access のデータベースには対応していません (形式番号 %1)。"
                           "Access 2000 形式で保存し直したファイルを指定してください。")
                .arg(format));
    if (QFileInfo(path).size() % pageSize(kind) != 0)
        fail(path, damaged());
}

// The first pages of the table definitions the file holds. A definition too long for one page goes on
// over further definition pages, each named by the page before it; those are no tables of their own.
QSet<quint32> definitionPages(const QString& path, FileKind kind)
{
    constexpr char DefinitionPage = 0x02;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        fail(path, QStringLiteral("ファイルを読めません。"), file.errorString());
    const int size = pageSize(kind);
    QSet<quint32> first;
    QSet<quint32> continued;
    // Page 0 is the file's header.
    for (quint32 page = 1; page < file.size() / size; ++page) {
        if (!file.seek(qint64(page) * size))
            break;
        const QByteArray head = file.read(8);
        if (head.size() < 8 || head.at(0) != DefinitionPage || head.at(1) != 0x01)
            continue;
        first.insert(page);
        if (const quint32 next = qFromLittleEndian<quint32>(head.constData() + 4); next != 0)
            continued.insert(next);
    }
    return first - continued;
}

// The handle with its catalogue read, and what libmdb warned of while reading it.
MdbHandle* openHandle(const QString& path, QString& catalogWarnings)
{
    // libmdb's default Jet 3 code page mangles －①㈱髙～; the files of Japanese Access are CP932.
    qputenv("MDB_JET3_CHARSET", "CP932");
    Warnings warnings;
    MdbHandle* mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!mdb)
        fail(path, damaged(), warnings.text());
    if (!mdb_read_catalog(mdb, MDB_TABLE)) {
        mdb_close(mdb);
        fail(path, damaged(), warnings.text());
    }
    catalogWarnings = warnings.text();
    return mdb;
}

// Case folding of ASCII letters only, the way Jet matches table names of other scripts exactly.
QString foldAscii(const QString& name)
{
    QString folded = name;
    for (QChar& c : folded)
        if (c >= QLatin1Char('A') && c <= QLatin1Char('Z'))
            c = QChar(c.unicode() + ('a' - 'A'));
    return folded;
}

QString quoteName(const QString& name)
{
    return QLatin1Char('[') + name + QLatin1Char(']');
}

bool isWholeNumber(int mdbType)
{
    return mdbType == MDB_BYTE || mdbType == MDB_INT || mdbType == MDB_LONGINT;
}

bool isNumber(int mdbType)
{
    return isWholeNumber(mdbType) || mdbType == MDB_MONEY || mdbType == MDB_FLOAT || mdbType == MDB_DOUBLE;
}

// The kinds kept as they are; every other kind of column arrives as text.
int fieldType(int mdbType)
{
    const bool kept
        = isNumber(mdbType) || mdbType == MDB_BOOL || mdbType == MDB_DATETIME || mdbType == MDB_MEMO;
    return kept ? mdbType : Text;
}

FieldDef fieldDef(const MdbColumn& column, FileKind kind)
{
    // Jet 4 counts text sizes in bytes of UCS-2.
    const int size = kind == FileKind::Jet4 ? column.col_size / 2 : column.col_size;
    return { QString::fromUtf8(column.name), fieldType(column.col_type), size };
}

double numberOf(const MdbColumn& column, const unsigned char* data)
{
    switch (column.col_type) {
    case MDB_BYTE:
        return data[0];
    case MDB_INT:
        return qFromLittleEndian<qint16>(data);
    case MDB_LONGINT:
        return qFromLittleEndian<qint32>(data);
    case MDB_MONEY:
        return static_cast<double>(qFromLittleEndian<qint64>(data)) / 10000.0;
    case MDB_FLOAT:
        return qFromLittleEndian<float>(data);
    default:
        return qFromLittleEndian<double>(data);
    }
}

// Access dates: whole days since 1899-12-30, the fraction (sign ignored) the time of day. Written
// straight into the stored form "yyyy-MM-dd HH:mm:ss": a ledger has a date on every row.
void bindOleDate(Statement& insert, int index, double days)
{
    const double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    if (seconds >= 86400) {
        date = date.addDays(1);
        seconds -= 86400;
    }
    if (!date.isValid() || date.year() < 1 || date.year() > 9999) {
        insert.bind(index, QVariant());
        return;
    }
    char text[24];
    const int length = std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d", date.year(),
        date.month(), date.day(), static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
        static_cast<int>(seconds % 60));
    insert.bindUtf8(index, text, length);
}

// The kinds libmdb turns into text; it warns of any other, as if the file were damaged.
bool hasText(int mdbType)
{
    return mdbType == MDB_TEXT || mdbType == MDB_MEMO || mdbType == MDB_BINARY || mdbType == MDB_REPID
        || mdbType == MDB_COMPLEX;
}

void bindText(Statement& insert, int index, MdbHandle* mdb, const MdbColumn& column, const MdbField& field)
{
    // OLE objects and decimals have no text form in libmdb (mdb-export leaves them empty too).
    if (!hasText(column.col_type)) {
        insert.bind(index, QVariant());
        return;
    }
    char* text = mdb_col_to_string(mdb, mdb->pg_buf, field.start, column.col_type, field.siz);
    insert.bindUtf8(index, text ? text : "", text ? static_cast<int>(std::strlen(text)) : 0);
    g_free(text);
}

void bindField(Statement& insert, int index, MdbHandle* mdb, const MdbColumn& column, const MdbField& field)
{
    // A yes/no field keeps its value in the null mask: "null" there means No.
    if (column.col_type == MDB_BOOL) {
        insert.bind(index, static_cast<qlonglong>(!field.is_null));
        return;
    }
    if (field.is_null) {
        insert.bind(index, QVariant());
        return;
    }
    const unsigned char* data = mdb->pg_buf + field.start;
    if (column.col_type == MDB_DATETIME)
        // The stored double, not libmdb's text, which has two-digit years.
        bindOleDate(insert, index, qFromLittleEndian<double>(data));
    else if (isWholeNumber(column.col_type))
        insert.bind(index, static_cast<qlonglong>(numberOf(column, data)));
    else if (isNumber(column.col_type))
        insert.bind(index, numberOf(column, data));
    else
        bindText(insert, index, mdb, column, field);
}

using TableDef = std::unique_ptr<MdbTableDef, decltype(&mdb_free_tabledef)>;

std::vector<MdbColumn*> columnsOf(MdbTableDef* table)
{
    std::vector<MdbColumn*> columns;
    for (guint i = 0; i < table->num_cols; ++i)
        columns.push_back(static_cast<MdbColumn*>(g_ptr_array_index(table->columns, i)));
    return columns;
}

// A definition whose column names are lost or repeated has been damaged; no table can be made of it.
bool namesAreSound(const std::vector<MdbColumn*>& columns)
{
    QSet<QString> seen;
    for (const MdbColumn* column : columns) {
        const QString name = foldAscii(QString::fromUtf8(column->name));
        if (name.isEmpty() || seen.contains(name))
            return false;
        seen.insert(name);
    }
    return true;
}

void createTable(
    Database& target, const QString& table, const std::vector<MdbColumn*>& columns, FileKind kind)
{
    QStringList definitions;
    for (const MdbColumn* column : columns) {
        const FieldDef field = fieldDef(*column, kind);
        definitions << quoteName(field.name) + QLatin1Char(' ') + columnType(field);
    }
    target.execute(
        QStringLiteral("create table %1 (%2)").arg(quoteName(table), definitions.join(QStringLiteral(", "))));
}

QString insertSql(const QString& table, const std::vector<MdbColumn*>& columns)
{
    QStringList names;
    QStringList marks;
    for (const MdbColumn* column : columns) {
        names << quoteName(QString::fromUtf8(column->name));
        marks << QStringLiteral("?");
    }
    return QStringLiteral("insert into %1 (%2) values (%3)")
        .arg(quoteName(table), names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));
}

// The fields of the row mdb_fetch_row has just read; the page is still in the handle's buffer. A row
// may hold more columns than the table shows (Access keeps a deleted column's place) or fewer (a row
// older than an added column, whose fields then read as NULL).
bool crackCurrentRow(MdbTableDef* table, std::vector<MdbField>& fields)
{
    int start = 0;
    size_t length = 0;
    if (mdb_find_row(table->entry->mdb, static_cast<int>(table->cur_row) - 1, &start, &length) != 0)
        return false;
    return mdb_crack_row(table, start & RowOffsetMask, length, fields.data()) >= 0;
}

// Access's day number of midnight of a date.
double oleDay(const QDate& date)
{
    return static_cast<double>(QDate(1899, 12, 30).daysTo(date));
}

// The filter as a range of stored values on the field's column: [from, to) for days, the one value
// for a number. Accepts every row when the table has no such field of the filter's kind.
class RowRange {
public:
    RowRange(const std::vector<MdbColumn*>& columns, const std::optional<RowFilter>& filter)
    {
        if (!filter)
            return;
        byNumber_ = filter->number.has_value();
        for (size_t i = 0; i < columns.size(); ++i)
            if (QString::fromUtf8(columns[i]->name) == filter->field
                && (byNumber_ ? isNumber(columns[i]->col_type) : columns[i]->col_type == MDB_DATETIME)) {
                column_ = columns[i];
                index_ = i;
            }
        if (byNumber_)
            from_ = to_ = static_cast<double>(*filter->number);
        if (filter->first)
            from_ = oleDay(*filter->first);
        // Up to the end of the last day.
        if (filter->last)
            to_ = oleDay(filter->last->addDays(1));
    }

    bool accepts(MdbHandle* mdb, const std::vector<MdbField>& fields) const
    {
        if (!column_)
            return true;
        const MdbField& field = fields[index_];
        // A row without a value meets no condition on it.
        if (field.is_null)
            return false;
        const unsigned char* data = mdb->pg_buf + field.start;
        if (byNumber_)
            return numberOf(*column_, data) == from_;
        const double days = qFromLittleEndian<double>(data);
        // Before 1899-12-30 the time of day counts away from the day number: compare whole days there.
        const double day = days < 0 ? std::trunc(days) : days;
        return day >= from_ && day < to_;
    }

private:
    const MdbColumn* column_ = nullptr;
    size_t index_ = 0;
    bool byNumber_ = false;
    double from_ = -HUGE_VAL;
    double to_ = HUGE_VAL;
};

} // namespace

// libmdb's handle is an unnamed struct, so the header cannot name it.
struct JetFile::Handle {
    MdbHandle* mdb;
    QString catalogWarnings;
    ~Handle()
    {
        std::lock_guard lock(libmdbLock());
        mdb_close(mdb);
    }
};

JetFile::JetFile(const QString& path)
    : path_(path)
    , kind_(fileKind(path))
{
    checkOpenable(path_, kind_);
    std::lock_guard lock(libmdbLock());
    QString warnings;
    MdbHandle* mdb = openHandle(path_, warnings);
    handle_.reset(new Handle { mdb, warnings });
}

JetFile::~JetFile() = default;

QStringList JetFile::tableNames() const
{
    std::lock_guard lock(libmdbLock());
    QStringList names;
    for (guint i = 0; i < handle_->mdb->num_catalog; ++i) {
        const auto* entry = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
        if (entry->object_type == MDB_TABLE && (entry->flags & SystemTableFlags) == 0)
            names << QString::fromUtf8(entry->object_name);
    }
    return names;
}

namespace {

QString findTable(const QStringList& stored, const QString& name)
{
    const QString wanted = foldAscii(name);
    for (const QString& candidate : stored)
        if (foldAscii(candidate) == wanted)
            return candidate;
    return {};
}

} // namespace

QString JetFile::tableName(const QString& name) const
{
    const QString stored = findTable(tableNames(), name);
    if (stored.isEmpty()) {
        failIfCatalogueLostTables();
        fail(path_, QStringLiteral("テーブル「%1」がありません。").arg(name));
    }
    return stored;
}

bool JetFile::hasTable(const QString& name) const
{
    if (!findTable(tableNames(), name).isEmpty())
        return true;
    failIfCatalogueLostTables();
    return false;
}

// A catalogue that libmdb warned about, or that lists fewer tables than the file's pages define, may
// have lost the table looked for: that file is damaged, not another program's.
void JetFile::failIfCatalogueLostTables() const
{
    std::lock_guard lock(libmdbLock());
    if (!handle_->catalogWarnings.isEmpty())
        fail(path_, damaged(), handle_->catalogWarnings);
    QSet<quint32> unlisted = definitionPages(path_, kind_);
    for (guint i = 0; i < handle_->mdb->num_catalog; ++i) {
        const auto* entry = static_cast<const MdbCatalogEntry*>(g_ptr_array_index(handle_->mdb->catalog, i));
        unlisted.remove(static_cast<quint32>(entry->table_pg));
    }
    if (!unlisted.isEmpty())
        fail(path_, damaged(),
            QStringLiteral("テーブル定義が %1 個ありますが、カタログに載っていません。")
                .arg(unlisted.size()));
}

int JetFile::copyTable(const QString& name, Database& target, const std::optional<RowFilter>& filter) const
{
    std::lock_guard lock(libmdbLock());
    const QString stored = tableName(name);
    QByteArray storedName = stored.toUtf8();
    Warnings warnings;
    const TableDef table(
        mdb_read_table_by_name(handle_->mdb, storedName.data(), MDB_TABLE), &mdb_free_tabledef);
    if (!table || !mdb_read_columns(table.get()))
        fail(path_, damagedTable(stored), warnings.text());
    const std::vector<MdbColumn*> columns = columnsOf(table.get());
    if (!namesAreSound(columns))
        fail(path_, damagedTable(stored), warnings.text());
    // All or nothing: a table that turns out damaged leaves no part of itself behind.
    Transaction transaction(target);
    createTable(target, stored, columns, kind_);
    Statement insert = target.prepare(insertSql(stored, columns));
    const RowRange range(columns, filter);
    std::vector<MdbField> fields(columns.size());
    guint32 read = 0;
    int copied = 0;
    mdb_rewind_table(table.get());
    while (mdb_fetch_row(table.get())) {
        ++read;
        if (!crackCurrentRow(table.get(), fields))
            fail(path_, damagedTable(stored), warnings.text());
        if (!range.accepts(handle_->mdb, fields))
            continue;
        insert.reset();
        for (size_t i = 0; i < columns.size(); ++i)
            bindField(insert, static_cast<int>(i) + 1, handle_->mdb, *columns[i], fields[i]);
        insert.step();
        ++copied;
    }
    if (const QString warned = warnings.text(); !warned.isEmpty())
        fail(path_, damagedTable(stored), warned);
    // The definition counts the table's rows; pages lost or misread show as a different number.
    if (read != table->num_rows)
        fail(path_,
            QStringLiteral("テーブル「%1」が壊れています (読めた行は %2 行、テーブルの定義では %3 行)。")
                .arg(stored)
                .arg(read)
                .arg(table->num_rows));
    transaction.commit();
    return copied;
}

} // namespace db
