// Trails: positions joined by thin lines, dashed rests of stopped moves, crosses on obstacles.
#include "Course_Traces.h"

#include "Canvas.h"

#include <algorithm>
#include <functional>

namespace {

// Coordinates far outside the image are brought within int reach of the canvas; a point
// moved from beyond 2^30 changes no pixel of a board in practice.
int Borne(std::int64_t v) {
    constexpr std::int64_t limite = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(v, -limite, limite));
}

// One 1-pixel line of a trail, from (x0, y0) to (x1, y1): start pixel drawn, end pixel not.
using TSegment = std::function<void(int x0, int y0, int x1, int y1)>;

// Dashes from a to b: pieces of TiretTrace steps of the major axis, as many skipped
// between them. Only the pieces whose major coordinate can fall on a largeur x hauteur
// image are drawn, so a segment reaching far outside costs no more than its visible part.
void Tirets(const TSegment& segment, int largeur, int hauteur, TPoint a, TPoint b) {
    const std::int64_t dx = static_cast<std::int64_t>(b.X) - a.X;
    const std::int64_t dy = static_cast<std::int64_t>(b.Y) - a.Y;
    const std::int64_t n = std::max(std::abs(dx), std::abs(dy));
    if (n == 0) return;
    // The point of step i, rounded to the nearest pixel.
    auto point = [&](std::int64_t depart, std::int64_t d, std::int64_t i) {
        const __int128 num = static_cast<__int128>(2) * d * i + n;
        __int128 q = num / (2 * n);
        if (num % (2 * n) != 0 && num < 0) --q;
        return Borne(depart + static_cast<std::int64_t>(q));
    };
    const bool horizontal = std::abs(dx) >= std::abs(dy);
    const std::int64_t m0 = horizontal ? a.X : a.Y;
    const std::int64_t sens = (horizontal ? dx : dy) < 0 ? -1 : 1;
    const std::int64_t limite = horizontal ? largeur : hauteur;
    // Steps whose major coordinate lies in [0, limite).
    std::int64_t debut = sens > 0 ? -m0 : m0 - (limite - 1);
    std::int64_t fin = sens > 0 ? limite - m0 : m0 + 1;
    debut = std::max<std::int64_t>(debut, 0);
    fin = std::min<std::int64_t>(fin, n);
    const std::int64_t periode = 2 * TiretTrace;
    for (std::int64_t s = debut - debut % periode; s < fin; s += periode) {
        const std::int64_t e = std::min<std::int64_t>(s + TiretTrace, n);
        segment(point(a.X, dx, s), point(a.Y, dy, s), point(a.X, dx, e), point(a.Y, dy, e));
    }
}

void Croix(const TSegment& segment, TPoint o) {
    const std::int64_t x = o.X, y = o.Y;
    segment(Borne(x - BrasCroix), Borne(y - BrasCroix), Borne(x + BrasCroix + 1),
            Borne(y + BrasCroix + 1));
    segment(Borne(x + BrasCroix), Borne(y - BrasCroix), Borne(x - BrasCroix - 1),
            Borne(y + BrasCroix + 1));
}

// The part not driven of a stopped move and the cross on its obstacle.
void Arret(const TSegment& segment, int largeur, int hauteur, TPoint arrivee, TPoint clic,
           TPoint obstacle) {
    Tirets(segment, largeur, hauteur, arrivee, clic);
    Croix(segment, obstacle);
}

// The driven line from position i - 1 to position i.
void Trajet(const TSegment& segment, const std::vector<TPoint>& positions, std::size_t i) {
    segment(Borne(positions[i - 1].X), Borne(positions[i - 1].Y), Borne(positions[i].X),
            Borne(positions[i].Y));
}

} // namespace

void DessinerTraces(TBitmap& image, const TPartieCourse& partie,
                    const std::vector<TCoupJoue>& coups, const TCouleurTrace& couleur) {
    TCanvas c(image);
    TEtatCanvas& e = c.Etat();
    const TEtatCanvas avant = e; // the copy's drawing settings are left as they were
    e.EpaisseurCrayon = 1;
    const TSegment segment = [&](int x0, int y0, int x1, int y1) {
        c.MoveTo(x0, y0);
        c.LineTo(x1, y1);
    };
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const auto index = static_cast<std::uint8_t>(k);
        const std::vector<TPoint>& positions = partie.Joueur(k).Positions;
        e.CouleurCrayon = couleur(index);
        for (std::size_t i = 1; i < positions.size(); ++i)
            Trajet(segment, positions, i);

        std::size_t numero = 0; // the player's moves seen so far in the journal
        for (const TCoupJoue& coup : coups) {
            if (coup.Joueur != index) continue;
            if (++numero >= positions.size()) break; // a move the race has not played
            if (coup.Arrete)
                Arret(segment, image.Width(), image.Height(), coup.Arrivee, coup.Clic,
                      coup.Obstacle);
        }
    }
    e = avant;
}

TCalqueTraces::TCalqueTraces(int largeur, int hauteur, TCouleurTrace couleur)
    : largeur_(std::max(largeur, 0)), hauteur_(std::max(hauteur, 0)), couleur_(std::move(couleur)),
      dessus_(static_cast<std::size_t>(largeur_) * static_cast<std::size_t>(hauteur_), 0),
      pixels_(dessus_.size(), 0) {}

void TCalqueTraces::Recommencer(int nbJoueurs) {
    std::fill(dessus_.begin(), dessus_.end(), 0);
    std::fill(pixels_.begin(), pixels_.end(), 0);
    joueurs_.assign(static_cast<std::size_t>(nbJoueurs), TJoueurCalque{});
    couleurs_.clear();
    for (int k = 0; k < nbJoueurs; ++k)
        couleurs_.push_back(TBitmap::Stocke(couleur_(static_cast<std::uint8_t>(k))));
    coupsLus_ = 0;
}

void TCalqueTraces::Suivre(const TPartieCourse& partie, const std::vector<TCoupJoue>& coups) {
    const int n = partie.NombreJoueurs();
    bool suite = static_cast<int>(joueurs_.size()) == n && coups.size() >= coupsLus_;
    for (int k = 0; suite && k < n; ++k)
        suite =
            partie.Joueur(k).Positions.size() >= joueurs_[static_cast<std::size_t>(k)].Positions;
    if (!suite) Recommencer(n);

    // Each pixel keeps the highest player drawn on it, as the later players' trails lie over
    // the earlier ones; one player's lines and dashes share its colour.
    int rang = 0;
    const TSegment segment = [&](int x0, int y0, int x1, int y1) {
        PixelsLigneFine(largeur_, hauteur_, x0, y0, x1, y1, [&](int x, int y) {
            const std::size_t i = static_cast<std::size_t>(y) * largeur_ + x;
            if (dessus_[i] >= rang) return;
            dessus_[i] = static_cast<std::uint16_t>(rang);
            pixels_[i] = couleurs_[static_cast<std::size_t>(rang - 1)];
        });
    };
    for (; coupsLus_ < coups.size(); ++coupsLus_) {
        const TCoupJoue& coup = coups[coupsLus_];
        if (coup.Joueur >= n) continue;
        TJoueurCalque& j = joueurs_[coup.Joueur];
        ++j.Coups;
        if (coup.Arrete) j.Arrets.push_back({j.Coups, coup.Arrivee, coup.Clic, coup.Obstacle});
    }
    for (int k = 0; k < n; ++k) {
        TJoueurCalque& j = joueurs_[static_cast<std::size_t>(k)];
        const std::vector<TPoint>& positions = partie.Joueur(k).Positions;
        rang = k + 1;
        for (; j.Positions < positions.size(); ++j.Positions)
            if (j.Positions > 0) Trajet(segment, positions, j.Positions);
        // A stop shows once the race has played its move: the n-th move of a player is the
        // one from its position n - 1 to position n.
        while (!j.Arrets.empty() && j.Arrets.front().Numero < positions.size()) {
            const TArretCalque& a = j.Arrets.front();
            Arret(segment, largeur_, hauteur_, a.Arrivee, a.Clic, a.Obstacle);
            j.Arrets.pop_front();
        }
    }
}

void TCalqueTraces::Poser(TBitmap& image) const {
    const int largeur = std::min(largeur_, image.Width());
    const int hauteur = std::min(hauteur_, image.Height());
    for (int y = 0; y < hauteur; ++y) {
        const std::uint32_t* trace = pixels_.data() + static_cast<std::size_t>(y) * largeur_;
        std::uint32_t* ligne = image.Ligne(y);
        // A stored colour has its top bit set: the mask of the pixels that a trail covers.
        for (int x = 0; x < largeur; ++x) {
            const std::uint32_t masque = 0u - (trace[x] >> 31);
            ligne[x] = (ligne[x] & ~masque) | trace[x];
        }
    }
}
