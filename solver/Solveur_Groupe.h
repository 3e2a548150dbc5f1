// States expanded together. A move's outcome depends on where the car stands, where it
// clicks, its grip and its checkpoints and laps; the circle (its centre, set by the last
// displacement and any speed effect) only decides which clicks are allowed. So the states of
// one depth that share a position, a grip and a stage expand at once: each point of the
// union of their circles is traced once.
#pragma once

#include "Solveur_Carte.h"

#include <cstdint>
#include <vector>

// The clickable points of a union of circles of one radius: board points, row by row, as
// bit sets over the board.
class TUnionCercles {
  public:
    TUnionCercles();
    // Starts a new union; the circles to come have this radius.
    void Vider(std::int32_t rayon);
    void Ajouter(TPoint centre);
    // Calls f(x, y) for each point, row by row, x rising; stops when f returns false.
    template <class F> bool PourChaquePoint(F&& f) const {
        for (int y = y0_; y <= y1_; ++y) {
            const std::uint64_t* ligne = &bits_[static_cast<std::size_t>(y) * Mots];
            for (int m = m0_; m <= m1_; ++m)
                for (std::uint64_t b = ligne[m]; b; b &= b - 1)
                    if (!f(m * 64 + __builtin_ctzll(b), y)) return false;
        }
        return true;
    }
    bool Vide() const { return y0_ > y1_; }
    // Whether the point is in the union.
    bool Contient(int x, int y) const;

  private:
    static constexpr int Mots = 10; // 640 bits a row
    void Marquer(int y, int x0, int x1);
    std::int32_t DemiLargeur(std::int64_t dy) const;
    std::vector<std::uint64_t> bits_;
    std::vector<std::int32_t> demiLargeur_; // of the circle, by row offset, for rayon_
    std::int32_t rayon_ = 0;
    bool plein_ = false; // one circle covers the whole board
    int y0_ = 0, y1_ = -1, m0_ = Mots, m1_ = -1;
};

// One group: the car's position, grip, checkpoints and laps (its centre and radius are not
// read), and the circles' radius.
struct TGroupeEtats {
    TEtatVoiture Base;
    std::int32_t Rayon = 10;
};

// The successor of a click from the group's position, as TCarteSolveur::Jouer gives it, with
// a shortcut for moves that the clearances of their two ends show to meet nothing.
class TSuccesseurs {
  public:
    TSuccesseurs(const TCarteSolveur& carte, const TGroupeEtats& groupe);
    TEtatVoiture Apres(TPoint clic) const;

  private:
    const TCarteSolveur& carte_;
    const TGroupeEtats& groupe_;
    int libre_;
    std::uint8_t toursEffetApres_;
    double facteurApres_;
    std::int32_t rayonApres_;
};
