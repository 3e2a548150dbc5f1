// Lower bounds on the moves a car still needs: distance-to-go fields over the zone map and
// the most ground a car can cover in k moves.
#pragma once

#include "Solveur_Carte.h"

#include <cstdint>
#include <limits>
#include <vector>

// Why the fields are sound. A move's samples form a king's walk on the pixels (n samples
// after the first, each within one pixel of the one before in x and in y), and n is the
// whole part of the move's length. So the fewest king steps from the car to the goal,
// through the pixels that a walk can cross, never exceeds the sum of the whole parts of the
// lengths of the moves still to play. A walk crosses no obstacle pixel, except that a move
// meeting two obstacle colours stops before the later one only: such a walk may run over
// the first colour, and then ends next to another obstacle colour. The fields follow that
// with one layer per first obstacle colour met.
class TBornesSolveur {
  public:
    static constexpr std::uint16_t Infini = std::numeric_limits<std::uint16_t>::max();

    // `marge`: pixels around the board covered by the fields (positions beyond get 0);
    // `tours`: laps to complete.
    TBornesSolveur(const TCarteSolveur& carte, int marge, int tours);

    // The fewest moves that can still complete the laps from this state, counted from a
    // state whose laps since the search began are `toursFaits`; Infini when no walk leads
    // to the goal. Counts above `plafond` are given as `plafond`.
    int Coups(const TEtatVoiture& etat, int toursFaits, int plafond = Infini) const;
    // The chain of pixels still to run at least (king steps), for orderings and reports.
    int Distance(const TEtatVoiture& etat, int toursFaits) const;

    // Ground covered: whole parts of lengths of k moves, the first at most `premier` long.
    // A car gains at most Acceleration() a move without a speed effect.
    int Acceleration() const { return acceleration_; }
    bool EffetsVitesse() const { return !versVitesse_.empty(); }
    int Marge() const { return marge_; }
    // The memory its fields and maps hold.
    std::size_t Octets() const;
    // The field of a stage (checkpoints passed) for a car standing at (x, y), Infini when
    // no walk leads to the goal; for pictures and tests.
    std::uint16_t Champ(int etape, int x, int y) const {
        if (avec_.empty() || !DansFenetre(x, y)) return Infini;
        return avec_[std::min<std::size_t>(etape, avec_.size() - 1)][NoeudVoiture(Indice(x, y))];
    }

  private:
    std::size_t Indice(int x, int y) const {
        return static_cast<std::size_t>(y + marge_) * largeur_ +
               static_cast<std::size_t>(x + marge_);
    }
    bool DansFenetre(int x, int y) const {
        return x >= -marge_ && y >= -marge_ && x < 640 + marge_ && y < 480 + marge_;
    }
    // Fields: one value a layer and pixel, for each checkpoint stage.
    void Calculer(bool evitementVitesse, std::vector<std::vector<std::uint16_t>>& etapes);
    void CalculerVersVitesse();
    // Relaxes the predecessors of every node that the search settles (backward search).
    template <class FDial> void Developper(FDial& dial, bool evitementVitesse) const;
    // The node of a car standing at pixel i: its layer is that of the pixel's obstacle class.
    std::size_t NoeudVoiture(std::size_t i) const;
    // Moves to cover `distance`, the first move at most `premier` long (its whole part when an
    // integer); speed effects may lengthen the moves once `versVitesse` has been covered. At
    // most `plafond`.
    int CoupsMinimum(std::int64_t premier, int distance, int plafond) const;
    int CoupsAvecVitesse(double premier, int distance, int versVitesse, int plafond) const;

    const TCarteSolveur& carte_;
    int marge_, largeur_, hauteur_, tours_;
    std::size_t pixels_ = 0;
    int couches_ = 1;                      // 1 + number of obstacle layers
    bool fusion_ = false;                  // too many obstacle colours: one layer for all of them
    bool troisCouleurs_ = false;           // three obstacle colours or more
    std::vector<std::uint8_t> obstacle_;   // obstacle class a pixel (0: none)
    std::vector<std::int16_t> checkpoint_; // checkpoint number a pixel (0: none)
    std::vector<std::uint8_t> vitesse_;    // 1 where a speed effect lies
    std::vector<std::uint8_t> voisins_;    // obstacle classes among the 8 neighbours (bits)
    std::vector<std::vector<std::uint16_t>> avec_; // fields, speed pixels crossable
    std::vector<std::vector<std::uint16_t>> sans_; // fields, speed pixels avoided
    std::vector<std::uint16_t> versVitesse_;       // distance to the nearest speed pixel
    int parTour_ = 0;
    int tourMinimum_ = 0;     // king steps of one whole lap at least
    int acceleration_ = 10;   // most a circle can add to a move's length
    double facteurMax_ = 1.0; // largest speed factor (absolute)
    double deriveMax_ = 0.0;  // largest drift (length)
    int longueurMax_ = 0;     // no move can be longer than this
};
