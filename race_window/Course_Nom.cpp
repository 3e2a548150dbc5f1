// The open races' numbers by track name, on the user-interface thread.
#include "Course_Nom.h"

#include "Course_Entree.h"

#include <map>
#include <set>

namespace {

std::map<std::string, std::set<int>>& NumerosPris() {
    static std::map<std::string, std::set<int>> numeros;
    return numeros;
}

std::string NomDuFichier(const std::string& fichier) {
    // Without a folder, find_last_of returns npos and npos + 1 wraps to 0, so the whole name is
    // kept; likewise a name without a dot stays whole. "pistes/lac.v2.txt" gives "lac.v2".
    std::string nom = fichier.substr(fichier.find_last_of("/\\") + 1);
    return nom.substr(0, nom.rfind('.'));
}

} // namespace

TNomCourse::TNomCourse(const std::string& piste, const std::string& fichier)
    : piste_(piste.empty() ? NomDuFichier(fichier) : piste), numero_(1) {
    std::set<int>& pris = NumerosPris()[piste_];
    // The lowest free number is taken: with 1 and 3 open, the next race gets 2, and the others
    // keep theirs.
    while (pris.count(numero_))
        ++numero_;
    pris.insert(numero_);
}

TNomCourse::~TNomCourse() {
    auto& numeros = NumerosPris();
    const auto i = numeros.find(piste_);
    if (i == numeros.end()) return;
    i->second.erase(numero_);
    if (i->second.empty()) numeros.erase(i);
}

std::string TNomCourse::Titre() const {
    std::string titre = std::string(TitreFenetre) + " - " + piste_;
    if (numero_ > 1) titre += " (" + std::to_string(numero_) + ")";
    return titre;
}
