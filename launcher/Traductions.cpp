// Loading Qt's French catalogue from the system's Qt translations folder.
#include "Traductions.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// Loads Qt's own French texts and installs them in the application, which does not own the
// translator: destroying the returned object removes them. Null means that no catalogue was
// loaded.
std::unique_ptr<QTranslator> InstallerTraductionsQt() {
    auto traductions = std::make_unique<QTranslator>();
    if (!traductions->load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(traductions.get());
    return traductions;
}
