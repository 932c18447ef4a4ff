// Start-up of the main screen on a large ledger, the database layer's cost against the same SQL run
// straight through SQLite, and the same reads and registration on a local PostgreSQL server. Ends with the
// tables of layer / raw and server / file ratios.

#include "bench/LedgerGenerator.h"
#include "core/ModZaziz.h"
#include "core/Presenter.h"
#include "core/Schema.h"
#include "core/ServerJobs.h"
#include "masters/CustomerMaster.h"
#include "platform/db/Collation.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignDatabase.h"
#include "platform/report/Painter.h"
#include "platform/ui/DataGrid.h"
#include "platform/ui/Fields.h"
#include "platform/ui/Fonts.h"
#include "postal/FmZovazu.h"
#include "postal/ModZovazu.h"
#include "print/SlipPrint.h"
#include "saleslist/SalesList.h"
#include "slip/WorkSlip.h"
#include "slip/Zaziz.h"
#include "support/PrivatePostgres.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalBlocker>
#include <QTableView>
#include <array>
#include <benchmark/benchmark.h>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <libpq-fe.h>
#include <map>
#include <optional>
#include <regex>
#include <sqlite3.h>
#include <stdexcept>
#include <unistd.h>

namespace {

constexpr int LedgerSlips = 100000;
// The sales list's target is set for a ledger ten times larger.
constexpr int LargeLedgerSlips = 1000000;
constexpr int RegisteredLines = 30;
const QString ShippedFolder = QStringLiteral(ZAZIZ_SHIPPED_DIR);
const QString CacheFolder = QStringLiteral(ZAZIZ_BENCH_CACHE_DIR);
const QString YubinPath = QStringLiteral(ZAZIZ_PROGRAM_DIR "/data/yubin2000.mdb");

// A start that fails must end the run, not wait on a dialog nobody can answer.
class SilentPresenter : public core::Presenter {
public:
    core::MsgAnswer showMessage(QWidget*, const core::MessageBoxRequest& request) override
    {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.text));
        return request.defaultButton;
    }
    int choose(QWidget*, const core::ChoiceRequest& request) override
    {
        std::fprintf(stderr, "question: %s\n", qPrintable(request.text));
        return request.cancelChoice;
    }
    std::optional<QColor> chooseColor(QWidget*, const QColor&) override { return {}; }
    std::optional<QString> chooseOpenFile(QWidget*, const core::OpenFileRequest&) override { return {}; }
    bool openDocument(const QString&) override { return false; }
    std::optional<QString> chooseSaveFile(QWidget*, const core::SaveFileRequest&) override { return {}; }
    std::optional<core::SavedFile> chooseSaveFileAndType(QWidget*, const core::SaveFileRequest&) override
    {
        return {};
    }
    std::optional<QString> chooseFolder(QWidget*, const QString&, const QString&) override { return {}; }
    bool choosePrinter(QWidget*, QPrinter&, const core::PrinterRequest&) override { return false; }
    void showPreview(QWidget*, const core::PreviewRequest&) override { }
};

// The offscreen platform warns on every window it shows; that would bury the figures.
QtMessageHandler QtHandler = nullptr;

void QuietOffscreenWarnings(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (!message.contains(QLatin1String("propagateSizeHints")))
        QtHandler(type, context, message);
}

struct Fixture {
    QString ledger;
    QString largeLedger;
    QString olderLedger;
    QString writableLedger;
    QString programFolder;
    QString olderProgramFolder;
};

// A benchmark's data: a data file's path, or the URL of a server database holding the same rows.
std::unique_ptr<db::Database> OpenData(const QString& place, bool readOnly)
{
    if (place.startsWith(QLatin1String("postgresql://")))
        return db::Database::connect(place);
    return readOnly ? db::Database::openReadOnly(place) : db::Database::open(place);
}

QString DataDbIn(const QString& programFolder)
{
    return programFolder + QStringLiteral("/data/ZazizData2K.mdb");
}

void LayOutProgramFolder(const QString& folder, const QString& dataDb)
{
    QDir().mkpath(folder + QStringLiteral("/data"));
    bench::ReplaceFile(dataDb, DataDbIn(folder));
    bench::ReplaceFile(
        ShippedFolder + QStringLiteral("/ZazizWork2K.mdb"), folder + QStringLiteral("/data/ZazizWork2K.mdb"));
}

template <typename Body> void Guarded(benchmark::State& state, Body body)
{
    try {
        body();
    } catch (const std::exception& e) {
        state.SkipWithError(e.what());
    }
}

// ---------------------------------------------------------------- start-up

// One start of the main screen up to ready. Closing it again is not timed.
void StartOnce(benchmark::State& state, const QString& programFolder)
{
    auto window = std::make_unique<slip::Zaziz>();
    const bool ready = window->Load({ programFolder, false, {} });
    state.PauseTiming();
    window->close();
    window.reset();
    QCoreApplication::processEvents();
    if (!ready)
        state.SkipWithError("start-up failed");
    state.ResumeTiming();
}

void Startup(benchmark::State& state, const QString& programFolder)
{
    for (auto _ : state)
        StartOnce(state, programFolder);
}

void UpgradingStartup(benchmark::State& state, const Fixture& fixture)
{
    for (auto _ : state) {
        state.PauseTiming();
        LayOutProgramFolder(fixture.olderProgramFolder, fixture.olderLedger);
        state.ResumeTiming();
        StartOnce(state, fixture.olderProgramFolder);
    }
    Guarded(state, [&] {
        // An upgrade that silently did nothing would make this figure meaningless.
        auto data = db::Database::openReadOnly(DataDbIn(fixture.olderProgramFolder));
        if (data->scalar(QStringLiteral("select Version from 自社情報")).toString().isEmpty())
            state.SkipWithError("the upgrade left no version stamp");
    });
}

// ---------------------------------------------------------------- reads: the layer against raw SQLite

// What a careful hand-written program would do with the same SQL: open the file with the layer's flags,
// prepare each statement once and reuse it, read the columns by position and hand each value on in the Qt
// type the layer gives its callers. The layer's side reads every field of every row by name, as the
// screens do.
struct ReadComparison {
    const char* name;
    QString file;
    std::function<QStringList(int)> jet;
    // SQLite's and the server's statements, prepared once; each "?" ("$1") takes the iteration's value.
    QStringList raw;
    QStringList server;
    std::function<qint64(int)> value;
};

int ReadEveryField(db::Recordset& rows)
{
    const QStringList names = rows.fieldNames();
    int count = 0;
    for (; !rows.eof(); rows.moveNext(), ++count)
        for (const QString& name : names)
            benchmark::DoNotOptimize(rows.field(name));
    return count;
}

void ReadThroughLayer(benchmark::State& state, const ReadComparison& comparison)
{
    Guarded(state, [&] {
        auto db = OpenData(comparison.file, true);
        int iteration = 0;
        double rows = 0;
        for (auto _ : state)
            for (const QString& sql : comparison.jet(iteration++))
                rows += ReadEveryField(*db->openRecordset(sql));
        state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    });
}

// How a column is handed on: as the layer hands yes/no and date fields.
enum class RawKind { Plain, YesNo, Date };

RawKind RawKindOf(const char* declared)
{
    const QByteArray type = QByteArray(declared ? declared : "").toUpper();
    return type == "BOOLEAN" || type == "BIT" ? RawKind::YesNo
        : type.startsWith("DATE")             ? RawKind::Date
                                              : RawKind::Plain;
}

// A statement prepared once, with the kinds of its columns read once.
struct RawStatement {
    sqlite3_stmt* stmt = nullptr;
    std::vector<RawKind> kinds;
};

// A raw connection with the two functions the Jet dialect needs and SQLite lacks (the Japanese collation
// of ORDER BY and the folding like), opened as the layer opens its own (no lock on every call), and its
// statements prepared once.
class RawConnection {
public:
    RawConnection(const QString& path, int flags)
    {
        if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db_,
                flags | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK) {
            const std::string message = sqlite3_errmsg(db_);
            sqlite3_close_v2(db_);
            throw std::runtime_error(message);
        }
        db::addJapaneseCollation(db_);
        db::addJetLike(db_);
    }
    ~RawConnection()
    {
        for (const RawStatement& statement : statements_)
            sqlite3_finalize(statement.stmt);
        sqlite3_close_v2(db_);
    }
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    sqlite3* handle() const { return db_; }

    // Prepared here, finalized with the connection; stable while the connection lives.
    const RawStatement& prepare(const QString& sql)
    {
        const QByteArray utf8 = sql.toUtf8();
        RawStatement statement;
        if (sqlite3_prepare_v2(db_, utf8.constData(), static_cast<int>(utf8.size()), &statement.stmt, nullptr)
            != SQLITE_OK)
            throw std::runtime_error(sqlite3_errmsg(db_));
        for (int i = 0; i < sqlite3_column_count(statement.stmt); ++i)
            statement.kinds.push_back(RawKindOf(sqlite3_column_decltype(statement.stmt, i)));
        return statements_.emplace_back(std::move(statement));
    }

private:
    sqlite3* db_ = nullptr;
    std::deque<RawStatement> statements_;
};

QVariant RawText(const RawStatement& statement, int i)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement.stmt, i));
    const int length = sqlite3_column_bytes(statement.stmt, i);
    if (statement.kinds[i] == RawKind::Date)
        if (QVariant date = db::parseStoredDate(text, length); !date.isNull())
            return date;
    return QString::fromUtf8(text, length);
}

// A column as the layer hands it on: bool for yes/no, QDateTime for dates, numbers and texts as stored.
QVariant RawColumn(const RawStatement& statement, int i)
{
    switch (sqlite3_column_type(statement.stmt, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return statement.kinds[i] == RawKind::YesNo
            ? QVariant(sqlite3_column_int64(statement.stmt, i) != 0)
            : QVariant(static_cast<qlonglong>(sqlite3_column_int64(statement.stmt, i)));
    case SQLITE_FLOAT:
        return sqlite3_column_double(statement.stmt, i);
    default:
        return RawText(statement, i);
    }
}

// Steps a statement to its end, handing every column of every row on; leaves it reset for its next use.
int RunRaw(const RawStatement& statement)
{
    const int columns = static_cast<int>(statement.kinds.size());
    int rows = 0;
    int rc = SQLITE_ROW;
    while ((rc = sqlite3_step(statement.stmt)) == SQLITE_ROW) {
        for (int i = 0; i < columns; ++i)
            benchmark::DoNotOptimize(RawColumn(statement, i));
        ++rows;
    }
    sqlite3_reset(statement.stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(sqlite3_db_handle(statement.stmt)));
    return rows;
}

void BindEvery(sqlite3_stmt* stmt, qint64 value)
{
    for (int i = 1; i <= sqlite3_bind_parameter_count(stmt); ++i)
        sqlite3_bind_int64(stmt, i, value);
}

void ReadRaw(benchmark::State& state, const ReadComparison& comparison)
{
    Guarded(state, [&] {
        RawConnection db(comparison.file, SQLITE_OPEN_READONLY);
        std::vector<const RawStatement*> statements;
        for (const QString& sql : comparison.raw)
            statements.push_back(&db.prepare(sql));
        int iteration = 0;
        double rows = 0;
        for (auto _ : state) {
            const qint64 value = comparison.value(iteration++);
            for (const RawStatement* statement : statements) {
                BindEvery(statement->stmt, value);
                rows += RunRaw(*statement);
            }
        }
        state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    });
}

// ---------------------------------------------------------------- reads: the layer against raw libpq

struct PgResultFree {
    void operator()(PGresult* result) const { PQclear(result); }
};
using PgResult = std::unique_ptr<PGresult, PgResultFree>;

// The server's counterpart of RawConnection: one libpq connection, each statement prepared once by name.
class RawServer {
public:
    explicit RawServer(const QString& url)
        : connection_(PQconnectdb(url.toUtf8().constData()))
    {
        if (PQstatus(connection_) != CONNECTION_OK)
            throw std::runtime_error(PQerrorMessage(connection_));
        run("set datestyle = 'ISO, YMD'");
    }
    ~RawServer() { PQfinish(connection_); }
    RawServer(const RawServer&) = delete;
    RawServer& operator=(const RawServer&) = delete;

    PgResult run(const char* sql) { return checked(PQexec(connection_, sql)); }

    // The name the statement is prepared under.
    std::string prepare(const QString& sql)
    {
        const std::string name = "raw" + std::to_string(++prepared_);
        checked(PQprepare(connection_, name.c_str(), sql.toUtf8().constData(), 0, nullptr));
        return name;
    }

    // Runs a prepared statement with its parameters in text form (null pointer: NULL).
    PgResult execute(const std::string& name, const std::vector<const char*>& values)
    {
        return checked(PQexecPrepared(
            connection_, name.c_str(), static_cast<int>(values.size()), values.data(), nullptr, nullptr, 0));
    }

private:
    PgResult checked(PGresult* raw)
    {
        PgResult result(raw);
        const ExecStatusType status = PQresultStatus(raw);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK)
            throw std::runtime_error(PQerrorMessage(connection_));
        return result;
    }
    PGconn* connection_;
    int prepared_ = 0;
};

// A server value as the layer hands it on (bool, QDateTime, whole numbers as qlonglong, others as double,
// texts), the conversion chosen by the column's type number (pg_type.oid).
QVariant ServerColumn(const PGresult* result, int row, int column, Oid type)
{
    if (PQgetisnull(result, row, column))
        return {};
    const char* text = PQgetvalue(result, row, column);
    const int length = PQgetlength(result, row, column);
    switch (type) {
    case 16: // boolean
        return text[0] == 't';
    case 20: // bigint, integer, smallint
    case 21:
    case 23:
        return std::strtoll(text, nullptr, 10);
    case 700: // real, double precision
    case 701:
        return std::strtod(text, nullptr);
    case 1700: { // numeric: whole amounts as integers, as the layer gives them
        const double number = std::strtod(text, nullptr);
        return number == std::trunc(number) && std::abs(number) < 9e15
            ? QVariant(static_cast<qlonglong>(number))
            : QVariant(number);
    }
    case 1114: // timestamp
        return db::parseStoredDate(text, std::min(length, 19));
    default:
        return QString::fromUtf8(text, length);
    }
}

int HandOnServerRows(const PGresult* result)
{
    const int columns = PQnfields(result);
    std::vector<Oid> types;
    for (int column = 0; column < columns; ++column)
        types.push_back(PQftype(result, column));
    for (int row = 0; row < PQntuples(result); ++row)
        for (int column = 0; column < columns; ++column)
            benchmark::DoNotOptimize(ServerColumn(result, row, column, types[column]));
    return PQntuples(result);
}

void ReadRawServer(benchmark::State& state, const ReadComparison& comparison)
{
    Guarded(state, [&] {
        RawServer server(comparison.file);
        // Each statement's name, and whether it takes the iteration's value as $1.
        std::vector<std::pair<std::string, bool>> statements;
        for (const QString& sql : comparison.server)
            statements.emplace_back(server.prepare(sql), sql.contains(QLatin1String("$1")));
        int iteration = 0;
        double rows = 0;
        for (auto _ : state) {
            const std::string value = std::to_string(comparison.value(iteration++));
            for (const auto& [name, takesValue] : statements)
                rows += HandOnServerRows(
                    server
                        .execute(
                            name, takesValue ? std::vector { value.c_str() } : std::vector<const char*> {})
                        .get());
        }
        state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    });
}

// Slips are visited in a scattered order so that neither side reads the same pages every time.
int SlipOf(int iteration)
{
    return static_cast<int>((iteration * 7919LL) % LedgerSlips) + 1;
}

QStringList ReadSlipSql(int iteration)
{
    const int number = SlipOf(iteration);
    return { QStringLiteral("SELECT * FROM 顧客元帳ヘッダ WHERE 伝票番号 = %1").arg(number),
        QStringLiteral("SELECT * FROM 顧客元帳 WHERE 伝票番号 = %1 ORDER BY 伝票番号,伝票区分,行番号;")
            .arg(number) };
}

std::vector<ReadComparison> ReadComparisons(const Fixture& fixture)
{
    const QString month = QStringLiteral(
        "select * from 顧客元帳ヘッダ where 日付 >= %1 and 日付 <= %2 order by 日付%3,伝票番号%3");
    const QString reading
        = QStringLiteral("select * FROM 郵便番号 where 町名かな like '*ｳﾒ*' order by 町名かな%1,番号%1");
    const QString code = QStringLiteral("select * from 郵便番号 where  番号 = '5300001'");
    const QString collated = QStringLiteral(" COLLATE ja");
    const QString slipLines = QStringLiteral(
        "SELECT * FROM 顧客元帳 WHERE 伝票番号 = %1 ORDER BY 伝票番号%2,伝票区分%2,行番号%2");
    const QString monthStart = QStringLiteral("'2004-04-01 00:00:00'");
    const QString monthEnd = QStringLiteral("'2004-04-30 23:59:59'");
    const auto none = [](int) { return qint64 { 0 }; };
    // The server's text columns carry the Japanese collation themselves.
    return {
        { "ReadSlip", fixture.ledger, ReadSlipSql,
            { QStringLiteral("SELECT * FROM 顧客元帳ヘッダ WHERE 伝票番号 = ?"),
                slipLines.arg(QStringLiteral("?"), collated) },
            { QStringLiteral("SELECT * FROM 顧客元帳ヘッダ WHERE 伝票番号 = $1"),
                slipLines.arg(QStringLiteral("$1"), QString()) },
            SlipOf },
        { "MonthOfHeaders", fixture.largeLedger,
            [=](int) {
                return QStringList { month.arg(QStringLiteral("#2004/04/01 00:00:00#"),
                    QStringLiteral("#2004/04/30 23:59:59#"), QString()) };
            },
            { month.arg(monthStart, monthEnd, collated) }, { month.arg(monthStart, monthEnd, QString()) },
            none },
        { "PostalCode", YubinPath, [=](int) { return QStringList { code }; }, { code }, {}, none },
        { "PostalReading", YubinPath, [=](int) { return QStringList { reading.arg(QString()) }; },
            { reading.arg(collated) }, {}, none },
    };
}

// ---------------------------------------------------------------- registering a slip

// One field of a ledger row as the slip screen sets it; dates go in as the screen's "yyyy/mm/dd" text.
using Row = std::vector<std::pair<QString, QVariant>>;

const QString SlipDate = QStringLiteral("2007/03/31");

Row LedgerLine(int number, int line)
{
    return { { QStringLiteral("伝票番号"), number },
        { QStringLiteral("顧客名"), QStringLiteral("株式会社山田商店") },
        { QStringLiteral("日付"), SlipDate }, { QStringLiteral("行番号"), line },
        { QStringLiteral("伝票区分"), 1 }, { QStringLiteral("品名"), QStringLiteral("コピー用紙 A4") },
        { QStringLiteral("数量"), 2.0 }, { QStringLiteral("単位"), QStringLiteral("箱") },
        { QStringLiteral("単価"), 3200.0 }, { QStringLiteral("金額"), 6400 },
        { QStringLiteral("非課税"), false }, { QStringLiteral("ふりがな"), QStringLiteral("こぴーようし") } };
}

Row LedgerHeader(int number)
{
    return { { QStringLiteral("伝票番号"), number }, { QStringLiteral("日付"), SlipDate },
        { QStringLiteral("担当"), QStringLiteral("佐藤") },
        { QStringLiteral("顧客名"), QStringLiteral("株式会社山田商店") },
        { QStringLiteral("住所"), QStringLiteral("大阪府大阪市北区梅田1-2-3") },
        { QStringLiteral("電話番号"), QStringLiteral("06-6345-1234") },
        { QStringLiteral("郵便番号"), QStringLiteral("5300001") },
        { QStringLiteral("敬称"), QStringLiteral("御中") }, { QStringLiteral("税抜計"), 192000 },
        { QStringLiteral("消費税"), 9600 }, { QStringLiteral("合計"), 201600 },
        { QStringLiteral("通信欄"), QStringLiteral("いつもお引き立ていただきありがとうございます。") } };
}

// A new slip number past the ledger: the first iteration adds it, later ones replace it.
constexpr int RegisteredSlip = LedgerSlips + 1;

void AddThroughLayer(db::Recordset& rs, const Row& row)
{
    rs.addNew();
    for (const auto& [name, value] : row)
        rs.setField(name, value);
    rs.update();
}

void RegisterThroughLayer(db::Database& db)
{
    const QString number = QString::number(RegisteredSlip);
    db.execute(QStringLiteral("delete * from 顧客元帳ヘッダ where 伝票番号 = ") + number);
    db.execute(QStringLiteral("delete * from 顧客元帳 where 伝票番号 = ") + number);
    auto lines = db.openRecordset(QStringLiteral("SELECT * From 顧客元帳 Where 伝票番号 = ") + number);
    for (int line = 0; line < RegisteredLines; ++line)
        AddThroughLayer(*lines, LedgerLine(RegisteredSlip, line));
    auto header = db.openRecordset(QStringLiteral("select * from 顧客元帳ヘッダ where 伝票番号 = ") + number);
    AddThroughLayer(*header, LedgerHeader(RegisteredSlip));
}

void BindRaw(sqlite3_stmt* stmt, int index, const QVariant& value)
{
    if (value.metaType().id() == QMetaType::QString) {
        const QByteArray utf8 = value.toString().toUtf8();
        sqlite3_bind_text(stmt, index, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
    } else if (value.metaType().id() == QMetaType::Double) {
        sqlite3_bind_double(stmt, index, value.toDouble());
    } else {
        sqlite3_bind_int64(stmt, index, value.toLongLong());
    }
}

// Raw SQLite gets the stored date form directly; the layer converts the screen's text itself.
QVariant RawValue(const QString& name, const QVariant& value)
{
    if (name != QStringLiteral("日付"))
        return value;
    return QDate::fromString(value.toString(), QStringLiteral("yyyy/MM/dd"))
        .toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
}

// The insert of a row's fields: "?" marks for SQLite, "$1, $2, ..." for the server.
QString InsertSql(const QString& table, const Row& row, bool numbered)
{
    QStringList names;
    QStringList marks;
    for (const auto& field : row) {
        names << QLatin1Char('"') + field.first + QLatin1Char('"');
        marks << (numbered ? QStringLiteral("$%1").arg(marks.size() + 1) : QStringLiteral("?"));
    }
    return QStringLiteral("insert into \"%1\" (%2) values (%3)")
        .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

void AddRaw(const RawStatement& insert, const Row& row)
{
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        BindRaw(insert.stmt, i + 1, RawValue(row[i].first, row[i].second));
    RunRaw(insert);
}

// The statements of a registration, prepared once for all of them.
struct RawRegistration {
    explicit RawRegistration(RawConnection& db)
        : begin(db.prepare(QStringLiteral("begin immediate")))
        , commit(db.prepare(QStringLiteral("commit")))
        , deleteHeader(db.prepare(QStringLiteral("delete from 顧客元帳ヘッダ where 伝票番号 = ?")))
        , deleteLines(db.prepare(QStringLiteral("delete from 顧客元帳 where 伝票番号 = ?")))
        , insertLine(db.prepare(InsertSql(QStringLiteral("顧客元帳"), LedgerLine(0, 0), false)))
        , insertHeader(db.prepare(InsertSql(QStringLiteral("顧客元帳ヘッダ"), LedgerHeader(0), false)))
    {
    }
    const RawStatement& begin;
    const RawStatement& commit;
    const RawStatement& deleteHeader;
    const RawStatement& deleteLines;
    const RawStatement& insertLine;
    const RawStatement& insertHeader;
};

void RegisterRaw(const RawRegistration& s)
{
    RunRaw(s.begin);
    for (const RawStatement* removal : { &s.deleteHeader, &s.deleteLines }) {
        BindEvery(removal->stmt, RegisteredSlip);
        RunRaw(*removal);
    }
    for (int line = 0; line < RegisteredLines; ++line)
        AddRaw(s.insertLine, LedgerLine(RegisteredSlip, line));
    AddRaw(s.insertHeader, LedgerHeader(RegisteredSlip));
    RunRaw(s.commit);
}

void Register30Layer(benchmark::State& state, const QString& file)
{
    Guarded(state, [&] {
        auto db = OpenData(file, false);
        for (auto _ : state) {
            db::Transaction transaction(*db);
            RegisterThroughLayer(*db);
            transaction.commit();
        }
    });
}

void Register30Raw(benchmark::State& state, const QString& file)
{
    Guarded(state, [&] {
        RawConnection db(file, SQLITE_OPEN_READWRITE);
        const RawRegistration statements(db);
        for (auto _ : state)
            RegisterRaw(statements);
    });
}

void AddRawServer(RawServer& server, const std::string& insert, const Row& row)
{
    std::vector<QByteArray> texts;
    for (const auto& [name, value] : row)
        texts.push_back(RawValue(name, value).toString().toUtf8());
    std::vector<const char*> values;
    for (const QByteArray& text : texts)
        values.push_back(text.constData());
    server.execute(insert, values);
}

// The same registration through libpq: every statement prepared once, one transaction.
void Register30RawServer(benchmark::State& state, const QString& url)
{
    Guarded(state, [&] {
        RawServer server(url);
        const std::string removals[]
            = { server.prepare(QStringLiteral("delete from 顧客元帳ヘッダ where 伝票番号 = $1")),
                  server.prepare(QStringLiteral("delete from 顧客元帳 where 伝票番号 = $1")) };
        const std::string insertLine
            = server.prepare(InsertSql(QStringLiteral("顧客元帳"), LedgerLine(0, 0), true));
        const std::string insertHeader
            = server.prepare(InsertSql(QStringLiteral("顧客元帳ヘッダ"), LedgerHeader(0), true));
        const std::string number = std::to_string(RegisteredSlip);
        for (auto _ : state) {
            server.run("begin");
            for (const std::string& removal : removals)
                server.execute(removal, { number.c_str() });
            for (int line = 0; line < RegisteredLines; ++line)
                AddRawServer(server, insertLine, LedgerLine(RegisteredSlip, line));
            AddRawServer(server, insertHeader, LedgerHeader(RegisteredSlip));
            server.run("commit");
        }
    });
}

// ---------------------------------------------------------------- the slip screen

// The lines of a full slip, typed into the work table the detail grid edits.
void TypeThirtyLines(db::Database& work)
{
    db::Transaction transaction(work);
    for (int line = 1; line <= RegisteredLines; ++line)
        work.execute(
            QStringLiteral("update w明細 set 品名 = '品物%1', 数量 = %1, 単位 = '個', 単価 = 120, 金額 = %2 "
                           "where 行番号 = %1")
                .arg(line)
                .arg(line * 120));
    transaction.commit();
}

// Registering through the real screen: masters, ledger, counter and the next empty slip, as the user
// waits for them after answering the confirmation.
void RegisterOnScreen(benchmark::State& state, const QString& programFolder)
{
    auto window = std::make_unique<slip::Zaziz>();
    if (!window->Load({ programFolder, false, {} })) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        window->txtNo->setText(QString::number(RegisteredSlip));
        window->cmb顧客名->setEditText(QStringLiteral("ベンチ商店"));
        window->dt日付->setDate(QDate(2004, 4, 10));
        TypeThirtyLines(*core::app().dbWork);
        window->Calc明細();
        state.ResumeTiming();
        if (!window->Entry売伝())
            state.SkipWithError("registration failed");
    }
    window->close();
}

// Recomputing the figures of a full slip whose lines alternate between the standard and the reduced rate,
// dated when both are in force: what every change of a line or of the date costs.
void RecomputeMixedOnScreen(benchmark::State& state, const QString& programFolder)
{
    auto window = std::make_unique<slip::Zaziz>();
    if (!window->Load({ programFolder, false, {} })) {
        state.SkipWithError("start-up failed");
        return;
    }
    window->dt日付->setDate(QDate(2024, 4, 10));
    TypeThirtyLines(*core::app().dbWork);
    core::app().dbWork->execute(QStringLiteral("update w明細 set 軽減税率 = True where 行番号 > 15"));
    for (auto _ : state)
        window->Calc明細();
    if (window->lbl税率別->text().isEmpty())
        state.SkipWithError("the slip shows no per-rate split");
    window->close();
}

void ReadOnScreen(benchmark::State& state, const QString& programFolder)
{
    auto window = std::make_unique<slip::Zaziz>();
    if (!window->Load({ programFolder, false, {} })) {
        state.SkipWithError("start-up failed");
        return;
    }
    for (auto _ : state) {
        window->txtNo->setText(QString::number(RegisteredSlip));
        window->Read売伝();
    }
    window->close();
}

// ---------------------------------------------------------------- postal look-ups on the search screen

// One search of the postal search screen, and the same statements run straight through SQLite.
// The raw side's stand-in for the screen: the fields a search is typed into and shows its results in (the
// same widget kinds as the screen's), so that neither side's figure holds work the other lacks.
struct ScreenStandIn {
    explicit ScreenStandIn(const QStringList& prefectures)
    {
        grid.setModel(&array);
        prefecture.addItems(prefectures);
        for (ui::ComboBox* combo : { &prefecture, &city, &town })
            combo->resize(189, 24);
    }
    ui::TextBox code;
    ui::TextBox reading;
    ui::ComboBox prefecture;
    ui::ComboBox city;
    ui::ComboBox town;
    postal::ResultArray array;
    QTableView grid;
};

// The prepared statements of a raw search, and what one search does with them given the screen's stand-in.
using RawSearch = std::function<int(ScreenStandIn&)>;

struct PostalSearch {
    const char* name;
    std::function<void(postal::FmZovazu&)> screen;
    std::function<RawSearch(RawConnection&)> raw;
};

// The screen writes its scratch tables into the dictionary: it works on a copy of its own.
QString WritableDictionary()
{
    const QString copy = CacheFolder + QStringLiteral("/yubin2000.mdb");
    bench::ReplaceFile(YubinPath, copy);
    return copy;
}

void SearchOnScreen(benchmark::State& state, const QString& dictionary, const PostalSearch& search)
{
    Guarded(state, [&] {
        postal::ModZovazu component;
        component.pcData = ShippedFolder + QStringLiteral("/ZazizData2K.mdb");
        component.pcYubin = dictionary;
        postal::FmZovazu screen(component);
        screen.Form_Load();
        for (auto _ : state)
            search.screen(screen);
        state.counters["rows"] = screen.array.rowCount() - 1;
        screen.Form_Unload();
    });
}

// The prepared statement's first column of every row, as texts.
QStringList FirstColumnTexts(const RawStatement& statement)
{
    QStringList texts;
    while (sqlite3_step(statement.stmt) == SQLITE_ROW)
        texts << RawColumn(statement, 0).toString();
    sqlite3_reset(statement.stmt);
    return texts;
}

// The prefectures the screen's first list holds, in its order.
QStringList ListedPrefectures()
{
    RawConnection data(ShippedFolder + QStringLiteral("/ZazizData2K.mdb"), SQLITE_OPEN_READONLY);
    return FirstColumnTexts(
        data.prepare(QStringLiteral("select 都道府県 from 都道府県 order by 都道府県コード")));
}

void SearchRaw(benchmark::State& state, const QString& dictionary, const PostalSearch& search)
{
    Guarded(state, [&] {
        RawConnection db(dictionary, SQLITE_OPEN_READWRITE);
        const RawSearch run = search.raw(db);
        ScreenStandIn screen(ListedPrefectures());
        int rows = 0;
        for (auto _ : state)
            rows = run(screen);
        state.counters["rows"] = rows;
    });
}

// A listing of the dictionary, prepared once with the positions of the seven texts the screen keeps and
// of the column whose NULL leaves a row out.
struct RawListing {
    RawListing(RawConnection& db, const QString& sql, const char* key)
        : statement(db.prepare(sql))
    {
        static const std::array<const char*, postal::ResultColumns> fields { "番号", "県かな", "市町村かな",
            "町名かな", "県漢字", "市町村漢字", "町名漢字" };
        for (int i = 0; i < sqlite3_column_count(statement.stmt); ++i) {
            const char* name = sqlite3_column_name(statement.stmt, i);
            for (int k = 0; k < postal::ResultColumns; ++k)
                if (std::strcmp(name, fields[k]) == 0)
                    columns[k] = i;
            if (std::strcmp(name, key) == 0)
                keyColumn = i;
        }
    }
    const RawStatement& statement;
    std::array<int, postal::ResultColumns> columns {};
    int keyColumn = -1;
};

void BindText(sqlite3_stmt* stmt, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_bind_text(stmt, 1, utf8.constData(), static_cast<int>(utf8.size()), SQLITE_TRANSIENT);
}

// What the screen keeps of a listing, made by hand: the seven texts of every row with a key (the screen's
// grid buffer), bound to the grid's array with the cursor on the first row as the screen binds them;
// returns the number of rows.
int ListRowsRaw(const RawListing& listing, const QString& value, ScreenStandIn& screen,
    std::vector<postal::ResultRow>* cities = nullptr)
{
    sqlite3_stmt* stmt = listing.statement.stmt;
    BindText(stmt, value);
    postal::RowBuffer buffer;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, listing.keyColumn) == SQLITE_NULL)
            continue;
        postal::ResultRow row;
        for (int k = 0; k < postal::ResultColumns; ++k)
            row[k] = QString::fromUtf8(
                reinterpret_cast<const char*>(sqlite3_column_text(stmt, listing.columns[k])),
                sqlite3_column_bytes(stmt, listing.columns[k]));
        // The list entries: each city that differs from the one before.
        if (cities
            && (cities->empty() || cities->back()[postal::Col市町村漢字] != row[postal::Col市町村漢字]))
            cities->push_back(row);
        buffer.append(row);
    }
    sqlite3_reset(stmt);
    screen.array.Bind(buffer.rows());
    const QSignalBlocker quiet(screen.grid.selectionModel());
    screen.grid.setCurrentIndex(screen.array.index(0, 0));
    return static_cast<int>(buffer.rows().size());
}

// read市町村 without the screen: the listing kept as the screen keeps it, and the scratch table refilled in
// one transaction with a row for each change of city.
RawSearch ListCitiesRaw(RawConnection& db)
{
    const RawStatement& begin = db.prepare(QStringLiteral("begin immediate"));
    const RawStatement& empty = db.prepare(QStringLiteral("delete from 市町村名"));
    const RawStatement& insert = db.prepare(
        QStringLiteral("insert into 市町村名 (県漢字, 市町村かな, 市町村漢字) values (?, ?, ?)"));
    const RawStatement& commit = db.prepare(QStringLiteral("commit"));
    const RawListing listing(db,
        QStringLiteral("select 番号,県かな,市町村かな,町名かな,県漢字,市町村漢字,町名漢字 from 郵便番号  "
                       "where 県漢字 = ? order by 市町村かな COLLATE ja;"),
        "町名漢字");
    return [&begin, &empty, &insert, &commit, listing](ScreenStandIn& screen) {
        screen.prefecture.setText(QStringLiteral("大阪府"));
        RunRaw(begin);
        RunRaw(empty);
        std::vector<postal::ResultRow> cities;
        const int rows = ListRowsRaw(listing, screen.prefecture.text(), screen, &cities);
        for (const postal::ResultRow& city : cities) {
            const int columns[] = { postal::Col県漢字, postal::Col市町村かな, postal::Col市町村漢字 };
            for (int i = 0; i < 3; ++i)
                BindRaw(insert.stmt, i + 1, city[columns[i]]);
            RunRaw(insert);
        }
        RunRaw(commit);
        QStringList names;
        for (const postal::ResultRow& city : cities)
            names << city[postal::Col市町村漢字];
        screen.city.clear();
        screen.city.addItems(names);
        screen.city.setCurrentIndex(-1);
        screen.town.clear();
        return rows;
    };
}

std::vector<PostalSearch> PostalSearches()
{
    auto code = [](const QString& text) {
        return [text](postal::FmZovazu& screen) {
            screen.TXT郵便番号->setText(text);
            screen.Seek郵便番号();
        };
    };
    // The code typed, the rows listed, and for a whole code the first row's places put in the three lists.
    auto rawCode = [](const QString& text, const QString& sql, const QString& wildcard) {
        return [text, sql, wildcard](RawConnection& db) -> RawSearch {
            return [text, wildcard, listing = RawListing(db, sql, "市町村漢字")](ScreenStandIn& screen) {
                screen.code.setText(text);
                const int rows = ListRowsRaw(listing, screen.code.text() + wildcard, screen);
                if (rows > 0 && text.size() == 7) {
                    const postal::ResultRow first = screen.array.Row(0);
                    screen.prefecture.setText(first[postal::Col県漢字]);
                    screen.city.setText(first[postal::Col市町村漢字]);
                    screen.town.setText(first[postal::Col町名漢字]);
                }
                return rows;
            };
        };
    };
    return {
        { "ZovazuCode", code(QStringLiteral("5300001")),
            rawCode(QStringLiteral("5300001"),
                QStringLiteral("select * from 郵便番号 where 番号 = ? order by 番号 COLLATE ja;"),
                QString()) },
        { "ZovazuPrefix", code(QStringLiteral("530")),
            rawCode(QStringLiteral("530"),
                QStringLiteral("SELECT * FROM 郵便番号 where 番号 Like ? order by 番号 COLLATE ja"),
                QStringLiteral("*")) },
        { "ZovazuReading",
            [](postal::FmZovazu& screen) {
                screen.TXT市町村かな->setText(QStringLiteral("ｵｵｻｶｼｷﾀｸ"));
                screen.Seek市町村かな(0);
            },
            [](RawConnection& db) -> RawSearch {
                return
                    [listing = RawListing(db,
                         QStringLiteral("select * FROM 郵便番号 where 市町村かな like ? order by 市町村かな "
                                        "COLLATE ja,番号 COLLATE ja"),
                         "市町村漢字")](ScreenStandIn& screen) {
                        screen.reading.setText(QStringLiteral("ｵｵｻｶｼｷﾀｸ"));
                        const int rows = ListRowsRaw(
                            listing, QLatin1Char('*') + screen.reading.text() + QLatin1Char('*'), screen);
                        screen.grid.setFocus();
                        return rows;
                    };
            } },
        { "ZovazuCities",
            [](postal::FmZovazu& screen) {
                screen.cmb都道府県->setText(QStringLiteral("大阪府"));
                screen.read市町村();
            },
            ListCitiesRaw },
    };
}

// ---------------------------------------------------------------- the customer master

constexpr int CustomerCount = 50000;

// Readings spelt from ten kana by the digits of the customer's number, so that a two-kana filter keeps
// a few per cent of the master, as a real search does.
QString CustomerReading(int number)
{
    static const QString Kana = QStringLiteral("あかさたなはまやらわ");
    QString reading = QStringLiteral("こきゃく");
    for (const QChar digit : QString::number(number).rightJustified(5, QLatin1Char('0')))
        reading += Kana.at(digit.digitValue());
    return reading;
}

// A copy of the shipped data database with 50,000 customers, made once and kept in the cache folder.
QString CachedCustomers()
{
    const QString file = CacheFolder + QStringLiteral("/customers-%1.mdb").arg(CustomerCount);
    if (QFileInfo::exists(file))
        return file;
    const QString partial = file + QStringLiteral(".partial");
    bench::ReplaceFile(ShippedFolder + QStringLiteral("/ZazizData2K.mdb"), partial);
    {
        auto db = db::Database::open(partial);
        db::Transaction transaction(*db);
        db::Statement insert
            = db->prepare(QStringLiteral("insert into 顧客マスタ (顧客名, 郵便番号, 住所, 電話番号, "
                                         "ふりがな, 敬称) values (?, ?, ?, ?, ?, ?)"));
        for (int i = 1; i <= CustomerCount; ++i) {
            const QVariant values[] = { QStringLiteral("顧客%1商店").arg(i), QStringLiteral("530-0001"),
                QStringLiteral("大阪府大阪市北区梅田%1丁目").arg(i % 9 + 1),
                QStringLiteral("06-6345-%1").arg(i % 10000), CustomerReading(i), QStringLiteral("御中") };
            for (int column = 0; column < 6; ++column)
                insert.bind(column + 1, values[column]);
            insert.step();
            insert.reset();
        }
        transaction.commit();
    }
    QFile::rename(partial, file);
    return file;
}

// Reading the customer list into the screen's grid, with the reading box as given. The screen works on
// its own copies of the data and work databases.
void ReadCustomerList(benchmark::State& state, const QString& customers, const QString& reading)
{
    const QString folder = CacheFolder + QStringLiteral("/program-customers");
    Guarded(state, [&] {
        LayOutProgramFolder(folder, customers);
        core::ModZaziz& app = core::app();
        app.dbData = db::Database::open(DataDbIn(folder));
        app.dbWork = db::Database::open(folder + QStringLiteral("/data/ZazizWork2K.mdb"));
        auto* screen = new masters::顧客情報(nullptr, {}, folder);
        screen->txtかな->setText(reading);
        for (auto _ : state)
            screen->Read顧客マスタ();
        state.counters["rows"] = screen->Grid顧客マスタ->rowCount();
        delete screen;
        app.dbData.reset();
        app.dbWork.reset();
    });
}

// ---------------------------------------------------------------- sales list

struct SalesListCondition {
    bool oneCustomer; // the customer of the first slip, over all time
    std::optional<QDate> start;
    std::optional<QDate> end;
};

// Reading the sales list of the large ledger into the screen's grid, from the click to the filled grid.
void ReadSalesList(benchmark::State& state, const QString& ledger, const SalesListCondition& condition)
{
    const QString folder = CacheFolder + QStringLiteral("/program-saleslist");
    Guarded(state, [&] {
        LayOutProgramFolder(folder, ledger);
        core::ModZaziz& app = core::app();
        app.dbData = db::Database::open(DataDbIn(folder));
        app.dbWork = db::Database::open(folder + QStringLiteral("/data/ZazizWork2K.mdb"));
        auto* screen = new saleslist::Fr売上一覧(nullptr, {});
        if (condition.oneCustomer)
            screen->cmb顧客名->setText(
                app.dbData->scalar(QStringLiteral("select 顧客名 from 顧客元帳ヘッダ where 伝票番号 = 1"))
                    .toString());
        screen->txt開始->setDate(condition.start);
        screen->txt終了->setDate(condition.end);
        for (auto _ : state)
            screen->Read売上一覧();
        state.counters["rows"] = screen->Grid売上一覧->rowCount();
        delete screen;
        app.dbData.reset();
        app.dbWork.reset();
    });
}

// ---------------------------------------------------------------- linked applications

struct LinkedFiles {
    QString customers;
    QString ledger;
    QString zamo;
};

// The large files of a linked sales program, written once by the repository's script with the Jet
// writer (no packaged tool writes Jet files); empty when the writer is not at hand.
std::optional<LinkedFiles> CachedLinkedFiles()
{
    const QString folder = CacheFolder + QStringLiteral("/linked");
    const LinkedFiles files { folder + QStringLiteral("/linked-customers.mdb"),
        folder + QStringLiteral("/linked-ledger.mdb"), folder + QStringLiteral("/linked-zamo.mdb") };
    const auto written = [&] {
        return QFileInfo::exists(files.customers) && QFileInfo::exists(files.ledger)
            && QFileInfo::exists(files.zamo);
    };
    if (!written()) {
        std::fprintf(stderr, "Writing the linked files with %s...\n", ZAZIZ_JETWRITER);
        QProcess::execute(QStringLiteral("python3"),
            { QStringLiteral(ZAZIZ_LINKED_FILES_SCRIPT), QStringLiteral(ZAZIZ_JETWRITER), folder });
    }
    if (!written())
        return std::nullopt;
    return files;
}

// The program's own databases for a screen that reads a linked file.
template <typename Body> void WithFreshDatabases(benchmark::State& state, const QString& name, Body body)
{
    const QString folder = CacheFolder + QStringLiteral("/program-") + name;
    Guarded(state, [&] {
        LayOutProgramFolder(folder, ShippedFolder + QStringLiteral("/ZazizData2K.mdb"));
        core::ModZaziz& app = core::app();
        app.dbData = db::Database::open(DataDbIn(folder));
        app.dbWork = db::Database::open(folder + QStringLiteral("/data/ZazizWork2K.mdb"));
        body(folder);
        app.dbData.reset();
        app.dbWork.reset();
    });
}

// "参照" on the customer master: from the click to the grid filled with the linked customers (for Zamo
// with the telephone step, a look-up in the numbers table per customer).
void ReadLinkedCustomers(benchmark::State& state, const QString& application, const QString& file)
{
    WithFreshDatabases(state, QStringLiteral("linked-customers"), [&](const QString& folder) {
        core::app().settings.顧客リンクアプリ = application;
        core::app().settings.顧客リンクパス = file;
        auto screen = std::make_unique<masters::顧客情報>(nullptr, masters::CustomerHandOver {}, folder);
        for (auto _ : state)
            screen->Read顧客リンク();
        state.counters["rows"] = screen->Grid顧客マスタ->rowCount();
    });
}

// "伝票参照" on the sales list for one month: from the click to the filled grid.
void ReadLinkedSalesList(benchmark::State& state, const QString& file)
{
    WithFreshDatabases(state, QStringLiteral("linked-ledger"), [&](const QString&) {
        core::app().settings.伝票リンクアプリ = QStringLiteral("Tarn販売仕入在庫管理");
        core::app().settings.伝票リンクパス = file;
        auto screen = std::make_unique<saleslist::Fr売上一覧>(nullptr, saleslist::SlipOpener {});
        screen->txt開始->setDate(QDate(2004, 4, 1));
        screen->txt終了->setDate(QDate(2004, 4, 30));
        for (auto _ : state)
            screen->Read伝票リンク();
        state.counters["rows"] = screen->Grid売上一覧->rowCount();
    });
}

// ---------------------------------------------------------------- printing

print::SlipOnScreen PrintedSlip()
{
    print::SlipOnScreen slip;
    slip.日付 = SlipDate;
    slip.伝票番号 = QString::number(RegisteredSlip);
    slip.顧客名 = QStringLiteral("株式会社山田商店");
    slip.敬称 = QStringLiteral("御中");
    slip.顧客住所 = QStringLiteral("大阪府大阪市北区梅田1-2-3");
    slip.郵便番号 = QStringLiteral("5300001");
    slip.電話番号 = QStringLiteral("06-6345-1234");
    slip.担当 = QStringLiteral("佐藤");
    slip.伝票タイトル = QStringLiteral("納品書");
    slip.税抜計 = 55800;
    slip.消費税 = 2790;
    slip.合計 = 58590;
    slip.通信欄 = QStringLiteral("いつもお引き立ていただきありがとうございます。");
    return slip;
}

// A slip of three pages, from the lines of w明細 to the PDF file a printer would receive.
void PrintThreePages(benchmark::State& state, const QString& programFolder)
{
    ui::InstallFontSubstitutions();
    auto window = std::make_unique<slip::Zaziz>();
    if (!window->Load({ programFolder, false, {} })) {
        state.SkipWithError("start-up failed");
        return;
    }
    const QString pdf = CacheFolder + QStringLiteral("/print-3-pages.pdf");
    Guarded(state, [&] {
        TypeThirtyLines(*core::app().dbWork);
        for (auto _ : state) {
            print::SlipOnScreen slip = PrintedSlip();
            slip.明細 = slip::WorkLinesForPrint(*core::app().dbWork);
            report::WritePdf(
                print::PrepareSlipPages(slip, core::app().settings), pdf, QStringLiteral("納品書"));
        }
    });
    window->close();
}

// ---------------------------------------------------------------- copying a ledger to the server

// --copy-to-server's whole job, from opening the data file to the committed, counted copy, each time
// into a fresh database of the private server.
void CopyJob(benchmark::State& state, const QString& file)
{
    testing_support::PrivatePostgres* server = testing_support::PrivatePostgres::shared();
    for (auto _ : state) {
        state.PauseTiming();
        const QString url = server->freshDatabase();
        state.ResumeTiming();
        const core::JobReport copied = core::CopyToServer(file, url, false);
        if (!copied.done)
            state.SkipWithError(qPrintable(copied.text));
    }
}

void WriteCopyRows(
    db::Database& file, const core::schema::Table& table, const QStringList& fields, const QString& path)
{
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write " + path.toStdString());
    db::Statement read = file.prepare(
        QStringLiteral("select [%1] from [%2]").arg(fields.join(QStringLiteral("],[")), table.name));
    QByteArray row;
    while (read.step()) {
        row.clear();
        core::AppendCopyRow(row, read, static_cast<int>(fields.size()));
        out.write(row);
    }
}

// The rows of every table of the data file written out in COPY's text form, and a psql script that
// loads them with \copy in one transaction; returns the script's path. Not timed.
QString WriteCopyScript(const QString& dataFile)
{
    const QString folder = CacheFolder + QStringLiteral("/copy-rows");
    QDir().mkpath(folder);
    auto file = db::Database::openReadOnly(dataFile);
    QStringList script;
    int number = 0;
    for (const core::schema::Table& table : core::schema::dataTables()) {
        if (!file->hasTable(table.name))
            continue;
        const QStringList fields = core::CopiedFields(*file, table);
        const QString rows = folder + QStringLiteral("/%1.tsv").arg(++number);
        WriteCopyRows(*file, table, fields, rows);
        script << QStringLiteral("\\copy \"%1\" (\"%2\") from '%3'")
                      .arg(table.name, fields.join(QStringLiteral("\",\"")), rows);
    }
    const QString path = folder + QStringLiteral("/load.sql");
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(script.join(QLatin1Char('\n')).toUtf8() + '\n') < 0)
        throw std::runtime_error("cannot write " + path.toStdString());
    return path;
}

// psql's \copy of the same rows into the same empty tables (made before the clock starts), one
// transaction: what the engine's bulk load costs with nothing of this program around it.
void CopyWithPsql(benchmark::State& state, const QString& script)
{
    testing_support::PrivatePostgres* server = testing_support::PrivatePostgres::shared();
    for (auto _ : state) {
        state.PauseTiming();
        const QString url = server->freshDatabase();
        core::schema::addTables(*db::Database::connect(url), core::schema::dataTables());
        state.ResumeTiming();
        QProcess psql;
        psql.start(server->binaries() + QStringLiteral("/psql"),
            { QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-1"), QStringLiteral("-f"), script, url });
        if (!psql.waitForFinished(-1) || psql.exitCode() != 0)
            state.SkipWithError(psql.readAllStandardError().constData());
    }
}

// ---------------------------------------------------------------- resident size

// A line of /proc/self/status ("VmRSS", "VmHWM") in kilobytes; 0 where there is none.
long StatusKilobytes(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return 0;
}

// The program as the user has it, in a process of its own: the main screen started on the large ledger,
// the sales list opened from it for one month. Prints the resident size then and at its peak.
int ProbeResidentSize(const Fixture& fixture)
{
    const QString folder = CacheFolder + QStringLiteral("/program-large");
    LayOutProgramFolder(folder, fixture.largeLedger);
    std::fprintf(stderr, "Resident before the start: %ld kB\n", StatusKilobytes("VmRSS"));
    auto window = std::make_unique<slip::Zaziz>();
    if (!window->Load({ folder, false, {} })) {
        std::fprintf(stderr, "zaziz_bench: start-up failed\n");
        return 1;
    }
    window->show();
    auto list = std::make_unique<saleslist::Fr売上一覧>(nullptr, saleslist::SlipOpener {});
    list->OpenFor(QString(), QDate(2004, 4, 10));
    QCoreApplication::processEvents();
    std::printf("Sales list of one month on %d slips: %d rows; resident %ld kB, peak %ld kB\n",
        LargeLedgerSlips, list->Grid売上一覧->rowCount(), StatusKilobytes("VmRSS"), StatusKilobytes("VmHWM"));
    list.reset();
    window->close();
    return 0;
}

// --copy-to-server's job on the ledger of 100,000 slips in a process of its own: the resident size at its
// peak against the peak before it (the server is a process of its own and not counted).
int ProbeCopyResidentSize(const Fixture& fixture)
{
    testing_support::PrivatePostgres* server = testing_support::PrivatePostgres::shared();
    if (!server) {
        std::fprintf(stderr, "zaziz_bench: no PostgreSQL server: %s\n",
            qPrintable(testing_support::PrivatePostgres::unavailableReason()));
        return 1;
    }
    const QString url = server->freshDatabase();
    const long before = StatusKilobytes("VmHWM");
    const core::JobReport copied = core::CopyToServer(fixture.ledger, url, false);
    std::printf("Copy of %d slips to the server: %s; peak resident %ld kB before the job, %ld kB after\n",
        LedgerSlips, copied.done ? "done" : "failed", before, StatusKilobytes("VmHWM"));
    testing_support::PrivatePostgres::stopShared();
    return copied.done ? 0 : 1;
}

// ---------------------------------------------------------------- report

// Keeps each benchmark's seconds per iteration (the median of its repetitions where it was repeated), for
// the ratio tables after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        // The median comes after the repetitions it sums up, and replaces them.
        for (const Run& run : runs)
            if ((run.run_type == Run::RT_Iteration || run.aggregate_name == "median") && !run.error_occurred
                && run.iterations > 0)
                seconds_[run.run_name.function_name]
                    = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    // One line per benchmark that ran on both engines: the layer on the server against the same work by
    // hand through libpq, and the server against the data file.
    void PrintEngineRatios(const std::vector<std::string>& comparisons) const
    {
        if (comparisons.empty())
            return;
        std::printf("\n%-16s %12s %12s %12s %10s %12s\n", "engines", "file (ms)", "server (ms)", "libpq (ms)",
            "srv/libpq", "server/file");
        for (const std::string& name : comparisons) {
            const double file = Seconds(name + "/layer");
            const double server = Seconds(name + "/postgresql");
            const double raw = Seconds(name + "/postgresql-raw");
            if (server > 0)
                std::printf("%-16s %12.4f %12.4f %12.4f %10.2f %12.2f\n", name.c_str(), file * 1e3,
                    server * 1e3, raw * 1e3, raw > 0 ? server / raw : 0.0, file > 0 ? server / file : 0.0);
        }
        const double job = Seconds("CopyToServer/zaziz");
        const double psql = Seconds("CopyToServer/psql");
        if (job > 0 && psql > 0)
            std::printf("\nCopy of %d slips: --copy-to-server %.2f s, psql \\copy %.2f s, ratio %.2f\n",
                LedgerSlips, job, psql, job / psql);
    }

    // One line per comparison of which both sides ran.
    void PrintRatios(const std::vector<std::string>& comparisons) const
    {
        std::printf("\n%-16s %14s %14s %8s\n", "comparison", "layer (ms)", "raw (ms)", "ratio");
        for (const std::string& name : comparisons) {
            const double layer = Seconds(name + "/layer");
            const double raw = Seconds(name + "/raw");
            if (layer > 0 && raw > 0)
                std::printf("%-16s %14.4f %14.4f %8.2f\n", name.c_str(), layer * 1e3, raw * 1e3, layer / raw);
        }
    }

private:
    // The mean seconds of one iteration; 0 for a benchmark that did not run.
    double Seconds(const std::string& name) const
    {
        const auto found = seconds_.find(name);
        return found == seconds_.end() ? 0 : found->second;
    }

    std::map<std::string, double> seconds_;
};

Fixture PrepareFixture()
{
    std::fprintf(stderr, "Preparing ledgers of %d and %d slips (made once, then kept in %s)...\n",
        LedgerSlips, LargeLedgerSlips, qPrintable(CacheFolder));
    const QString shippedData = ShippedFolder + QStringLiteral("/ZazizData2K.mdb");
    Fixture f;
    f.ledger = bench::CachedLedger(shippedData, CacheFolder, LedgerSlips);
    f.largeLedger = bench::CachedLedger(shippedData, CacheFolder, LargeLedgerSlips);
    f.olderLedger = bench::CachedOlderLedger(f.ledger);
    f.writableLedger = CacheFolder + QStringLiteral("/register.mdb");
    bench::ReplaceFile(f.ledger, f.writableLedger);
    f.programFolder = CacheFolder + QStringLiteral("/program");
    f.olderProgramFolder = CacheFolder + QStringLiteral("/program-older");
    LayOutProgramFolder(f.programFolder, f.ledger);
    for (const QString& ledger : { f.ledger, f.largeLedger }) {
        auto db = db::Database::openReadOnly(ledger);
        std::fprintf(stderr, "Ledger %s: %lld slips, %lld lines\n", qPrintable(ledger),
            db->scalar(QStringLiteral("select count(*) from 顧客元帳ヘッダ")).toLongLong(),
            db->scalar(QStringLiteral("select count(*) from 顧客元帳")).toLongLong());
    }
    return f;
}

// The same ledgers on a local PostgreSQL server of the benchmark's own, made anew each run: the ledger of
// 100,000 slips (read and registered on), and the headers of the large ledger (one month of headers reads
// nothing else).
struct ServerLedgers {
    QString ledger;
    QString largeHeaders;
};

QString CopiedToServer(const QString& file, testing_support::PrivatePostgres& server)
{
    const QString url = server.freshDatabase();
    const core::JobReport copied = core::CopyToServer(file, url, false);
    if (!copied.done)
        throw std::runtime_error(copied.text.toStdString());
    return url;
}

std::optional<ServerLedgers> CopyToPrivateServer(const Fixture& fixture)
{
    testing_support::PrivatePostgres* server = testing_support::PrivatePostgres::shared();
    if (!server) {
        std::fprintf(stderr, "No PostgreSQL server for the engine comparison: %s\n",
            qPrintable(testing_support::PrivatePostgres::unavailableReason()));
        return std::nullopt;
    }
    QElapsedTimer copying;
    copying.start();
    ServerLedgers ledgers;
    ledgers.ledger = CopiedToServer(fixture.ledger, *server);
    const QString headers = CacheFolder + QStringLiteral("/large-headers.mdb");
    bench::ReplaceFile(fixture.largeLedger, headers);
    OpenData(headers, false)->execute(QStringLiteral("delete * from 顧客元帳"));
    ledgers.largeHeaders = CopiedToServer(headers, *server);
    QFile::remove(headers);
    std::fprintf(stderr, "Ledgers copied to a private PostgreSQL server in %lld s\n",
        static_cast<long long>(copying.elapsed() / 1000));
    return ledgers;
}

// The reads and the registration that both engines run; the server's figures carry "/postgresql", and
// those of the same work written by hand against libpq "/postgresql-raw". Then the copy of the ledger of
// 100,000 slips by --copy-to-server's job against psql's \copy of the same rows.
std::vector<std::string> RegisterServer(const Fixture& fixture, const ServerLedgers& ledgers)
{
    std::vector<std::string> names;
    for (ReadComparison c : ReadComparisons(fixture)) {
        if (c.file == fixture.ledger)
            c.file = ledgers.ledger;
        else if (c.file == fixture.largeLedger)
            c.file = ledgers.largeHeaders;
        else
            continue;
        names.push_back(c.name);
        benchmark::RegisterBenchmark((names.back() + "/postgresql").c_str(), ReadThroughLayer, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((names.back() + "/postgresql-raw").c_str(), ReadRawServer, c)
            ->Unit(benchmark::kMicrosecond);
    }
    names.push_back("Register30");
    benchmark::RegisterBenchmark("Register30/postgresql", Register30Layer, ledgers.ledger)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Register30/postgresql-raw", Register30RawServer, ledgers.ledger)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CopyToServer/zaziz", CopyJob, fixture.ledger)
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CopyToServer/psql", CopyWithPsql, WriteCopyScript(fixture.ledger))
        ->Iterations(1)
        ->Repetitions(3)
        ->Unit(benchmark::kMillisecond);
    return names;
}

std::vector<std::string> RegisterAll(const Fixture& fixture)
{
    // The first start in the process also pays for the platform's fonts and styles, as a real start does.
    benchmark::RegisterBenchmark("Startup/first", Startup, fixture.programFolder)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/ready", Startup, fixture.programFolder)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Startup/upgrading", UpgradingStartup, fixture)
        ->Unit(benchmark::kMillisecond);
    std::vector<std::string> names;
    for (const ReadComparison& c : ReadComparisons(fixture)) {
        names.push_back(c.name);
        benchmark::RegisterBenchmark((names.back() + "/layer").c_str(), ReadThroughLayer, c)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((names.back() + "/raw").c_str(), ReadRaw, c)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Slip/register30", RegisterOnScreen, fixture.programFolder)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Slip/read30", ReadOnScreen, fixture.programFolder)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Slip/recomputeMixed30", RecomputeMixedOnScreen, fixture.programFolder)
        ->Unit(benchmark::kMillisecond);
    const QString dictionary = WritableDictionary();
    for (const PostalSearch& search : PostalSearches()) {
        names.push_back(search.name);
        benchmark::RegisterBenchmark((names.back() + "/layer").c_str(), SearchOnScreen, dictionary, search)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark((names.back() + "/raw").c_str(), SearchRaw, dictionary, search)
            ->Unit(benchmark::kMicrosecond);
    }
    benchmark::RegisterBenchmark("Print/threePagesPdf", PrintThreePages, fixture.programFolder)
        ->Unit(benchmark::kMillisecond);
    const QString customers = CachedCustomers();
    benchmark::RegisterBenchmark("CustomerList/unfiltered", ReadCustomerList, customers, QString())
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("CustomerList/reading", ReadCustomerList, customers, QStringLiteral("カサ"))
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("SalesList/month", ReadSalesList, fixture.largeLedger,
        SalesListCondition { false, QDate(2004, 4, 1), QDate(2004, 4, 30) })
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(
        "SalesList/customer", ReadSalesList, fixture.largeLedger, SalesListCondition { true, {}, {} })
        ->Unit(benchmark::kMillisecond);
    if (const auto linked = CachedLinkedFiles()) {
        benchmark::RegisterBenchmark(
            "Linked/customers10000", ReadLinkedCustomers, QStringLiteral("Orbi販売管理"), linked->customers)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(
            "Linked/zamo10000", ReadLinkedCustomers, QStringLiteral("Zamo顧客管理"), linked->zamo)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Linked/ledgerMonth", ReadLinkedSalesList, linked->ledger)
            ->Unit(benchmark::kMillisecond);
    } else {
        std::fprintf(stderr, "Linked files not written: the Jet writer %s is missing.\n", ZAZIZ_JETWRITER);
    }
    names.push_back("Register30");
    benchmark::RegisterBenchmark("Register30/layer", Register30Layer, fixture.writableLedger)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("Register30/raw", Register30Raw, fixture.writableLedger)
        ->Unit(benchmark::kMillisecond);
    return names;
}

// Whether the run's --benchmark_filter keeps any server figure; copying the ledgers to the server takes
// minutes, so a run that measures only the file is spared it.
bool WantsServer(int argc, char** argv)
{
    static const std::string option = "--benchmark_filter=";
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(option, 0) != 0)
            continue;
        const std::string filter = argument.substr(option.size());
        if (filter.empty() || filter.front() == '-')
            return true;
        const std::regex pattern(filter);
        for (const char* name : { "ReadSlip/postgresql", "MonthOfHeaders/postgresql", "Register30/postgresql",
                 "ReadSlip/postgresql-raw", "MonthOfHeaders/postgresql-raw", "Register30/postgresql-raw",
                 "CopyToServer/zaziz", "CopyToServer/psql" })
            if (std::regex_search(name, pattern))
                return true;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // "--resident-size", "--copy-resident-size": only that probe of the program's memory, in a fresh process.
    const std::string probe = argc > 1 ? argv[argc - 1] : "";
    const bool residentSize = probe == "--resident-size";
    const bool copyResidentSize = probe == "--copy-resident-size";
    if (residentSize || copyResidentSize)
        --argc;
    const bool server = WantsServer(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QElapsedTimer applicationTimer;
    applicationTimer.start();
    QApplication application(argc, argv);
    db::setJetReaderProgram(QStringLiteral(ZAZIZ_PROGRAM_DIR "/ZazizJetRead"));
    const qint64 applicationMs = applicationTimer.elapsed();
    QtHandler = qInstallMessageHandler(QuietOffscreenWarnings);
    SilentPresenter presenter;
    core::setPresenter(&presenter);
    std::vector<std::string> comparisons;
    std::vector<std::string> engines;
    try {
        const Fixture fixture = PrepareFixture();
        if (residentSize)
            return ProbeResidentSize(fixture);
        if (copyResidentSize)
            return ProbeCopyResidentSize(fixture);
        comparisons = RegisterAll(fixture);
        if (const std::optional<ServerLedgers> ledgers = server ? CopyToPrivateServer(fixture) : std::nullopt)
            engines = RegisterServer(fixture, *ledgers);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "zaziz_bench: %s\n", e.what());
        testing_support::PrivatePostgres::stopShared();
        return 1;
    }
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    testing_support::PrivatePostgres::stopShared();
    reporter.PrintRatios(comparisons);
    reporter.PrintEngineRatios(engines);
    std::printf("\nQApplication construction (before every start above, not in the figures): %lld ms\n",
        static_cast<long long>(applicationMs));
    core::setPresenter(nullptr);
    benchmark::Shutdown();
    return 0;
}
