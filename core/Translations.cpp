/*
 * Makes Japanese the default locale and installs at most one translator for Qt's own texts. It
 * tries a translations folder beside the executable first, then Qt's installed folder. The
 * translator that loads is named and parented to the application, so a later call finds it and
 * returns early.
 */
#include "core/Translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>

namespace core {

namespace {

const QString kTranslatorName = QStringLiteral("JapaneseQtTranslations");

// qt_ja only lists its modules, qtbase_ja among them; a copied folder may hold qtbase_ja alone.
bool LoadFrom(const QString& folder, QTranslator& translator)
{
    for (const QString& name : { QStringLiteral("qt_ja.qm"), QStringLiteral("qtbase_ja.qm") }) {
        const QString path = QDir(folder).filePath(name);
        if (QFileInfo::exists(path) && translator.load(path))
            return true;
    }
    return false;
}

} // namespace

void InstallJapaneseTranslations(QCoreApplication& app)
{
    QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan));
    // The object name set below lets a repeated call find the earlier translator and skip adding a
    // second one.
    if (app.findChild<QTranslator*>(kTranslatorName, Qt::FindDirectChildrenOnly))
        return;
    auto translator = std::make_unique<QTranslator>();
    const QString folders[]
        = { QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations")),
              QLibraryInfo::path(QLibraryInfo::TranslationsPath) };
    // When no folder yields a file, the unique_ptr deletes the unused translator.
    for (const QString& folder : folders) {
        if (LoadFrom(folder, *translator)) {
            translator->setObjectName(kTranslatorName);
            // The application owns the translator from here, so release() below does not leak it.
            translator->setParent(&app);
            QCoreApplication::installTranslator(translator.release());
            return;
        }
    }
}

} // namespace core
