// What a race shows: player colours and the board drawn into the render buffer (below, in
// the board's own library, which the replay program shares), its copy onto the window and
// the pointer shape over the board.
#pragma once

#include "Course_Etat.h"
#include "Plateau_Dessin.h"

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

// Copies partie.Rendu onto the surface.
void AfficherPlateau(const TPartieCourse& partie, TSurfaceAffichage& surface);
// The hand inside the current player's target circle, the arrow elsewhere. Expects a
// player at index JoueurCourant.
void MettreAJourCurseur(const TPartieCourse& partie, TPoint point, TControleCurseur& fenetre);
