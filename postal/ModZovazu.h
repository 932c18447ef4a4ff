#pragma once

#include <QString>
#include <QVariant>
#include <memory>

namespace postal {

class FmZovazu;

// What the whole component shares: one copy per loaded library, held by the plugin's root object,
// so that it lives exactly as long as the library stays loaded.
struct ModZovazu {
    ModZovazu();
    ~ModZovazu();
    ModZovazu(const ModZovazu&) = delete;
    ModZovazu& operator=(const ModZovazu&) = delete;

    void ClearResult();

    // Copies made by the last FormShow.
    QVariant pcData;
    QVariant pcYubin;
    QVariant pcColorSet;

    // The result the search screen leaves for the caller.
    QString gRet郵便番号;
    QString gRet住所;

    // The one search screen, made by the first FormShow.
    std::unique_ptr<FmZovazu> form;
};

// The half-width katakana printed on the key of a Japanese keyboard that typed keyText, so that
// readings can be typed with the input method off. A kana typed in kana mode passes through. Empty
// for any other key, and for a text that is not one character.
QString KeyToKana(const QString& keyText);

} // namespace postal
