// virolac-generateur-pistes: draws the bundled tracks and writes their images and track files.
// Usage: virolac-generateur-pistes [FOLDER [NAME...]]: every track, or only those named
// (base names of their files), into FOLDER (the current folder by default).
#include "Piste_Catalogue.h"

#include "EcritureSure.h"
#include "ImageEcriture.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <fstream>
#include <string>
#include <vector>

namespace {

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
            EcrireTexte(dossier + "/" + piste.fichier + ".pcr", TexteFichierPiste(piste, dessin));
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "virolac-generateur-pistes: %s\n", e.what());
        return 1;
    }
    return 0;
}
