// Start-up of the main screen on a large ledger, the database layer's cost against the same SQL run
// straight through SQLite, and the same reads and registration on a local PostgreSQL server. Ends with the
// tables of layer / raw and server / file ratios.

#include "bench/LedgerGenerator.h"
#include "core/ModZaziz.h"
#include "core/Presenter.h"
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
#include <cstdio>
#include <cstring>
#include <functional>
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

// ---------------------------------------------------------------- reads: layer against raw SQLite

// The statements one iteration runs, given its index; the layer's in the Jet dialect, raw in SQLite's.
struct ReadComparison {
    const char* name;
    QString file;
    std::function<QStringList(int)> jet;
    std::function<QStringList(int)> raw;
};

void ReadThroughLayer(benchmark::State& state, const ReadComparison& comparison)
{
    Guarded(state, [&] {
        auto db = OpenData(comparison.file, true);
        int iteration = 0;
        double rows = 0;
        for (auto _ : state)
            for (const QString& sql : comparison.jet(iteration++))
                rows += db->openRecordset(sql)->recordCount();
        state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
    });
}

// A raw connection with the two functions the Jet dialect needs and SQLite lacks: the Japanese collation
// of ORDER BY and the folding like. Both sides then do the same work, and the ratio is the layer's own.
sqlite3* OpenRaw(const QString& path, int flags)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, flags, nullptr) != SQLITE_OK) {
        const std::string message = sqlite3_errmsg(db);
        sqlite3_close_v2(db);
        throw std::runtime_error(message);
    }
    db::addJapaneseCollation(db);
    db::addJetLike(db);
    return db;
}

struct RawCloser {
    void operator()(sqlite3* db) const { sqlite3_close_v2(db); }
};
using RawDb = std::unique_ptr<sqlite3, RawCloser>;

sqlite3_stmt* PrepareRaw(sqlite3* db, const QString& sql)
{
    const QByteArray utf8 = sql.toUtf8();
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, utf8.constData(), static_cast<int>(utf8.size()), &stmt, nullptr) != SQLITE_OK)
        throw std::runtime_error(sqlite3_errmsg(db));
    return stmt;
}

// Reads every column the way a caller of the C API would: numbers as numbers, texts as UTF-8.
void ReadRawRow(sqlite3_stmt* stmt)
{
    const int count = sqlite3_column_count(stmt);
    for (int i = 0; i < count; ++i) {
        switch (sqlite3_column_type(stmt, i)) {
        case SQLITE_INTEGER:
            benchmark::DoNotOptimize(sqlite3_column_int64(stmt, i));
            break;
        case SQLITE_FLOAT:
            benchmark::DoNotOptimize(sqlite3_column_double(stmt, i));
            break;
        case SQLITE_NULL:
            break;
        default:
            benchmark::DoNotOptimize(sqlite3_column_text(stmt, i));
            benchmark::DoNotOptimize(sqlite3_column_bytes(stmt, i));
        }
    }
}

int RunRaw(sqlite3* db, const QString& sql)
{
    sqlite3_stmt* stmt = PrepareRaw(db, sql);
    int rows = 0;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        ReadRawRow(stmt);
        ++rows;
    }
    sqlite3_finalize(stmt);
    return rows;
}

void ReadRaw(benchmark::State& state, const ReadComparison& comparison)
{
    Guarded(state, [&] {
        const RawDb db(OpenRaw(comparison.file, SQLITE_OPEN_READONLY));
        int iteration = 0;
        double rows = 0;
        for (auto _ : state)
            for (const QString& sql : comparison.raw(iteration++))
                rows += RunRaw(db.get(), sql);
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

// The same in SQLite's dialect, ordered as the layer orders.
QStringList ReadSlipRawSql(int iteration)
{
    const int number = SlipOf(iteration);
    return { QStringLiteral("SELECT * FROM 顧客元帳ヘッダ WHERE 伝票番号 = %1").arg(number),
        QStringLiteral(
            "SELECT * FROM 顧客元帳 WHERE 伝票番号 = %1 ORDER BY 伝票番号 COLLATE ja,伝票区分 COLLATE "
            "ja,行番号 COLLATE ja;")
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
    return {
        { "ReadSlip", fixture.ledger, ReadSlipSql, ReadSlipRawSql },
        { "MonthOfHeaders", fixture.largeLedger,
            [=](int) {
                return QStringList { month.arg(QStringLiteral("#2004/04/01 00:00:00#"),
                    QStringLiteral("#2004/04/30 23:59:59#"), QString()) };
            },
            [=](int) {
                return QStringList { month.arg(QStringLiteral("'2004-04-01 00:00:00'"),
                    QStringLiteral("'2004-04-30 23:59:59'"), collated) };
            } },
        { "PostalCode", YubinPath, [=](int) { return QStringList { code }; },
            [=](int) { return QStringList { code }; } },
        { "PostalReading", YubinPath, [=](int) { return QStringList { reading.arg(QString()) }; },
            [=](int) { return QStringList { reading.arg(collated) }; } },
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

void AddRaw(sqlite3* db, const QString& table, const Row& row)
{
    QStringList names;
    for (const auto& field : row)
        names << QLatin1Char('"') + field.first + QLatin1Char('"');
    QStringList marks(names.size(), QStringLiteral("?"));
    sqlite3_stmt* stmt = PrepareRaw(db,
        QStringLiteral("insert into \"%1\" (%2) values (%3)")
            .arg(table, names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (int i = 0; i < static_cast<int>(row.size()); ++i)
        BindRaw(stmt, i + 1, RawValue(row[i].first, row[i].second));
    const int rc = sqlite3_step(stmt);
    sqlite3_finalize(stmt);
    if (rc != SQLITE_DONE)
        throw std::runtime_error(sqlite3_errmsg(db));
}

void RegisterRaw(sqlite3* db)
{
    const QString number = QString::number(RegisteredSlip);
    for (const QString& table : { QStringLiteral("顧客元帳ヘッダ"), QStringLiteral("顧客元帳") })
        RunRaw(db, QStringLiteral("delete from \"%1\" where 伝票番号 = %2").arg(table, number));
    for (int line = 0; line < RegisteredLines; ++line)
        AddRaw(db, QStringLiteral("顧客元帳"), LedgerLine(RegisteredSlip, line));
    AddRaw(db, QStringLiteral("顧客元帳ヘッダ"), LedgerHeader(RegisteredSlip));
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
        const RawDb db(OpenRaw(file, SQLITE_OPEN_READWRITE));
        for (auto _ : state) {
            RunRaw(db.get(), QStringLiteral("begin immediate"));
            RegisterRaw(db.get());
            RunRaw(db.get(), QStringLiteral("commit"));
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

struct PostalSearch {
    const char* name;
    std::function<void(postal::FmZovazu&)> screen;
    std::function<int(sqlite3*, ScreenStandIn&)> raw;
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

// The prefectures the screen's first list holds, in its order.
QStringList ListedPrefectures()
{
    const RawDb data(OpenRaw(ShippedFolder + QStringLiteral("/ZazizData2K.mdb"), SQLITE_OPEN_READONLY));
    sqlite3_stmt* stmt
        = PrepareRaw(data.get(), QStringLiteral("select 都道府県 from 都道府県 order by 都道府県コード"));
    QStringList names;
    while (sqlite3_step(stmt) == SQLITE_ROW)
        names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
    sqlite3_finalize(stmt);
    return names;
}

void SearchRaw(benchmark::State& state, const QString& dictionary, const PostalSearch& search)
{
    Guarded(state, [&] {
        const RawDb db(OpenRaw(dictionary, SQLITE_OPEN_READWRITE));
        ScreenStandIn screen(ListedPrefectures());
        int rows = 0;
        for (auto _ : state)
            rows = search.raw(db.get(), screen);
        state.counters["rows"] = rows;
    });
}

// What the screen keeps of a listing, made by hand: the seven texts of every row with a key (the screen's
// grid buffer), bound to the grid's array with the cursor on the first row as the screen binds them;
// returns the number of rows.
int ListRowsRaw(sqlite3* db, const QString& sql, const char* key, ScreenStandIn& screen,
    std::vector<postal::ResultRow>* cities = nullptr)
{
    sqlite3_stmt* stmt = PrepareRaw(db, sql);
    std::array<int, postal::ResultColumns> columns {};
    int keyColumn = -1;
    static const std::array<const char*, postal::ResultColumns> fields { "番号", "県かな", "市町村かな",
        "町名かな", "県漢字", "市町村漢字", "町名漢字" };
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const char* name = sqlite3_column_name(stmt, i);
        for (int k = 0; k < postal::ResultColumns; ++k)
            if (std::strcmp(name, fields[k]) == 0)
                columns[k] = i;
        if (std::strcmp(name, key) == 0)
            keyColumn = i;
    }
    postal::RowBuffer buffer;
    while (sqlite3_step(stmt) == SQLITE_ROW) {
        if (sqlite3_column_type(stmt, keyColumn) == SQLITE_NULL)
            continue;
        postal::ResultRow row;
        for (int k = 0; k < postal::ResultColumns; ++k)
            row[k] = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, columns[k])),
                sqlite3_column_bytes(stmt, columns[k]));
        // The list entries: each city that differs from the one before.
        if (cities
            && (cities->empty() || cities->back()[postal::Col市町村漢字] != row[postal::Col市町村漢字]))
            cities->push_back(row);
        buffer.append(row);
    }
    sqlite3_finalize(stmt);
    screen.array.Bind(buffer.rows());
    const QSignalBlocker quiet(screen.grid.selectionModel());
    screen.grid.setCurrentIndex(screen.array.index(0, 0));
    return static_cast<int>(buffer.rows().size());
}

// read市町村 without the screen: the listing kept as the screen keeps it, and the scratch table refilled in
// one transaction with a row for each change of city.
int ListCitiesRaw(sqlite3* db, const QString& prefecture, ScreenStandIn& screen)
{
    sqlite3_exec(db, "begin immediate; delete from 市町村名", nullptr, nullptr, nullptr);
    std::vector<postal::ResultRow> cities;
    const int rows = ListRowsRaw(db,
        QStringLiteral("select 番号,県かな,市町村かな,町名かな,県漢字,市町村漢字,町名漢字 from 郵便番号  "
                       "where 県漢字 = '%1' order by 市町村かな COLLATE ja;")
            .arg(prefecture),
        "町名漢字", screen, &cities);
    sqlite3_stmt* insert = PrepareRaw(
        db, QStringLiteral("insert into 市町村名 (県漢字, 市町村かな, 市町村漢字) values (?, ?, ?)"));
    for (const postal::ResultRow& city : cities) {
        const int columns[] = { postal::Col県漢字, postal::Col市町村かな, postal::Col市町村漢字 };
        for (int i = 0; i < 3; ++i)
            BindRaw(insert, i + 1, city[columns[i]]);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    QStringList names;
    for (const postal::ResultRow& city : cities)
        names << city[postal::Col市町村漢字];
    screen.city.clear();
    screen.city.addItems(names);
    screen.city.setCurrentIndex(-1);
    screen.town.clear();
    return rows;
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
    auto rawCode = [](const QString& text, const QString& sql) {
        return [text, sql](sqlite3* db, ScreenStandIn& screen) {
            screen.code.setText(text);
            const int rows = ListRowsRaw(db, sql.arg(screen.code.text()), "市町村漢字", screen);
            if (rows > 0 && text.size() == 7) {
                const postal::ResultRow first = screen.array.Row(0);
                screen.prefecture.setText(first[postal::Col県漢字]);
                screen.city.setText(first[postal::Col市町村漢字]);
                screen.town.setText(first[postal::Col町名漢字]);
            }
            return rows;
        };
    };
    return {
        { "ZovazuCode", code(QStringLiteral("5300001")),
            rawCode(QStringLiteral("5300001"),
                QStringLiteral("select * from 郵便番号 where 番号 = '%1' order by 番号 COLLATE ja;")) },
        { "ZovazuPrefix", code(QStringLiteral("530")),
            rawCode(QStringLiteral("530"),
                QStringLiteral("SELECT * FROM 郵便番号 where 番号 Like  '%1*' order by 番号 COLLATE ja")) },
        { "ZovazuReading",
            [](postal::FmZovazu& screen) {
                screen.TXT市町村かな->setText(QStringLiteral("ｵｵｻｶｼｷﾀｸ"));
                screen.Seek市町村かな(0);
            },
            [](sqlite3* db, ScreenStandIn& screen) {
                screen.reading.setText(QStringLiteral("ｵｵｻｶｼｷﾀｸ"));
                const int rows = ListRowsRaw(db,
                    QStringLiteral("select * FROM 郵便番号 where 市町村かな like  '*%1*' order by 市町村かな "
                                   "COLLATE ja,番号 COLLATE ja")
                        .arg(screen.reading.text()),
                    "市町村漢字", screen);
                screen.grid.setFocus();
                return rows;
            } },
        { "ZovazuCities",
            [](postal::FmZovazu& screen) {
                screen.cmb都道府県->setText(QStringLiteral("大阪府"));
                screen.read市町村();
            },
            [](sqlite3* db, ScreenStandIn& screen) {
                screen.prefecture.setText(QStringLiteral("大阪府"));
                return ListCitiesRaw(db, screen.prefecture.text(), screen);
            } },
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

// ---------------------------------------------------------------- report

// Keeps each benchmark's mean seconds per iteration, for the ratio table after the run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter()
        : ConsoleReporter(isatty(fileno(stdout)) ? OO_ColorTabular : OO_Tabular)
    {
    }

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0)
                seconds_[run.benchmark_name()]
                    = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }

    // One line per benchmark that ran on both engines: the server against the data file.
    void PrintEngineRatios(const std::vector<std::string>& comparisons) const
    {
        std::printf("\n%-16s %14s %14s %8s\n", "engines", "file (ms)", "server (ms)", "ratio");
        for (const std::string& name : comparisons) {
            const auto file = seconds_.find(name + "/layer");
            const auto server = seconds_.find(name + "/postgresql");
            if (file == seconds_.end() || server == seconds_.end())
                continue;
            std::printf("%-16s %14.4f %14.4f %8.2f\n", name.c_str(), file->second * 1e3, server->second * 1e3,
                server->second / file->second);
        }
    }

    // One line per comparison of which both sides ran.
    void PrintRatios(const std::vector<std::string>& comparisons) const
    {
        std::printf("\n%-16s %14s %14s %8s\n", "comparison", "layer (ms)", "raw (ms)", "ratio");
        for (const std::string& name : comparisons) {
            const auto layer = seconds_.find(name + "/layer");
            const auto raw = seconds_.find(name + "/raw");
            if (layer == seconds_.end() || raw == seconds_.end())
                continue;
            std::printf("%-16s %14.4f %14.4f %8.2f\n", name.c_str(), layer->second * 1e3, raw->second * 1e3,
                layer->second / raw->second);
        }
    }

private:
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

// The reads and the registration that both engines run; the server's figures carry "/postgresql".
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
    }
    names.push_back("Register30");
    benchmark::RegisterBenchmark("Register30/postgresql", Register30Layer, ledgers.ledger)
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
        for (const char* name :
            { "ReadSlip/postgresql", "MonthOfHeaders/postgresql", "Register30/postgresql" })
            if (std::regex_search(name, pattern))
                return true;
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    // "--resident-size": only the probe of the program's memory, in a fresh process.
    const bool residentSize = argc > 1 && std::strcmp(argv[argc - 1], "--resident-size") == 0;
    if (residentSize)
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
