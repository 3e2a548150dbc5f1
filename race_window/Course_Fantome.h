// The ghost of a race: the record's car on the same track and lap target, shown for the car
// to move after as many moves as that car has played, over a copy of the board.
#pragma once

#include "Bitmap.h"
#include "Course_Classement.h"
#include "Course_Journal.h"
#include "Course_Records.h"

#include <optional>
#include <string>
#include <vector>

struct TFantome {
    std::string Nom;
    int Coups = 0;                 // the record's moves
    std::vector<TPoint> Positions; // the start, then where the car stood after each move
};

// The ghost of the person's record of that track and lap target, replayed from its file on
// the race's own track; none when there is no record or its replay cannot be read or is
// not of this track.
std::optional<TFantome> ChargerFantome(const TRenseignementCircuit& circuit,
                                       const std::string& sha256, int tours);

// How many moves the player has played in the journal.
int CoupsDuJoueur(const TJournalCourse& journal, int joueur);

// The ghost's position after `coups` moves: the last one once its race is over.
TPoint PositionFantome(const TFantome& fantome, int coups);

// The ghost's trail up to `coups` moves and its marker there, translucent in the colour
// `couleur`, over `copie`.
void DessinerFantome(TBitmap& copie, const TFantome& fantome, int coups, TCouleur couleur);
// The ghost's label in the board's lower left corner: "Record : Alice, 33 coups", or "Pas
// encore de record sur cette piste" without a ghost.
std::string TexteFantome(const std::optional<TFantome>& fantome);
void DessinerTexteFantome(TBitmap& copie, const std::optional<TFantome>& fantome);
