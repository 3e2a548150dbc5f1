// Mouse input: a valid press plays a move; a movement updates the pointer and the caption.
#include "Course_Entree.h"

#include "Course_Deroulement.h"
#include "Course_Moteur.h"
#include "Nombres.h"

bool PartieJouable(const TPartieCourse& partie) {
    return partie.JoueurCourant < partie.NombreJoueurs() && partie.Circuit.Zones != nullptr;
}

bool CliquerPlateau(TPartieCourse& partie, std::int32_t X, std::int32_t Y, TFenetrePlateau& fenetre,
                    TDeroulementCourse* deroulement) {
    if (!PartieJouable(partie)) return false;
    const TPoint P{X, Y};
    // A lap message, if any, is shown inside JouerCoup: the board is redrawn only once
    // the user has closed it (a race with a computer or a lap target announces laps
    // instead, over the board).
    if (deroulement) {
        if (!deroulement->Jouer(partie, P)) return false;
    } else {
        if (!CoupValide(partie, partie.JoueurCourant, P)) return false;
        JouerCoup(partie, partie.JoueurCourant, P);
    }
    DessinerPlateau(partie);
    AfficherPlateau(partie, fenetre);
    return true;
}

std::string TitreAuTrait(const std::string& auTrait) {
    return auTrait.empty() ? std::string(TitreFenetre)
                           : std::string(TitreFenetre) + " - " + auTrait;
}

std::string TitreSurvol(TCouleur couleur, const std::string& auTrait) {
    return TitreAuTrait(auTrait) + " - $" + IntToHex(couleur, 6);
}

void SurvolerPlateau(const TPartieCourse& partie, std::int32_t X, std::int32_t Y,
                     TFenetrePlateau& fenetre, const std::string& auTrait) {
    // Without a player or a zone map there is nothing to aim at nor to read: the window
    // keeps the arrow and its plain caption.
    if (!PartieJouable(partie)) {
        fenetre.DefinirCurseur(TCurseur::crDefault);
        fenetre.DefinirTitre(TitreFenetre);
        return;
    }
    MettreAJourCurseur(partie, TPoint{X, Y}, fenetre);
    fenetre.DefinirTitre(TitreSurvol(partie.Circuit.Zones->Pixel(X, Y), auTrait));
}
