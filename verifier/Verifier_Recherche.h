// The lap search: can player 1 complete a lap from its start under the engine's own rules?
#pragma once

#include "Course_Etat.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

struct TOptionsRecherche {
    std::chrono::duration<double> Duree{10.0}; // the search stops after this long
    int Pas = 4;                               // spacing of the tried points in a circle
    std::size_t EtatsMax = 12'000'000;         // bound on memory: about 50 bytes a state
    // Called now and then during the search with the states seen so far and the time spent.
    std::function<void(std::size_t etats, double secondes)> Progression;
};

struct TResultatRecherche {
    bool Trouve = false;
    bool Epuisee = false;       // every state reachable on the lattice was seen, no lap
    std::vector<TPoint> Coups;  // the clicks of the lap found, replayed and checked
    std::size_t Etats = 0;      // distinct states seen
    std::size_t Developpes = 0; // states whose moves were all tried
    double Secondes = 0.0;
};

// Searches the shortest lap it can find for a single player starting at Departs[1] of the
// track. Moves are clicks on a lattice of points of each target circle (its centre, its
// four extreme points on the axes, and the points at multiples of `Pas` from the centre),
// played by JouerCoup on a copy of a race; states are merged on everything that decides
// the future: position, target circle, grip count and factor, checkpoints passed. Passes
// breadth-first keep, move after move, the states nearest the end of the lap by road, in
// wider and wider beams. A lap found is replayed from the start with CoupValide and
// JouerCoup before it is returned.
// Lap messages shown by the engine during the search are captured, never displayed.
TResultatRecherche ChercherTour(const TRenseignementCircuit& circuit,
                                const TOptionsRecherche& options = {});

// Replays the clicks from the start of a one-player race on the track; true when every
// click is valid (CoupValide) and the last one completes the first lap, announced by the
// engine's message "Vous avez fait 1 tour(s).".
bool RejouerTour(const TRenseignementCircuit& circuit, const std::vector<TPoint>& coups);

// The race the search starts from: one player at Departs[1], its circle computed.
std::unique_ptr<TPartieCourse> PartieUnJoueur(const TRenseignementCircuit& circuit);
