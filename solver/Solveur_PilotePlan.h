// The plan a computer driver keeps: its clicks ahead of the car, with the state before each.
#pragma once

#include "Solveur.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The lap a pilot measures its own against: its moves and the fastest of them (pixels).
struct TReferencePilote {
    int Coups = 0;
    int PlusRapide = 1;
};

// A line of a driver's level from a state to the end of its lap.
struct TLignePilote {
    std::vector<TPoint> Clics;
    bool Prouvee = false; // no shorter line completes the lap from its start
    int Reference = 0;    // a pilot's: the moves of the lap its length was drawn from
};

// Cars never meet, so the state of a car after k moves of its own plan is known exactly: the
// plan holds as long as the car is where it expects it (a move taken back finds its earlier
// state in the plan again).
struct TPlanPilote {
    std::vector<TPoint> Clics;
    std::vector<TEtatVoiture> Etats;  // the state before each click, then the state after all
    std::vector<std::uint8_t> Prouve; // 1 where the rest of the lap is the shortest there is
    std::vector<float> Efforts;       // seconds of the last search from each state of the plan
    std::vector<int> References;      // a pilot's: the lap each click's line was drawn from
    std::size_t Indice = 0;           // the car's state in the plan

    // The index of the state in the plan (from the car's index on, then back), or -1.
    std::ptrdiff_t Trouver(const TEtatVoiture& etat) const;
    // The index just after the move that ends the lap of the plan's state `k`.
    std::size_t FinDuTour(std::size_t k) const;
    // The plan's lap `tour`, once the plan reaches its end: its moves and fastest move.
    std::optional<TReferencePilote> Tour(int tour) const;
    // The line as the plan from its state `j` on (as the whole plan when that state is not
    // `depart`), each click with the time it was searched for: a champion's search from a
    // state looks at the states after it too.
    void Installer(std::size_t j, const TEtatVoiture& depart, const TLignePilote& ligne,
                   std::chrono::duration<double> effort, bool champion, const TCarteSolveur& carte);
    void Vider();
};
