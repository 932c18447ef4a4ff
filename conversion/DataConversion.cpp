#include "conversion/DataConversion.h"

#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "core/ScreenParts.h"
#include "core/Screens.h"
#include "platform/db/Database.h"
#include "platform/db/ForeignDatabase.h"
#include "platform/ui/Build.h"
#include "platform/ui/Twips.h"

#include <QApplication>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <map>
#include <optional>
#include <vector>

namespace conversion {

namespace {

using ui::Named;
using ui::PlaceTwips;

QString T(const char* text)
{
    return QString::fromUtf8(text);
}

const QString OldFileName = QStringLiteral("ZazizData.mdb");

const QStringList& OldTables()
{
    static const QStringList tables { T("自社情報"), T("顧客マスタ"), T("商品マスタ"), T("コードマスタ"),
        T("顧客元帳ヘッダ"), T("顧客元帳") };
    return tables;
}

// One master merged from the old file: its old rows in reading order, the text key that finds the
// current row, and the fields copied.
struct Merge {
    const char* table;
    const char* oldRows;
    std::vector<const char*> keys;
    std::vector<const char*> fields;
};

// A NULL key finds the current rows whose key is NULL too, so a second run finds what the first added.
QString KeyCondition(const QString& field, const QVariant& value)
{
    if (value.isNull())
        return QStringLiteral("isnull([%1])").arg(field);
    return field + QStringLiteral(" = ") + db::quote(value.toString());
}

// Copies the listed fields that both rows have; a field of a later release that the old file lacks
// keeps the current value (or stays empty in a new row).
void CopyFields(const db::Recordset& old, db::Recordset& current, const std::vector<const char*>& fields)
{
    for (const char* name : fields) {
        const QString field = T(name);
        if (old.hasField(field) && current.hasField(field))
            current.setField(field, old.field(field));
    }
}

// All or nothing: a row that cannot be stored rolls the whole table back.
void RunMerge(db::Database& old, const Merge& merge)
{
    auto oldRows = old.openRecordset(T(merge.oldRows));
    if (oldRows->eof())
        return;
    db::Database& data = core::DataDb();
    db::Transaction transaction(data);
    const QString select = QStringLiteral("select * from %1 where ").arg(T(merge.table));
    for (oldRows->moveFirst(); !oldRows->eof(); oldRows->moveNext()) {
        QStringList conditions;
        for (const char* key : merge.keys)
            conditions << KeyCondition(T(key), oldRows->field(T(key)));
        auto current = data.openRecordset(select + conditions.join(QStringLiteral(" and ")));
        if (current->eof()) {
            current->addNew();
        } else {
            current->moveFirst();
            current->edit();
        }
        CopyFields(*oldRows, *current, merge.fields);
        current->update();
    }
    transaction.commit();
}

// The counter only grows: the larger of the two, and an empty side gives way to the other.
QVariant LargerCounter(const QVariant& current, const QVariant& old)
{
    const auto number = [](const QVariant& value) -> std::optional<double> {
        if (value.isNull() || value.toString().trimmed().isEmpty())
            return std::nullopt;
        bool ok = false;
        const double number = value.toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    };
    const auto currentNumber = number(current);
    const auto oldNumber = number(old);
    if (!oldNumber)
        return current;
    if (!currentNumber || *oldNumber > *currentNumber)
        return old;
    return current;
}

// A slip is told apart from another slip of the same number by its customer and its day.
struct SlipIdentity {
    QString customer;
    QDate day;
    bool operator==(const SlipIdentity&) const = default;
};

SlipIdentity IdentityOf(const db::Recordset& row)
{
    return { row.text(T("顧客名")), row.field(T("日付")).toDateTime().date() };
}

using SlipNumber = std::optional<qlonglong>; // an old row may lack its number

SlipNumber NumberOf(const db::Recordset& row)
{
    const QVariant number = row.field(T("伝票番号"));
    return number.isNull() ? SlipNumber() : SlipNumber(number.toLongLong());
}

QString NumberCondition(const SlipNumber& number)
{
    return number ? T("伝票番号 = %1").arg(*number) : T("isnull([伝票番号])");
}

// One slip of the old file: its header row, if it has one, and its line rows, by their places in the
// row sets read once per step.
struct OldSlip {
    SlipIdentity identity;
    std::optional<int> header;
    std::vector<int> lines;
};

// The old ledger by slip number, lines in their slip's order. A slip without a header takes its customer
// and day from its first line.
class OldLedger {
public:
    explicit OldLedger(db::Database& old)
        : headers_(old.openRecordset(T("select * from 顧客元帳ヘッダ order by 伝票番号")))
        , lines_(old.openRecordset(T("select * from 顧客元帳 order by 伝票番号,伝票区分,行番号")))
    {
        for (int i = 0; i < headers_->recordCount(); ++i) {
            headers_->moveTo(i);
            OldSlip& slip = slips_[NumberOf(*headers_)];
            slip.identity = IdentityOf(*headers_);
            slip.header = i;
        }
        for (int i = 0; i < lines_->recordCount(); ++i) {
            lines_->moveTo(i);
            OldSlip& slip = slips_[NumberOf(*lines_)];
            if (!slip.header && slip.lines.empty())
                slip.identity = IdentityOf(*lines_);
            slip.lines.push_back(i);
        }
    }

    const std::map<SlipNumber, OldSlip>& slips() const { return slips_; }
    db::Recordset& header(int place) const { return at(*headers_, place); }
    db::Recordset& line(int place) const { return at(*lines_, place); }

private:
    static db::Recordset& at(db::Recordset& rows, int place)
    {
        rows.moveTo(place);
        return rows;
    }

    std::unique_ptr<db::Recordset> headers_;
    std::unique_ptr<db::Recordset> lines_;
    std::map<SlipNumber, OldSlip> slips_;
};

// The current slip of that number, known by its header or, without one, by its first line.
std::optional<SlipIdentity> CurrentSlip(db::Database& data, const SlipNumber& number)
{
    const QString where = NumberCondition(number);
    for (const QString& sql : { T("select 顧客名, 日付 from 顧客元帳ヘッダ where %1").arg(where),
             T("select 顧客名, 日付 from 顧客元帳 where %1 order by 伝票区分,行番号").arg(where) }) {
        auto rows = data.openRecordset(sql);
        if (!rows->eof()) {
            rows->moveFirst();
            return IdentityOf(*rows);
        }
    }
    return std::nullopt;
}

// The old slip comes over whole where no current slip holds its number, or where the current one is the
// same slip (same customer, same day); a different slip under that number is never replaced.
bool TakesOldSlip(db::Database& data, const SlipNumber& number, const OldSlip& slip)
{
    const auto current = CurrentSlip(data, number);
    return !current || *current == slip.identity;
}

const std::vector<const char*>& HeaderFields()
{
    static const std::vector<const char*> fields { "伝票番号", "日付", "担当", "顧客名", "住所", "電話番号",
        "郵便番号", "消費税", "税抜計", "合計", "敬称", "済", "特殊取扱", "メモ", "通信欄" };
    return fields;
}

const std::vector<const char*>& LineFields()
{
    static const std::vector<const char*> fields { "顧客名", "日付", "伝票番号", "伝票区分", "行番号", "品名",
        "単位", "数量", "単価", "金額", "非課税", "ふりがな" };
    return fields;
}

const int ListedSlipNumbers = 20; // a longer list of kept slips is cut, with the count of the rest

QString KeptSlipsText(const std::vector<SlipNumber>& kept)
{
    QStringList numbers;
    for (size_t i = 0; i < kept.size() && i < ListedSlipNumbers; ++i)
        numbers << (kept[i] ? QString::number(*kept[i]) : T("(番号なし)"));
    QString list = numbers.join(T("、"));
    if (kept.size() > ListedSlipNumbers)
        list += T(" ほか %1 件").arg(kept.size() - ListedSlipNumbers);
    return T("次の番号の伝票は、今のデータにも同じ番号で顧客名か日付の違う伝票があるため取り込まず、"
             "今の伝票をそのまま残しました。\n伝票番号: ")
        + list;
}

// Restores the cursor before anything is asked of the user.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { restore(); }
    void restore()
    {
        if (on_)
            QApplication::restoreOverrideCursor();
        on_ = false;
    }

private:
    bool on_ = true;
};

QPointer<Frmデータ変換> openScreen;

} // namespace

Frmデータ変換::Frmデータ変換(QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("データ変換"));
    BuildControls();
    Lbl説明->setText(QStringList { QStringLiteral("アクセス97からアクセス2000へのデータ変換を行います。"),
        QStringLiteral("旧形式のアクセス97のデータはアクセス2000と同じデータフォルダに置いてください。"),
        QStringLiteral("　Zaziz Ver 2.00 "
                       "より以前から使用している場合は「実行」ボタンを押してデータ変換を行ってください。"),
        QStringLiteral("　Zaziz を新規で使用する場合はデータ変換の必要はありません。") }
                         .join(QStringLiteral("\r\n")));
    connect(cmd実行, &QPushButton::clicked, this, [this] { ExecChg97to2000(); });
    connect(cmd閉じる, &QPushButton::clicked, this, &QWidget::close);
    core::RegisterScreen(this);
}

Frmデータ変換::~Frmデータ変換() = default;

Frmデータ変換* Frmデータ変換::Open(QWidget* parent)
{
    if (!openScreen)
        openScreen = new Frmデータ変換(parent);
    openScreen->show();
    openScreen->raise();
    openScreen->activateWindow();
    return openScreen;
}

void Frmデータ変換::BuildControls()
{
    resize(ui::Twips(7035), ui::Twips(3570));

    pnlTitle = Named(new QFrame(this), "pnlTitle");
    pnlTitle->setFrameStyle(QFrame::Panel | QFrame::Raised);
    PlaceTwips(pnlTitle, 1380, 180, 4155, 555);
    Label1 = Named(new QLabel(QStringLiteral("データ変換  Access97 →Access2000"), pnlTitle), "Label1");
    Label1->setAlignment(Qt::AlignCenter);
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    auto* layout = new QVBoxLayout(pnlTitle);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(Label1);

    Lbl説明 = Named(new QLabel(this), "Lbl説明");
    Lbl説明->setWordWrap(true);
    Lbl説明->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    PlaceTwips(Lbl説明, 360, 840, 6375, 1455);

    cmd実行 = ui::Button(this, "cmd実行", QStringLiteral("実　行"), QString());
    PlaceTwips(cmd実行, 4140, 2400, 1035, 945);
    cmd閉じる = ui::Button(
        this, "cmd閉じる", QStringLiteral("閉じる"), QStringLiteral("データ変換フォームを閉じます。"));
    PlaceTwips(cmd閉じる, 6060, 2400, 795, 945);

    pnlTitle->setAccessibleName(QStringLiteral("データ変換"));
    Label1->setAccessibleName(QStringLiteral("データ変換"));
    Lbl説明->setAccessibleName(QStringLiteral("説明"));
    cmd実行->setAccessibleName(QStringLiteral("実行"));
    cmd閉じる->setAccessibleName(QStringLiteral("閉じる"));
}

void Frmデータ変換::ShowProgress(const QString& text)
{
    Lbl説明->setText(text);
    Lbl説明->repaint();
}

bool Frmデータ変換::ExecChg97to2000()
{
    const QString path = core::app().paths.dataFolder + OldFileName;
    if (!QFileInfo::exists(path)) {
        core::ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
            QStringLiteral("Access97のデータは見つかりませんでした。"), this);
        return false;
    }

    BusyCursor busy;
    // Reading a large old ledger takes a while: the user sees why the screen waits.
    ShowProgress(QStringLiteral("旧形式のデータを読み込んでいます････"));
    std::unique_ptr<db::Database> old;
    // Why the old file cannot be used; its summary (a damaged or missing table by name, a damaged file,
    // a format not known) is what the user reads.
    std::optional<db::Error> unusable;
    try {
        old = db::openForeign(path, OldTables());
        // A file without all the old tables is not the data of an older release: nothing is merged from it.
        QStringList missing;
        for (const QString& table : OldTables())
            if (!old->hasTable(table))
                missing << table;
        if (!missing.isEmpty()) {
            const QString problem
                = QStringLiteral("旧形式の Zaziz のデータではありません (%1 がありません)。")
                      .arg(missing.join(QStringLiteral("、")));
            unusable
                = db::Error(QDir::toNativeSeparators(path) + QLatin1Char('\n') + problem, 0, problem, path);
        }
    } catch (const db::Error& error) {
        unusable = error;
    }
    if (unusable) {
        busy.restore();
        Lbl説明->clear();
        core::ShowFailure(QStringLiteral("旧形式のデータ (%1) を読めないため、データ変換を行えません。\n"
                                         "データは何も変更していません。")
                              .arg(OldFileName),
            *unusable, this);
        return false;
    }

    const struct {
        const char* progress;
        const char* what;
        void (Frmデータ変換::*run)(db::Database&);
    } steps[] = {
        { "自社情報を変換しています････", "自社情報", &Frmデータ変換::CnvJisyaInfo },
        { "顧客情報を変換しています････", "顧客情報 (顧客マスタ)", &Frmデータ変換::CnvKokyaku },
        { "商品情報を変換しています････", "商品情報 (商品マスタ)", &Frmデータ変換::CnvSyohin },
        { "コード表を変換しています････", "コード表 (コードマスタ)", &Frmデータ変換::CnvCode },
        { "元帳ヘッダをコンバートしています････", "元帳ヘッダ (顧客元帳ヘッダ)",
            &Frmデータ変換::CnvUdenHeader },
        { "元帳をコンバートしています････", "元帳 (顧客元帳)", &Frmデータ変換::CnvUden },
    };
    for (const auto& step : steps) {
        ShowProgress(T(step.progress));
        try {
            (this->*step.run)(*old);
        } catch (const db::Error& error) {
            old.reset();
            busy.restore();
            Lbl説明->clear();
            core::ShowFailure(QStringLiteral("%1の変換に失敗したため、データ変換を中止しました。\n"
                                             "%1は変換前のままです。それより前の項目は変換済みです。")
                                  .arg(T(step.what)),
                error, this);
            return false;
        }
    }
    old.reset();
    busy.restore();
    const QString done = QStringLiteral("コンバートが終了しました");
    core::ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
        keptSlips_.empty() ? done : done + QStringLiteral("。\n\n") + KeptSlipsText(keptSlips_), this);
    Lbl説明->clear();
    return true;
}

void Frmデータ変換::CnvJisyaInfo(db::Database& old)
{
    static const std::vector<const char*> fields { "自社名", "自社情報", "年号", "税端数", "税区分", "行端数",
        "小数", "印刷用紙", "K770TopMargin", "K770LeftMargin", "商品リンクアプリ", "商品リンクパス",
        "顧客リンクアプリ", "顧客リンクパス", "伝票リンクアプリ", "伝票リンクパス", "郵便番号辞書パス",
        "加入者名", "口座番号", "特殊取扱", "私製承認", "地域", "売伝タイトル", "メモタイトル",
        "YubinDataPath", "YubinLocalEria", "YubinLocalEriaSw", "Version", "LastUpdate", "承認地域",
        "取扱票文字色A" };
    auto oldRow = old.openRecordset(QStringLiteral("select * from 自社情報"));
    if (oldRow->eof())
        return;
    oldRow->moveFirst();
    db::Database& data = core::DataDb();
    db::Transaction transaction(data);
    auto current = data.openRecordset(QStringLiteral("select * from 自社情報"));
    current->editFirstOrAddNew();
    const QVariant counter = current->field(T("最大売伝番号"));
    CopyFields(*oldRow, *current, fields);
    // Copied apart from the other fields: an older file must not lower the counter.
    if (oldRow->hasField(T("最大売伝番号")))
        current->setField(T("最大売伝番号"), LargerCounter(counter, oldRow->field(T("最大売伝番号"))));
    current->update();
    transaction.commit();
}

void Frmデータ変換::CnvKokyaku(db::Database& old)
{
    RunMerge(old,
        { "顧客マスタ", "select * from 顧客マスタ order by ふりがな;", { "顧客名" },
            { "顧客名", "郵便番号", "住所", "電話番号", "ふりがな", "敬称" } });
}

void Frmデータ変換::CnvSyohin(db::Database& old)
{
    RunMerge(old,
        { "商品マスタ", "select * from 商品マスタ order by ふりがな;", { "品名" },
            { "品名", "単位", "単価", "非課税", "ふりがな" } });
}

void Frmデータ変換::CnvCode(db::Database& old)
{
    RunMerge(old,
        { "コードマスタ", "select * from コードマスタ order by kcode,code;", { "kcode", "code" },
            { "kcode", "code", "sname" } });
}

// Slip by slip: the old header over the current one, or added; a different current slip under the same
// number is kept and its number noted for the completion message.
void Frmデータ変換::CnvUdenHeader(db::Database& old)
{
    keptSlips_.clear();
    const OldLedger ledger(old);
    if (ledger.slips().empty())
        return;
    db::Database& data = core::DataDb();
    db::Transaction transaction(data);
    for (const auto& [number, slip] : ledger.slips()) {
        if (!TakesOldSlip(data, number, slip)) {
            keptSlips_.push_back(number);
            continue;
        }
        if (!slip.header)
            continue;
        auto current
            = data.openRecordset(T("select * from 顧客元帳ヘッダ where %1").arg(NumberCondition(number)));
        if (current->eof()) {
            current->addNew();
        } else {
            current->moveFirst();
            current->edit();
        }
        CopyFields(ledger.header(*slip.header), *current, HeaderFields());
        current->update();
    }
    transaction.commit();
}

// The lines of every slip that the header step took come from the old file only, so a slip never shows
// lines of both files.
void Frmデータ変換::CnvUden(db::Database& old)
{
    const OldLedger ledger(old);
    if (ledger.slips().empty())
        return;
    db::Database& data = core::DataDb();
    db::Transaction transaction(data);
    for (const auto& [number, slip] : ledger.slips()) {
        if (!TakesOldSlip(data, number, slip))
            continue;
        const QString where = NumberCondition(number);
        data.execute(T("delete * from 顧客元帳 where %1").arg(where));
        auto current = data.openRecordset(T("select * from 顧客元帳 where %1").arg(where));
        for (int line : slip.lines) {
            current->addNew();
            CopyFields(ledger.line(line), *current, LineFields());
            current->update();
        }
    }
    transaction.commit();
}

} // namespace conversion
