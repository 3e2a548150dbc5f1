// The image lines of a track file and the paths that the loader opens for them.
#include "Course_FichiersCircuit.h"

#include "Course_ChargementCircuit.h"
#include "Fichiers.h"

std::vector<TImageNommee> ImagesNommees(std::string_view contenu) {
    std::vector<TImageNommee> images;
    ParcourirLignes(contenu, [&](std::string_view brute) {
        const std::string ligne = RetirerCommentaire(std::string(brute));
        const std::string cle = TexteAvant(" ", ligne);
        if (cle == "image" || cle == "zones")
            images.push_back({cle == "zones", TexteApresDernier(cle + " ", ligne)});
    });
    return images;
}

std::string CheminImageCircuit(const std::string& fichierPiste, const std::string& nom) {
    // As ChargerImage and TLecteurImages do: the track file's folder, then "\", then the
    // name; separators made native, letter case resolved, the name kept when nothing matches.
    const std::size_t p = fichierPiste.find_last_of("\\/");
    const std::string dossier = p == std::string::npos ? std::string() : fichierPiste.substr(0, p);
    const std::string natif = CheminNatif(dossier.empty() ? nom : dossier + "\\" + nom);
    return CheminSansCasse(natif).value_or(natif);
}
