// The rules of a move: path tracing over the zone map, effects, laps and target circles.
#pragma once

#include "Course_Etat.h"

#include <cstdint>

constexpr std::int32_t RayonBase = 10; // target radius when no grip holds
constexpr std::int32_t RayonMinimum = 1;
constexpr std::int32_t LargeurPlateau = 640; // board size, also the bound of centres
constexpr std::int32_t HauteurPlateau = 480;
constexpr std::int32_t AucunObstacle = 2147483647;

// A target zone: a centre and a radius.
struct TZone {
    TPoint Centre;
    std::int32_t Rayon = 0;
    friend bool operator==(const TZone&, const TZone&) = default;
};

// The table entry for the colour (the last one when several), or EffetAucun.
TEffet ChercherEffet(const TPartieCourse& partie, std::int32_t couleur);
bool CouleurDejaVue(std::int32_t couleur, const TEffetsListe& liste);
// The effects met on the segment from A to B, in path order (see Course_Moteur.cpp).
void TracerTrajet(const TPartieCourse& partie, TPoint A, TPoint B, TEffetsListe& liste);

// Whether the point lies in the circle (points on the circle count), compared exactly.
bool DansZone(TPoint point, const TZone& zone);
bool CoupValide(const TPartieCourse& partie, std::uint8_t joueur, TPoint point);
// Plays the move; callers pass JoueurCourant after CoupValide has held. A completed lap
// is announced in a modal message box before this returns.
void JouerCoup(TPartieCourse& partie, std::uint8_t joueur, TPoint point);
// The target zone of that player; `zone` is left untouched for an index with no player.
void CalculerCible(const TPartieCourse& partie, std::uint8_t joueur, TZone& zone);
void CalculerCibles(TPartieCourse& partie);

// The largest n with n x n not above the value (the whole part of a length).
std::int64_t RacineEntiere(unsigned __int128 carre);
