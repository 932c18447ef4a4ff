#pragma once

#include <QString>
#include <QVariant>

namespace print {

// The header values of one page of a slip, as the slip reports print them. Which pages carry the totals
// and the transfer form (合計印刷, 取扱票印刷) the reports take from the settings.
struct PrintValues {
    QString 日付;
    QString 伝票番号;
    QString 顧客名;
    QString 顧客住所;
    QString 郵便番号; // with its "〒" mark, or empty
    QString 電話番号;
    QString 自社名;
    QString 自社情報;
    QVariant 税抜計; // number, or NULL when the box is empty
    QVariant 消費税;
    QVariant 合計;
    QString 通信欄;
    QString 担当;
    QString 私製承認;
    QString 地域; // the transfer form's region, holder and account number (display form) as on screen
    QString 加入者名;
    QString 口座番号;
    QString メモ;
    QString 敬称;
    QString 伝票タイトル;
    int 行数 = 0; // lines of the current page
    int 頁数 = 0;
    int 頁 = 0;
};

} // namespace print
