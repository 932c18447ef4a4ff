#include "core/Schema.h"

#include <algorithm>

namespace core::schema {

namespace {

using db::FieldDef;

FieldDef text(const char* name, int size = 50)
{
    return { QString::fromUtf8(name), db::Text, size };
}
FieldDef memo(const char* name)
{
    return { QString::fromUtf8(name), db::Memo, 0 };
}
FieldDef longField(const char* name)
{
    return { QString::fromUtf8(name), db::Long, 4 };
}
FieldDef dbl(const char* name)
{
    return { QString::fromUtf8(name), db::Double, 8 };
}
FieldDef money(const char* name)
{
    return { QString::fromUtf8(name), db::Currency, 8 };
}
FieldDef date(const char* name)
{
    return { QString::fromUtf8(name), db::Date, 8 };
}
FieldDef yesNo(const char* name)
{
    return { QString::fromUtf8(name), db::Boolean, 1 };
}

Index index(const char* name, std::initializer_list<const char*> fields, bool unique = false)
{
    QStringList list;
    for (const char* f : fields)
        list << QString::fromUtf8(f);
    return { QString::fromUtf8(name), list, unique };
}

Index readingIndex(const char* name, std::initializer_list<const char*> fields)
{
    Index made = index(name, fields);
    made.readingOrder = true;
    return made;
}

// The rates of consumption tax as the law set them, fractions of one; reduced rates exist since 2019-10-01.
std::vector<ShippedRate> makeShippedRates()
{
    return {
        { QDate(1989, 4, 1), 0.03, std::nullopt },
        { QDate(1997, 4, 1), 0.05, std::nullopt },
        { QDate(2014, 4, 1), 0.08, std::nullopt },
        { QDate(2019, 10, 1), 0.10, 0.08 },
    };
}

// Tables and fields that came after the "2.02" stamp. Files of that stamp get them from AddMissingSchema
// at every start, never from the upgrade description, so a previous build still opens the file.
std::vector<Table> makeDataAdditions()
{
    return {
        // NULL reduced rate: none in force, a reduced line bears the standard rate.
        { "税率", { date("適用開始日"), dbl("標準税率"), dbl("軽減税率") },
            { index("税率_適用開始日", { "適用開始日" }) } },
        { "自社情報", { text("登録番号", 14) }, {} },
        // One master per name: two PCs storing the same new name at once must not make two of it.
        // 変更回数 counts the stores of a row, so that a PC never stores over a change it has not seen;
        // NULL, as in rows older releases or other programs write, counts as 0.
        { "顧客マスタ", { longField("変更回数") },
            { readingIndex("顧客マスタ_読み順", { "ふりがな", "顧客名" }),
                index("顧客マスタ_顧客名_一意", { "顧客名" }, true) } },
        { "商品マスタ", { yesNo("軽減税率"), longField("変更回数") },
            { readingIndex("商品マスタ_読み順", { "ふりがな", "品名" }),
                index("商品マスタ_品名_一意", { "品名" }, true) } },
        { "顧客元帳", { yesNo("軽減税率") }, {} },
        // The rates a slip was registered with and the sum and tax of each, rounded once per rate. The
        // sums are what the tax was worked out from: without tax under 外税, tax included under 内税.
        // 軽減税率 stays NULL for a slip without reduced-rate lines; all six stay NULL without any tax.
        // 入金済: the customer has paid the slip; NULL, as on slips stored before the mark, is unpaid.
        // 税区分: the tax kind the slip was worked out with, "外税" or "内税" as the settings word it.
        { "顧客元帳ヘッダ",
            { dbl("標準税率"), money("標準対象額"), money("標準消費税"), dbl("軽減税率"), money("軽減対象額"),
                money("軽減消費税"), yesNo("入金済"), longField("変更回数"), text("税区分", 10) },
            {} },
    };
}

std::vector<Table> makeWorkAdditions()
{
    return {
        { "w明細", { yesNo("軽減税率") }, {} },
        { "w商品参照", { yesNo("軽減税率") }, {} },
        // The 変更回数 of each listed master row as it was read.
        { "w商品マスタ", { yesNo("軽減税率"), longField("変更回数") }, {} },
        { "w顧客マスタ", { longField("変更回数") }, {} },
        { "w売上一覧", { yesNo("入金済") }, {} },
        // The slip on screen while it is typed and not registered, kept for the start after a crash: the
        // header (fields in the screen's order and what they held when the slip was started or read, as
        // JSON lists) and a copy of its lines, which the next start empties from w明細.
        { "w未登録伝票",
            { text("伝票番号", 20), longField("表示番号"), yesNo("読込済"), longField("変更回数"),
                yesNo("提案番号"), longField("登録行数"), date("日付"), memo("項目"), memo("元の値") },
            {} },
        { "w未登録明細",
            { longField("行番号"), text("品名", 100), dbl("数量"), text("単位", 20), dbl("単価"),
                money("金額"), yesNo("非課税"), text("ふりがな", 100), yesNo("軽減税率") },
            {} },
    };
}

// A release's tables with what came later: fields appended to their tables, new tables at the end.
std::vector<Table> withAdditions(std::vector<Table> tables, const std::vector<Table>& additions)
{
    for (const Table& addition : additions) {
        auto table = std::find_if(
            tables.begin(), tables.end(), [&](const Table& t) { return t.name == addition.name; });
        if (table == tables.end()) {
            tables.push_back(addition);
            continue;
        }
        table->fields.insert(table->fields.end(), addition.fields.begin(), addition.fields.end());
        table->indexes.insert(table->indexes.end(), addition.indexes.begin(), addition.indexes.end());
    }
    return tables;
}

std::vector<Table> makeDataTables()
{
    return {
        { "自社情報",
            {
                text("自社名", 100),
                memo("自社情報"),
                text("年号", 10),
                text("税端数", 10),
                text("税区分", 10),
                text("小数", 10),
                text("行端数", 10),
                text("顧客リンクアプリ"),
                text("顧客リンクパス", 255),
                text("商品リンクアプリ"),
                text("商品リンクパス", 255),
                text("伝票リンクアプリ"),
                text("伝票リンクパス", 255),
                dbl("K770TopMargin"),
                dbl("K770LeftMargin"),
                text("売伝タイトル"),
                text("メモタイトル"),
                text("地域"),
                text("私製承認"),
                text("加入者名", 100),
                text("口座番号", 13),
                text("承認地域"),
                longField("取扱票文字色A"),
                text("顧客名フォント", 64),
                longField("顧客名サイズ"),
                text("顧客情報フォント", 64),
                longField("顧客情報サイズ"),
                text("自社名フォント", 64),
                longField("自社名サイズ"),
                text("画面自社名フォント", 64),
                longField("画面自社名サイズ"),
                text("自社情報フォント", 64),
                longField("自社情報サイズ"),
                text("合計印刷", 20),
                text("取扱票印刷", 20),
                longField("最大売伝番号"),
                text("印刷用紙", 20),
                text("特殊取扱"),
                text("郵便番号辞書パス", 255),
                text("YubinDataPath", 255),
                text("YubinLocalEria", 100),
                yesNo("YubinLocalEriaSw"),
                text("Version", 10),
                text("LastUpdate", 20),
            },
            {} },
        { "顧客マスタ",
            { text("顧客名", 100), text("郵便番号", 10), text("住所", 255), text("電話番号"),
                text("ふりがな", 100), text("敬称", 10) },
            { index("顧客マスタ_顧客名", { "顧客名" }),
                index("顧客マスタ_ふりがな", { "ふりがな", "顧客名" }) } },
        { "商品マスタ",
            { text("品名", 100), text("単位", 20), dbl("単価"), yesNo("非課税"), text("ふりがな", 100) },
            { index("商品マスタ_品名", { "品名" }), index("商品マスタ_ふりがな", { "ふりがな", "品名" }) } },
        { "コードマスタ", { text("kcode", 10), text("code", 10), text("sname") },
            { index("コードマスタ_kcode", { "kcode", "code" }) } },
        { "顧客元帳ヘッダ",
            { longField("伝票番号"), date("日付"), text("担当"), text("顧客名", 100), text("住所", 255),
                text("電話番号"), text("郵便番号", 10), text("敬称", 10), money("税抜計"), money("消費税"),
                money("合計"), text("メモ", 255), text("通信欄", 255), text("特殊取扱"), text("済", 10) },
            { index("顧客元帳ヘッダ_伝票番号", { "伝票番号" }, true),
                index("顧客元帳ヘッダ_日付", { "日付" }),
                index("顧客元帳ヘッダ_顧客名", { "顧客名", "日付" }) } },
        { "顧客元帳",
            { text("顧客名", 100), date("日付"), longField("伝票番号"), longField("伝票区分"),
                longField("行番号"), text("品名", 100), dbl("数量"), text("単位", 20), dbl("単価"),
                money("金額"), yesNo("非課税"), text("ふりがな", 100) },
            { index("顧客元帳_伝票番号", { "伝票番号", "伝票区分", "行番号" }),
                index("顧客元帳_顧客名", { "顧客名", "日付" }) } },
        { "都道府県", { longField("都道府県コード"), text("都道府県", 10), text("かな", 20) },
            { index("都道府県_都道府県コード", { "都道府県コード" }) } },
    };
}

std::vector<Table> makeWorkTables()
{
    const std::vector<FieldDef> codeList { text("kcode", 10), text("code", 10), text("sname"),
        yesNo("チェック") };
    return {
        { "w明細",
            { longField("行番号"), text("品名", 100), dbl("数量"), text("単位", 20), dbl("単価"),
                money("金額"), yesNo("非課税"), text("ふりがな", 100) },
            {} },
        { "w商品参照",
            { text("品名", 100), text("単位", 20), dbl("単価"), yesNo("非課税"), text("ふりがな", 100) },
            {} },
        { "w単位参照", { text("sname") }, {} },
        { "w売伝明細印刷",
            { longField("行番号"), text("品名", 100), dbl("数量"), text("数量小数部", 2), text("単位", 20),
                dbl("単価"), text("単価小数部", 2), money("金額") },
            {} },
        { "w顧客マスタ",
            { text("顧客名", 100), text("郵便番号", 10), text("住所", 255), text("電話番号"),
                text("ふりがな", 100), text("敬称", 10), yesNo("チェック") },
            {} },
        { "w商品マスタ",
            { text("品名", 100), text("単位", 20), dbl("単価"), yesNo("非課税"), text("ふりがな", 100),
                yesNo("チェック") },
            {} },
        { "w単位参照商品情報", { text("sname") }, {} },
        { "wコードマスタ", codeList, {} },
        { "wコードマスタソート", codeList, {} },
        { "w売上一覧",
            { date("日付"), longField("伝票番号"), text("顧客名", 100), money("合計"), yesNo("チェック") },
            {} },
        { "テーブル更新情報",
            { text("テーブル名"), text("フィールド名"), longField("型"), longField("長さ"), yesNo("存在") },
            { index("テーブル更新情報_名前", { "テーブル名", "フィールド名" }) } },
        { "更新テーブル名", { text("テーブル名") }, {} },
    };
}

std::vector<Table> makeDictionaryTables()
{
    const std::vector<FieldDef> postal { text("番号", 7), text("県かな", 20), text("市町村かな", 100),
        text("町名かな", 100), text("県漢字", 10), text("市町村漢字", 50), text("町名漢字", 100) };
    return {
        { "郵便番号", postal,
            { index("郵便番号_番号", { "番号" }), index("郵便番号_市町村", { "県漢字", "市町村漢字" }),
                index("郵便番号_市町村かな", { "市町村かな", "番号" }),
                index("郵便番号_町名かな", { "町名かな", "番号" }) } },
        { "市町村名", postal, {} },
        { "町名", postal, {} },
    };
}

QString fieldList(const QStringList& fields, bool readingOrder)
{
    QStringList quoted;
    for (const QString& f : fields)
        quoted << QStringLiteral("[%1]").arg(f) + (readingOrder ? QStringLiteral(" COLLATE ja") : QString());
    return quoted.join(QLatin1Char(','));
}

} // namespace

const std::vector<Table>& dataTables()
{
    static const std::vector<Table> tables = withAdditions(makeDataTables(), dataAdditions());
    return tables;
}

const std::vector<Table>& workTables()
{
    static const std::vector<Table> tables = withAdditions(makeWorkTables(), workAdditions());
    return tables;
}

const std::vector<Table>& stampedDataTables()
{
    static const std::vector<Table> tables = makeDataTables();
    return tables;
}

const std::vector<Table>& dataAdditions()
{
    static const std::vector<Table> tables = makeDataAdditions();
    return tables;
}

const std::vector<Table>& workAdditions()
{
    static const std::vector<Table> tables = makeWorkAdditions();
    return tables;
}

const std::vector<ShippedRate>& shippedRates()
{
    static const std::vector<ShippedRate> rates = makeShippedRates();
    return rates;
}

const std::vector<Table>& dictionaryTables()
{
    static const std::vector<Table> tables = makeDictionaryTables();
    return tables;
}

int textLength(const QString& table, const QString& field)
{
    for (const Table& t : dataTables())
        if (t.name == table)
            for (const db::FieldDef& f : t.fields)
                if (f.name == field)
                    return f.type == db::Text ? f.size : 0;
    return 0;
}

QString createIndexSql(const QString& table, const Index& index)
{
    return QStringLiteral("create %1index if not exists [%2] on [%3] (%4)")
        .arg(index.unique ? QStringLiteral("unique ") : QString(), index.name, table,
            fieldList(index.fields, index.readingOrder));
}

void createTables(db::Database& db, const std::vector<Table>& tables)
{
    db::Transaction transaction(db);
    addTables(db, tables);
    transaction.commit();
}

void addTables(db::Database& db, const std::vector<Table>& tables)
{
    for (const Table& table : tables) {
        QStringList columns;
        for (const db::FieldDef& field : table.fields)
            columns << QStringLiteral("[%1] %2").arg(field.name, db::columnType(field));
        db.execute(QStringLiteral("create table [%1] (%2)").arg(table.name, columns.join(QLatin1Char(','))));
        for (const Index& idx : table.indexes)
            db.execute(createIndexSql(table.name, idx));
    }
}

} // namespace core::schema
