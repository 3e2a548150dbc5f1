// The board drawn into a bitmap: player colours, the picture, the cars and the aim of the
// player to move.
#include "Plateau_Dessin.h"

#include "Canvas.h"
#include "Course_Moteur.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace {

constexpr std::array<TCouleur, 8> CouleursBase = {0x0000FF, 0xFF0000, 0x00FF00, 0x00FFFF,
                                                  0xFF00FF, 0x008000, 0xFFFF00, 0x0080FF};
constexpr std::array<double, 5> FacteursRoles = {0.8, 1.0, 0.5, 1.2, 1.5};

std::uint32_t AjusterCanal(std::uint32_t canal, double facteur) {
    // The product of a channel and any factor in use is exact in a double; nearbyint in
    // the default mode rounds halves to even.
    const double v = std::nearbyint(static_cast<double>(canal) * facteur);
    if (!(v > 0)) return 0; // also NaN: nothing limits below, but a channel is never negative
    return static_cast<std::uint32_t>(std::min(v, 255.0));
}

// Box edges far outside the board are brought within int reach; a box edge moved from
// beyond 2^30 changes no pixel a 640x480 buffer can show in practice.
int Borne(std::int64_t v) {
    constexpr std::int64_t limite = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(v, -limite, limite));
}

void Ellipse(TCanvas& c, TPoint centre, std::int64_t demi) {
    c.Ellipse(Borne(centre.X - demi), Borne(centre.Y - demi), Borne(centre.X + demi),
              Borne(centre.Y + demi));
}

} // namespace

TCouleur AjusterCouleur(TCouleur couleur, double facteur) {
    const std::uint32_t r = AjusterCanal(couleur & 0xFF, facteur);
    const std::uint32_t g = AjusterCanal((couleur >> 8) & 0xFF, facteur);
    const std::uint32_t b = AjusterCanal((couleur >> 16) & 0xFF, facteur);
    return r | (g << 8) | (b << 16);
}

TCouleur CouleurJoueur(std::uint8_t joueur, std::uint8_t role) {
    const TCouleur base = joueur < CouleursBase.size() ? CouleursBase[joueur] : clBlanc;
    if (role < FacteursRoles.size()) return AjusterCouleur(base, FacteursRoles[role]);
    return base;
}

namespace {

// The picture and the cars; the aim line and target circle of the player to move with
// `trait`.
void Dessiner(TBitmap& rendu, const TPartieCourse& partie, bool trait) {
    rendu.SetSize(LargeurRendu, HauteurRendu); // white when first sized
    TCanvas c(rendu);
    // The picture is the only thing that clears the board: without one, earlier drawings
    // stay under the new ones.
    if (partie.Circuit.Image) c.Draw(0, 0, *partie.Circuit.Image);

    TEtatCanvas& e = c.Etat();
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const TJoueurInfos& j = partie.Joueur(k);
        const auto index = static_cast<std::uint8_t>(k);
        const TPoint P = j.DernierePosition();

        e.CouleurCrayon = CouleurJoueur(index, 0);
        e.CouleurPinceau = CouleurJoueur(index, 1);
        e.StylePinceau = TBrushStyle::bsSolid;
        Ellipse(c, P, 3);

        if (!trait || k != partie.JoueurCourant) continue;
        e.CouleurCrayon = CouleurJoueur(index, 2);
        c.MoveTo(P.X, P.Y);
        c.LineTo(j.Cible.X, j.Cible.Y);

        e.CouleurCrayon = CouleurJoueur(index, 3);
        e.CouleurPinceau = CouleurJoueur(index, 4);
        e.StylePinceau = TBrushStyle::bsDiagCross;
        Ellipse(c, j.Cible, j.RayonCible);
    }
}

} // namespace

void DessinerPlateau(TPartieCourse& partie) {
    if (!partie.Rendu) partie.Rendu = std::make_unique<TBitmap>();
    Dessiner(*partie.Rendu, partie, true);
}

TBitmap PlateauSansTrait(const TPartieCourse& partie) {
    TBitmap image;
    Dessiner(image, partie, false);
    return image;
}
