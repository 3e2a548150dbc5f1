// virolac-generateur-pistes: draws the bundled tracks and writes their images and track files.
// Usage: virolac-generateur-pistes [FOLDER [NAME...]]: every track, or only those named
// (base names of their files), into FOLDER (the current folder by default). A track whose
// proved par (NAME.par, from virolac-verifier --preuve) is in FOLDER and holds for the track
// drawn gets that par, said proved, in its par line.
#include "Piste_Catalogue.h"

#include "EcritureSure.h"
#include "ImageEcriture.h"
#include "Piste_ParProuve.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Binary mode writes the bytes as given, with no newline translation. A file that cannot be opened
// leaves the stream failed, so the throw reaches main's catch and ends the run.
void EcrireTexte(const std::string& chemin, const std::string& texte) {
    std::ofstream f(chemin, std::ios::binary);
    f << texte;
    if (!f) throw std::runtime_error("cannot write " + chemin);
}

} // namespace

int main(int argc, char** argv) {
    PreparerSignauxEcriture();
    const std::string dossier = argc > 1 ? argv[1] : ".";
    const std::vector<std::string> noms(argv + std::min(argc, 2), argv + argc);
    try {
        for (const TDescriptionPiste& piste : PistesFournies()) {
            if (!noms.empty() && std::find(noms.begin(), noms.end(), piste.fichier) == noms.end())
                continue;
            const TLigneCentrale ligne(piste.controles);
            const double marge = piste.demiLargeur + piste.verge + 3;
            const double rapprochement = ligne.PlusPetitRapprochement(3 * marge);
            std::printf("%s: lap %.0f px, closest approach of two stretches %.0f px%s\n",
                        piste.fichier.c_str(), ligne.Longueur(), rapprochement,
                        rapprochement < 2 * marge ? " (verges meet)" : "");
            const TPisteDessinee dessin = DessinerPiste(piste);
            EnregistrerBMP(dessin.image, dossier + "/" + NomImage(piste));
            if (piste.zonesGif)
                EnregistrerGIF(dessin.zones, dossier + "/" + NomZones(piste));
            else
                EnregistrerBMP(dessin.zones, dossier + "/" + NomZones(piste));
            const std::string fichier = dossier + "/" + piste.fichier + ".pcr";
            EcrireTexte(fichier, TexteFichierPiste(piste, dessin));
            // The proof's footprint leaves out the comment lines: the par line can say it.
            std::string avertissement;
            const TParPiste par = ParAEcrire(fichier, piste.par, avertissement);
            if (!avertissement.empty())
                std::fprintf(stderr, "virolac-generateur-pistes: %s (par not said proved)\n",
                             avertissement.c_str());
            if (par != piste.par) {
                TDescriptionPiste prouvee = piste;
                prouvee.par = par;
                EcrireTexte(fichier, TexteFichierPiste(prouvee, dessin));
            }
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "virolac-generateur-pistes: %s\n", e.what());
        return 1;
    }
    return 0;
}
