/*
 * Tests the message catalogue behind ShowMsg and the per-category Msg functions, the real Qt
 * message box, and the Japanese translation of Qt's own buttons. The catalogue tests use a
 * test::ScriptedPresenter, which records each request with its owner and answers from its queued
 * answers, so no window opens. The presenter tests call setPresenter(nullptr) and drive a real
 * modal QMessageBox instead, queuing a key press on a timer before the blocking call. MessageFor
 * gives the request a box would show, or nullopt for an unknown category or key.
 */
#include "core/Msg.h"
#include "core/Translations.h"
#include "platform/db/Database.h"
#include "support/ScriptedPresenter.h"

#include <QApplication>
#include <QKeySequence>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace core;

namespace {

enum class Kind { QNo, QYes, Info, Warn };

// The sources hold their Japanese literals as UTF-8, so every literal goes through fromUtf8 before
// it is compared with a QString.
QString U(const char* text)
{
    return QString::fromUtf8(text);
}

// The four kinds of message box, as the catalogue defines them.
MessageBoxRequest Expected(const char* title, const QString& text, Kind kind)
{
    // The last member is the default answer. QNo defaults to No, so Enter on such a box declines,
    // while QYes defaults to Yes. Warn uses the Exclamation icon, which the real box shows as
    // QMessageBox::Warning.
    switch (kind) {
    case Kind::QNo:
        return { U(title), text, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::No };
    case Kind::QYes:
        return { U(title), text, MsgIcon::Question, MsgButtons::YesNo, MsgAnswer::Yes };
    case Kind::Info:
        return { U(title), text, MsgIcon::Information, MsgButtons::Ok, MsgAnswer::Ok };
    case Kind::Warn:
        return { U(title), text, MsgIcon::Exclamation, MsgButtons::Ok, MsgAnswer::Ok };
    }
    // This is reached only for a value outside the four kinds, and it returns an empty request.
    return {};
}

using Operation = bool (*)(const QString&, const QString&, QWidget*);

// One catalogue row holds the category with its own Msg function, the key and argument passed to
// both, and the title, full text and kind that the box must show.
struct CatalogueCase {
    const char* category;
    Operation operation;
    const char* key;
    const char* argument;
    const char* title;
    const char* text;
    Kind kind;
};

// Every entry of the catalogue with the full text it must show. Entries without the argument in their
// text get one all the same, to show that it is ignored.
const CatalogueCase kCatalogue[] = {
    { "登録", Msg登録, "確認", "山田商店 ", "登録の確認", "山田商店  を登録します。よろしいですか",
        Kind::QYes },
    { "登録", Msg登録, "データ確認", "単位", "登録の確認", "データ 単位 を登録します。よろしいですか",
        Kind::QYes },
    { "登録", Msg登録, "コード指定", "X", "登録注意",
        "コードが指定されていません。コードを指定してください。", Kind::Info },
    { "登録", Msg登録, "完了", "設定", "登録完了", "設定 を登録しました。", Kind::Info },
    { "登録", Msg登録, "完了2", "単位", "登録完了", "データ  単位 を登録しました。", Kind::Info },
    { "登録", Msg登録, "チェック", "", "入力項目のチェック", "入力必須項目が空白です。", Kind::Info },
    { "登録", Msg登録, "商品未登録", "X", "入力項目のチェック", "登録商品データがありません。", Kind::Info },
    { "登録", Msg登録, "データなし", "X", "入力項目のチェック", "登録がデータがありません。", Kind::Info },
    { "転記", Msg転記, "確認", "顧客", "登録の確認", "顧客 に転記します。よろしいですか", Kind::QNo },
    { "削除", Msg削除, "確認", "X", "削除の確認", "すべてのデータを削除します。よろしいですか", Kind::QNo },
    { "削除", Msg削除, "伝票確認", "000123", "削除の確認", "伝票 000123 を削除します。よろしいですか",
        Kind::QNo },
    { "削除", Msg削除, "伝票確認2", "指定されたデータ", "削除の確認",
        "指定されたデータ を削除します。よろしいですか", Kind::QNo },
    { "削除", Msg削除, "データ確認", "単位", "削除の確認", "データ 単位 を削除します。よろしいですか",
        Kind::QNo },
    { "削除", Msg削除, "指定確認", "自社情報", "削除の確認",
        "指定された 自社情報 を削除します。よろしいですか", Kind::QNo },
    { "削除", Msg削除, "伝票完了", "000123", "削除の完了", "伝票 000123 を削除しました。", Kind::Info },
    { "削除", Msg削除, "削除不可能", "単位は", "削除の拒否", "単位は削除できません。", Kind::Info },
    { "削除", Msg削除, "伝票完了2", "商品A", "削除の完了", "商品A を削除しました。", Kind::Info },
    { "削除", Msg削除, "完了", "単位", "削除の完了", "データ 単位 を削除しました。", Kind::Info },
    { "削除", Msg削除, "削除不可", "顧客元帳", "削除不可",
        "顧客元帳 にデータがあるため削除できません。メンテナンス機能で削除してください。", Kind::Info },
    // The one 入力 entry that informs rather than warns.
    { "入力", Msg入力, "上行空白", "X", "入力注意", "上の行が空白です。データは連続して指定してください。",
        Kind::Info },
    { "入力", Msg入力, "区分なし", "X", "入力注意", "区分が指定されていません。区分を指定してください",
        Kind::Warn },
    { "入力", Msg入力, "必須入力なし", "顧客リンクアプリ名が", "入力注意",
        "顧客リンクアプリ名が指定されていません。確認してください", Kind::Warn },
    // 重複 also exists under 行指定, where it ignores the argument.
    { "入力", Msg入力, "重複", "コード", "入力注意", "コードが重複しています。確認してください", Kind::Warn },
    { "入力", Msg入力, "範囲外", "日付", "入力注意", "日付が指定範囲外です。確認してください", Kind::Warn },
    { "入力", Msg入力, "数字のみ", "伝票番号", "入力注意", "伝票番号には数字以外使用できません", Kind::Warn },
    { "行指定", Msg行指定, "無効行", "X", "入力注意",
        "無効な行が指定されています。行指定をやり直してください。", Kind::Warn },
    { "行指定", Msg行指定, "指定なし", "X", "入力注意", "行が指定されていません。行指定してください。",
        Kind::Warn },
    { "行指定", Msg行指定, "重複", "コード", "入力注意",
        "指定行は１回に１行です。行指定をやり直してください。", Kind::Warn },
    { "行指定", Msg行指定, "余白なし", "X", "行挿入注意", "行挿入する余白はありません。", Kind::Warn },
    { "クリア", Msgクリア, "確認", "X", "画面クリアの確認", "画面をクリアします。よろしいですか", Kind::QNo },
    { "印刷", Msg印刷, "確認", "伝票", "印刷の確認", "伝票を印刷します。よろしいですか", Kind::QNo },
    { "その他", Msgその他, "コピー完了", "顧客情報を", "コピー完了", "顧客情報をコピーしました。",
        Kind::Info },
    { "その他", Msgその他, "読込み完了", "伝票を", "読込完了", "伝票を読込みしました。", Kind::Info },
    { "その他", Msgその他, "メッセージ", "コンバートが終了しました", "メッセージ", "コンバートが終了しました",
        Kind::Info },
    { "その他", Msgその他, "ファイルなし", "郵便番号辞書", "ファイルなし",
        "郵便番号辞書がありません。確認してください。", Kind::Info },
    // The full stop of the argument and the comma of the text stand side by side.
    { "その他", Msgその他, "確認", "すべてのデータを初期化します。", "確認",
        "すべてのデータを初期化します。、よろしいですか", Kind::QYes },
};

TEST(MsgCatalogue, EveryEntryShowsItsTitleTextAndKindAndOnlyYesConfirms)
{
    QWidget owner;
    for (const CatalogueCase& entry : kCatalogue) {
        SCOPED_TRACE(std::string(entry.category) + "/" + entry.key);
        const MessageBoxRequest expected = Expected(entry.title, U(entry.text), entry.kind);
        // Only Yes/No boxes are confirmations. They are the only entries for which ShowMsg may
        // return true.
        const bool confirmation = expected.buttons == MsgButtons::YesNo;
        EXPECT_EQ(MessageFor(U(entry.category), U(entry.key), U(entry.argument)), expected);

        // A fresh presenter for each entry, so messages holds exactly the two boxes shown by this
        // entry's two calls.
        test::ScriptedPresenter scripted;
        // Yes even to a notice: only a confirmation may turn it into true.
        scripted.answers = { MsgAnswer::Yes, confirmation ? MsgAnswer::No : MsgAnswer::Ok };
        // ShowMsg takes the first answer, Yes, which turns into true only for a confirmation. The
        // category function takes the second answer, No or Ok, so it must give false for every
        // entry.
        EXPECT_EQ(ShowMsg(U(entry.category), U(entry.key), U(entry.argument), &owner), confirmation);
        EXPECT_FALSE(entry.operation(U(entry.key), U(entry.argument), &owner));

        // Both calls must have shown the identical request, owned by the widget that was passed.
        // This checks that ShowMsg and the category function reach the same entry.
        ASSERT_EQ(scripted.messages.size(), 2u);
        for (const auto& shown : scripted.messages) {
            EXPECT_EQ(shown.owner, &owner);
            EXPECT_EQ(shown.request, expected);
        }
    }
}

TEST(MsgCatalogue, EmptyArgumentLeavesTheFixedPiecesAlone)
{
    // With no argument only the placeholder vanishes: in 伝票確認 both spaces around it stay. メッセージ is
    // the argument alone, so its text is a null QString.
    EXPECT_EQ(MessageFor(U("登録"), U("確認"), {})->text, U(" を登録します。よろしいですか"));
    EXPECT_EQ(MessageFor(U("削除"), U("伝票確認"), {})->text, U("伝票  を削除します。よろしいですか"));
    EXPECT_EQ(MessageFor(U("その他"), U("メッセージ"), {})->text, QString());
}

TEST(MsgCatalogue, UnknownCategoryOrKeyShowsNothingAndGivesFalse)
{
    const std::pair<const char*, const char*> unknown[] = {
        { "登録", "削除不可" }, // a key of another category
        { "不明", "確認" },
        { "確認", "登録" },
        { "", "" },
        // Compared exactly: no trimming, and a full-width digit is another character.
        { "登録 ", "確認" },
        { "登録", "確認 " },
        { "登録", "完了２" },
    };
    test::ScriptedPresenter scripted;
    // Yes is queued so that a box shown by mistake would be confirmed; the final emptiness check
    // then catches it.
    scripted.answers = { MsgAnswer::Yes, MsgAnswer::Yes, MsgAnswer::Yes };
    for (const auto& [category, key] : unknown) {
        SCOPED_TRACE(std::string(category) + "/" + key);
        EXPECT_EQ(MessageFor(U(category), U(key), U("X")), std::nullopt);
        EXPECT_FALSE(ShowMsg(U(category), U(key), U("X")));
    }
    // Keys that exist under another category are unknown under these functions.
    EXPECT_FALSE(Msg行指定(U("上行空白"), U("X")));
    EXPECT_FALSE(Msgその他(U("伝票確認"), U("X")));
    EXPECT_TRUE(scripted.messages.empty());
}

// Presses a key in the message box once it is up, after noting what the box shows.
struct ShownBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    // Holds only the labels of standard buttons, in the order box->buttons() gives them.
    QStringList buttonTexts;
};

// The lambda polls every 10 ms, up to 200 times, until a modal QMessageBox is active. It must be
// queued before the blocking call, because the box's own event loop is what fires the timer. shown
// is captured by reference, so the caller's ShownBox must outlive the box. If no box ever appears,
// nothing is pressed.
void PressInModalBox(int key, ShownBox& shown, int triesLeft = 200)
{
    QTimer::singleShot(10, [key, &shown, triesLeft] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) {
            if (triesLeft > 0)
                PressInModalBox(key, shown, triesLeft - 1);
            return;
        }
        // Everything is recorded before the key press, because the press closes the box.
        shown = { box->windowTitle(), box->text(), box->icon(), box->standardButtons(), {} };
        for (QAbstractButton* button : box->buttons())
            if (box->standardButton(button) != QMessageBox::NoButton)
                shown.buttonTexts << button->text();
        // The key goes where the user's key would go: to the widget that has the focus.
        QWidget* target = box->focusWidget() ? box->focusWidget() : box;
        QTest::keyClick(target, Qt::Key(key));
    });
}

// Return and Enter press the default button: No for a deletion confirmation (false) and Yes for a
// registration confirmation (true). Escape answers No, and an OK box gives false to any key.
TEST(MsgQtPresenter, RealMessageBoxAnswersEnterWithTheDefaultAndEscWithNo)
{
    struct Case {
        const char* category;
        const char* key;
        int pressed;
        bool result;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    const Case cases[] = {
        { "削除", "伝票確認", Qt::Key_Return, false, QMessageBox::Question,
            QMessageBox::Yes | QMessageBox::No },
        { "登録", "確認", Qt::Key_Return, true, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No },
        { "登録", "確認", Qt::Key_Enter, true, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No },
        { "登録", "確認", Qt::Key_Escape, false, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No },
        { "入力", "重複", Qt::Key_Return, false, QMessageBox::Warning, QMessageBox::Ok },
        { "入力", "上行空白", Qt::Key_Escape, false, QMessageBox::Information, QMessageBox::Ok },
    };
    // With no presenter set, ShowMsg opens a real QMessageBox, as the recorded icons and buttons
    // show.
    setPresenter(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.category) + "/" + c.key + " " + QKeySequence(c.pressed).toString().toStdString());
        ShownBox shown;
        PressInModalBox(c.pressed, shown);
        EXPECT_EQ(ShowMsg(U(c.category), U(c.key), U("000123")), c.result);
        // The expected title and text come from MessageFor with the same argument, so the real box
        // is compared with the catalogue rather than with restated strings.
        const MessageBoxRequest request = *MessageFor(U(c.category), U(c.key), U("000123"));
        EXPECT_EQ(shown.title, request.title);
        EXPECT_EQ(shown.text, request.text);
        EXPECT_EQ(shown.icon, c.icon);
        EXPECT_EQ(shown.buttons, c.buttons);
    }
}

// Only a wait that ran out offers to try again: Enter takes the offer, Esc or any other failure does not.
TEST(MsgQtPresenter, AWaitThatRanOutOffersToTryAgain)
{
    struct Case {
        const char* sqlState;
        int pressed;
        bool retried;
        QMessageBox::StandardButtons buttons;
        QStringList buttonTexts;
    };
    // Only LockNotAvailable and StatementTimedOut get Retry and Cancel, relabelled with these
    // texts. The call gives true only when Retry, the default, is taken with Enter. Any other SQL
    // state gets a plain OK box.
    const QStringList offer { U("もう一度試す"), U("やめる") };
    const Case cases[] = {
        { db::LockNotAvailable, Qt::Key_Return, true, QMessageBox::Retry | QMessageBox::Cancel, offer },
        { db::StatementTimedOut, Qt::Key_Escape, false, QMessageBox::Retry | QMessageBox::Cancel, offer },
        { "23505", Qt::Key_Return, false, QMessageBox::Ok, {} }, // Qt's own OK, in the installed language
    };
    setPresenter(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sqlState) + " " + QKeySequence(c.pressed).toString().toStdString());
        ShownBox shown;
        PressInModalBox(c.pressed, shown);
        const db::Error error(U("engine words"), 0, U("わけ"), QString(), QString::fromLatin1(c.sqlState));
        EXPECT_EQ(ShowFailureOfferingRetry(U("できませんでした。"), error), c.retried);
        // Only the third constructor argument, わけ, reaches the box, placed after a newline and
        // 原因:.
        EXPECT_EQ(shown.text, U("できませんでした。\n原因: わけ"));
        EXPECT_EQ(shown.buttons, c.buttons);
        // Both lists are sorted before comparison, so the button order that the box's layout
        // chooses does not matter.
        QStringList texts = shown.buttonTexts;
        texts.sort();
        QStringList expected = c.buttonTexts;
        expected.sort();
        // An empty expected list skips the check, because OK's label depends on the installed
        // language.
        if (!expected.isEmpty()) {
            EXPECT_EQ(texts, expected);
        }
    }
}

// Strips Qt accelerator marks, first a bracketed one and then any lone ampersand: "はい(&Y)" becomes
// "はい".
QString WithoutAccelerator(QString text)
{
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(QLatin1Char('&'));
}

TEST(MsgTranslations, QtsOwnButtonsSpeakJapanese)
{
    // Installing twice must be harmless. Afterwards the default QLocale is Japanese, and Qt's
    // standard buttons read はい and いいえ.
    InstallJapaneseTranslations(*QCoreApplication::instance());
    InstallJapaneseTranslations(*QCoreApplication::instance()); // a second call changes nothing
    EXPECT_EQ(QLocale().language(), QLocale::Japanese);
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(WithoutAccelerator(box.button(QMessageBox::Yes)->text()), U("はい"));
    EXPECT_EQ(WithoutAccelerator(box.button(QMessageBox::No)->text()), U("いいえ"));
}

} // namespace
