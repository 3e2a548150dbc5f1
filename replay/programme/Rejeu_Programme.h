// virolac-rejeu: checks a replay file against its track, replays it, prints every move and
// the standings, and can draw the race as a PNG of the final board or an animated GIF.
#pragma once

#include "Course_Rejeu.h"
#include "Course_Traces.h"
#include "Plateau_Dessin.h"

#include <ostream>
#include <string>
#include <vector>

// "clic (338, 411) -> (336, 409) ; adhérence : rayon 5 pendant 2 coup(s) ; checkpoint 1",
// on a track of nbCheckpoints checkpoints a lap (a checkpoint out of order is said so).
std::string DecrireCoup(const TCoupJoue& coup, std::int32_t nbCheckpoints);

// The board of a race as the race window draws it (DessinerPlateau on a copy of the race)
// with every trail of the journal's moves over it.
TBitmap ImagePlateau(const TPartieCourse& partie, const std::vector<TCoupJoue>& coups);
// The frames of a race's film, each drawn from the last: the board as the race window draws
// it after the latest move, and the trails of a layer that each move extends, so that a
// frame costs the same at the first move and the hundred-thousandth.
class TImagesCourse {
  public:
    TImagesCourse();
    // ImagePlateau(partie, coups) for the race and journal so far; the race played on since
    // the previous call (see TCalqueTraces::Suivre).
    const TBitmap& Image(const TPartieCourse& partie, const std::vector<TCoupJoue>& coups);

  private:
    TCalqueTraces traces_;
    TBitmap image_;
};
// Every colour that the board and trails draw over the picture for that many players.
std::vector<TCouleur> CouleursDessinees(int nbJoueurs);

// The whole program (arguments without the program's name). Returns 0 for a valid replay,
// 1 for a replay refused (the reason, naming the first bad line, on `erreurs`), 2 when a
// file cannot be read or written, or the command line is wrong.
int ExecuterRejeu(const std::vector<std::string>& arguments, std::ostream& sortie,
                  std::ostream& erreurs);

// Frame times of the animation, in hundredths of a second.
constexpr int DureeDepart = 100, DureeCoup = 20, DureeFin = 400;
