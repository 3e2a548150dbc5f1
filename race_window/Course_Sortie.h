// What a race shows: player colours, the board drawn into the render buffer, its copy onto
// the window and the pointer shape over the board.
#pragma once

#include "Course_Etat.h"

#include <cstdint>

// Pointer shapes the board uses.
enum class TCurseur {
    crDefault,  // the window's ordinary arrow
    crHandPoint // a click here is a move
};

// Where the board is shown: the window's client area.
class TSurfaceAffichage {
  public:
    virtual ~TSurfaceAffichage() = default;
    // Copies the image with its top-left corner at (0, 0), pixel for pixel, at once.
    virtual void CopierImage(const TBitmap& image) = 0;
};

// A window whose pointer shape the board sets.
class TControleCurseur {
  public:
    virtual ~TControleCurseur() = default;
    virtual void DefinirCurseur(TCurseur curseur) = 0;
};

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
// Copies partie.Rendu onto the surface.
void AfficherPlateau(const TPartieCourse& partie, TSurfaceAffichage& surface);
// The hand inside the current player's target circle, the arrow elsewhere. Expects a
// player at index JoueurCourant.
void MettreAJourCurseur(const TPartieCourse& partie, TPoint point, TControleCurseur& fenetre);
