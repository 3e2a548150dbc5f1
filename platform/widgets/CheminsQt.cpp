// Folders named in bytes that are not UTF-8, found again from the text Qt showed.
#include "CheminsQt.h"

#include <QFile>

#include <dirent.h>
#include <sys/stat.h>

namespace {

bool Existe(const std::string& chemin) {
    struct stat etat {};
    return ::lstat(chemin.c_str(), &etat) == 0;
}

// The one entry of `dossier` that Qt shows as `nom`, if exactly one.
std::string EntreeAffichee(const std::string& dossier, const QString& nom) {
    DIR* d = ::opendir(dossier.empty() ? "." : dossier.c_str());
    if (d == nullptr) return {};
    std::string trouvee;
    int nombre = 0;
    while (const dirent* e = ::readdir(d))
        if (QFile::decodeName(e->d_name) == nom && ++nombre == 1) trouvee = e->d_name;
    ::closedir(d);
    return nombre == 1 ? trouvee : std::string();
}

} // namespace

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
            const std::string entree = EntreeAffichee(dossier, nom);
            if (!entree.empty()) suivant = resolu + entree;
        }
        resolu = suivant;
        if (i + 1 < noms.size()) resolu += '/';
    }
    return resolu;
}
