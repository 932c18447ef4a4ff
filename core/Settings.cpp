/*
 * Maps the settings row 自社情報 onto Settings through one list of FieldRules, one rule per column,
 * each holding a default and an assign function. Read自社情報 walks the list over the first row: a
 * NULL column takes the rule's default, and assign applies any further rule such as an empty title
 * or a zero size. SettingsDefaults reads the same list for the values a new row starts with.
 * AccountDisplayForm and StoredAccountNumber convert the account number between its stored text
 * and the 13 boxes of the form.
 */
#include "core/Settings.h"

#include "platform/db/Database.h"

#include <algorithm>
#include <functional>

namespace core {

namespace {

// One blank for each of the 13 boxes.
const QString AccountBlank = QString(13, QLatin1Char(' '));

// One field of the row: its default (what NULL stands for; null when the setting stays empty) and how
// the value reaches the setting.
struct FieldRule {
    const char* name;
    QVariant fallback;
    std::function<void(Settings&, const QVariant&)> assign; // value, or the default when NULL
};

QVariant orDefault(const QVariant& value, const QVariant& fallback)
{
    return value.isNull() ? fallback : value;
}

FieldRule textRule(const char* name, QString Settings::*member, const QString& fallback = QString())
{
    // An empty default becomes a null QVariant, so SettingsDefaults skips it and a NULL column
    // assigns an empty string.
    return { name, fallback.isEmpty() ? QVariant() : QVariant(fallback),
        [member](Settings& s, const QVariant& v) { s.*member = v.toString(); } };
}

// 売伝タイトル and メモタイトル: an empty text also takes the default.
FieldRule titleRule(const char* name, QString Settings::*member, const QString& fallback)
{
    return { name, fallback, [member, fallback](Settings& s, const QVariant& v) {
                const QString text = v.toString();
                s.*member = text.isEmpty() ? fallback : text;
            } };
}

FieldRule marginRule(const char* name, double Settings::*member)
{
    // The default 0.0 is not null, so a new row gets 0 for both margins.
    return { name, 0.0, [member](Settings& s, const QVariant& v) { s.*member = v.toDouble(); } };
}

// Font sizes: NULL and 0 both take the default.
FieldRule sizeRule(const char* name, int Settings::*member, int fallback)
{
    return { name, fallback, [member, fallback](Settings& s, const QVariant& v) {
                const int size = v.toInt();
                // NULL becomes 14 through orDefault, and a stored 0 becomes 14 here.
                s.*member = size == 0 ? fallback : size;
            } };
}

const std::vector<FieldRule>& rules()
{
    using S = Settings;
    // Built once on first use; the order of this list is the order in which fields are assigned
    // and defaults are written.
    static const std::vector<FieldRule> list {
        textRule("自社名", &S::自社名),
        textRule("自社情報", &S::自社情報),
        textRule("年号", &S::年号, QStringLiteral("和暦")),
        textRule("税端数", &S::税端数, QStringLiteral("四捨五入")),
        textRule("税区分", &S::税区分, QStringLiteral("外税")),
        textRule("小数", &S::小数, QStringLiteral("使用しない")),
        textRule("行端数", &S::行端数, QStringLiteral("四捨五入")),
        textRule("顧客リンクアプリ", &S::顧客リンクアプリ),
        textRule("顧客リンクパス", &S::顧客リンクパス),
        textRule("商品リンクアプリ", &S::商品リンクアプリ),
        textRule("商品リンクパス", &S::商品リンクパス),
        textRule("伝票リンクアプリ", &S::伝票リンクアプリ),
        textRule("伝票リンクパス", &S::伝票リンクパス),
        marginRule("K770TopMargin", &S::K770TopMargin),
        marginRule("K770LeftMargin", &S::K770LeftMargin),
        titleRule("売伝タイトル", &S::売伝タイトル, QStringLiteral("納品書")),
        titleRule("メモタイトル", &S::メモタイトル, QStringLiteral("メモ")),
        textRule("地域", &S::地域),
        textRule("私製承認", &S::私製承認),
        textRule("加入者名", &S::加入者名),
        // NULL is the default: thirteen empty boxes.
        { "口座番号", QVariant(), [](S& s, const QVariant& v) { s.口座番号 = AccountDisplayForm(v); } },
        textRule("承認地域", &S::承認地域),
        { "取扱票文字色A", 0x484DFB,
            [](S& s, const QVariant& v) { s.取扱票文字色A = static_cast<qint32>(v.toLongLong()); } },
        textRule("顧客名フォント", &S::顧客名フォント),
        sizeRule("顧客名サイズ", &S::顧客名サイズ, 14),
        textRule("顧客情報フォント", &S::顧客情報フォント),
        sizeRule("顧客情報サイズ", &S::顧客情報サイズ, 12),
        textRule("自社名フォント", &S::自社名フォント),
        sizeRule("自社名サイズ", &S::自社名サイズ, 14),
        textRule("画面自社名フォント", &S::画面自社名フォント),
        sizeRule("画面自社名サイズ", &S::画面自社名サイズ, 14),
        textRule("自社情報フォント", &S::自社情報フォント),
        sizeRule("自社情報サイズ", &S::自社情報サイズ, 12),
        textRule("合計印刷", &S::合計印刷, QStringLiteral("最初のページ")),
        textRule("取扱票印刷", &S::取扱票印刷, QStringLiteral("最初のページ")),
        textRule("登録番号", &S::登録番号),
    };
    return list;
}

} // namespace

QString AccountDisplayForm(const QVariant& stored)
{
    if (stored.isNull())
        return AccountBlank;
    const QString number = stored.toString();
    // The first six characters are kept as stored. For "0012340000567" the zeros of "0000567" turn
    // into four blanks, giving "001234    567".
    QString shown = number.left(6);
    bool leading = true;
    for (const QChar c : number.mid(6, 7)) {
        // Once a non-zero character has been seen, leading stays false, so a later zero is shown
        // as it is.
        leading = leading && c == QLatin1Char('0');
        shown += leading ? QLatin1Char(' ') : c;
    }
    return shown;
}

QVariant StoredAccountNumber(const QStringList& boxes)
{
    QString number;
    for (const QString& box : boxes)
        number += box.trimmed().isEmpty() ? QStringLiteral("0") : box.trimmed();
    const bool typed = std::any_of(
        boxes.begin(), boxes.end(), [](const QString& box) { return !box.trimmed().isEmpty(); });
    // When every box is blank, the result is null rather than thirteen zeros.
    return typed ? QVariant(number) : QVariant();
}

std::vector<std::pair<QString, QVariant>> SettingsDefaults()
{
    std::vector<std::pair<QString, QVariant>> defaults;
    // Rules with a null default, such as the account number, add nothing.
    for (const FieldRule& rule : rules())
        if (!rule.fallback.isNull())
            defaults.emplace_back(QString::fromUtf8(rule.name), rule.fallback);
    return defaults;
}

void Read自社情報(db::Database& data, Settings& settings)
{
    auto rs = data.openRecordset(QStringLiteral("select * from 自社情報"));
    // With no row, settings keeps whatever it already held.
    if (rs->recordCount() == 0)
        return;
    rs->moveFirst();
    for (const FieldRule& rule : rules()) {
        try {
            // Each field is tried on its own, so one missing column does not stop the rest from
            // being read.
            rule.assign(settings, orDefault(rs->field(QString::fromUtf8(rule.name)), rule.fallback));
        } catch (const db::Error&) {
            // A field an older database lacks leaves its setting unassigned for this run.
        }
    }
}

} // namespace core
