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
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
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

enum class KeyKind { Text, Number, Date };

struct Key {
    const char* field;
    KeyKind kind;
};

// One table merged from the old file: its old rows in reading order, the key that finds the current
// row, and the fields copied.
struct Merge {
    const char* table;
    const char* oldRows;
    std::vector<Key> keys;
    std::vector<const char*> fields;
};

QString NumberLiteral(const QVariant& value)
{
    switch (value.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return QString::number(value.toLongLong());
    default:
        break;
    }
    bool ok = false;
    const double number = value.toDouble(&ok);
    if (!ok || !std::isfinite(number))
        throw db::Error(T("数値ではありません: %1").arg(value.toString()));
    return QString::number(number, 'g', 17);
}

QString DateLiteral(const QVariant& value)
{
    const QVariant stored = db::storedDate(value);
    if (stored.isNull())
        throw db::Error(T("日付ではありません: %1").arg(value.toString()));
    const QDateTime date = QDateTime::fromString(stored.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    return QLatin1Char('#') + date.toString(QStringLiteral("yyyy/MM/dd HH:mm:ss")) + QLatin1Char('#');
}

// A NULL key finds the current rows whose key is NULL too, so a second run finds what the first added.
QString KeyCondition(const Key& key, const QVariant& value)
{
    const QString field = T(key.field);
    if (value.isNull())
        return QStringLiteral("isnull([%1])").arg(field);
    switch (key.kind) {
    case KeyKind::Text:
        return field + QStringLiteral(" = ") + db::quote(value.toString());
    case KeyKind::Number:
        return field + QStringLiteral(" = ") + NumberLiteral(value);
    case KeyKind::Date:
        return field + QStringLiteral(" = ") + DateLiteral(value);
    }
    return {};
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
        for (const Key& key : merge.keys)
            conditions << KeyCondition(key, oldRows->field(T(key.field)));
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
    QString unusable;
    try {
        old = db::openForeign(path, OldTables());
        // A file without all the old tables is not the data of an older release: nothing is merged from it.
        QStringList missing;
        for (const QString& table : OldTables())
            if (!old->hasTable(table))
                missing << table;
        if (!missing.isEmpty())
            unusable = QStringLiteral("%1\n旧形式の Zaziz のデータではありません (%2 がありません)。")
                           .arg(QDir::toNativeSeparators(path), missing.join(QStringLiteral("、")));
    } catch (const db::Error& error) {
        unusable = error.message();
    }
    if (!unusable.isEmpty()) {
        busy.restore();
        Lbl説明->clear();
        core::ShowFailure(QStringLiteral("旧形式のデータ (%1) を読めないため、データ変換を行えません。\n"
                                         "データは何も変更していません。")
                              .arg(OldFileName),
            unusable, this);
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
                error.message(), this);
            return false;
        }
    }
    old.reset();
    busy.restore();
    core::ShowMsg(QStringLiteral("その他"), QStringLiteral("メッセージ"),
        QStringLiteral("コンバートが終了しました"), this);
    Lbl説明->clear();
    return true;
}

void Frmデータ変換::CnvJisyaInfo(db::Database& old)
{
    static const std::vector<const char*> fields { "自社名", "自社情報", "年号", "税端数", "税区分", "行端数",
        "小数", "最大売伝番号", "印刷用紙", "K770TopMargin", "K770LeftMargin", "商品リンクアプリ",
        "商品リンクパス", "顧客リンクアプリ", "顧客リンクパス", "伝票リンクアプリ", "伝票リンクパス",
        "郵便番号辞書パス", "加入者名", "口座番号", "特殊取扱", "私製承認", "地域", "売伝タイトル",
        "メモタイトル", "YubinDataPath", "YubinLocalEria", "YubinLocalEriaSw", "Version", "LastUpdate",
        "承認地域", "取扱票文字色A" };
    auto oldRow = old.openRecordset(QStringLiteral("select * from 自社情報"));
    if (oldRow->eof())
        return;
    oldRow->moveFirst();
    db::Database& data = core::DataDb();
    db::Transaction transaction(data);
    auto current = data.openRecordset(QStringLiteral("select * from 自社情報"));
    current->editFirstOrAddNew();
    CopyFields(*oldRow, *current, fields);
    current->update();
    transaction.commit();
}

void Frmデータ変換::CnvKokyaku(db::Database& old)
{
    RunMerge(old,
        { "顧客マスタ", "select * from 顧客マスタ order by ふりがな;", { { "顧客名", KeyKind::Text } },
            { "顧客名", "郵便番号", "住所", "電話番号", "ふりがな", "敬称" } });
}

void Frmデータ変換::CnvSyohin(db::Database& old)
{
    RunMerge(old,
        { "商品マスタ", "select * from 商品マスタ order by ふりがな;", { { "品名", KeyKind::Text } },
            { "品名", "単位", "単価", "非課税", "ふりがな" } });
}

void Frmデータ変換::CnvCode(db::Database& old)
{
    RunMerge(old,
        { "コードマスタ", "select * from コードマスタ order by kcode,code;",
            { { "kcode", KeyKind::Text }, { "code", KeyKind::Text } }, { "kcode", "code", "sname" } });
}

void Frmデータ変換::CnvUdenHeader(db::Database& old)
{
    RunMerge(old,
        { "顧客元帳ヘッダ", "select * from 顧客元帳ヘッダ order by 伝票番号",
            { { "伝票番号", KeyKind::Number } },
            { "伝票番号", "日付", "担当", "顧客名", "住所", "電話番号", "郵便番号", "消費税", "税抜計",
                "合計", "敬称", "済", "特殊取扱", "メモ", "通信欄" } });
}

void Frmデータ変換::CnvUden(db::Database& old)
{
    RunMerge(old,
        { "顧客元帳", "select * from 顧客元帳 order by 顧客名,日付,伝票番号,伝票区分,行番号",
            { { "顧客名", KeyKind::Text }, { "日付", KeyKind::Date }, { "伝票番号", KeyKind::Number },
                { "伝票区分", KeyKind::Number }, { "行番号", KeyKind::Number } },
            { "顧客名", "日付", "伝票番号", "伝票区分", "行番号", "品名", "単位", "数量", "単価", "金額",
                "非課税", "ふりがな" } });
}

} // namespace conversion
