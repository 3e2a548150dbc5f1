// The banner, the news and the ring over a copy of the board.
#include "Course_Annonces.h"

#include "ConversionsQt.h"
#include "Course_Sortie.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstdint>

namespace {

constexpr int Marge = 6; // from the board's edges
constexpr int Ecart = 4; // between the lines of a block
constexpr int HauteurBandeau = 20;
constexpr int HauteurNouvelle = 24;
constexpr int DegagementCible = 3; // room kept around the car and the circle

// A box of the board, in 64 bits: a target circle may be far larger than the board.
struct TBoite {
    std::int64_t Gauche, Haut, Droite, Bas; // right and bottom excluded
};

TBoite Autour(TPoint centre, std::int64_t rayon) {
    rayon = std::max<std::int64_t>(rayon < 0 ? -rayon : rayon, 0) + DegagementCible;
    return TBoite{centre.X - rayon, centre.Y - rayon, centre.X + rayon + 1, centre.Y + rayon + 1};
}

std::int64_t Recouvrement(const QRect& r, const TBoite& b) {
    const std::int64_t l = std::max<std::int64_t>(r.left(), b.Gauche);
    const std::int64_t h = std::max<std::int64_t>(r.top(), b.Haut);
    const std::int64_t d = std::min<std::int64_t>(std::int64_t{r.left()} + r.width(), b.Droite);
    const std::int64_t bas = std::min<std::int64_t>(std::int64_t{r.top()} + r.height(), b.Bas);
    return d > l && bas > h ? (d - l) * (bas - h) : 0;
}

QFont Police(int pixels, bool gras) {
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPixelSize(pixels);
    f.setBold(gras);
    return f;
}

// Black text on light colours (yellow, cyan, bright green, orange), white on the others.
QColor Encre(TCouleur fond) {
    const int r = fond & 0xFF, g = (fond >> 8) & 0xFF, b = (fond >> 16) & 0xFF;
    return 299 * r + 587 * g + 114 * b > 140'000 ? QColor(0, 0, 0) : QColor(255, 255, 255);
}

void Ligne(QPainter& p, const QRect& r, const TLigneAnnonce& l, const QFont& police) {
    QColor encre(255, 255, 255);
    if (l.Joueur >= 0) {
        const auto j = static_cast<std::uint8_t>(l.Joueur);
        p.setPen(CouleurQt(CouleurJoueur(j, 0)));
        p.setBrush(CouleurQt(CouleurJoueur(j, 5)));
        encre = Encre(CouleurJoueur(j, 5));
    } else {
        p.setPen(QColor(255, 255, 255));
        p.setBrush(QColor(0, 0, 0, 190));
    }
    p.drawRect(r.adjusted(0, 0, -1, -1));
    p.setPen(encre);
    p.setFont(police);
    p.drawText(r, Qt::AlignCenter, TexteQt(l.Texte));
}

void Anneau(TBitmap& copie, TPoint centre, TCouleur couleur) {
    for (int dy = -RayonAnneau - 1; dy <= RayonAnneau + 1; ++dy)
        for (int dx = -RayonAnneau - 1; dx <= RayonAnneau + 1; ++dx)
            if (SurAnneau(dx, dy))
                copie.SetPixel(static_cast<int>(std::int64_t{centre.X} + dx),
                               static_cast<int>(std::int64_t{centre.Y} + dy), couleur);
}

} // namespace

bool SurAnneau(int dx, int dy) {
    // (r - 1/2)^2 <= d^2 < (r + 1/2)^2, in integers: 4d^2 between (2r - 1)^2 and (2r + 1)^2.
    const int d2 = 4 * (dx * dx + dy * dy);
    return d2 >= (2 * RayonAnneau - 1) * (2 * RayonAnneau - 1) &&
           d2 < (2 * RayonAnneau + 1) * (2 * RayonAnneau + 1);
}

QRect PlacerBloc(QSize taille, const TPartieCourse& partie) {
    const int w = taille.width(), h = taille.height();
    const int centre = (LargeurRendu - w) / 2, droite = LargeurRendu - Marge - w,
              bas = HauteurRendu - Marge - h;
    const std::array<QRect, 6> places = {QRect(centre, Marge, w, h), QRect(centre, bas, w, h),
                                         QRect(Marge, Marge, w, h),  QRect(droite, Marge, w, h),
                                         QRect(Marge, bas, w, h),    QRect(droite, bas, w, h)};
    if (partie.JoueurCourant >= partie.NombreJoueurs()) return places[0];
    const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
    const std::int64_t rayon = j.RayonCible < RayonCibleDiscrete
                                   ? std::max<std::int64_t>(RayonAnneau, j.RayonCible)
                                   : std::int64_t{j.RayonCible};
    const TBoite voiture = Autour(j.DernierePosition(), 3);
    const TBoite cible = Autour(j.Cible, rayon);
    // The car first: hiding it is worse than hiding part of a wide circle.
    const auto cout = [&](const QRect& r) {
        return Recouvrement(r, voiture) * 1'000'000'000 + Recouvrement(r, cible);
    };
    return *std::min_element(places.begin(), places.end(),
                             [&](const QRect& a, const QRect& b) { return cout(a) < cout(b); });
}

void DessinerSuivi(TBitmap& copie, const TPartieCourse& partie, const TSuiviCourse& suivi) {
    if (suivi.Anneau && partie.JoueurCourant < partie.NombreJoueurs()) {
        const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
        if (j.RayonCible < RayonCibleDiscrete)
            Anneau(copie, j.Cible, CouleurJoueur(partie.JoueurCourant, 5));
    }
    if (!suivi.Bandeau && suivi.Nouvelles.empty()) return;
    // Text goes through Qt, straight into the copy's words (RGBX8888).
    QImage vue(reinterpret_cast<uchar*>(copie.Ligne(0)), copie.Width(), copie.Height(),
               copie.Width() * 4, QImage::Format_RGBX8888);
    QPainter p(&vue);
    const QFont petite = Police(12, false), grande = Police(14, true);
    const QFontMetrics mPetite(petite), mGrande(grande);
    // The lines of the block, banner first, with their sizes.
    struct TPlace {
        const TLigneAnnonce* ligne;
        QSize taille;
        const QFont* police;
    };
    std::vector<TPlace> lignes;
    if (suivi.Bandeau)
        lignes.push_back(
            {&*suivi.Bandeau,
             QSize(mPetite.horizontalAdvance(TexteQt(suivi.Bandeau->Texte)) + 16, HauteurBandeau),
             &petite});
    for (const TLigneAnnonce& n : suivi.Nouvelles)
        lignes.push_back({&n,
                          QSize(mGrande.horizontalAdvance(TexteQt(n.Texte)) + 20, HauteurNouvelle),
                          &grande});
    QSize bloc(0, 0);
    for (const TPlace& l : lignes) {
        bloc.setWidth(std::max(bloc.width(), l.taille.width()));
        bloc.setHeight(bloc.height() + (bloc.height() > 0 ? Ecart : 0) + l.taille.height());
    }
    bloc.setWidth(std::min(bloc.width(), LargeurRendu - 2 * Marge));
    const QRect r = PlacerBloc(bloc, partie);
    // At the bottom edge the banner stays at the edge and the news go above it.
    const bool enBas = r.top() > HauteurRendu / 2;
    int y = enBas ? r.bottom() + 1 : r.top();
    for (const TPlace& l : lignes) {
        const int largeur = std::min(l.taille.width(), r.width());
        const int x = r.left() + (r.width() - largeur) / 2;
        if (enBas) y -= l.taille.height();
        Ligne(p, QRect(x, y, largeur, l.taille.height()), *l.ligne, *l.police);
        y += enBas ? -Ecart : l.taille.height() + Ecart;
    }
}
