// Unions of circles as bit rows, and successors without a trace where the road is clear.
#include "Solveur_Groupe.h"

#include "Course_Moteur.h"

#include <algorithm>

namespace {
constexpr int L = LargeurPlateau, H = HauteurPlateau;
} // namespace

TUnionCercles::TUnionCercles() : bits_(static_cast<std::size_t>(H) * Mots, 0) {}

void TUnionCercles::Vider(std::int32_t rayon) {
    for (int y = y0_; y <= y1_; ++y)
        std::fill(&bits_[static_cast<std::size_t>(y) * Mots + m0_],
                  &bits_[static_cast<std::size_t>(y) * Mots + m1_] + 1, 0);
    y0_ = H, y1_ = -1, m0_ = Mots, m1_ = -1;
    plein_ = false;
    rayon = std::max(rayon, 0);
    if (rayon != rayon_ || demiLargeur_.empty()) {
        // Half widths by row offset, as far as a centre on the board needs them.
        rayon_ = rayon;
        demiLargeur_.resize(static_cast<std::size_t>(std::min(rayon, H)) + 1);
        for (std::size_t dy = 0; dy < demiLargeur_.size(); ++dy)
            demiLargeur_[dy] = DemiLargeur(static_cast<std::int64_t>(dy));
    }
}

std::int32_t TUnionCercles::DemiLargeur(std::int64_t dy) const {
    const std::int64_t r2 = static_cast<std::int64_t>(rayon_) * rayon_;
    return static_cast<std::int32_t>(RacineEntiere(static_cast<unsigned __int128>(r2 - dy * dy)));
}

void TUnionCercles::Marquer(int y, int x0, int x1) {
    std::uint64_t* ligne = &bits_[static_cast<std::size_t>(y) * Mots];
    const int a = x0 >> 6, b = x1 >> 6;
    const std::uint64_t tete = ~std::uint64_t{0} << (x0 & 63);
    const std::uint64_t queue = ~std::uint64_t{0} >> (63 - (x1 & 63));
    if (a == b) {
        ligne[a] |= tete & queue;
    } else {
        ligne[a] |= tete;
        for (int m = a + 1; m < b; ++m)
            ligne[m] = ~std::uint64_t{0};
        ligne[b] |= queue;
    }
    y0_ = std::min(y0_, y), y1_ = std::max(y1_, y);
    m0_ = std::min(m0_, a), m1_ = std::max(m1_, b);
}

void TUnionCercles::Ajouter(TPoint c) {
    if (plein_) return;
    const __int128 r2 = static_cast<__int128>(rayon_) * rayon_;
    auto dedans = [&](std::int64_t x, std::int64_t y) {
        const __int128 dx = x - c.X, dy = y - c.Y;
        return dx * dx + dy * dy <= r2;
    };
    // A circle holding the board's four corners holds the whole board.
    if (dedans(0, 0) && dedans(L - 1, 0) && dedans(0, H - 1) && dedans(L - 1, H - 1)) {
        for (int y = 0; y < H; ++y)
            Marquer(y, 0, L - 1);
        plein_ = true;
        return;
    }
    const std::int64_t ya = std::max<std::int64_t>(std::int64_t{c.Y} - rayon_, 0);
    const std::int64_t yb = std::min<std::int64_t>(std::int64_t{c.Y} + rayon_, H - 1);
    for (std::int64_t y = ya; y <= yb; ++y) {
        const std::int64_t dy = std::abs(y - c.Y);
        const std::int64_t w = dy < static_cast<std::int64_t>(demiLargeur_.size())
                                   ? demiLargeur_[static_cast<std::size_t>(dy)]
                                   : DemiLargeur(dy);
        const std::int64_t x0 = std::max<std::int64_t>(c.X - w, 0);
        const std::int64_t x1 = std::min<std::int64_t>(c.X + w, L - 1);
        if (x0 <= x1) Marquer(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
    }
}

bool TUnionCercles::Contient(int x, int y) const {
    if (x < 0 || y < 0 || x >= L || y >= H) return false;
    return (bits_[static_cast<std::size_t>(y) * Mots + static_cast<std::size_t>(x >> 6)] >>
            (x & 63)) &
           1;
}

TSuccesseurs::TSuccesseurs(const TCarteSolveur& carte, const TGroupeEtats& groupe)
    : carte_(carte), groupe_(groupe) {
    const TEtatVoiture& b = groupe.Base;
    libre_ = carte.Degagement(b.Position.X, b.Position.Y);
    // With nothing met, the grip only counts down.
    toursEffetApres_ = b.ToursEffet > 0 ? static_cast<std::uint8_t>(b.ToursEffet - 1) : 0;
    facteurApres_ = toursEffetApres_ > 0 ? b.FacteurZone : 0.0;
    rayonApres_ = toursEffetApres_ > 0 ? TCarteSolveur::RayonAdherence(b.FacteurZone) : RayonBase;
}

TEtatVoiture TSuccesseurs::Apres(TPoint clic) const {
    const TEtatVoiture& b = groupe_.Base;
    const int dx = clic.X - b.Position.X, dy = clic.Y - b.Position.Y;
    // A sample is less than one pixel off the exact segment, so at most ceil(u) king steps
    // from the start and ceil(m - u) from the click, u going from 0 to m: each one lies within
    // the clearance of one end or the other when the two clearances add up to m + 2.
    const int m = std::max(std::abs(dx), std::abs(dy));
    if (m >= libre_ && libre_ + carte_.Degagement(clic.X, clic.Y) < m + 2)
        return carte_.Jouer(b, clic);
    // No effect: the car stands on the click and keeps its displacement.
    TEtatVoiture e;
    e.Position = clic;
    e.Centre = TPoint{std::clamp(clic.X + dx, 0, L), std::clamp(clic.Y + dy, 0, H)};
    e.Rayon = rayonApres_;
    e.ToursEffet = toursEffetApres_;
    e.FacteurZone = facteurApres_;
    e.CheckpointsPasses = b.CheckpointsPasses;
    e.Tours = b.Tours;
    return e;
}
