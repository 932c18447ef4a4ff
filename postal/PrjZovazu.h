#pragma once

// The type library of the postal lookup component: what a caller binds to when it is built. The
// main program includes this header and links none of the component's code; it loads the component
// from the program folder's plugins/ folder at run time.

#include <QString>
#include <QVariant>
#include <QtPlugin>
#include <memory>

namespace postal {

// Fixed once and kept in every build: the caller checks them in the plugin's metadata before it
// creates anything, as it would bind to them at build time.
inline constexpr char TypeLibraryName[] = "PrjZovazu";
inline constexpr char TypeLibraryId[] = "{9B6DE335-ECEE-46D7-A984-119E0C37D89E}";
inline constexpr char TypeLibraryVersion[] = "4.0";
inline constexpr char ClsZovazuClassId[] = "{C70C8F36-DC2B-4E08-9DA9-F4BFA10339AB}";
inline constexpr char ClsZovazuInterfaceId[] = "{1F61BC79-4D7F-4E5B-A513-D28AFC14398B}";

// The default interface of ClsZovazu, properties first, then the methods, in interface order.
class _ClsZovazu {
public:
    virtual ~_ClsZovazu() = default;

    virtual QString pc郵便番号() const = 0;
    virtual void setPc郵便番号(const QString& value) = 0;
    virtual QString pc住所() const = 0;
    virtual void setPc住所(const QString& value) = 0;
    virtual QVariant pcDtDir() const = 0;
    virtual void setPcDtDir(const QVariant& value) = 0;
    virtual QVariant pcYubinDir() const = 0;
    virtual void setPcYubinDir(const QVariant& value) = 0;
    // The caller's data database: a file's full path, or the URL of the server that holds it.
    virtual QVariant pcData() const = 0;
    virtual void setPcData(const QVariant& value) = 0;
    virtual QVariant pcYubin() const = 0;
    virtual void setPcYubin(const QVariant& value) = 0;
    virtual QVariant pcColorSet() const = 0;
    virtual void setPcColorSet(const QVariant& value) = 0;

    // Shows the search screen modally and returns when it has closed; false when the screen could
    // not be loaded (a database that cannot be opened or read), which the component has told the user.
    virtual bool FormShow() = 0;
    // Takes the result the screen stored into pc郵便番号 and pc住所.
    virtual void SetRetVal() = 0;
};

// The class factory: the plugin's root object, which lives as long as the library stays loaded.
class ClsZovazuFactory {
public:
    virtual ~ClsZovazuFactory() = default;
    virtual std::unique_ptr<_ClsZovazu> CreateInstance() = 0;
};

} // namespace postal

#define PrjZovazu_iid "jp.zaziz.PrjZovazu.ClsZovazuFactory/4.0"
Q_DECLARE_INTERFACE(postal::ClsZovazuFactory, PrjZovazu_iid)
