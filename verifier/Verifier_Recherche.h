// The lap search of the checker: the par of a track from a start slot (player 1's unless
// asked), proved when the solver's search ends in time, else with the best bound it proved.
#pragma once

#include "Course_Etat.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <vector>

struct TOptionsRecherche {
    std::chrono::duration<double> Duree{10.0}; // the whole search stops after this long
    const std::atomic<bool>* Arret = nullptr;  // or at once when another thread sets it
    // The memory the exact search may hold; it stops before passing it (the game's checks
    // share the game's memory: a few hundred MB).
    std::size_t OctetsMax = std::size_t{256} << 20;
    int Fils = 0; // threads (0: one a core); the bound reached in a given memory is the same
};

struct TResultatRecherche {
    bool Trouve = false;        // a lap was found (and replayed by the engine)
    bool Prouve = false;        // no lap is shorter
    bool Impossible = false;    // proved: no lap can be completed from the start
    int BorneInferieure = 0;    // every lap needs at least this many moves
    std::vector<TPoint> Coups;  // the clicks of the lap found
    std::size_t Etats = 0;      // states stored by the search
    bool MemoirePleine = false; // the search stopped at its memory cap, not at its time
    std::size_t Octets = 0;     // the most memory the exact search held
    double Secondes = 0.0;
};

// Searches the shortest lap for a single player starting at Departs[depart]: a quick beam first
// (a good lap within a third of the time), then the solver's exact search below it. A
// lap found is replayed from the start with CoupValide and JouerCoup before it is returned.
// Lap messages shown by the engine are captured, never displayed.
TResultatRecherche ChercherTour(const TRenseignementCircuit& circuit,
                                const TOptionsRecherche& options = {}, int depart = 1);

// Replays the clicks from slot `depart` in a one-player race on the track; true when every
// click is valid (CoupValide) and the last one completes the first lap, announced by the
// engine's message "Vous avez fait 1 tour(s).".
bool RejouerTour(const TRenseignementCircuit& circuit, const std::vector<TPoint>& coups,
                 int depart = 1);

// The race the search starts from: one player at Departs[depart], its circle computed.
std::unique_ptr<TPartieCourse> PartieUnJoueur(const TRenseignementCircuit& circuit, int depart = 1);
