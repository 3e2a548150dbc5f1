// The journal of a race: every move played, with where it ended and what stopped it, the
// computers that can no longer make a lap (their turns are skipped), and the race rebuilt
// from its start to take moves back.
#pragma once

#include "Course_Etat.h"
#include "Solveur.h"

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

// Whether no line from the car's state completes a lap: the solver's bound of the moves
// still needed is infinite (the next checkpoint cannot be reached at all). A computer in
// that state stops playing; the race window and the replays ask the same question.
bool AucunTourPossible(const TSolveur& solveur, const TEtatVoiture& etat);

// A player that stopped playing, and when: after that many moves of the journal.
struct TSortie {
    std::uint8_t Joueur = 0;
    std::size_t Coups = 0;
    friend bool operator==(const TSortie&, const TSortie&) = default;
};

// The moves of one race, in the order played, and the players that stopped playing.
class TJournalCourse {
  public:
    // Plays the click (see JouerClic) and keeps the move; nullptr when it was not a move.
    // The turn then passes over every player that stopped playing. The entry returned
    // stays valid until the journal next changes.
    const TCoupJoue* Jouer(TPartieCourse& partie, TPoint clic);

    // The player to move stops playing for the rest of the race: its car stays where it
    // is and its turns are skipped from now on (the turn passes at once). Does nothing when
    // every player has already stopped.
    void Sortir(TPartieCourse& partie);
    // Whether the player has stopped playing.
    bool HorsJeu(int joueur) const;
    // For each of the race's players, whether it has stopped.
    std::vector<bool> JoueursHorsJeu(const TPartieCourse& partie) const;
    // Whether no player of the race can play any more.
    bool ToutHorsJeu(const TPartieCourse& partie) const;
    const std::vector<TSortie>& Sorties() const { return sorties_; }

    // Takes the last move back: the race is rebuilt from its start (NouvellePartie on
    // partie.Circuit, with as many players) by replaying every move but the last, and the
    // fresh race is returned for the caller to put in place of `partie` and redraw. Lap
    // boxes of the replayed moves are not shown again. nullptr when there is no move.
    std::unique_ptr<TPartieCourse> Annuler(const TPartieCourse& partie);
    // The same, keeping only the first `nombre` moves (for instance back to the last move
    // of a person in a race against computers). Players that stopped playing within those
    // moves stay stopped, their turns skipped as they were; the others play again.
    std::unique_ptr<TPartieCourse> Reconstruire(const TPartieCourse& partie, std::size_t nombre);

    const std::vector<TCoupJoue>& Coups() const { return coups_; }
    std::size_t Taille() const { return coups_.size(); }
    bool Vide() const { return coups_.empty(); }
    const TCoupJoue& operator[](std::size_t i) const { return coups_[i]; }
    // Appends an entry made elsewhere (a replay being read).
    void Ajouter(TCoupJoue coup) { coups_.push_back(std::move(coup)); }

  private:
    bool HorsJeuApres(int joueur, std::size_t coups) const;
    // Passes the turn over the players stopped within the first `coups` moves, unless
    // every player has stopped.
    void PasserTours(TPartieCourse& partie, std::size_t coups) const;

    std::vector<TCoupJoue> coups_;
    std::vector<TSortie> sorties_; // in the order they stopped
};
