// The command line's files: sorted by type, then opened by the launcher.
#include "FichiersDonnes.h"

#include "BoiteMessage.h"
#include "CourseDemarreUnit.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Sorts the command line's arguments into replays, one track and error texts, then hands the
// result to the launcher. Sorting only gathers problems as text, so that it needs no launcher;
// opening then takes the track first, the errors next and the replays last. The extension is
// lowered before it is compared, so .PCR and .pcr go the same way.
std::string ExtensionMinuscule(const fs::path& chemin) {
    std::string e = chemin.extension().string();
    std::transform(e.begin(), e.end(), e.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return e;
}

} // namespace

TFichiersDonnes AnalyserFichiers(const std::vector<std::string>& arguments,
                                 const std::string& dossier) {
    TFichiersDonnes f;
    for (const std::string& a : arguments) {
        if (a.empty() || (a.size() > 1 && a[0] == '-')) continue;
        // An absolute argument replaces `dossier` in this join; dots such as ../ are resolved by
        // text alone.
        const fs::path chemin = (fs::path(dossier) / a).lexically_normal();
        const std::string extension = ExtensionMinuscule(chemin);
        std::error_code e;
        if (extension == ".vlr") {
            f.Rejeux.push_back(chemin.string());
        } else if (extension != ".pcr" && extension != ".cir") {
            f.Erreurs.push_back(a + " n'est ni un rejeu (.vlr) ni une piste (.pcr, .cir).");
        } else if (!fs::is_regular_file(chemin, e)) {
            // Piste stays empty here, so a later track that exists can still be selected.
            f.Erreurs.push_back("Piste introuvable : " + a);
        } else if (!f.Piste.empty()) {
            f.Erreurs.push_back("Une seule piste à la fois : " + a + " n'est pas sélectionnée.");
        } else {
            f.Piste = chemin.string();
        }
    }
    return f;
}

void OuvrirFichiers(TCourseDemarreur& lanceur, const TFichiersDonnes& fichiers) {
    if (!fichiers.Piste.empty()) {
        const fs::path piste(fichiers.Piste);
        // The folder changes first, because the next call passes on lanceur.Dossier().
        lanceur.ChangerDossier(piste.parent_path().string());
        lanceur.CircuitEcrit(lanceur.Dossier(), piste.filename().string());
    }
    for (const std::string& erreur : fichiers.Erreurs)
        AfficherErreur(erreur);
    for (const std::string& rejeu : fichiers.Rejeux)
        lanceur.RevoirRejeu(rejeu);
}
