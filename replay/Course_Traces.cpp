// Trails: positions joined by thin lines, dashed rests of stopped moves, crosses on obstacles.
#include "Course_Traces.h"

#include "Canvas.h"

#include <algorithm>

namespace {

// Coordinates far outside the image are brought within int reach of the canvas; a point
// moved from beyond 2^30 changes no pixel of a board in practice.
int Borne(std::int64_t v) {
    constexpr std::int64_t limite = std::int64_t{1} << 30;
    return static_cast<int>(std::clamp(v, -limite, limite));
}

// Dashes from a to b: pieces of TiretTrace steps of the major axis, as many skipped
// between them. Only the pieces whose major coordinate can fall on the image are drawn,
// so a segment reaching far outside costs no more than its visible part.
void Tirets(TCanvas& c, TPoint a, TPoint b) {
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
    const std::int64_t limite = horizontal ? c.Bitmap().Width() : c.Bitmap().Height();
    // Steps whose major coordinate lies in [0, limite).
    std::int64_t debut = sens > 0 ? -m0 : m0 - (limite - 1);
    std::int64_t fin = sens > 0 ? limite - m0 : m0 + 1;
    debut = std::max<std::int64_t>(debut, 0);
    fin = std::min<std::int64_t>(fin, n);
    const std::int64_t periode = 2 * TiretTrace;
    for (std::int64_t s = debut - debut % periode; s < fin; s += periode) {
        const std::int64_t e = std::min<std::int64_t>(s + TiretTrace, n);
        c.MoveTo(point(a.X, dx, s), point(a.Y, dy, s));
        c.LineTo(point(a.X, dx, e), point(a.Y, dy, e));
    }
}

void Croix(TCanvas& c, TPoint o) {
    const std::int64_t x = o.X, y = o.Y;
    c.MoveTo(Borne(x - BrasCroix), Borne(y - BrasCroix));
    c.LineTo(Borne(x + BrasCroix + 1), Borne(y + BrasCroix + 1));
    c.MoveTo(Borne(x + BrasCroix), Borne(y - BrasCroix));
    c.LineTo(Borne(x - BrasCroix - 1), Borne(y + BrasCroix + 1));
}

} // namespace

void DessinerTraces(TBitmap& image, const TPartieCourse& partie,
                    const std::vector<TCoupJoue>& coups, const TCouleurTrace& couleur) {
    TCanvas c(image);
    TEtatCanvas& e = c.Etat();
    const TEtatCanvas avant = e; // the copy's drawing settings are left as they were
    e.EpaisseurCrayon = 1;
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const auto index = static_cast<std::uint8_t>(k);
        const std::vector<TPoint>& positions = partie.Joueur(k).Positions;
        e.CouleurCrayon = couleur(index);
        c.MoveTo(Borne(positions[0].X), Borne(positions[0].Y));
        for (std::size_t i = 1; i < positions.size(); ++i)
            c.LineTo(Borne(positions[i].X), Borne(positions[i].Y));

        std::size_t numero = 0; // the player's moves seen so far in the journal
        for (const TCoupJoue& coup : coups) {
            if (coup.Joueur != index) continue;
            if (++numero >= positions.size()) break; // a move the race has not played
            if (!coup.Arrete) continue;
            Tirets(c, coup.Arrivee, coup.Clic);
            Croix(c, coup.Obstacle);
        }
    }
    e = avant;
}
