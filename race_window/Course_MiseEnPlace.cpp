// A race set up in its window: the track read once, the cars on their starts, the
// computers that will drive, the scale of a race with additions.
#include "Course.h"

#include "Course_ChargementCircuit.h"
#include "Course_Echelle.h"
#include "Course_Moteur.h"
#include "Course_Revoir.h"
#include "Course_Sortie.h"

#include <algorithm>
#include <chrono>

void TCourseMain::DemarrerPartie(std::uint8_t nbJoueurs, const std::string& fichier) {
    DemarrerCourse(EnteteCourse(nbJoueurs, 0, TNiveau::Pilote, 0), fichier);
}

void TCourseMain::DemarrerCourse(const TEnteteRejeu& entete, const std::string& fichier) {
    depuisRejeu_ = false;
    revoir_.reset();
    // The race comes first, so that the window holds one whatever the load does.
    partie_ = std::make_unique<TPartieCourse>();
    TPartieCourse& partie = *partie_;
    deroulement_ = TDeroulementCourse(entete);
    empreinte_.reset();
    nom_.reset();
    fantome_.reset();
    TEmpreintePreuve preuve; // what the track's proved par must be a proof of
    {
        // The track and its images are read once: the race is played on those bytes and its
        // replay names them, whatever becomes of the files during the race.
        const TPisteLue lue(fichier);
        const TPorteeLectures lectures(&lue.Lectures());
        const TRenseignementCircuit circuit = ChargerCircuit(fichier);
        partie.Circuit = circuit;
        empreinte_ = lue.Empreinte();
        preuve = {lue.Sha256SansCommentaires(), empreinte_->Zones.Sha256};
    }
    nom_ = std::make_unique<TNomCourse>(partie.Circuit.Nom, fichier);
    // A track has eight start points: more players than that have nowhere to start.
    const int n = std::min<int>(static_cast<int>(entete.Joueurs.size()), TDeparts::Nombre);
    try {
        for (int k = 1; k <= n; ++k)
            partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(partie.Circuit.Departs[k]));
        CalculerCibles(partie);
        DessinerPlateau(partie);
    } catch (...) {
        partie.Joueurs.clear(); // a half set-up race must not take moves
        throw;
    }
    Arreter(); // an earlier race's computers stop thinking
    if (deroulement_.Etendue()) DefinirEchelle(EchelleRetenue());
    sens_.Arreter();
    solveurSens_ = nullptr;
    depart_.reset();
    // A box shown during the load (a picture of the wrong size) had the window painted
    // before the board existed: show it now, not at the first press.
    update();
    SuivreLeTrait();
    equipe_ = std::make_shared<TEquipeOrdinateurs>(
        partie.Circuit, entete,
        static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count()),
        std::chrono::duration<double>(pause_), CheminParProuve(CheminNatif(fichier)), preuve);
    ProchainTour();
}
