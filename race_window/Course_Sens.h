// Which way a lap runs, as the solver's distance-to-go fields tell it: the way out of the
// start, and a car that drives against its lap.
#pragma once

#include "Course_Journal.h"
#include "Solveur.h"

#include <optional>
#include <string>

// A move that lengthens the road still to run by more than this is against the lap.
constexpr int SeuilContreSens = 4; // pixels

// How far the start's way is followed down the fields.
constexpr int PasDepart = 40; // pixels

// "gauche", "droite", "haut" or "bas": the main axis of the first PasDepart pixels that a
// car from start slot `depart` runs down the distance to go (the steepest way at each step,
// a straight step before a diagonal one); none when no lap can be made from there.
std::optional<std::string> SensDepart(const TSolveur& solveur, int depart = 1);
// "Départ : vers la gauche".
std::string TexteDepart(const std::string& sens);

// Whether the last two moves of `joueur` in the journal each lengthened its road still to
// run by more than SeuilContreSens, within one lap (`partie`: the race after them).
bool ContreSens(const TSolveur& solveur, const TJournalCourse& journal, const TPartieCourse& partie,
                int joueur);
