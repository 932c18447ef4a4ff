/*
 * Checks that after ui::InstallFontSubstitutions each Windows font family name resolves to one of
 * the installed faces listed for it.
 */
#include "platform/ui/Fonts.h"

#include <QFont>
#include <QFontInfo>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

TEST(Fonts, WindowsFontNamesResolveToInstalledFaces)
{
    ui::InstallFontSubstitutions();
    const std::pair<const char*, QStringList> cases[] = {
        { "ＭＳ Ｐゴシック", { QStringLiteral("IPAPGothic"), QStringLiteral("IPA Pゴシック") } },
        { "ＭＳ Ｐ明朝", { QStringLiteral("IPAPMincho"), QStringLiteral("IPA P明朝") } },
        { "OCRB", { QStringLiteral("OCR B") } },
    };
    for (const auto& [name, faces] : cases) {
        // QFontInfo reports the face actually matched, not the name asked for.
        const QString family = QFontInfo(QFont(QString::fromUtf8(name))).family();
        EXPECT_TRUE(faces.contains(family)) << name << " -> " << family.toStdString();
    }
}

} // namespace
