// Folders named in bytes that are not UTF-8, found again from the text Qt showed.
#include "CheminsQt.h"

#include "Fichiers.h"

#include <QFile>

std::string OctetsDuChemin(const QString& chemin) {
    const std::string direct = QFile::encodeName(chemin).toStdString();
    const auto barre = direct.rfind('/');
    if (barre == std::string::npos || barre == 0 || Existe(direct.substr(0, barre))) return direct;
    const QStringList noms = chemin.split(QLatin1Char('/'));
    std::string resolu = chemin.startsWith(QLatin1Char('/')) ? "/" : "";
    for (qsizetype i = 0; i < noms.size(); ++i) {
        const QString& nom = noms[i];
        if (nom.isEmpty()) continue;
        std::string suivant = resolu + QFile::encodeName(nom).toStdString();
        if (i + 1 < noms.size() && !Existe(suivant)) {
            const std::string dossier =
                resolu.size() > 1 ? resolu.substr(0, resolu.size() - 1) : resolu;
            // The one entry of the parent that Qt shows as this text.
            const auto entree =
                EntreeUnique(dossier, [&](const char* n) { return QFile::decodeName(n) == nom; });
            if (entree) suivant = resolu + *entree;
        }
        resolu = suivant;
        if (i + 1 < noms.size()) resolu += '/';
    }
    return resolu;
}
