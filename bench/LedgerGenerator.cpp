/*
 * Builds the benchmark ledgers inside copies of a database file. Each customer is derived from its
 * index alone. Slip lines, staff and memos come from a generator with a fixed seed, so equal slip
 * counts give equal ledgers. FillLedger writes the customers, the settings row and the slips in
 * that order, in one transaction. Cached wraps every build: it returns the target when the target
 * is no older than its source, otherwise it fills a temporary copy and renames it over the target.
 * CachedOlderLedger takes a ledger that CachedLedger has already made as its source.
 */
#include "bench/LedgerGenerator.h"

#include "core/Schema.h"
#include "platform/db/Database.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <random>
#include <vector>

namespace bench {

namespace {

struct Reading {
    const char* text;
    const char* kana;
};

// Twenty surnames by fifteen given names: for indices 0 to 299, index % 20 and index / 20 give
// each pair once.
const std::vector<Reading> Surnames { { "佐藤", "さとう" }, { "鈴木", "すずき" }, { "高橋", "たかはし" },
    { "田中", "たなか" }, { "伊藤", "いとう" }, { "渡辺", "わたなべ" }, { "山本", "やまもと" },
    { "中村", "なかむら" }, { "小林", "こばやし" }, { "加藤", "かとう" }, { "吉田", "よしだ" },
    { "山田", "やまだ" }, { "佐々木", "ささき" }, { "山口", "やまぐち" }, { "松本", "まつもと" },
    { "井上", "いのうえ" }, { "木村", "きむら" }, { "林", "はやし" }, { "清水", "しみず" },
    { "森", "もり" } };

const std::vector<Reading> GivenNames { { "太郎", "たろう" }, { "花子", "はなこ" }, { "一郎", "いちろう" },
    { "美咲", "みさき" }, { "健太", "けんた" }, { "由美", "ゆみ" }, { "浩二", "こうじ" },
    { "陽子", "ようこ" }, { "大輔", "だいすけ" }, { "恵子", "けいこ" }, { "誠", "まこと" },
    { "直子", "なおこ" }, { "翔", "しょう" }, { "真理", "まり" }, { "修", "おさむ" } };

struct Place {
    const char* postal;
    const char* address;
    const char* areaCode;
};

// Picked by index % 12, so customers twelve apart share a postal code, town and area code.
const std::vector<Place> Places { { "5300001", "大阪府大阪市北区梅田", "06" },
    { "1000005", "東京都千代田区丸の内", "03" }, { "4600008", "愛知県名古屋市中区栄", "052" },
    { "8120011", "福岡県福岡市博多区博多駅前", "092" }, { "0600001", "北海道札幌市中央区北一条西", "011" },
    { "9800021", "宮城県仙台市青葉区中央", "022" }, { "7300011", "広島県広島市中区基町", "082" },
    { "6008216", "京都府京都市下京区東塩小路町", "075" }, { "6500001", "兵庫県神戸市中央区加納町", "078" },
    { "2200011", "神奈川県横浜市西区高島", "045" }, { "3300853", "埼玉県さいたま市大宮区錦町", "048" },
    { "9200858", "石川県金沢市木ノ新保町", "076" } };

struct Product {
    const char* name;
    const char* kana;
    const char* unit;
    int price;
    bool taxFree;
};

// Lines with taxFree set count toward the net total but not toward the taxed amount in
// SlipWriter::write.
const std::vector<Product> Products { { "コピー用紙 A4", "こぴーようし", "箱", 3200, false },
    { "ボールペン 黒", "ぼーるぺん", "本", 120, false }, { "封筒 長3号", "ふうとう", "束", 450, false },
    { "トナーカートリッジ", "となー", "個", 12800, false },
    { "クリアファイル", "くりあふぁいる", "冊", 30, false },
    { "ファイルボックス", "ふぁいるぼっくす", "個", 680, false },
    { "ホチキス針", "ほちきすしん", "箱", 90, false }, { "宛名ラベル", "あてなラベル", "冊", 1500, false },
    { "領収書", "りょうしゅうしょ", "冊", 350, false }, { "印鑑 認印", "いんかん", "本", 1800, false },
    { "配送料", "はいそうりょう", "式", 800, false }, { "郵便切手 80円", "ゆうびんきって", "枚", 80, true },
    { "収入印紙 200円", "しゅうにゅういんし", "枚", 200, true },
    { "名刺印刷", "めいしいんさつ", "箱", 2500, false }, { "ゴム印", "ごむいん", "個", 2200, false },
    { "朱肉", "しゅにく", "個", 650, false } };

const std::vector<QString> Staff { QStringLiteral("佐藤"), QStringLiteral("鈴木"), QStringLiteral("高橋"),
    QStringLiteral("田中") };

constexpr int CustomerCount = 300;
// Applied by integer division, so the tax is rounded down.
constexpr int TaxPercent = 5;
// The slips' dates run from this day toward LastDay; WriteSlips spreads them by the day count
// between the two.
const QDate FirstDay(2001, 4, 1);
const QDate LastDay(2007, 3, 31);

struct Customer {
    QString name;
    QString kana;
    QString postal;
    QString address;
    QString phone;
    QString honorific;
};

QString str(const char* utf8)
{
    return QString::fromUtf8(utf8);
}

// Every fifth customer is a company; the rest are people.
Customer MakeCustomer(int index)
{
    // Example, index 47: surname 47 % 20 = 7, given name (47 / 20) % 15 = 2, place 47 % 12 = 11.
    const Reading& surname = Surnames[index % Surnames.size()];
    const Reading& given = GivenNames[(index / Surnames.size()) % GivenNames.size()];
    const Place& place = Places[index % Places.size()];
    Customer c;
    // Indices sharing a surname differ by multiples of 20, so they are all companies or all
    // people. Example, surname 5 at indices 5, 25 and 45 gets shops 1, 2 and 3; only shop 1 has no
    // suffix.
    if (index % 5 == 0) {
        // Names are unique in the master: a surname's second company is its second shop.
        const int shop = index / static_cast<int>(Surnames.size()) + 1;
        c.name = QStringLiteral("株式会社%1商店").arg(str(surname.text))
            + (shop > 1 ? QStringLiteral(" %1号店").arg(shop) : QString());
        c.kana = str(surname.kana) + QStringLiteral("しょうてん");
        c.honorific = QStringLiteral("御中");
    } else {
        c.name = str(surname.text) + QLatin1Char(' ') + str(given.text);
        c.kana = str(surname.kana) + QLatin1Char(' ') + str(given.kana);
        c.honorific = QStringLiteral("様");
    }
    c.postal = str(place.postal);
    // Example, index 47: 47 % 9 + 1 = 3, 47 % 17 + 1 = 14, 47 + 1 = 48, giving the suffix
    // "3-14-48".
    c.address = str(place.address)
        + QStringLiteral("%1-%2-%3").arg(index % 9 + 1).arg(index % 17 + 1).arg(index + 1);
    // Example, index 47: 1000 + 1739 = 2739 and 372193 % 10000 = 2193, padded to four digits.
    c.phone = QStringLiteral("%1-%2-%3")
                  .arg(str(place.areaCode))
                  .arg(1000 + index * 37 % 9000)
                  .arg(index * 7919 % 10000, 4, 10, QLatin1Char('0'));
    return c;
}

// Binds the values to positions 1, 2, … in list order, steps once, then resets so the same
// statement can take the next row.
void Run(db::Statement& statement, const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        statement.bind(i + 1, values[i]);
    statement.step();
    statement.reset();
}

void WriteCustomers(db::Database& db, const std::vector<Customer>& customers)
{
    // Prepared once and reused for every customer through Run.
    db::Statement insert = db.prepare(QStringLiteral("insert into 顧客マスタ (顧客名, 郵便番号, 住所, "
                                                     "電話番号, ふりがな, 敬称) values (?, ?, ?, ?, ?, ?)"));
    for (const Customer& c : customers)
        Run(insert, { c.name, c.postal, c.address, c.phone, c.kana, c.honorific });
}

void WriteSettings(db::Database& db, int slips)
{
    db.execute(QStringLiteral("delete * from 自社情報")); // in place of the shipped row of defaults
    db::Statement insert = db.prepare(QStringLiteral(
        "insert into 自社情報 (自社名, 自社情報, 年号, 税端数, 税区分, 小数, 行端数, 加入者名, "
        "口座番号, 最大売伝番号, Version, LastUpdate) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // 最大売伝番号 equals the slip count, because WriteSlips numbers the slips 1 to `slips`.
    Run(insert,
        { QStringLiteral("有限会社 梅田文具"),
            QStringLiteral("〒530-0001 大阪府大阪市北区梅田1-2-3\nTEL 06-6345-0000"), QStringLiteral("西暦"),
            QStringLiteral("切り捨て"), QStringLiteral("外税"), QStringLiteral("なし"),
            QStringLiteral("切り捨て"), QStringLiteral("有限会社 梅田文具"), QStringLiteral("0097012345678"),
            slips, core::schema::Version, core::schema::LastUpdate });
}

// Writes slips as the slip screen registers them: lines numbered from 0 in 伝票区分 1, then the header.
class SlipWriter {
public:
    // 伝票区分 is fixed at 1 in the SQL, so each line row binds eleven values.
    explicit SlipWriter(db::Database& db)
        : line_(
            db.prepare(QStringLiteral("insert into 顧客元帳 (顧客名, 日付, 伝票番号, 伝票区分, 行番号, 品名, "
                                      "数量, 単位, 単価, 金額, 非課税, ふりがな) values "
                                      "(?, ?, ?, 1, ?, ?, ?, ?, ?, ?, ?, ?)")))
        , header_(db.prepare(
              QStringLiteral("insert into 顧客元帳ヘッダ (伝票番号, 日付, 担当, 顧客名, 住所, "
                             "電話番号, 郵便番号, 敬称, 税抜計, 消費税, 合計, メモ, 通信欄) values "
                             "(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")))
    {
    }

    void write(int number, const QDate& date, const Customer& c, std::mt19937& random)
    {
        const int lines = std::uniform_int_distribution<int>(1, 5)(random);
        qlonglong net = 0;
        qlonglong taxable = 0;
        for (int row = 0; row < lines; ++row) {
            // Products, quantities, staff and memos all draw from the shared generator. Any change
            // in how many draws are made, or in their order, changes every later slip.
            const Product& p = Products[random() % Products.size()];
            const int quantity = std::uniform_int_distribution<int>(1, 20)(random);
            const qlonglong amount = qlonglong(quantity) * p.price;
            Run(line_,
                { c.name, date, number, row, str(p.name), quantity, str(p.unit), p.price, amount, p.taxFree,
                    str(p.kana) });
            net += amount;
            taxable += p.taxFree ? 0 : amount;
        }
        // Example: a taxable sum of 6410 gives 6410 * 5 / 100 = 320.
        const qlonglong tax = taxable * TaxPercent / 100;
        // Braced lists are evaluated left to right, so the staff draw always comes before the memo
        // draw. About one header in ten carries the memo.
        Run(header_,
            { number, date, Staff[random() % Staff.size()], c.name, c.address, c.phone, c.postal, c.honorific,
                net, tax, net + tax, random() % 10 == 0 ? QVariant(QStringLiteral("請求書在中")) : QVariant(),
                QStringLiteral("いつもお引き立ていただきありがとうございます。") });
    }

private:
    db::Statement line_;
    db::Statement header_;
};

void WriteSlips(db::Database& db, const std::vector<Customer>& customers, int slips)
{
    // The fixed seed makes a rebuilt ledger hold the same slips.
    std::mt19937 random(2004);
    SlipWriter writer(db);
    // Dates never go backward and the first slip falls on FirstDay. Example: span is 2190 days;
    // with 100000 slips, slip 50001 (i = 50000) is dated 1095 days after FirstDay.
    const qint64 span = FirstDay.daysTo(LastDay);
    for (int i = 0; i < slips; ++i)
        writer.write(
            i + 1, FirstDay.addDays(i * span / slips), customers[random() % customers.size()], random);
}

void FillLedger(const QString& path, int slips)
{
    std::vector<Customer> customers;
    for (int i = 0; i < CustomerCount; ++i)
        customers.push_back(MakeCustomer(i));
    // The rows of all three writers form a single transaction, committed only after the last slip.
    auto db = db::Database::open(path);
    db::Transaction transaction(*db);
    WriteCustomers(*db, customers);
    WriteSettings(*db, slips);
    WriteSlips(*db, customers, slips);
    transaction.commit();
}

void DropOlderFields(const QString& path)
{
    auto db = db::Database::open(path);
    // Removes the columns that CachedOlderLedger's header names, so the copy looks like an older
    // release's file.
    for (const char* sql : { "alter table 自社情報 drop column Version",
             "alter table 自社情報 drop column LastUpdate", "alter table 顧客元帳ヘッダ drop column 済" })
        db->execute(str(sql));
}

bool IsFresh(const QString& made, const QString& source)
{
    const QFileInfo madeInfo(made);
    // A target stamped at the same time as its source counts as fresh.
    return madeInfo.exists() && madeInfo.lastModified() >= QFileInfo(source).lastModified();
}

// Makes `target` from a copy of `source` under a temporary name, so an interrupted run leaves no
// half-made file that a later run would take for finished.
template <typename Make> QString Cached(const QString& source, const QString& target, Make make)
{
    if (IsFresh(target, source))
        return target;
    // The target keeps its old contents until the rename, so a run that stops part way leaves only
    // the .tmp file.
    const QString temporary = target + QStringLiteral(".tmp");
    ReplaceFile(source, temporary);
    make(temporary);
    // QFile::rename does not replace an existing file, so the old target is removed first.
    QFile::remove(target);
    if (!QFile::rename(temporary, target))
        throw db::Error(QStringLiteral("%1 を作れません。").arg(target));
    return target;
}

} // namespace

void ReplaceFile(const QString& source, const QString& target)
{
    // QFile::copy does not overwrite, so any old target is removed first.
    QFile::remove(target);
    if (!QFile::copy(source, target))
        throw db::Error(QStringLiteral("%1 をコピーできません。").arg(target));
}

QString CachedLedger(const QString& shippedDataDb, const QString& cacheFolder, int slips)
{
    QDir().mkpath(cacheFolder);
    // Example: 100000 slips gives "ledger-100000.mdb" in the cache folder, one file per slip
    // count.
    const QString target = QStringLiteral("%1/ledger-%2.mdb").arg(cacheFolder).arg(slips);
    return Cached(shippedDataDb, target, [slips](const QString& path) { FillLedger(path, slips); });
}

QString CachedOlderLedger(const QString& ledger)
{
    QString target = ledger;
    // Example: "ledger-100000.mdb" becomes "ledger-100000-older.mdb". Because its source is the
    // ledger, it is remade whenever the ledger is newer.
    target.replace(QStringLiteral(".mdb"), QStringLiteral("-older.mdb"));
    return Cached(ledger, target, DropOlderFields);
}

} // namespace bench
