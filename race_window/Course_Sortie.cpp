// Board rendering onto the window: the copy of the render buffer and the pointer shape.
#include "Course_Sortie.h"

#include "Course_Moteur.h"

void AfficherPlateau(const TPartieCourse& partie, TSurfaceAffichage& surface) {
    // A buffer never drawn (a set-up that failed) leaves the window its background.
    if (partie.Rendu && !partie.Rendu->Vide()) surface.CopierImage(*partie.Rendu);
}

void MettreAJourCurseur(const TPartieCourse& partie, TPoint point, TControleCurseur& fenetre) {
    if (partie.JoueurCourant >= partie.NombreJoueurs()) {
        fenetre.DefinirCurseur(TCurseur::crDefault);
        return;
    }
    const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
    fenetre.DefinirCurseur(DansZone(point, TZone{j.Cible, j.RayonCible}) ? TCurseur::crHandPoint
                                                                         : TCurseur::crDefault);
}
