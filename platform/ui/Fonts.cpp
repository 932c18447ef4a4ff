/*
 * Registers Qt font substitutions so that the Japanese Windows face names resolve to IPA faces,
 * and OCRB resolves to OCR B. Each Windows name gets two IPA family spellings, so the mapping
 * works whichever form is installed.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QStringList>

namespace ui {

void InstallFontSubstitutions()
{
    QFont::insertSubstitutions(
        QStringLiteral("ＭＳ Ｐゴシック"), { QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック") });
    QFont::insertSubstitutions(
        QStringLiteral("ＭＳ ゴシック"), { QStringLiteral("IPAGothic"), QStringLiteral("IPAゴシック") });
    QFont::insertSubstitutions(
        QStringLiteral("ＭＳ Ｐ明朝"), { QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝") });
    QFont::insertSubstitutions(
        QStringLiteral("ＭＳ 明朝"), { QStringLiteral("IPAMincho"), QStringLiteral("IPA明朝") });
    // The transfer form's digit boxes name the face as Windows installs it.
    QFont::insertSubstitution(QStringLiteral("OCRB"), QStringLiteral("OCR B"));
}

} // namespace ui
