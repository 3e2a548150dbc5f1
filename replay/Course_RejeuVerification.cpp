// Replays checked against their track: finding it, its footprint, loading it as a fresh
// program would, and every click replayed through the engine's own rules.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_FichiersCircuit.h"
#include "Course_Moteur.h"
#include "Course_Rejeu.h"

#include <filesystem>
#include <memory>
#include <mutex>

namespace fs = std::filesystem;

namespace {

[[noreturn]] void Refus(int ligne, const std::string& message) {
    throw ERejeuRefuse(ligne, message);
}

std::string TextePoint(TPoint p) {
    return "(" + std::to_string(p.X) + ", " + std::to_string(p.Y) + ")";
}

// The loader's state, which lasts for the whole run, put back as it was on every path.
class TChargeurPreserve {
  public:
    TChargeurPreserve()
        : circuit_(CircuitCharge), repertoire_(RepertoireCircuit), compteur_(CompteurEffets) {
        ReinitialiserChargeur();
    }
    ~TChargeurPreserve() {
        CircuitCharge = circuit_;
        RepertoireCircuit = repertoire_;
        CompteurEffets = compteur_;
    }
    TChargeurPreserve(const TChargeurPreserve&) = delete;
    TChargeurPreserve& operator=(const TChargeurPreserve&) = delete;

  private:
    TRenseignementCircuit circuit_;
    std::string repertoire_;
    std::int32_t compteur_;
};

void ComparerImage(const TImagePiste& enregistree, const TImagePiste& actuelle, int ligne,
                   const char* quoi, const std::string& cheminPiste) {
    if (enregistree == actuelle) return;
    const std::string chemin =
        CheminImageCircuit(cheminPiste, actuelle.Nom.empty() ? enregistree.Nom : actuelle.Nom);
    if (actuelle.Sha256 == ImageAbsente)
        Refus(ligne, std::string(quoi) + " de la piste est introuvable ou illisible : " + chemin);
    Refus(ligne, std::string(quoi) + " de la piste a changé depuis l'enregistrement : " + chemin);
}

// The solver of a track, to tell whether a computer could still make a lap. The last one
// built is kept: replays of one track (a fuzzer, a folder of replays) build its fields
// (most of a second on a large track) once.
std::shared_ptr<const TSolveur> SolveurDe(const TRenseignementCircuit& circuit) {
    static std::mutex verrou;
    static TRenseignementCircuit cle;
    static std::shared_ptr<const TSolveur> solveur;
    const std::lock_guard<std::mutex> garde(verrou);
    // The zone map is shared and never changes once loaded: the same bitmap (kept alive
    // by the key) with the same effects is the same track.
    if (!solveur || cle.Zones != circuit.Zones || !(cle.Effets == circuit.Effets) ||
        cle.NbCheckpoints != circuit.NbCheckpoints || !(cle.Departs == circuit.Departs)) {
        solveur = std::make_shared<const TSolveur>(circuit);
        cle = circuit;
        cle.Image = nullptr;
    }
    return solveur;
}

} // namespace

std::string TrouverPiste(const std::string& cheminRejeu, const std::string& fichierPiste,
                         const std::string& dossierPistes) {
    const fs::path dossier =
        dossierPistes.empty() ? fs::path(cheminRejeu).parent_path() : fs::path(dossierPistes);
    const fs::path chemin = dossier / fichierPiste;
    std::error_code e;
    if (!fs::is_regular_file(chemin, e))
        Refus(LignePiste, "piste introuvable : " + fichierPiste + " n'est pas dans le dossier " +
                              (dossier.empty() ? std::string(".") : dossier.string()));
    return chemin.string();
}

void VerifierEmpreinte(const TRejeu& rejeu, const TPisteLue& piste) {
    const std::string& cheminPiste = piste.Chemin();
    TEmpreintePiste actuelle;
    try {
        actuelle = piste.Empreinte();
    } catch (const EPisteIllisible&) {
        Refus(LignePiste, "la piste " + cheminPiste + " ne peut pas être lue");
    }
    if (actuelle.Sha256 != rejeu.Piste.Sha256)
        Refus(LignePiste, "la piste a changé depuis l'enregistrement : " + cheminPiste +
                              " n'est plus le fichier enregistré");
    ComparerImage(rejeu.Piste.Image, actuelle.Image, LigneImage, "l'image", cheminPiste);
    ComparerImage(rejeu.Piste.Zones, actuelle.Zones, LigneZones, "la carte des zones", cheminPiste);
}

TRenseignementCircuit ChargerPisteRejeu(const TPisteLue& piste,
                                        std::vector<std::string>& messages) {
    const std::string& cheminPiste = piste.Chemin();
    // The loader reads the bytes that the footprint was taken from, not the files again.
    const TPorteeLectures lectures(&piste.Lectures());
    TChargeurPreserve chargeur;
    TBoiteMessageTemporaire boite;
    TRenseignementCircuit circuit;
    try {
        circuit = ChargerCircuit(cheminPiste);
    } catch (const Exception& e) {
        Refus(LignePiste, "la piste " + cheminPiste + " ne se charge pas : " + e.what());
    }
    for (const auto& m : boite->messages)
        messages.push_back(m.texte);
    if (!circuit.Zones)
        Refus(LignePiste, "la piste " + cheminPiste +
                              " n'a pas de carte des zones : aucun coup ne peut être rejoué");
    return circuit;
}

TRenseignementCircuit ChargerPisteRejeu(const std::string& cheminPiste,
                                        std::vector<std::string>& messages) {
    return ChargerPisteRejeu(TPisteLue(cheminPiste), messages);
}

TCourseRejouee RejouerCoups(const TRenseignementCircuit& circuit, const TRejeu& rejeu,
                            const TSuiviRejeu& suivi) {
    const TEnteteRejeu& entete = rejeu.Entete;
    TCourseRejouee r;
    r.Partie = NouvellePartie(circuit, static_cast<int>(entete.Joueurs.size()));
    TPartieCourse& partie = *r.Partie;
    TBoiteMessageTemporaire boite; // lap boxes are recorded, never shown
    // Built only when a replay skips a computer's turn, to see that it had to.
    std::shared_ptr<const TSolveur> solveur;
    const auto ordinateur = [&](int joueur) {
        return static_cast<std::size_t>(joueur) < entete.Joueurs.size() &&
               entete.Joueurs[static_cast<std::size_t>(joueur)].Ordinateur;
    };
    // A computer that can no longer make a lap stops playing, as in the race window: the
    // replay holds no move of it from then on. True when the player to move has stopped.
    const auto sortirSiBloque = [&] {
        if (!ordinateur(partie.JoueurCourant) || r.Journal.ToutHorsJeu(partie)) return false;
        if (!solveur) solveur = SolveurDe(circuit);
        if (!AucunTourPossible(*solveur, TCarteSolveur::EtatJoueur(partie, partie.JoueurCourant)))
            return false;
        r.Journal.Sortir(partie);
        return true;
    };
    if (suivi) suivi(partie, nullptr, nullptr);
    for (const TClicRejeu& clic : rejeu.Coups) {
        while (clic.Joueur != partie.JoueurCourant && sortirSiBloque()) {
        }
        const TFinCourse fin =
            CourseTerminee(partie, entete.ToursAFaire, r.Journal.JoueursHorsJeu(partie));
        if (fin.Terminee)
            Refus(clic.Ligne, "coup refusé : la course est finie (" + TexteResultat(entete, fin) +
                                  ") et plus aucun coup n'est permis");
        if (clic.Joueur >= partie.NombreJoueurs() || clic.Joueur != partie.JoueurCourant)
            Refus(clic.Ligne, "coup refusé : c'est à " + NomComplet(entete, partie.JoueurCourant) +
                                  " de jouer, pas à " + NomComplet(entete, clic.Joueur));
        const TJoueurInfos& j = partie.Joueur(clic.Joueur);
        const TZone cercle{j.Cible, j.RayonCible};
        const TCoupJoue* coup = r.Journal.Jouer(partie, clic.Point);
        if (coup == nullptr)
            Refus(clic.Ligne, "coup refusé : le clic " + TextePoint(clic.Point) + " de " +
                                  NomComplet(entete, clic.Joueur) +
                                  " est hors de son cercle (centre " + TextePoint(cercle.Centre) +
                                  ", rayon " + std::to_string(cercle.Rayon) + ")");
        if (suivi) suivi(partie, coup, &clic);
    }
    // After the last move, a race whose remaining players are all computers ends when none
    // of them can make a lap any more, as it ended in the window.
    bool personne = false;
    for (int k = 0; k < partie.NombreJoueurs(); ++k)
        personne |= !ordinateur(k) && !r.Journal.HorsJeu(k);
    if (!personne &&
        !CourseTerminee(partie, entete.ToursAFaire, r.Journal.JoueursHorsJeu(partie)).Terminee)
        while (sortirSiBloque()) {
        }
    for (const auto& m : boite->messages)
        r.MessagesTours.push_back(m.texte);
    r.Fin = CourseTerminee(partie, entete.ToursAFaire, r.Journal.JoueursHorsJeu(partie));
    return r;
}

TRejeuVerifie VerifierRejeu(const std::string& cheminRejeu, const std::string& dossierPistes,
                            const TSuiviRejeu& suivi) {
    TRejeuVerifie v;
    v.Rejeu = LireRejeu(cheminRejeu);
    v.CheminPiste = TrouverPiste(cheminRejeu, v.Rejeu.Piste.Fichier, dossierPistes);
    const TPisteLue piste(v.CheminPiste);
    VerifierEmpreinte(v.Rejeu, piste);
    const TRenseignementCircuit circuit = ChargerPisteRejeu(piste, v.MessagesChargement);
    v.Course = RejouerCoups(circuit, v.Rejeu, suivi);
    return v;
}
