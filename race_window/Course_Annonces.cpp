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
#include <optional>
#include <vector>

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

namespace {

// The banner's places for a block of that size, in order of preference.
std::array<QRect, 6> Places(QSize taille) {
    const int w = taille.width(), h = taille.height();
    const int centre = (LargeurRendu - w) / 2, droite = LargeurRendu - Marge - w,
              bas = HauteurRendu - Marge - h;
    return {QRect(centre, Marge, w, h), QRect(centre, bas, w, h), QRect(Marge, Marge, w, h),
            QRect(droite, Marge, w, h), QRect(Marge, bas, w, h),  QRect(droite, bas, w, h)};
}

// The box kept clear around the target circle of the player to move (its ring's when the
// circle is small).
TBoite BoiteCible(const TJoueurInfos& j) {
    const std::int64_t rayon = j.RayonCible < RayonCibleDiscrete
                                   ? std::max<std::int64_t>(RayonAnneau, j.RayonCible)
                                   : std::int64_t{j.RayonCible};
    return Autour(j.Cible, rayon);
}

} // namespace

QRect PlacerBloc(QSize taille, const TPartieCourse& partie) {
    const std::array<QRect, 6> places = Places(taille);
    if (partie.JoueurCourant >= partie.NombreJoueurs()) return places[0];
    const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
    const TBoite voiture = Autour(j.DernierePosition(), 3);
    const TBoite cible = BoiteCible(j);
    // The car first: hiding it is worse than hiding part of a wide circle.
    const auto cout = [&](const QRect& r) {
        return Recouvrement(r, voiture) * 1'000'000'000 + Recouvrement(r, cible);
    };
    return *std::min_element(places.begin(), places.end(),
                             [&](const QRect& a, const QRect& b) { return cout(a) < cout(b); });
}

QRect PlacerBlocLibre(QSize taille, const TPartieCourse& partie, const QRect& occupe) {
    std::vector<QRect> places;
    for (const QRect& r : Places(taille))
        places.push_back(r);
    // Then along the top and bottom edges, and down the left and right ones.
    const int w = taille.width(), h = taille.height();
    for (int x = Marge; x + w <= LargeurRendu - Marge; x += 8) {
        places.emplace_back(x, Marge, w, h);
        places.emplace_back(x, HauteurRendu - Marge - h, w, h);
    }
    for (int y = Marge; y + h <= HauteurRendu - Marge; y += 8) {
        places.emplace_back(Marge, y, w, h);
        places.emplace_back(LargeurRendu - Marge - w, y, w, h);
    }
    std::vector<TBoite> voitures;
    for (int k = 0; k < partie.NombreJoueurs(); ++k)
        voitures.push_back(Autour(partie.Joueur(k).DernierePosition(), 3));
    std::optional<TBoite> cible;
    if (partie.JoueurCourant < partie.NombreJoueurs())
        cible = BoiteCible(partie.Joueur(partie.JoueurCourant));
    const TBoite banniere{occupe.left(), occupe.top(), std::int64_t{occupe.left()} + occupe.width(),
                          std::int64_t{occupe.top()} + occupe.height()};
    // Cars first, then the banner's text, then the circle.
    const auto cout = [&](const QRect& r) {
        std::int64_t c = 0;
        for (const TBoite& v : voitures)
            c += Recouvrement(r, v) * 1'000'000'000;
        if (!occupe.isEmpty()) c += Recouvrement(r, banniere) * 1'000'000;
        if (cible) c += Recouvrement(r, *cible);
        return c;
    };
    // The first free place; with none, the least covering (the first of equals).
    return *std::min_element(places.begin(), places.end(),
                             [&](const QRect& a, const QRect& b) { return cout(a) < cout(b); });
}

QRect DessinerSuivi(TBitmap& copie, const TPartieCourse& partie, const TSuiviCourse& suivi) {
    if (suivi.Anneau && partie.JoueurCourant < partie.NombreJoueurs()) {
        const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
        if (j.RayonCible < RayonCibleDiscrete)
            Anneau(copie, j.Cible, CouleurJoueur(partie.JoueurCourant, 5));
    }
    if (!suivi.Bandeau && !suivi.Depart && suivi.Nouvelles.empty()) return {};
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
    if (suivi.Depart)
        lignes.push_back(
            {&*suivi.Depart,
             QSize(mPetite.horizontalAdvance(TexteQt(suivi.Depart->Texte)) + 16, HauteurBandeau),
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
    return r;
}
