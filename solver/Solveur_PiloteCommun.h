// What the drivers' units share: the time left, a circle's size on the board, a click's pace.
#pragma once

#include "Solveur_Pilote.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>

using SecondesPilote = std::chrono::duration<double>;

// The time a pilot's line (or a beginner's way out) is planned for.
constexpr SecondesPilote DureePilote(1);
// Past this, a search ahead of the car gains nothing that the whole effort would not give.
constexpr SecondesPilote EtapeMax(12);
// A step shorter than this finds nothing worth having.
constexpr SecondesPilote EtapeMin(0.15);
// From a circle with more clickable points than this (the board's are 307,200), a search
// with a time limit is not even begun: its first layer would not end in a turn's time.
constexpr std::int64_t PointsRechercheMax = 40'000;

inline bool Demande(const std::atomic<bool>* arret) {
    return arret && arret->load(std::memory_order_relaxed);
}

inline SecondesPilote Reste(THorlogePilote::time_point echeance) {
    return std::max(SecondesPilote(echeance - THorlogePilote::now()), SecondesPilote(0));
}

// The square around a circle, on the board (empty when the circle misses the board).
struct TCadre {
    std::int64_t x0, y0, x1, y1;
};
TCadre Cadre(const TEtatVoiture& etat);
std::int64_t PointsDuCadre(const TEtatVoiture& etat);

// What a search from a state with `reste` moves to go did for a state after it with
// `resteApres`: the same time on a shorter rest of the lap, where a search of its own
// would see deeper with less.
float Effort(SecondesPilote duree, double resteApres, double reste);

// How far a click asks the car to go (pixels, rounded up): what a speed limit bounds.
int Allure(const TEtatVoiture& etat, TPoint clic);
