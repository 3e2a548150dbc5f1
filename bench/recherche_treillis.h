// The checker's former lap search, for comparison in the benchmarks only.
#pragma once

#include "Course_Etat.h"

#include <chrono>
#include <functional>
#include <vector>

struct TOptionsTreillis {
    std::chrono::duration<double> Duree{10.0}; // the search stops after this long
    int Pas = 4;                               // spacing of the tried points in a circle
    std::size_t EtatsMax = 12'000'000;
    std::function<void(std::size_t etats, double secondes)> Progression;
};

struct TResultatTreillis {
    bool Trouve = false;
    bool Epuisee = false;
    std::vector<TPoint> Coups;
    std::size_t Etats = 0;
    std::size_t Developpes = 0;
    double Secondes = 0.0;
};

// Clicks on a lattice of each circle, breadth-first passes in wider and wider beams.
TResultatTreillis ChercherTourTreillis(const TRenseignementCircuit& circuit,
                                       const TOptionsTreillis& options = {});
