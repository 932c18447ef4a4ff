#include "core/PostalLookup.h"

#include "core/Conversions.h"
#include "core/ModZaziz.h"
#include "core/Msg.h"
#include "postal/PrjZovazu.h"

#include <QFileInfo>
#include <QJsonObject>
#include <QLineEdit>
#include <QPluginLoader>
#include <QScopeGuard>

namespace core {

namespace {

// The caller is bound to the class and its interface: a library in their place that carries other
// identifiers is not the component.
bool IsClsZovazu(const QPluginLoader& loader)
{
    const QJsonObject meta = loader.metaData().value(QLatin1String("MetaData")).toObject();
    const QJsonObject typeLibrary = meta.value(QLatin1String("TypeLibrary")).toObject();
    return meta.value(QLatin1String("Class")).toObject().value(QLatin1String("Id")).toString()
        == QLatin1String(postal::ClsZovazuClassId)
        && meta.value(QLatin1String("Interface")).toObject().value(QLatin1String("Id")).toString()
        == QLatin1String(postal::ClsZovazuInterfaceId)
        && typeLibrary.value(QLatin1String("Id")).toString() == QLatin1String(postal::TypeLibraryId)
        && typeLibrary.value(QLatin1String("Version")).toString()
        == QLatin1String(postal::TypeLibraryVersion);
}

PostalResult RunComponent(
    postal::ClsZovazuFactory& factory, const QString& dataDbPath, const QString& yubinPath)
{
    const std::unique_ptr<postal::_ClsZovazu> zovazu = factory.CreateInstance();
    zovazu->setPcData(dataDbPath);
    zovazu->setPcYubin(yubinPath);
    // A screen that cannot load has told the user why and leaves nothing to take back.
    zovazu->FormShow();
    zovazu->SetRetVal();
    return { zovazu->pc郵便番号(), zovazu->pc住所() };
}

// A filled box is never overwritten: the user empties it first to take over a new result.
void FillIfEmpty(QLineEdit* box, const QString& text, const std::function<void()>& filled)
{
    if (!box->text().isEmpty())
        return;
    box->setText(text);
    if (filled)
        filled();
}

} // namespace

PostalResult ShowPostalComponent(
    const QString& dataDbPath, const QString& yubinPath, const QString& programFolder)
{
    QPluginLoader loader(programFolder + QStringLiteral("/plugins/PrjZovazu"));
    if (!IsClsZovazu(loader))
        return {};
    const auto release = qScopeGuard([&loader] { loader.unload(); });
    auto* factory = qobject_cast<postal::ClsZovazuFactory*>(loader.instance());
    if (!factory)
        return {};
    return RunComponent(*factory, dataDbPath, yubinPath);
}

void Lookup郵便番号(const PostalTargets& targets, QWidget* owner, const QString& programFolder)
{
    const DataLocations& paths = app().paths;
    if (!QFileInfo::exists(paths.yubinPath)) {
        ShowMsg(
            QStringLiteral("その他"), QStringLiteral("ファイルなし"), QStringLiteral("郵便番号辞書"), owner);
        return;
    }
    // On a server the component is handed the server's URL and reads the same data from there.
    const PostalResult result = ShowPostalComponent(
        paths.server.isEmpty() ? paths.dataDbPath : paths.server, paths.yubinPath, programFolder);
    if (result.code.isEmpty())
        return;
    FillIfEmpty(targets.postalCode, Fmt郵便番号(result.code), targets.postalCodeFilled);
    FillIfEmpty(targets.address, result.address, targets.addressFilled);
    targets.address->setFocus();
}

QString Read住所(const QString& code, QWidget* owner)
{
    const StoreResult<QString> address = Get住所(code);
    if (address.failure)
        ShowFailure(QStringLiteral("郵便番号辞書から住所を読めませんでした。住所は手で入力してください。"),
            *address.failure, owner);
    return address.value;
}

} // namespace core
