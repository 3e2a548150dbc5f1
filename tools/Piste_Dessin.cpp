// Drawing a generated track: its plan, then its zone map, its picture and its track file.
#include "Piste_Dessin.h"

#include "Piste_Plan.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <set>
#include <stdexcept>

namespace {

TCouleur CouleurZone(const TPlan& plan, const TCouleursTerrain& c, std::size_t i) {
    // A checkpoint hides the terrain beneath it, so this test must come first. Numbers start at 1
    // and 0 means none, hence the subtraction; Planifier refuses a track with more lines than
    // colours, which keeps the index in range.
    if (plan.checkpoint[i] > 0)
        return CouleursCheckpoints[static_cast<std::size_t>(plan.checkpoint[i] - 1)];
    switch (plan.terrain[i]) {
    case TTerrain::Route:
        return c.route;
    case TTerrain::Huile:
        return c.huile;
    case TTerrain::Herbe:
        return c.herbe;
    case TTerrain::Sable:
        return c.sable;
    case TTerrain::Gravier:
        return CouleurGravier;
    case TTerrain::Muret:
        return CouleurMuret;
    default:
        // Barriers, walls, bollards, the ground beyond and the lake: one obstacle colour, so
        // that a move that crosses one of them and stops before another never leaves the car
        // standing inside an obstacle.
        return c.falaise;
    }
}

// A car stops next to the last obstacle colour it meets, having crossed the others: where
// two obstacle colours touch, it would stop inside the first one and never get out.
void VerifierObstaclesSepares(const TDescriptionPiste& piste, const TBitmap& zones,
                              const TCouleursTerrain& c) {
    // The outer row and column are skipped so that the 3 x 3 neighbourhood stays inside the
    // bitmap. Diagonal contact counts as touching.
    for (int y = 1; y < HauteurPiste - 1; ++y)
        for (int x = 1; x < LargeurPiste - 1; ++x) {
            if (zones.Pixel(x, y) != CouleurMuret) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx)
                    if (zones.Pixel(x + dx, y + dy) == c.falaise)
                        throw std::runtime_error(piste.fichier +
                                                 ": low wall touches a barrier at " +
                                                 std::to_string(x) + "," + std::to_string(y));
        }
}

std::string Hex6(TCouleur c) {
    char texte[16];
    // Six upper-case digits with leading zeros: 0x00CE00 becomes $00CE00.
    std::snprintf(texte, sizeof texte, "$%06X", static_cast<unsigned>(c));
    return texte;
}

} // namespace

std::string NomImage(const TDescriptionPiste& piste) {
    return piste.fichier + ".bmp";
}
std::string NomZones(const TDescriptionPiste& piste) {
    // The flag that picks the extension also picks the palette in DessinerPiste, and the two must
    // agree: a GIF needs the reduced colours.
    return piste.fichier + (piste.zonesGif ? "_zones.gif" : "_zones.bmp");
}

TPisteDessinee DessinerPiste(const TDescriptionPiste& piste) {
    const TPlan plan = Planifier(piste);
    TPisteDessinee dessin;
    // The palette is kept in the result because TexteFichierPiste must name exactly the colours
    // that the zone map was drawn with.
    dessin.terrains = piste.zonesGif ? TerrainsReduits : TerrainsDessines;
    dessin.zones = TBitmap(LargeurPiste, HauteurPiste);
    for (int y = 0; y < HauteurPiste; ++y)
        for (int x = 0; x < LargeurPiste; ++x)
            dessin.zones.SetPixel(x, y, CouleurZone(plan, dessin.terrains, Indice(x, y)));
    // Throws before the picture is painted, so a track with a misplaced low wall yields no result
    // at all.
    VerifierObstaclesSepares(piste, dessin.zones, dessin.terrains);
    dessin.image = PeindrePiste(plan);
    for (std::size_t k = 0; k < 8; ++k) {
        // A grid slot holds an arc length in x and a lateral offset in y, not a pixel. With a half
        // width of 40, the first slot is 18 pixels behind the finish along the line and 16.8 to
        // the driver's left, then rounded to whole pixels.
        const TVecteur v = plan.ligne.Decale(plan.grille[k].x, plan.grille[k].y);
        dessin.departs[k] = Point(static_cast<std::int32_t>(std::lround(v.x)),
                                  static_cast<std::int32_t>(std::lround(v.y)));
    }
    return dessin;
}

// The drawing must come from this same description: colours and start points are read from
// `dessin`, effects and checkpoint count from `piste`.
std::string TexteFichierPiste(const TDescriptionPiste& piste, const TPisteDessinee& dessin) {
    const TCouleursTerrain& c = dessin.terrains;
    // Gathers the colours really present on the map, so that `effet` can leave out the line of a
    // terrain the track does not use, such as oil.
    std::set<TCouleur> presentes;
    for (int y = 0; y < HauteurPiste; ++y)
        for (int x = 0; x < LargeurPiste; ++x)
            presentes.insert(dessin.zones.Pixel(x, y));
    std::string t;
    const auto ligne = [&](const std::string& texte) { t += texte + "\r\n"; };
    const auto n = [](int v) { return std::to_string(v); };
    const auto effet = [&](TCouleur couleur, const std::string& texte) {
        if (presentes.count(couleur)) ligne("effet " + Hex6(couleur) + " " + texte);
    };
    ligne("; " + piste.nom + " : " + piste.commentaire);
    ligne("; Niveau : " + piste.niveau);
    ligne(LignePar(piste.par));
    ligne("; Produit par virolac-generateur-pistes : modifier le générateur, pas ce fichier.");
    ligne("nom " + piste.nom);
    ligne("image " + NomImage(piste));
    ligne("zones " + NomZones(piste) +
          (piste.zonesGif ? " ; couleurs réduites du GIF" : " ; couleurs de l'éditeur"));
    effet(c.falaise, "1 0 0 0 ; falaise : barrières et hors-piste");
    effet(CouleurMuret, "1 0 0 0 ; muret : ne se franchit qu'en finissant contre la falaise");
    // With the default grass and the GIF palette this writes "effet $00CC00 2 2 50 0": the kind,
    // the number of moves, then the factor in hundredths.
    effet(c.herbe, "2 " + n(piste.herbe.coups) + " " + n(piste.herbe.facteur) +
                       " 0 ; herbe : cible plus petite");
    effet(c.sable, "2 " + n(piste.sable.coups) + " " + n(piste.sable.facteur) +
                       " 0 ; sable : cible bien plus petite");
    effet(CouleurGravier, "3 " + n(piste.gravier.deriveX) + " " + n(piste.gravier.deriveY) + " " +
                              n(piste.gravier.facteur) + " ; gravier : la voiture ralentit");
    // Kind 3 takes the drift in x and y before the factor, so the default oil gives "3 4 -3 120".
    effet(c.huile, "3 " + n(piste.huile.deriveX) + " " + n(piste.huile.deriveY) + " " +
                       n(piste.huile.facteur) + " ; huile : la voiture glisse");
    // The finish counts as the last checkpoint: three checkpoints give 4, and the finish takes the
    // fourth colour. This matches the numbering of the plan, where the finish is added after the
    // others.
    const int nb = static_cast<int>(piste.checkpoints.size()) + 1;
    for (int k = 1; k <= nb; ++k)
        ligne("effet " + Hex6(CouleursCheckpoints[static_cast<std::size_t>(k - 1)]) + " 4 " + n(k) +
              " 0 0 ; " + (k == nb ? "ligne d'arrivée" : "checkpoint " + n(k)));
    ligne("nb_checkpoints " + n(nb));
    ligne("; la grille, derrière la ligne d'arrivée");
    // Slots are numbered from 1 in the file but from 0 in the array.
    for (int k = 1; k <= 8; ++k) {
        const TPoint& d = dessin.departs[static_cast<std::size_t>(k - 1)];
        ligne("depart " + n(k) + " " + n(d.X) + " " + n(d.Y));
    }
    return t;
}
