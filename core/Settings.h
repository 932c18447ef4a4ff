#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>
#include <vector>

namespace db {
class Database;
}

namespace core {

// The program-wide settings, one member per field of the settings row 自社情報. Every member stays
// empty (or 0) until a row is read: without a row the screens fall back on their own behaviour.
struct Settings {
    QString 自社名;
    QString 自社情報;
    QString 年号;
    QString 税端数;
    QString 税区分;
    QString 小数;
    QString 行端数;
    QString 顧客リンクアプリ;
    QString 顧客リンクパス;
    QString 商品リンクアプリ;
    QString 商品リンクパス;
    QString 伝票リンクアプリ;
    QString 伝票リンクパス;
    double K770TopMargin = 0;
    double K770LeftMargin = 0;
    QString 売伝タイトル;
    QString メモタイトル;
    QString 地域;
    QString 私製承認;
    QString 加入者名;
    QString 口座番号; // display form: one character per box of the transfer form
    QString 承認地域;
    qint32 取扱票文字色A = 0;
    QString 顧客名フォント;
    int 顧客名サイズ = 0;
    QString 顧客情報フォント;
    int 顧客情報サイズ = 0;
    QString 自社名フォント;
    int 自社名サイズ = 0;
    QString 画面自社名フォント;
    int 画面自社名サイズ = 0;
    QString 自社情報フォント;
    int 自社情報サイズ = 0;
    QString 合計印刷;
    QString 取扱票印刷;
    QString 印刷用紙; // set only by the settings screen's load
    QString 登録番号; // qualified-invoice registration number, "T" and 13 digits; empty without one
};

// The account number as the transfer form's 13 boxes show it: characters 7 to 13 lose the zeros
// before their first other character (blanks take their place). NULL gives 13 blanks.
QString AccountDisplayForm(const QVariant& stored);

// The account number to store from the 13 boxes: a box left empty (a suppressed zero) is a "0" of a
// number that has digits; boxes that are all empty are no number at all (NULL), never thirteen zeros.
QVariant StoredAccountNumber(const QStringList& boxes);

// The value of each settings field whose default is not empty, as the settings row of a new data
// database holds it.
std::vector<std::pair<QString, QVariant>> SettingsDefaults();

// Reads the first row of 自社情報 into settings, replacing NULL fields by the defaults. Without a row
// nothing is assigned; a field the row lacks leaves its setting unassigned. A row that cannot be read is
// thrown (db::Error): settings that silently fell back to defaults would register slips under another
// tax kind.
void Read自社情報(db::Database& data, Settings& settings);

} // namespace core
