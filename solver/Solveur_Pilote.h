// Computer drivers: the click a computer plays from its car's state, at three levels.
#pragma once

#include "Solveur.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <random>
#include <vector>

// How well a computer drives.
enum class TNiveau : std::uint8_t {
    Debutant, // slow and careful: beatable by a new player, never into a wall on purpose
    Pilote,   // good lines that do not always see the best way
    Champion  // the solver's line: its laps take the par
};

// One computer's driving for a whole race. Cars never meet, so a line planned from a state
// stays good as long as the car follows it; the plan is made again when the state is not
// the one expected (a new lap, a move taken back).
class TPilote {
  public:
    TPilote(std::shared_ptr<const TSolveur> solveur, TNiveau niveau, std::uint32_t graine);

    // The click to play from this state: inside the circle and on the board whenever the
    // circle has such a point. Thinking stops as soon as `arret` is set (the click is then
    // still a valid one, chosen with what was known).
    TPoint Choisir(const TEtatVoiture& etat, const std::atomic<bool>* arret = nullptr);

    TNiveau Niveau() const { return niveau_; }

  private:
    bool Planifier(const TEtatVoiture& etat, const std::atomic<bool>* arret);
    TPoint Prudent(const TEtatVoiture& etat);

    std::shared_ptr<const TSolveur> solveur_;
    TNiveau niveau_;
    std::mt19937 alea_;
    std::vector<TPoint> plan_;
    std::vector<TEtatVoiture> attendus_; // the state before each click of the plan
    std::size_t suivant_ = 0;
    // The careful driver's watch on its progress in the lap.
    int meilleureDistance_ = 0;
    int toursVus_ = -1;
    int sansProgres_ = 0;
    int vitesseMax_ = 12;
};

// The champion's line from a state to the end of its lap: a wide beam, then the exact
// search below its line (the checker's way to the par), both bounded by their size so that
// the line does not depend on the machine. Empty when none is found; `prouve`
// tells whether no shorter line exists.
std::vector<TPoint> LigneChampion(const TSolveur& solveur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret, bool* prouve = nullptr);

// A click inside the circle and on the board, as near its centre as can be; the circle's
// centre itself when no board point lies in it.
TPoint ClicSur(const TEtatVoiture& etat);
