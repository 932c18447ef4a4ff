#pragma once

class QCoreApplication;

namespace core {

// Puts Qt's own texts (dialog buttons, context menus) into Japanese and makes Japanese the default
// locale. A translations/ folder beside the executable wins over the one Qt was installed with.
void InstallJapaneseTranslations(QCoreApplication& app);

} // namespace core
