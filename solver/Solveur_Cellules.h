// A lower bound that sees corners: the fewest moves of a coarse race in which a car is known
// only by the cell of its position (4 or 8 pixels a side), the 4-pixel cell of its displacement
// (the centre of its next circle less its position) and the checkpoints it has passed.
#pragma once

#include "Solveur_Carte.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <vector>

// Why it is sound. Every move of a car is a move of the coarse race: from any position of a
// cell and any displacement of a cell, a click anywhere within the largest radius of the
// track, ending either where clicked, along a path of the fewest king steps through pixels
// that are no obstacle no longer than the move, or stopped before an obstacle on its way;
// the new displacement is the move's (or its centre clamped to the board), and the
// checkpoints the move may cross lie within the box of its two ends. A speed effect met on
// the way (a pixel of its colour within that box) scales and shifts the new displacement:
// the coarse race may then take either displacement. Where there are several obstacle
// colours, a move stopped before one may have crossed the others: the coarse race lets a
// stopped move walk through every colour but the one it stops before, and stand wherever
// a car can stop. The coarse race then needs no more moves than the real one.
class TBorneCellules {
  public:
    // Coarse states at most for the game's searches, whose table is built within seconds.
    static constexpr std::size_t EtatsJeu = 4'000'000;

    // Built only on a track where it is sound, with at most `etatsMax` coarse states (the
    // finest position cells that fit), and within the time (or until the stop flag); else
    // not valid, and every bound is 0. `fils`: threads (0: one a core); the table does not
    // depend on it.
    TBorneCellules(const TCarteSolveur& carte, std::chrono::steady_clock::time_point limite,
                   const std::atomic<bool>* arret, std::size_t etatsMax = EtatsJeu, int fils = 1);

    bool Valide() const { return !h_.empty(); }
    // Pixels a side of a position cell.
    int Cote() const { return cote_; }
    std::size_t Etats() const { return h_.size(); }
    // The memory the table holds once built.
    std::size_t Octets() const { return h_.capacity() + route_.capacity(); }
    // The most it held while it was built (its tables of moves and frontiers too).
    std::size_t OctetsConstruction() const { return octetsConstruction_; }
    // The fewest moves that can complete the car's current lap; 0 where the table knows
    // nothing (a state outside it), TBornesSolveur::Infini when no lap can be made.
    int Coups(const TEtatVoiture& etat) const;

  private:
    static constexpr int CoteDeplacement = 4;
    static constexpr int CotesPosition[] = {4, 8};
    int cote_ = 4, decalage_ = 2; // pixels a side of a position cell, as a power of two
    // The cell of a pixel column or row on the board, relative to the table's first one.
    int CelluleX(int x) const { return (x >> decalage_) - cx0_; }
    int CelluleY(int y) const { return (y >> decalage_) - cy0_; }
    // The cell of a displacement coordinate: cell k covers 4(k - K) - 2 to 4(k - K) + 1.
    int CelluleDeplacement(std::int64_t w) const;
    std::size_t Indice(int px, int py, int wx, int wy, int etape) const {
        return ((static_cast<std::size_t>(etape) * static_cast<std::size_t>(ny_) +
                 static_cast<std::size_t>(py)) *
                    static_cast<std::size_t>(nx_) +
                static_cast<std::size_t>(px)) *
                   static_cast<std::size_t>(nw_ * nw_) +
               static_cast<std::size_t>(wy) * static_cast<std::size_t>(nw_) +
               static_cast<std::size_t>(wx);
    }

    int cx0_ = 0, cy0_ = 0, nx_ = 0, ny_ = 0; // position cells of the table
    int k_ = 0, nw_ = 0;                      // displacement cells: 2K + 1 a coordinate
    int etapes_ = 0;                          // checkpoints a lap
    std::vector<std::uint8_t> route_;         // pixels joined to a start slot (board-sized)
    std::vector<std::uint8_t> h_;             // moves, 255: no lap
    std::size_t octetsConstruction_ = 0;
};
