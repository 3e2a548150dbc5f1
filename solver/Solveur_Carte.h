// The zone map as the solver reads it, one player's state as the engine keeps it, and a move
// played under the engine's exact rules without a race object.
#pragma once

#include "Course_Etat.h"
#include "Course_Moteur.h"

#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

// Everything of one player that decides the rest of its race. The engine's player holds
// more (its whole history), but only this reaches the future: the next circle follows from
// the position, the predicted centre and the grip, and a move's outcome from the position
// and the click. Two players with the same TEtatVoiture cannot be told apart by any move.
struct TEtatVoiture {
    TPoint Position;
    TPoint Centre;               // centre of the next target circle, on the board
    std::int32_t Rayon = 10;     // its radius
    std::uint8_t ToursEffet = 0; // moves a grip still governs
    double FacteurZone = 0.0;    // the grip's radius factor while ToursEffet > 0, else 0
    std::uint8_t CheckpointsPasses = 0;
    std::uint8_t Tours = 0;
    friend bool operator==(const TEtatVoiture&, const TEtatVoiture&) = default;
};

// An effect that changes something (kinds 1 to 4), met by a move.
struct TEffetRencontre {
    std::int32_t Genre = 0;
    std::int32_t Valeur1 = 0, Valeur2 = 0, Valeur3 = 0;
};

// What a move did, for the race aids and the replays.
struct TIssueCoup {
    TEtatVoiture Etat;                   // the state after the move
    bool Arrete = false;                 // an obstacle stopped the car
    TPoint PointObstacle;                // the first sample of the obstacle that stopped it
    int ToursFaits = 0;                  // laps completed by the move
    std::vector<TEffetRencontre> Effets; // applied effects, in path order
};

// A line of clicks played from a state: the clicks, the positions the car takes, and where it
// crosses the checkpoints it counts (for pictures of the line).
struct TTraceLigne {
    std::vector<TPoint> Clics;                       // one a move; the position differs
                                                     // where an obstacle stopped the car
    std::vector<TPoint> Positions;                   // the start first
    std::vector<std::pair<TPoint, int>> Checkpoints; // position after the move, number
    bool Tour = false;                               // the last move completes a lap
};

// The whole part of the length of (dx, dy), exactly (RacineEntiere without 128-bit
// arithmetic when the square fits in a double's 53 bits).
inline std::int64_t Longueur(std::int64_t dx, std::int64_t dy) {
    if (dx < (std::int64_t{1} << 26) && dx > -(std::int64_t{1} << 26) &&
        dy < (std::int64_t{1} << 26) && dy > -(std::int64_t{1} << 26)) {
        const std::int64_t carre = dx * dx + dy * dy;
        auto n = static_cast<std::int64_t>(std::sqrt(static_cast<double>(carre)));
        while (n * n > carre)
            --n;
        while ((n + 1) * (n + 1) <= carre)
            ++n;
        return n;
    }
    return RacineEntiere(static_cast<unsigned __int128>(static_cast<__int128>(dx) * dx) +
                         static_cast<unsigned __int128>(static_cast<__int128>(dy) * dy));
}

// The zone map reduced to what the rules read: for each pixel of the readable area, the
// effect its colour selects (the last table entry for the colour), or none.
class TCarteSolveur {
  public:
    explicit TCarteSolveur(const TRenseignementCircuit& circuit);

    // The state of player `joueur` of a race (its circle recomputed as the engine does).
    static TEtatVoiture EtatJoueur(const TPartieCourse& partie, int joueur);
    // The state of a new player at start slot `depart` (1 to 8), before any move.
    TEtatVoiture EtatDepart(int depart) const;

    // Plays a click from a state, with the engine's rules (trace, obstacle stop, grip,
    // speed, checkpoints, laps, next circle). No message box is shown.
    TEtatVoiture Jouer(const TEtatVoiture& etat, TPoint clic) const;
    // The same, telling what happened.
    TIssueCoup JouerDetaille(const TEtatVoiture& etat, TPoint clic) const;

    // The positions and checkpoints of a line of clicks played from the state.
    TTraceLigne Tracer(const TEtatVoiture& depart, const std::vector<TPoint>& clics) const;

    // Whether the click is inside the state's circle (the engine's CoupValide).
    static bool Valide(const TEtatVoiture& etat, TPoint clic);

    const TRenseignementCircuit& Circuit() const { return circuit_; }
    // Effect number of pixel (x, y): 0 when no effect, else 1 + index in Effets().
    std::uint16_t Effet(int x, int y) const {
        if (x <= 0 || y <= 0 || x >= 640 || y >= 480 || effets_.empty()) return 0;
        return carte_[static_cast<std::size_t>(y) * 640 + x];
    }
    const std::vector<TEffet>& Effets() const { return effets_; }
    bool AUneCarte() const { return !carte_.empty(); }
    // Laps need this many checkpoints, 256 for a count of 0 (the 8-bit count wraps); 0 when
    // no lap can ever be completed.
    int CheckpointsParTour() const { return parTour_; }

    // The radius of a circle while a grip with this factor holds (the engine's rule).
    static std::int32_t RayonAdherence(double facteur);

    // Pixels around the board where the clearance below is known.
    static constexpr int MargeDegagement = 64;
    // How far (king steps) pixel (x, y) is from the nearest pixel with an effect, at most 255;
    // 0 outside the known area. A move shorter than that in x and in y meets nothing.
    std::uint8_t Degagement(int x, int y) const {
        if (x < -MargeDegagement || y < -MargeDegagement || x >= 640 + MargeDegagement ||
            y >= 480 + MargeDegagement || degagement_.empty())
            return 0;
        return degagement_[static_cast<std::size_t>(y + MargeDegagement) * LargeurDegagement +
                           static_cast<std::size_t>(x + MargeDegagement)];
    }

  private:
    struct TTrace;
    // The effects met on the segment from a to b, in path order, as the engine lists them,
    // keeping only those that act (kinds 1 to 4); the obstacle stop point with each obstacle.
    void Tracer(TPoint a, TPoint b, TTrace& trace) const;
    template <class FEffet>
    TEtatVoiture Appliquer(const TEtatVoiture& etat, TPoint clic, FEffet&& surEffet, bool& arrete,
                           TPoint& obstacle, int& tours) const;

    TRenseignementCircuit circuit_;
    std::vector<TEffet> effets_;       // the acting effects, one a colour
    std::vector<std::uint16_t> carte_; // 640x480 effect numbers (0: none)
    static constexpr std::size_t LargeurDegagement = 640 + 2 * MargeDegagement;
    std::vector<std::uint8_t> degagement_;
    // For each board pixel: every pixel nearer than this (king steps) selects the same
    // effect, so a trace can leap over the samples in between.
    std::vector<std::uint8_t> uniforme_;
    int parTour_ = 0;
};
