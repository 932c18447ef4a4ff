// The plugin's entry: what the four exports of a self-registering component become here.
//  - DllRegisterServer / DllUnregisterServer: nothing to run. The class, its interface and the type
//    library are recorded under their identifiers in PrjZovazu.json, built into the library; the
//    caller reads them from the file without loading it, and the file's place, the program folder's
//    plugins/ folder, is the registration.
//  - DllGetClassObject: the root instance below, which QPluginLoader hands out as the class factory.
//  - DllCanUnloadNow: the caller releases its instance before it unloads the loader, and Qt unloads
//    the library once no loader holds it.
#include "postal/PrjZovazu.h"
#include "postal/ClsZovazu.h"
#include "postal/ModZovazu.h"

#include <QObject>

namespace postal {

// Lives exactly as long as the library stays loaded, and with it the component-wide storage.
class PrjZovazuFactory : public QObject, public ClsZovazuFactory {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID PrjZovazu_iid FILE "PrjZovazu.json")
    Q_INTERFACES(postal::ClsZovazuFactory)

public:
    std::unique_ptr<_ClsZovazu> CreateInstance() override { return std::make_unique<ClsZovazu>(component_); }

private:
    ModZovazu component_;
};

} // namespace postal

#include "PrjZovazu.moc"
