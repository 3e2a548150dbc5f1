// The journal of a race: every move played, with where it ended and what stopped it, and
// the race rebuilt from its start to take moves back.
#pragma once

#include "Course_Etat.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

// One move as it was played.
struct TCoupJoue {
    std::uint8_t Joueur = 0; // index of the player who moved (0 for the first)
    TPoint Clic;             // the point clicked
    TPoint Arrivee;          // the position reached: the click, or the stop before an obstacle
    bool Arrete = false;     // an obstacle stopped the car
    TPoint Obstacle;         // when stopped: the first sample of the obstacle met
    // The effects met up to the car's stop, in path order (grips, speeds and checkpoints
    // that applied, obstacles met; lookups without an entry are left out).
    TEffetsListe Effets;
    std::uint8_t ToursAvant = 0; // the player's laps before and after the move
    std::uint8_t ToursApres = 0;
    std::uint8_t CheckpointsAvant = 0; // checkpoints passed in the lap, before the move
    friend bool operator==(const TCoupJoue&, const TCoupJoue&) = default;
};

// A race set up as the race window sets one up: nbJoueurs players (at most 8) at the
// track's start points Departs[1], Departs[2]..., every target circle computed. The board
// is not drawn.
std::unique_ptr<TPartieCourse> NouvellePartie(const TRenseignementCircuit& circuit, int nbJoueurs);

// Plays a click for the current player exactly as a press on the board does: nothing when
// CoupValide fails (std::nullopt), else JouerCoup, whose lap box shows as usual. The
// entry is worked out from the same trace as the engine's, before the move.
std::optional<TCoupJoue> JouerClic(TPartieCourse& partie, TPoint clic);

// The first sample of the segment a -> b after the stop point `arret`, with the engine's
// own sampling: the sample where an obstacle met with that stop point begins. When the
// obstacle lies under a itself (stop point a, zone colour at a), that is a.
TPoint PremierEchantillonObstacle(const TPartieCourse& partie, TPoint a, TPoint b, TPoint arret,
                                  std::int32_t couleurObstacle);

// The moves of one race, in the order played.
class TJournalCourse {
  public:
    // Plays the click (see JouerClic) and keeps the move; nullptr when it was not a move.
    // The entry returned stays valid until the journal next changes.
    const TCoupJoue* Jouer(TPartieCourse& partie, TPoint clic);

    // Takes the last move back: the race is rebuilt from its start (NouvellePartie on
    // partie.Circuit, with as many players) by replaying every move but the last, and the
    // fresh race is returned for the caller to put in place of `partie` and redraw. Lap
    // boxes of the replayed moves are not shown again. nullptr when there is no move.
    std::unique_ptr<TPartieCourse> Annuler(const TPartieCourse& partie);
    // The same, keeping only the first `nombre` moves (for instance back to the last move
    // of a person in a race against computers).
    std::unique_ptr<TPartieCourse> Reconstruire(const TPartieCourse& partie, std::size_t nombre);

    const std::vector<TCoupJoue>& Coups() const { return coups_; }
    std::size_t Taille() const { return coups_.size(); }
    bool Vide() const { return coups_.empty(); }
    const TCoupJoue& operator[](std::size_t i) const { return coups_[i]; }
    // Appends an entry made elsewhere (a replay being read).
    void Ajouter(TCoupJoue coup) { coups_.push_back(std::move(coup)); }

  private:
    std::vector<TCoupJoue> coups_;
};
