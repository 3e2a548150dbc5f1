// The solver's exact search: breadth first, one layer a depth, the states of a layer that
// share a position, a grip and a stage expanded together, a lower bound as a filter below the
// best line known, and both cores where a layer is large.
#pragma once

#include "Solveur_Bornes.h"
#include "Solveur_Carte.h"
#include "Solveur_Cellules.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <vector>

// What a pass that ended without a line proved, and what the search held by then.
struct TPasseProuvee {
    int Borne = 0;          // every line needs at least this many moves
    std::size_t Etats = 0;  // states stored by that pass
    std::size_t Octets = 0; // the most memory held so far
    double Secondes = 0.0;  // since the search began
};

// What the pass running holds, updated after each layer, for another thread to show.
struct TProgressionSolveur {
    std::atomic<std::size_t> Etats{0};  // states stored by the pass running
    std::atomic<std::size_t> Octets{0}; // the most memory held so far
    std::atomic<int> Seuil{0};          // the pass's threshold
    std::atomic<int> Profondeur{0};     // its last layer built
};

struct TOptionsSolveur {
    std::chrono::duration<double> Duree{10.0};      // the search stops after this long
    std::size_t EtatsMax = 40'000'000;              // and after this many states stored
    std::size_t OctetsMax = std::size_t{256} << 20; // or before all it holds passes this size
    const std::atomic<bool>* Arret = nullptr;       // set by another thread: stop at once
    std::vector<TPoint> LigneConnue;                // a line found before, if any: only shorter
                                                    // ones are then searched
    int Fils = 0;                                   // threads (0: one a core); the result does
                                                    // not depend on it, only the time taken
    bool Cellules = false; // also bound by the coarse race (TBorneCellules), built within the
                           // time on a track where it is sound and small, then kept
    std::size_t EtatsCellules = TBorneCellules::EtatsJeu; // its coarse states at most
    // A bound proved before (by an earlier search of the same state): no line is shorter,
    // and the passes begin there.
    int SeuilDepart = 0;
    // Even below a known line, one pass a threshold from the bound up, each a step kept
    // (ApresPasse), instead of a single pass just below the line.
    bool Gravir = false;
    // Called after each pass that ended without a line, from the thread that runs the search.
    std::function<void(const TPasseProuvee&)> ApresPasse;
    TProgressionSolveur* Progression = nullptr; // when set, kept up to date
};

struct TResultatSolveur {
    bool Trouve = false;        // a line that completes the laps
    bool Prouve = false;        // and no line is shorter
    bool Impossible = false;    // proved: no line at all completes the laps
    bool Interrompu = false;    // stopped by the stop flag
    bool MemoirePleine = false; // stopped by the state or memory cap, before its time was up
    int Coups = 0;              // moves of the line found
    int BorneInferieure = 0;    // proved: every line needs at least this many moves
    std::vector<TPoint> Clics;  // the line's clicks, from the state searched
    std::size_t Developpes = 0; // states whose moves were all tried
    std::size_t Etats = 0;      // distinct states stored
    std::size_t Octets = 0;     // the most memory the search held at once (all it counts:
                                // tables, layers, candidates, sorts, bound fields)
    int Profondeur = 0;         // the last depth whose states were all stored
    double Secondes = 0.0;
};

// The search from `depart` for the fewest moves that complete `tours` laps. `ligneConnue`, when
// not empty, is a valid line: only shorter ones are searched.
// `cellules`, when not null, bounds the moves too.
TResultatSolveur RechercheEnCouches(const TCarteSolveur& carte, const TBornesSolveur& bornes,
                                    int tours, const TEtatVoiture& depart,
                                    const TOptionsSolveur& options,
                                    const std::vector<TPoint>& ligneConnue,
                                    const TBorneCellules* cellules = nullptr);
