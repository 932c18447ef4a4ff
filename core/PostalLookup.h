#pragma once

#include <QCoreApplication>
#include <QString>
#include <functional>

class QLineEdit;
class QWidget;

namespace core {

// What the postal lookup component handed back; an empty code when the user chose nothing or the
// component could not be loaded, created or shown.
struct PostalResult {
    QString code;
    QString address;
};

// One look-up through the component: loads it from <programFolder>/plugins/, creates one instance,
// gives it the two database paths, shows its search screen, takes back the result and releases the
// instance and the library.
PostalResult ShowPostalComponent(
    const QString& dataDbPath, const QString& yubinPath, const QString& programFolder);

// The boxes of a screen that receive a look-up's result, and what follows each of them when it is
// filled (the transfer-form labels of the slip screen; nothing in the customer master).
struct PostalTargets {
    QLineEdit* postalCode = nullptr;
    QLineEdit* address = nullptr;
    std::function<void()> postalCodeFilled;
    std::function<void()> addressFilled;
};

// The postal search button: tells the user when the postal dictionary is missing; otherwise runs a
// look-up and fills only the boxes that are empty, then gives the address box the focus.
void Lookup郵便番号(const PostalTargets& targets, QWidget* owner,
    const QString& programFolder = QCoreApplication::applicationDirPath());

// The address of a code the user typed, for an empty address box: empty when the dictionary has none.
// A dictionary that cannot be read is told, and gives no address.
QString Read住所(const QString& code, QWidget* owner);

} // namespace core
