// The per-user tracks folder: where it is, its first filling, entering it.
#include "DossierPistes.h"

#include "Demarreur.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string Guillemets(const fs::path& chemin) {
    return "« " + chemin.string() + " »";
}

// Copies one file unless `cible` exists; a partial copy of ours is removed.
bool CopierSansRemplacer(const fs::path& source, const fs::path& cible) {
    std::error_code erreur;
    const bool copie = fs::copy_file(source, cible, fs::copy_options::skip_existing, erreur);
    // Another start may have made it meanwhile: then it is not ours to remove.
    if (erreur == std::errc::file_exists) return false;
    if (erreur) {
        std::error_code ignoree;
        fs::remove(cible, ignoree);
        throw std::runtime_error("Impossible de copier " + Guillemets(source) + " dans " +
                                 Guillemets(cible.parent_path()) + " : " + erreur.message());
    }
    return copie;
}

} // namespace

bool OptionPistesUtilisateur(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), kOptionPistesUtilisateur) !=
           arguments.end();
}

fs::path DossierPistesUtilisateur(const char* xdgDataHome, const char* home) {
    fs::path donnees;
    if (xdgDataHome && fs::path(xdgDataHome).is_absolute())
        donnees = xdgDataHome;
    else if (home && fs::path(home).is_absolute())
        donnees = fs::path(home) / ".local" / "share";
    else
        return {};
    return donnees / "virolac" / "pistes";
}

std::vector<std::string> PreparerDossierPistes(const fs::path& dossier, const fs::path& fournies) {
    std::error_code erreur;
    fs::create_directories(dossier, erreur);
    if (erreur || !fs::is_directory(dossier))
        throw std::runtime_error("Impossible de créer le dossier des pistes " +
                                 Guillemets(dossier) + " : " +
                                 (erreur ? erreur.message() : "un fichier porte ce nom"));
    std::vector<std::string> copies;
    if (!ListerFichiersCircuits(dossier.string()).empty()) return copies;

    const std::vector<std::string> circuits = ListerFichiersCircuits(fournies.string());
    std::vector<std::string> fichiers; // the images (and any other file), then the tracks
    fs::directory_iterator it(fournies, erreur), fin;
    for (; !erreur && it != fin; it.increment(erreur)) {
        const std::string nom = it->path().filename().string();
        std::error_code e2;
        if (fs::is_regular_file(it->path(), e2) &&
            std::find(circuits.begin(), circuits.end(), nom) == circuits.end())
            fichiers.push_back(nom);
    }
    std::sort(fichiers.begin(), fichiers.end());
    // Track files last: one is copied only once everything it may name is there.
    fichiers.insert(fichiers.end(), circuits.begin(), circuits.end());
    for (const std::string& nom : fichiers)
        if (CopierSansRemplacer(fournies / nom, dossier / nom)) copies.push_back(nom);
    return copies;
}

std::string EntrerDossierPistesUtilisateur(const fs::path& fournies) {
    const fs::path dossier =
        DossierPistesUtilisateur(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dossier.empty())
        return "Impossible de trouver le dossier des pistes : ni XDG_DATA_HOME ni HOME ne "
               "donnent un chemin absolu";
    std::string message;
    try {
        PreparerDossierPistes(dossier, fournies);
    } catch (const std::exception& e) {
        message = e.what();
    }
    std::error_code erreur;
    fs::current_path(dossier, erreur);
    if (erreur && message.empty())
        message = "Impossible d'entrer dans le dossier des pistes " + Guillemets(dossier) + " : " +
                  erreur.message();
    return message;
}
