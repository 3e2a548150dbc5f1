// The board drawn into a bitmap, as a race shows it and as a replay's pictures show it:
// the players' colours, the track's picture, the cars and the aim of the player to move.
#pragma once

#include "Course_Etat.h"

#include <cstdint>

constexpr int LargeurRendu = 640;
constexpr int HauteurRendu = 480;

// The colour scaled channel by channel: each product rounded to nearest, halves to even,
// then capped at 255.
TCouleur AjusterCouleur(TCouleur couleur, double facteur);
// The colour of one drawing role of a player: 0 marker outline, 1 marker fill, 2 aim line,
// 3 target outline, 4 target hatch; any other role gives the base colour.
TCouleur CouleurJoueur(std::uint8_t joueur, std::uint8_t role);

// Redraws the whole board into partie.Rendu (sized 640x480 on first use).
void DessinerPlateau(TPartieCourse& partie);
// The board of a race that is over, for a copy to show: the picture and every car, with no
// aim line nor target circle (a race without a picture on white).
TBitmap PlateauSansTrait(const TPartieCourse& partie);
