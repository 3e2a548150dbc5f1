// The champion's line during a race, within the time a turn or a step ahead gives it.
#pragma once

#include "Solveur_Pilote.h"

#include <atomic>
#include <optional>
#include <vector>

// The champion's line from a state to the end of its lap: its beams as wide as the time
// until `echeance` allows, then the exact search in what is left; without `echeance`, as
// LigneChampion finds it. Never longer than `connue` when that is given.
TLignePilote LigneChampionEnCourse(const TSolveur& solveur, const TEtatVoiture& depart,
                                   const std::vector<TPoint>& connue,
                                   std::optional<THorlogePilote::time_point> echeance,
                                   const std::atomic<bool>* arret);
