// The per-user tracks folder: where it is, the bundled tracks it takes, entering it.
#include "DossierPistes.h"

#include "Course_ChargementCircuit.h"
#include "Course_FichiersCircuit.h"
#include "Demarreur.h"
#include "EcritureEnsemble.h"
#include "EcritureSure.h"
#include "ErreursSysteme.h"
#include "Fichiers.h"
#include "Solveur_ParProuve.h"

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <set>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// The largest bundled file copied: a track picture is under a megabyte.
constexpr std::size_t TailleMaxFournie = std::size_t{64} << 20;

constexpr const char* EnteteRegistre =
    "# Pistes fournies avec le jeu et déjà copiées une fois dans le dossier des pistes :\n"
    "# une piste de cette liste n'y est plus copiée, même quand elle en a été effacée.\n";

std::string Guillemets(const fs::path& chemin) {
    return "« " + chemin.string() + " »";
}

// Why a write at `chemin` failed: what is wrong with the name, when something is, else the
// write's own message.
std::string RaisonEcriture(const std::string& chemin, const std::exception& e) {
    const std::string probleme = ProblemeDestination(chemin);
    return probleme.empty() ? std::string(e.what()) : probleme;
}

// The list holds a name a line: a few kilobytes. Read no further than this.
constexpr std::size_t TailleMaxRegistre = std::size_t{1} << 20;

// The list as read. Its text is kept whole: a rewrite only adds the names of the tracks
// just copied, so that the user's own lines (comments, repeated names) and their order stay.
struct TRegistre {
    bool Present = false; // a list was read
    bool Lisible = true;  // false: it could not be read, and is then never rewritten
    std::string Texte;
    std::set<std::string> Noms;
};

TRegistre LireRegistre(const fs::path& registre, std::vector<std::string>& avertissements) {
    TRegistre r;
    const TResultatLecture lecture =
        LireFichierBinaire(registre.string(), r.Texte, TailleMaxRegistre);
    // A link that leads nowhere is no list, but nothing is written through it either.
    if (lecture == TResultatLecture::Introuvable && !Existe(registre.string())) return r;
    r.Present = true;
    if (lecture != TResultatLecture::Lu) {
        r.Lisible = false;
        r.Texte.clear();
        avertissements.push_back(
            "La liste des pistes fournies " + Guillemets(registre) + " n'a pas pu être lue (" +
            RaisonLecture(registre.string(), lecture, TailleMaxRegistre) +
            ") : elle reste telle quelle, et les pistes fournies absentes du dossier des pistes "
            "y sont copiées.");
        return r;
    }
    ParcourirLignes(r.Texte, [&](std::string_view ligne) {
        if (!ligne.empty() && ligne[0] != '#') r.Noms.emplace(ligne);
    });
    return r;
}

// Adds `noms` to the list, at its end, in its own line endings; a list that was not there
// starts with its header.
void AjouterAuRegistre(const fs::path& registre, TRegistre& r,
                       const std::vector<std::string>& noms) {
    for (const std::string& nom : noms)
        r.Noms.insert(nom);
    if (!r.Lisible) return;
    if (!r.Present) r.Texte = EnteteRegistre;
    const std::string fin = r.Texte.find("\r\n") != std::string::npos ? "\r\n" : "\n";
    if (!r.Texte.empty() && r.Texte.back() != '\n' && r.Texte.back() != '\r') r.Texte += fin;
    for (const std::string& nom : noms)
        r.Texte += nom + fin;
    try {
        // Through a link, its target gets the list and the link stays.
        EcrireFichierSur(registre.string(), r.Texte);
    } catch (const std::exception& e) {
        throw std::runtime_error("Impossible d'écrire la liste des pistes fournies " +
                                 Guillemets(registre) + " : " +
                                 RaisonEcriture(registre.string(), e));
    }
    r.Present = true;
}

// What is at a name of the user's folder.
enum class TPlace { Libre, Fichier, Autre };

TPlace Place(const fs::path& chemin) {
    struct stat etat {};
    if (::lstat(chemin.c_str(), &etat) != 0) return TPlace::Libre;
    // A link counts for what it leads to: a link to a file of the user's is the user's file.
    if (::stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode)) return TPlace::Fichier;
    return TPlace::Autre;
}

// The bare names, in the bundled folder, of the images that a bundled track names.
std::vector<std::string> ImagesFournies(const fs::path& fournies, const std::string& contenu,
                                        const std::string& circuit) {
    std::vector<std::string> images;
    for (const TImageNommee& image : ImagesNommees(contenu)) {
        const fs::path chemin = CheminImageCircuit((fournies / circuit).string(), image.Nom);
        std::error_code erreur;
        if (chemin.parent_path() != fournies || !fs::is_regular_file(chemin, erreur)) continue;
        const std::string nom = chemin.filename().string();
        if (std::find(images.begin(), images.end(), nom) == images.end()) images.push_back(nom);
    }
    return images;
}

// The files that go with a bundled track: the images that it names, then its proved par
// (NAME.par) when the bundled folder holds one.
std::vector<std::string> CompagnonsFournis(const fs::path& fournies, const std::string& contenu,
                                           const std::string& circuit) {
    std::vector<std::string> noms = ImagesFournies(fournies, contenu, circuit);
    const std::string par = fs::path(CheminParProuve(circuit)).filename().string();
    std::error_code erreur;
    if (fs::is_regular_file(fournies / par, erreur) &&
        std::find(noms.begin(), noms.end(), par) == noms.end())
        noms.push_back(par);
    return noms;
}

class TCopiePistes {
  public:
    TCopiePistes(const fs::path& dossier, const fs::path& fournies)
        : dossier_(dossier), fournies_(fournies) {}

    // Copies `nom` unless the name is taken; true when it is there now as a file, copied
    // or the user's.
    bool Copier(const std::string& nom) {
        const fs::path cible = dossier_ / nom;
        switch (Place(cible)) {
        case TPlace::Fichier:
            return true;
        case TPlace::Autre:
            Avertir(cible);
            return false;
        case TPlace::Libre:
            break;
        }
        std::string octets;
        const std::string source = (fournies_ / nom).string();
        if (const TResultatLecture r = LireFichierBinaire(source, octets, TailleMaxFournie);
            r != TResultatLecture::Lu)
            throw std::runtime_error("Impossible de lire le fichier fourni " +
                                     Guillemets(fournies_ / nom) + " : " +
                                     RaisonLecture(source, r, TailleMaxFournie));
        try {
            // Whole or not at all, and never over what may have come meanwhile.
            EcrireFichierSur(cible.string(), octets, TRemplacement::Interdit);
        } catch (const EFichierExistant&) {
            return Copier(nom);
        } catch (const std::exception& e) {
            throw std::runtime_error("Impossible de copier " + Guillemets(fournies_ / nom) +
                                     " dans " + Guillemets(dossier_) + " : " +
                                     RaisonEcriture(cible.string(), e));
        }
        resultat.Copies.push_back(nom);
        return true;
    }

    TPreparationPistes resultat;

  private:
    void Avertir(const fs::path& cible) {
        const std::string texte = Guillemets(cible) +
                                  " n'est pas un fichier : il reste tel quel et le fichier "
                                  "fourni de ce nom n'est pas copié.";
        auto& a = resultat.Avertissements;
        if (std::find(a.begin(), a.end(), texte) == a.end()) a.push_back(texte);
    }

    fs::path dossier_, fournies_;
};

} // namespace

bool OptionPistesUtilisateur(const std::vector<std::string>& arguments) {
    return std::find(arguments.begin(), arguments.end(), kOptionPistesUtilisateur) !=
           arguments.end();
}

fs::path DossierPistesUtilisateur(const char* xdgDataHome, const char* home) {
    const std::string donnees = DossierDonneesVirolac(xdgDataHome, home);
    return donnees.empty() ? fs::path() : fs::path(donnees) / "pistes";
}

fs::path RegistrePistesFournies(const fs::path& dossier) {
    return dossier.parent_path() / "pistes-fournies";
}

TPreparationPistes PreparerDossierPistes(const fs::path& dossier, const fs::path& fournies) {
    return PreparerDossierPistes(dossier, fournies, RegistrePistesFournies(dossier));
}

TPreparationPistes PreparerDossierPistes(const fs::path& dossier, const fs::path& fournies,
                                         const fs::path& registre) {
    std::error_code erreur;
    fs::create_directories(dossier, erreur);
    if (!erreur && !fs::is_directory(dossier, erreur) && !erreur)
        erreur = std::make_error_code(std::errc::not_a_directory);
    if (erreur)
        throw std::runtime_error("Impossible de créer le dossier des pistes " +
                                 Guillemets(dossier) + " : " + TexteErreurSysteme(erreur));
    const std::vector<std::string> circuits = ListerFichiersCircuits(fournies.string());
    TCopiePistes copie(dossier, fournies);
    TRegistre liste = LireRegistre(registre, copie.resultat.Avertissements);
    std::vector<std::pair<std::string, std::string>> aCopier; // name, bytes
    for (const std::string& circuit : circuits) {
        std::string contenu;
        if (LireFichierBinaire((fournies / circuit).string(), contenu, TailleMaxCircuit) !=
            TResultatLecture::Lu)
            continue;
        aCopier.emplace_back(circuit, std::move(contenu));
    }
    if (!liste.Present) {
        // A folder from before the list. Versions without it copied the bundled tracks
        // while the folder held no track file: once it holds one, what it holds of a bundled
        // track shows that the track was copied once, and maybe deleted since.
        std::vector<std::string> copiees;
        if (!ListerFichiersCircuits(dossier.string()).empty())
            for (const auto& [circuit, contenu] : aCopier) {
                bool trace = Place(dossier / circuit) != TPlace::Libre;
                for (const std::string& image : CompagnonsFournis(fournies, contenu, circuit))
                    trace = trace || Place(dossier / image) != TPlace::Libre;
                if (trace) copiees.push_back(circuit);
            }
        std::sort(copiees.begin(), copiees.end());
        AjouterAuRegistre(registre, liste, copiees);
    }
    for (const auto& [circuit, contenu] : aCopier) {
        if (liste.Noms.count(circuit)) continue;
        for (const std::string& image : CompagnonsFournis(fournies, contenu, circuit))
            copie.Copier(image);
        // Listed once its file is there, or once the name is found taken: it is the user's.
        copie.Copier(circuit);
        AjouterAuRegistre(registre, liste, {circuit});
    }
    return copie.resultat;
}

std::string EntrerDossierPistesUtilisateur(const fs::path& fournies) {
    const fs::path dossier =
        DossierPistesUtilisateur(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
    if (dossier.empty())
        return "Impossible de trouver le dossier des pistes : ni XDG_DATA_HOME ni HOME ne "
               "donnent un chemin absolu";
    std::string message;
    try {
        for (const std::string& a : PreparerDossierPistes(dossier, fournies).Avertissements)
            message += (message.empty() ? "" : "\n") + a;
    } catch (const std::exception& e) {
        message = e.what();
    }
    std::error_code erreur;
    fs::current_path(dossier, erreur);
    if (erreur && message.empty())
        message = "Impossible d'entrer dans le dossier des pistes " + Guillemets(dossier) + " : " +
                  TexteErreurSysteme(erreur);
    return message;
}
