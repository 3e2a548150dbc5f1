// The solver: the fewest moves for one car to complete its laps, with the clicks, and a
// proof when the search ends in time. Cars never interact in this game, so a player's
// optimum is a single-car search.
#pragma once

#include "Solveur_Bornes.h"
#include "Solveur_Carte.h"
#include "Solveur_Couches.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

// How a beam drives, beyond its width and time.
struct TOptionsFaisceau {
    // Above 0: the order of nearly equal states shuffled by up to that many pixels of road,
    // from `Graine`: lines of drivers who do not always see the best way.
    int Bruit = 0;
    std::uint32_t Graine = 0;
    // Above 0: no click farther than this from the car (a careful driver's speed), except
    // from a circle that holds no nearer click, where the nearest ones are taken.
    int VitesseMax = 0;
    // Whether the beams wider than the first look only at one click in 5 x 5 of each circle
    // (wide beams for the time of a narrow one), whatever the noise or limit. The shortest
    // line's beams do that first anyway, then look at every click again.
    bool Clairseme = false;
    // Threads sharing each move's states (0: one a core); the line does not depend on it.
    int Fils = 1;
};

class TSolveur {
  public:
    // `tours`: how many laps a line must complete, counted from the state searched.
    explicit TSolveur(const TRenseignementCircuit& circuit, int tours = 1);
    ~TSolveur();
    TSolveur(const TSolveur&) = delete;
    TSolveur& operator=(const TSolveur&) = delete;

    // The shortest line from the state: every click of every circle (a click is any integer
    // point of the circle that lies on the board, where a player can click: the window's client
    // area is the board), breadth first with a lower bound as a filter (see Solveur_Couches.h).
    // The line is proved optimal when the search ends within its limits, else the bound reached
    // is given with the best line known.
    TResultatSolveur Resoudre(const TEtatVoiture& depart, const TOptionsSolveur& options) const;

    // A good line fast, without proof: beams of the best states by the bound and by
    // momentum, move after move, wider and wider up to `largeur` while time remains; the
    // shortest line they found. Empty when none was found within the time.
    std::vector<TPoint> LigneRapide(const TEtatVoiture& depart, std::size_t largeur,
                                    std::chrono::duration<double> duree,
                                    const std::atomic<bool>* arret,
                                    const TOptionsFaisceau& options) const;
    // The same with that noise, seed and threads (see TOptionsFaisceau), no speed limit.
    std::vector<TPoint> LigneRapide(const TEtatVoiture& depart, std::size_t largeur,
                                    std::chrono::duration<double> duree,
                                    const std::atomic<bool>* arret = nullptr, int bruit = 0,
                                    std::uint32_t graine = 0, int fils = 1) const;

    // Whether the clicks, played from the state, are all valid and complete the laps with
    // the last one.
    bool LigneValide(const TEtatVoiture& depart, const std::vector<TPoint>& clics) const;

    // The fewest moves that can still complete the laps (a lower bound, 0 at the goal).
    int Borne(const TEtatVoiture& etat, int toursFaits = 0) const;
    // The road still to run (king steps along the fields), Infini when no lap can be made.
    int Distance(const TEtatVoiture& etat, int toursFaits = 0) const;

    // The coarse race's table that searches with Cellules use, built now if it is not yet
    // (by `limite`, with at most `etatsMax` coarse states, on `fils` threads); null where none
    // could be built.
    const TBorneCellules* Cellules(std::chrono::steady_clock::time_point limite,
                                   const std::atomic<bool>* arret, std::size_t etatsMax,
                                   int fils = 1) const;

    const TCarteSolveur& Carte() const { return carte_; }
    int Tours() const { return tours_; }
    // The memory the distance fields hold.
    std::size_t OctetsChamps() const { return bornes_->Octets(); }

  private:
    std::vector<TPoint> Faisceau(const TEtatVoiture& depart, std::size_t largeur,
                                 std::chrono::duration<double> duree,
                                 const std::atomic<bool>* arret, const TOptionsFaisceau& options,
                                 int pas, bool& mort) const;

    TCarteSolveur carte_;
    int tours_;
    std::unique_ptr<TBornesSolveur> bornes_;
    // The coarse race's bound, built by the first search that asks for it.
    mutable std::once_flag celluleUnique_;
    mutable std::unique_ptr<TBorneCellules> cellules_;
};
