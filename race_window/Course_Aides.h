// The race aids, drawn over a copy of the board when the window paints (never into the
// race's render buffer) and only when a player asks for them.
#pragma once

#include "Course_Annonces.h"
#include "Course_Deroulement.h"
#include "Solveur_Carte.h"

#include <optional>

struct TAides {
    bool Aide = false;       // F1: the rules and the keys
    bool Classement = false; // Tab held: the standings
    bool Traces = false;     // T: where every car has been
    bool Ligne = false;      // G: the ideal line of the player to move
    bool Aucune() const { return !Aide && !Classement && !Traces && !Ligne; }
};

// The ideal line shown by G: for one player and one state of its car.
struct TLigneIdeale {
    int Joueur = -1;
    std::size_t Coups = 0; // moves of the journal when it was asked for
    bool Prete = false;    // computed (else still being searched)
    bool Prouvee = false;
    std::optional<TTraceLigne> Trace; // none: no lap can be completed from there
};

// The lines of the help panel.
extern const char* const TexteAide[];

// Draws the aids asked for over `copie`, a copy of the board; with `suivi`, the banner,
// the news and the ring too, over the trails and the ideal line and under the panels. The
// ideal line shows its clicks (the next one ringed) and its positions; its label goes where
// the banner would, clear of every car, of the circle of the car to move and of the banner.
// A race that is over shows no line.
void DessinerAides(TBitmap& copie, const TAides& aides, const TPartieCourse& partie,
                   const TDeroulementCourse& deroulement, const TLigneIdeale& ligne,
                   const TSuiviCourse* suivi = nullptr);
// Where the ideal line's label goes for a text that wide, with the banner's block where it is.
QRect EtiquetteLigne(int largeurTexte, const TPartieCourse& partie, const QRect& bandeau = {});

// The flash of a click that is not a move: the target circle's outline of the player to move,
// white over a dark edge, over `copie`.
void DessinerClignotement(TBitmap& copie, const TPartieCourse& partie);
