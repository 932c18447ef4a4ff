#include "postal/ModZovazu.h"

#include "postal/FmZovazu.h"

namespace postal {

namespace {

// Position i of each row is one key: its kana, its unshifted character, its shifted character. The
// keys of the voiced-sound marks and the shifted kana are left out on purpose.
const QString KanaRow = QStringLiteral("ﾇﾌｱｳｴｵﾔﾕﾖﾜﾎﾍﾀﾃｲｽｶﾝﾅﾆﾗｾﾁﾄｼﾊｷｸﾏﾉﾘﾚｹﾑﾂｻｿﾋｺﾐﾓﾈﾙﾒﾛ");
const QString LowerRow = QStringLiteral("1234567890-^qwertyuiopasdfghjkl;:]zxcvbnm,./\\");
const QString UpperRow = QStringLiteral("1234567890-^QWERTYUIOPASDFGHJKL;:]ZXCVBNM,./\\");

} // namespace

ModZovazu::ModZovazu() = default;
ModZovazu::~ModZovazu() = default;

void ModZovazu::ClearResult()
{
    gRet郵便番号.clear();
    gRet住所.clear();
}

QString KeyToKana(const QString& keyText)
{
    if (keyText.size() != 1)
        return {};
    const QChar key = keyText.front();
    if (KanaRow.contains(key))
        return keyText;
    if (const qsizetype i = LowerRow.indexOf(key); i >= 0)
        return KanaRow.at(i);
    if (const qsizetype i = UpperRow.indexOf(key); i >= 0)
        return KanaRow.at(i);
    return {};
}

} // namespace postal
