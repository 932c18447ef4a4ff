/*
 * A catalogue of message boxes, grouped by category and key, that are turned into
 * MessageBoxRequest values and shown through presenter(), together with the failure notices for
 * errors the catalogue has no entry for. MessageFor first finds the category and then the key,
 * each by a linear search on the UTF-8 names. Each Msg function searches its own table directly.
 * Show gives true only when a Yes/No box is answered Yes. The failure helpers build an エラー box:
 * the plain cause and the file are added to the text, and the engine's words go to the details.
 */
#include "core/Msg.h"

#include "platform/db/Database.h"
#include "platform/report/Report.h"

#include <QDir>
#include <span>

namespace core {

namespace {

// Kind sets the icon, the buttons and the default answer. QNo and QYes differ only in whether
// Enter gives No or Yes.
enum class Kind { QNo, QYes, Info, Warn };

// Marks a text that does not take the argument.
constexpr const char* kNoArgument = nullptr;

// The text is before + argument + after, or before alone when after is kNoArgument. An empty after
// still takes the argument: その他/メッセージ shows the argument alone.
struct Entry {
    const char* key;
    const char* title;
    const char* before; // the whole text when after is kNoArgument
    const char* after;
    Kind kind;
};

// Keys repeat across tables (確認 is in several), which is why a key only means something together
// with its category. Within one table the first entry whose key matches wins.
constexpr Entry k登録[] = {
    { "確認", "登録の確認", "", " を登録します。よろしいですか", Kind::QYes },
    { "データ確認", "登録の確認", "データ ", " を登録します。よろしいですか", Kind::QYes },
    { "コード指定", "登録注意", "コードが指定されていません。コードを指定してください。", kNoArgument,
        Kind::Info },
    { "完了", "登録完了", "", " を登録しました。", Kind::Info },
    { "完了2", "登録完了", "データ  ", " を登録しました。", Kind::Info },
    { "チェック", "入力項目のチェック", "入力必須項目が空白です。", kNoArgument, Kind::Info },
    { "商品未登録", "入力項目のチェック", "登録商品データがありません。", kNoArgument, Kind::Info },
    { "データなし", "入力項目のチェック", "登録がデータがありません。", kNoArgument, Kind::Info },
};

constexpr Entry k転記[] = {
    { "確認", "登録の確認", "", " に転記します。よろしいですか", Kind::QNo },
};

constexpr Entry k削除[] = {
    { "確認", "削除の確認", "すべてのデータを削除します。よろしいですか", kNoArgument, Kind::QNo },
    { "伝票確認", "削除の確認", "伝票 ", " を削除します。よろしいですか", Kind::QNo },
    { "伝票確認2", "削除の確認", "", " を削除します。よろしいですか", Kind::QNo },
    { "データ確認", "削除の確認", "データ ", " を削除します。よろしいですか", Kind::QNo },
    { "指定確認", "削除の確認", "指定された ", " を削除します。よろしいですか", Kind::QNo },
    { "伝票完了", "削除の完了", "伝票 ", " を削除しました。", Kind::Info },
    { "削除不可能", "削除の拒否", "", "削除できません。", Kind::Info },
    { "伝票完了2", "削除の完了", "", " を削除しました。", Kind::Info },
    { "完了", "削除の完了", "データ ", " を削除しました。", Kind::Info },
    { "削除不可", "削除不可", "", " にデータがあるため削除できません。メンテナンス機能で削除してください。",
        Kind::Info },
};

constexpr Entry k入力[] = {
    { "上行空白", "入力注意", "上の行が空白です。データは連続して指定してください。", kNoArgument,
        Kind::Info },
    { "区分なし", "入力注意", "区分が指定されていません。区分を指定してください", kNoArgument, Kind::Warn },
    { "必須入力なし", "入力注意", "", "指定されていません。確認してください", Kind::Warn },
    { "重複", "入力注意", "", "が重複しています。確認してください", Kind::Warn },
    { "範囲外", "入力注意", "", "が指定範囲外です。確認してください", Kind::Warn },
    { "数字のみ", "入力注意", "", "には数字以外使用できません", Kind::Warn },
};

constexpr Entry k行指定[] = {
    { "無効行", "入力注意", "無効な行が指定されています。行指定をやり直してください。", kNoArgument,
        Kind::Warn },
    { "指定なし", "入力注意", "行が指定されていません。行指定してください。", kNoArgument, Kind::Warn },
    { "重複", "入力注意", "指定行は１回に１行です。行指定をやり直してください。", kNoArgument, Kind::Warn },
    { "余白なし", "行挿入注意", "行挿入する余白はありません。", kNoArgument, Kind::Warn },
};

constexpr Entry kクリア[] = {
    { "確認", "画面クリアの確認", "画面をクリアします。よろしいですか", kNoArgument, Kind::QNo },
};

constexpr Entry k印刷[] = {
    { "確認", "印刷の確認", "", "を印刷します。よろしいですか", Kind::QNo },
};

constexpr Entry kその他[] = {
    { "コピー完了", "コピー完了", "", "コピーしました。", Kind::Info },
    { "読込み完了", "読込完了", "", "読込みしました。", Kind::Info },
    { "メッセージ", "メッセージ", "", "", Kind::Info },
    { "ファイルなし", "ファイルなし", "", "がありません。確認してください。", Kind::Info },
    { "確認", "確認", "", "、よろしいですか", Kind::QYes },
};

struct Category {
    const char* name;
    std::span<const Entry> entries;
};

// Categories are matched by exact name. The tables are the same arrays the Msg functions search.
constexpr Category kCategories[] = {
    { "登録", k登録 },
    { "転記", k転記 },
    { "削除", k削除 },
    { "入力", k入力 },
    { "行指定", k行指定 },
    { "クリア", kクリア },
    { "印刷", k印刷 },
    { "その他", kその他 },
};

// The title and text are left empty for Compose to fill. The final return is reached only for a
// value outside the enum.
MessageBoxRequest Shape(Kind kind)
{
    switch (kind) {
    case Kind::QNo:
        return { {}, {}, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No };
    case Kind::QYes:
        return { {}, {}, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes };
    case Kind::Info:
        return { {}, {}, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok };
    case Kind::Warn:
        return { {}, {}, MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok };
    }
    return {};
}

MessageBoxRequest Compose(const Entry& entry, const QString& argument)
{
    MessageBoxRequest request = Shape(entry.kind);
    request.title = QString::fromUtf8(entry.title);
    // Example: 削除/伝票確認 with argument "123" gives "伝票 123 を削除します。よろしいですか". A kNoArgument entry
    // ignores any argument it is given.
    request.text = entry.after == kNoArgument
        ? QString::fromUtf8(entry.before)
        : QString::fromUtf8(entry.before) + argument + QString::fromUtf8(entry.after);
    return request;
}

std::optional<MessageBoxRequest> Find(
    std::span<const Entry> entries, const QString& key, const QString& argument)
{
    for (const Entry& entry : entries) {
        // Each key in the table is decoded from UTF-8 on every comparison, and the first match is
        // returned.
        if (key == QString::fromUtf8(entry.key))
            return Compose(entry, argument);
    }
    return std::nullopt;
}

bool Show(const std::optional<MessageBoxRequest>& request, QWidget* owner)
{
    if (!request)
        return false;
    const MsgAnswer answer = presenter().showMessage(owner, *request);
    // An Ok box always gives false, even though its answer is Ok. A missing request shows nothing
    // and gives false.
    return request->buttons == MsgButtons::YesNo && answer == MsgAnswer::Yes;
}

} // namespace

std::optional<MessageBoxRequest> MessageFor(
    const QString& category, const QString& key, const QString& argument)
{
    // An unknown category gives nullopt without its key being searched.
    for (const Category& candidate : kCategories) {
        if (category == QString::fromUtf8(candidate.name))
            return Find(candidate.entries, key, argument);
    }
    return std::nullopt;
}

bool ShowMsg(const QString& category, const QString& key, const QString& argument, QWidget* owner)
{
    return Show(MessageFor(category, key, argument), owner);
}

bool Msg登録(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(k登録, key, argument), owner);
}

bool Msg転記(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(k転記, key, argument), owner);
}

bool Msg削除(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(k削除, key, argument), owner);
}

bool Msg入力(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(k入力, key, argument), owner);
}

bool Msg行指定(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(k行指定, key, argument), owner);
}

bool Msgクリア(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(kクリア, key, argument), owner);
}

bool Msg印刷(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(k印刷, key, argument), owner);
}

bool Msgその他(const QString& key, const QString& argument, QWidget* owner)
{
    return Show(Find(kその他, key, argument), owner);
}

namespace {

QString WithCause(const QString& what, const QString& cause)
{
    // An empty cause leaves what unchanged. Otherwise the cause follows on a new line after 原因:.
    return cause.isEmpty() ? what : what + QStringLiteral("\n原因: ") + cause;
}

// A database failure without a common cause still has one line that says where to look.
QString PlainCause(const db::Error& error)
{
    // An empty summary is replaced by a line that points the user to the 詳細 part.
    return error.summary().isEmpty()
        ? QStringLiteral("データベースがこの処理を受け付けませんでした。内容は「詳細」にあります。")
        : error.summary();
}

MessageBoxRequest FailureBox(const QString& what, const QString& cause)
{
    // The cause becomes the details member, not part of the main text.
    return { QStringLiteral("エラー"), what, MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok, cause };
}

MessageBoxRequest DatabaseFailureBox(const QString& what, const db::Error& error)
{
    // The text reads: what, then the 原因 line, then the ファイル line when the error names a file.
    // error.message() goes to the details.
    const QString text = WithCause(what, PlainCause(error));
    return FailureBox(error.file().isEmpty()
            ? text
            : text + QStringLiteral("\nファイル: ") + QDir::toNativeSeparators(error.file()),
        error.message());
}

} // namespace

void ShowFailure(const QString& what, const db::Error& error, QWidget* owner)
{
    presenter().showMessage(owner, DatabaseFailureBox(what, error));
}

bool ShowFailureOfferingRetry(const QString& what, const db::Error& error, QWidget* owner)
{
    MessageBoxRequest request = DatabaseFailureBox(what, error);
    // Any failure other than a wait timeout is shown as a plain Ok box, and the result is false.
    if (!error.isWaitTimeout()) {
        presenter().showMessage(owner, request);
        return false;
    }
    // Retry is the default. The presenter labels these two buttons and makes Esc stand for Cancel.
    request.buttons = MsgButtons::RetryCancel;
    request.defaultButton = MsgAnswer::Retry;
    return presenter().showMessage(owner, request) == MsgAnswer::Retry;
}

void ShowFailure(const QString& what, const report::Error& error, QWidget* owner)
{
    // The report error's message is folded into the text, so this box has no details.
    ShowFailure(WithCause(what, error.message()), QString(), owner);
}

void ShowFailure(const QString& what, const QString& cause, QWidget* owner)
{
    presenter().showMessage(owner, FailureBox(what, cause));
}

} // namespace core
