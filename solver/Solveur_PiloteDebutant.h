// The beginner's way out when its caution keeps it from making progress.
#pragma once

#include "Solveur_Pilote.h"

#include <atomic>
#include <cstdint>
#include <vector>

// A short noisy beam's line from a state to the end of its lap, or a wider one's when the
// narrow one's is much longer, found before `fin`. Empty when none is found.
std::vector<TPoint> LigneDebutant(const TSolveur& solveur, const TEtatVoiture& depart,
                                  std::uint32_t graine, THorlogePilote::time_point fin,
                                  const std::atomic<bool>* arret);
