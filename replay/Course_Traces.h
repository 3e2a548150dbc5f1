// Trails over a copy of the board: where every car has been, and what obstacles cut short.
#pragma once

#include "Course_Journal.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

// The colour of a player's trail by its index (the race window gives its players' own
// colours, for instance CouleurJoueur(joueur, 1)).
using TCouleurTrace = std::function<TCouleur(std::uint8_t joueur)>;

// Draws over `image` (a copy of the board, never the race's render buffer), for each player
// in turn order: its positions joined by 1-pixel lines in its colour; then, for each of its
// moves in `coups` that an obstacle stopped, the part not driven (from the stop point to
// the click) dashed, and a small cross where the obstacle was met. `coups` is the race's
// journal; the n-th move of a player is the one from its position n to position n + 1.
void DessinerTraces(TBitmap& image, const TPartieCourse& partie,
                    const std::vector<TCoupJoue>& coups, const TCouleurTrace& couleur);

// The trails of a race being played, kept in a layer of their own so that each move adds
// only its own lines: a film of a race costs each frame the same, however long the race.
// Poser() gives exactly what DessinerTraces draws with those colours for the race and
// journal last followed.
class TCalqueTraces {
  public:
    TCalqueTraces(int largeur, int hauteur, TCouleurTrace couleur);

    // Adds what the race and its journal hold beyond what was followed before. Expects the
    // same race played on (positions and journal only growing); a race with other players,
    // fewer positions or a shorter journal is taken from its start again.
    void Suivre(const TPartieCourse& partie, const std::vector<TCoupJoue>& coups);
    // Draws the trails over the image (its top-left part, when sizes differ).
    void Poser(TBitmap& image) const;

  private:
    struct TArretCalque {
        std::size_t Numero; // the move's rank among its player's moves, from 1
        TPoint Arrivee, Clic, Obstacle;
    };
    struct TJoueurCalque {
        std::size_t Positions = 0;       // positions joined so far
        std::size_t Coups = 0;           // moves of the player read in the journal
        std::deque<TArretCalque> Arrets; // stopped moves read, not yet played by the race
    };
    void Recommencer(int nbJoueurs);

    int largeur_, hauteur_;
    TCouleurTrace couleur_;
    // Per pixel: 1 + the index of the last player in turn order whose trail covers it, or 0;
    // and that player's colour as the bitmap stores it, or 0.
    std::vector<std::uint16_t> dessus_;
    std::vector<std::uint32_t> pixels_;
    std::vector<std::uint32_t> couleurs_; // by player
    std::vector<TJoueurCalque> joueurs_;
    std::size_t coupsLus_ = 0;
};

// Dashes of the part not driven: pixels along the major axis, so many drawn then so many
// skipped; and the cross's half size (a cross covers 2 x BrasCroix + 1 pixels a diagonal).
constexpr int TiretTrace = 3;
constexpr int BrasCroix = 2;
