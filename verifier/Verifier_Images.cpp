// Images and colours: images found and of the board's size, effect colours against the zone map.
#include "Verifier_Images.h"

#include "Course_Moteur.h"
#include "Erreurs.h"
#include "Nombres.h"
#include "Texte.h"

#include <algorithm>
#include <array>
#include <set>

namespace {

// The editor's terrains, drawn colours, with their grammatical gender for the messages.
struct TTerrain {
    const char* nom;
    TCouleur couleur;
    // Chooses between "la … dessinée … réduite" and "le … dessiné … réduit" in the absent colour
    // message.
    bool feminin;
};
constexpr std::array<TTerrain, 5> Terrains{{{"Falaise", 0x00639C, true},
                                            {"Herbe", 0x00CE00, true},
                                            {"Huile", 0x633100, true},
                                            {"Route", 0xCECECE, true},
                                            {"Sable", 0x00CEFF, false}}};

const TTerrain* Terrain(TCouleur c) {
    for (const TTerrain& t : Terrains)
        if (t.couleur == c) return &t;
    return nullptr;
}

// The editor's road, drawn or as a GIF stores it: without an effect, as it is meant to be.
bool EstRoute(TCouleur c) {
    // A colour drawn exactly as a terrain is that terrain. Only the others are compared with the
    // terrains' reduced GIF forms, where a later match in the table replaces an earlier one.
    const TTerrain* t = Terrain(c);
    if (t == nullptr)
        for (const TTerrain& u : Terrains)
            if (CouleurReduiteGIF(u.couleur) == c) t = &u;
    return t != nullptr && std::string_view(t->nom) == "Route";
}

// Accepts null, for a colour that has no entry in the effect table.
std::string Description(const TEffet* e) {
    if (e == nullptr) return "sans effet";
    switch (e->Genre) {
    case geObstacle:
        return "obstacle";
    case geAdherence: {
        // The percentage goes through the player's own FacteurZone field, so it takes that field's
        // type before the product is rounded. A Valeur2 of 50 gives a factor of 0.5, and the
        // radius shown does not go below RayonMinimum.
        TJoueurInfos j(TPoint{});
        j.FacteurZone = e->Valeur2 / 100.0;
        const std::int64_t r =
            std::max<std::int64_t>(ArrondiProduit(RayonBase, j.FacteurZone), RayonMinimum);
        return "adhérence : " + std::to_string(e->Valeur1) + " coup(s), rayon " + std::to_string(r);
    }
    case geVitesse:
        return "vitesse : facteur " + std::to_string(e->Valeur3) + " %, dérive (" +
               std::to_string(e->Valeur1) + ", " + std::to_string(e->Valeur2) + ")";
    case geCheckpoint:
        return "checkpoint " + std::to_string(e->Valeur1);
    default:
        return "genre " + std::to_string(e->Genre) + ", sans effet";
    }
}

// Squared distance over the three low bytes; higher bits do not count. 0x00CE00 and 0x00CEFF
// differ by 255 in one byte, which gives 65025. The largest result, 3 x 65025 = 195075, fits an
// int.
int Ecart(TCouleur a, TCouleur b) {
    int s = 0;
    for (int d = 0; d < 24; d += 8) {
        const int v = static_cast<int>((a >> d) & 0xFF) - static_cast<int>((b >> d) & 0xFF);
        s += v * v;
    }
    return s;
}

// The census colour nearest to c (the lowest of equally near ones). A zone map holds at
// most 307,200 colours, so each search is bounded; the caller bounds their number.
TCouleur PlusProche(const TVerification& verif, TCouleur c) {
    // The census must not be empty, since its first entry is read at once; the caller tests this
    // before calling.
    TCouleur proche = verif.Recensement.begin()->first;
    int ecart = Ecart(proche, c);
    for (const auto& [col, nb] : verif.Recensement)
        if (const int e = Ecart(col, c); e < ecart) proche = col, ecart = e;
    return proche;
}

} // namespace

// Tests the extension, reads the file, compares the case of the name, then looks at the size. Only
// a failed read marks the line as the place where the load stops; a wrong extension or size gives
// an error and null without calling Arret.
std::shared_ptr<const TBitmap> LireImage(TVerification& verif, int n, const std::string& nom,
                                         bool zones) {
    const std::string repertoire = [&] {
        const std::size_t p = verif.Rapport.Fichier.find_last_of("\\/");
        return p == std::string::npos ? std::string{} : verif.Rapport.Fichier.substr(0, p);
    }();
    // Without a folder in the track file's own path, the name is used as it is, relative to the
    // current directory.
    const std::string chemin = repertoire.empty() ? nom : repertoire + "/" + nom;
    // Everything after the first dot counts, so "carte.v2.gif" gives "V2.GIF" and is refused
    // although it ends in .gif.
    const std::string extension = MajusculesAscii(TexteApres(".", nom));
    const std::string boite = "Erreur de chargement : l'image (" + TexteLisible(chemin) +
                              ") n'a pas le format correct (640x480).";
    if (extension != "BMP" && extension != "GIF") {
        verif.Constat(n, TGravite::Erreur, "image-extension",
                      boite + " : l'extension " + Guillemets(extension) +
                          " (après le premier «.» du nom) n'est ni BMP ni GIF");
        return nullptr;
    }
    // Set from the name before the read. VerifierCouleurs uses it to state that the GIF map stores
    // a reduced colour, or only to ask whether the map went through GIF.
    if (zones) verif.ZonesGIF = extension == "GIF";
    TImageCircuit image;
    try {
        // Handlers are tried in order, so a file that cannot be opened gets its own code before
        // the general handler sees it.
        image = verif.Images.Lire(chemin, extension == "GIF");
    } catch (const EFOpenError& e) {
        verif.Constat(n, TGravite::Erreur, "image-absente", TexteLisible(e.what()));
        verif.Arret(n);
        return nullptr;
    } catch (const Exception& e) {
        verif.Constat(n, TGravite::Erreur, "image-illisible", TexteLisible(e.what()));
        verif.Arret(n);
        return nullptr;
    }
    if (image.Chemin != chemin) {
        // Only the letter case can differ, and the folder of the track file exists.
        const std::size_t avant = chemin.size() - nom.size();
        // avant is the length of the folder and its slash: for "pistes/Carte.BMP" it is 16 - 9 =
        // 7, so the message shows just the file's name as it is on disk.
        verif.Constat(n, TGravite::Note, "image-casse",
                      TexteLisible(nom) + " lu comme " + TexteLisible(image.Chemin.substr(avant)) +
                          " : le nom ne diffère que par la casse des lettres");
    }
    // A null bitmap without an exception means that the file was read but refused for its size;
    // the width and height are still filled for the message.
    if (!image.Bitmap) {
        verif.Constat(n, TGravite::Erreur, "image-taille",
                      boite + " : l'image fait " + std::to_string(image.Largeur) + "x" +
                          std::to_string(image.Hauteur));
        return nullptr;
    }
    return image.Bitmap;
}

// Must run once every line is analysed, because it compares addresses of entries in Effets and
// needs the final table. It counts the pixels first, since the searches and the percentages below
// depend on that census.
void VerifierCouleurs(TVerification& verif) {
    if (!verif.Circuit.Zones) return;
    const TBitmap& z = *verif.Circuit.Zones;
    // Column 0 and row 0 are never read by the engine.
    for (int y = 1; y < z.Height(); ++y)
        for (int x = 1; x < z.Width(); ++x)
            ++verif.Recensement[z.Pixel(x, y)];
    // Same area as the census: a 640x480 map gives 639 x 479 = 306081 pixels, so the shares add up
    // to 100 %.
    const double total = static_cast<double>(z.Width() - 1) * (z.Height() - 1);
    // A zone map is stored only after its line was recorded under "zones", so this finds the entry
    // and does not create one, which VerifierAbsences would take for a line of the file.
    const int ligneZones = verif.LigneCle["zones"];

    // Effect entries hidden by a later one for the same colour.
    for (std::size_t i = 0; i < verif.Effets.size(); ++i) {
        const TEffetLu* dernier =
            verif.EffetDe(static_cast<TCouleur>(verif.Effets[i].effet.Couleur));
        if (dernier != &verif.Effets[i])
            verif.Constat(verif.Effets[i].ligne, TGravite::Avertissement, "effet-masque",
                          "la couleur " +
                              TexteCouleur(static_cast<TCouleur>(verif.Effets[i].effet.Couleur)) +
                              " a un autre effet ligne " + std::to_string(dernier->ligne) +
                              " : le dernier seul compte");
    }
    // Effect colours that no pixel has; the nearest colour present is looked for for the
    // first ones only, which is all that a real track has.
    constexpr int IndicesMax = 256;
    // indices counts the searches done, sansIndice the absent colours met once the limit was
    // reached.
    int indices = 0, sansIndice = 0;
    int premiereSansIndice = 0;
    std::set<TCouleur> vues;
    for (const TEffetLu& e : verif.Effets) {
        const auto c = static_cast<TCouleur>(e.effet.Couleur);
        // An entry hidden by a later one was reported above, so only the one that counts is looked
        // at.
        if (verif.EffetDe(c) != &e || !vues.insert(c).second) continue;
        if (verif.Recensement.count(c)) continue;
        // A checkpoint within the lap's count that no pixel carries makes every lap impossible,
        // hence an error. With 3 checkpoints, an absent colour for checkpoint 4 stays a warning.
        const bool checkpointUtile = e.effet.Genre == geCheckpoint && e.effet.Valeur1 >= 1 &&
                                     e.effet.Valeur1 <= verif.Circuit.NbCheckpoints;
        std::string message = "aucun pixel de la carte des zones n'a la couleur " + TexteCouleur(c);
        if (const TTerrain* t = Terrain(c)) message += std::string(" (") + t->nom + ")";
        message += " de cet effet (" + Description(&e.effet) + ")";
        if (checkpointUtile) message += " : aucun tour ne peut être compté";
        // Must come before the search below raises indices. Otherwise the 256th absent colour
        // would count as having no hint although it gets one. The increment runs only at the
        // limit, so the line kept is that of the 257th.
        if (!verif.Recensement.empty() && indices == IndicesMax && sansIndice++ == 0)
            premiereSansIndice = e.ligne;
        // Each search walks the whole census, so the limit keeps the total to about 78 million
        // comparisons even for a map with a different colour on each pixel.
        if (!verif.Recensement.empty() && indices < IndicesMax) {
            ++indices;
            const TCouleur proche = PlusProche(verif, c);
            message += " ; la plus proche présente est " + TexteCouleur(proche) + " (" +
                       std::to_string(verif.Recensement[proche]) + " pixels)";
            // When the nearest colour is exactly what GIF storage makes of the effect's colour,
            // the mismatch most likely comes from saving the map, and the message says so.
            if (proche == CouleurReduiteGIF(c) && proche != c) {
                const TTerrain* t = Terrain(c);
                const std::string dessine =
                    t ? (t->feminin ? std::string("la ") + t->nom + " dessinée " + TexteCouleur(c) +
                                          " est réduite"
                                    : std::string("le ") + t->nom + " dessiné " + TexteCouleur(c) +
                                          " est réduit")
                      : "la couleur dessinée " + TexteCouleur(c) + " est réduite";
                message += verif.ZonesGIF
                               ? " ; la carte GIF stocke " + TexteCouleur(proche) + " : " +
                                     dessine + " à l'enregistrement en GIF"
                               : " ; c'est la forme réduite en GIF de " + TexteCouleur(c) +
                                     " : la carte a-t-elle été enregistrée en GIF ?";
            }
        }
        verif.Constat(e.ligne, checkpointUtile ? TGravite::Erreur : TGravite::Avertissement,
                      "couleur-absente", message);
    }
    // One note stands for all colours left without a hint: 300 absent colours give 256 hints and a
    // note for 44 others.
    if (sansIndice > 0)
        verif.Constat(premiereSansIndice, TGravite::Note, "indice-limite",
                      "la couleur la plus proche n'est cherchée que pour les " +
                          std::to_string(IndicesMax) + " premières couleurs absentes : " +
                          std::to_string(sansIndice) + " autre(s) à partir d'ici ne l'ont pas");
    // Each colour, and the large ones that do nothing.
    std::vector<std::pair<TCouleur, long long>> parTaille(verif.Recensement.begin(),
                                                          verif.Recensement.end());
    // The census is in increasing colour order and the sort is stable, so colours with equal
    // counts keep that order and the report is the same from run to run.
    std::stable_sort(parTaille.begin(), parTaille.end(),
                     [](const auto& a, const auto& b) { return a.second > b.second; });
    for (const auto& [c, nb] : parTaille) {
        const TEffetLu* e = verif.EffetDe(c);
        const double part = 100.0 * static_cast<double>(nb) / total;
        if (verif.Options.Detail)
            verif.Constat(ligneZones, TGravite::Note, "couleur-carte",
                          "couleur " + TexteCouleur(c) + " : " + std::to_string(nb) + " pixels (" +
                              Decimal(part) + " %), " + Description(e ? &e->effet : nullptr));
        // In detailed mode the finding above already lists each colour. An entry whose kind is
        // outside the known ones counts as no effect, and 1 % of a 640x480 map is about 3060
        // pixels.
        if (!verif.Options.Detail && !EstRoute(c) &&
            (e == nullptr || e->effet.Genre < geObstacle || e->effet.Genre > geCheckpoint) &&
            part > 1.0)
            verif.Constat(ligneZones, TGravite::Note, "zone-sans-effet",
                          "la couleur " + TexteCouleur(c) + " couvre " + Decimal(part) +
                              " % de la carte des zones sans aucun effet");
    }
}
