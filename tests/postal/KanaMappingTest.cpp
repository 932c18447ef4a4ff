// Typing readings on the bare keyboard: each key gives the kana printed on it.
#include "postal/ModZovazu.h"

#include <gtest/gtest.h>

namespace {

struct Key {
    const char* lower;
    const char* upper;
    const char* kana;
};

// The 45 keys of the JIS kana layout that carry one kana, in keyboard order.
const Key Keys[] = {
    { "1", "1", "ﾇ" },
    { "2", "2", "ﾌ" },
    { "3", "3", "ｱ" },
    { "4", "4", "ｳ" },
    { "5", "5", "ｴ" },
    { "6", "6", "ｵ" },
    { "7", "7", "ﾔ" },
    { "8", "8", "ﾕ" },
    { "9", "9", "ﾖ" },
    { "0", "0", "ﾜ" },
    { "-", "-", "ﾎ" },
    { "^", "^", "ﾍ" },
    { "q", "Q", "ﾀ" },
    { "w", "W", "ﾃ" },
    { "e", "E", "ｲ" },
    { "r", "R", "ｽ" },
    { "t", "T", "ｶ" },
    { "y", "Y", "ﾝ" },
    { "u", "U", "ﾅ" },
    { "i", "I", "ﾆ" },
    { "o", "O", "ﾗ" },
    { "p", "P", "ｾ" },
    { "a", "A", "ﾁ" },
    { "s", "S", "ﾄ" },
    { "d", "D", "ｼ" },
    { "f", "F", "ﾊ" },
    { "g", "G", "ｷ" },
    { "h", "H", "ｸ" },
    { "j", "J", "ﾏ" },
    { "k", "K", "ﾉ" },
    { "l", "L", "ﾘ" },
    { ";", ";", "ﾚ" },
    { ":", ":", "ｹ" },
    { "]", "]", "ﾑ" },
    { "z", "Z", "ﾂ" },
    { "x", "X", "ｻ" },
    { "c", "C", "ｿ" },
    { "v", "V", "ﾋ" },
    { "b", "B", "ｺ" },
    { "n", "N", "ﾐ" },
    { "m", "M", "ﾓ" },
    { ",", ",", "ﾈ" },
    { ".", ".", "ﾙ" },
    { "/", "/", "ﾒ" },
    { "\\", "\\", "ﾛ" },
};

TEST(KanaMapping, EveryKeyGivesItsKanaInBothCasesAndTheKanaPassesThrough)
{
    ASSERT_EQ(std::size(Keys), 45u);
    for (const Key& key : Keys) {
        SCOPED_TRACE(key.lower);
        const QString kana = QString::fromUtf8(key.kana);
        EXPECT_EQ(postal::KeyToKana(QString::fromUtf8(key.lower)), kana);
        EXPECT_EQ(postal::KeyToKana(QString::fromUtf8(key.upper)), kana);
        // Typed with the input method's kana mode, the kana itself arrives.
        EXPECT_EQ(postal::KeyToKana(kana), kana);
    }
}

TEST(KanaMapping, KeysWithoutOneOfTheKanaGiveNothing)
{
    const char* refused[] = {
        "@", // voiced-sound mark on the kana layout
        "[", // semi-voiced mark
        " ", "!", "\"", "#", "_", "~", "{", "}", "<", ">", "?", "|", "=", "+", "*", "ｦ", "ｯ", "ｧ", "ﾞ", "ﾟ",
        "ｰ", // half-width kana outside the 45
        "Ａ", "１", "あ", "ア", // full-width characters
        "", "66", // not one key
    };
    for (const char* text : refused)
        EXPECT_EQ(postal::KeyToKana(QString::fromUtf8(text)), QString()) << text;
}

} // namespace
