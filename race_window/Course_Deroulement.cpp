// The course of a race: the journal, the lap target's end, computers that stop playing,
// announcements and take-backs.
#include "Course_Deroulement.h"

#include "BoiteMessage.h"

#include <algorithm>

// An index outside the header's player list, -1 included, counts as a person, so a race built with
// the default empty header has no computer at all.
bool TDeroulementCourse::Ordinateur(int joueur) const {
    return joueur >= 0 && joueur < static_cast<int>(entete_.Joueurs.size()) &&
           entete_.Joueurs[static_cast<std::size_t>(joueur)].Ordinateur;
}

bool TDeroulementCourse::AuTourDUnOrdinateur(const TPartieCourse& partie) const {
    return !fin_.Terminee && partie.JoueurCourant < partie.NombreJoueurs() &&
           Ordinateur(partie.JoueurCourant);
}

bool TDeroulementCourse::Etendue() const {
    return entete_.ToursAFaire > 0 || AvecNoms(entete_) ||
           std::any_of(entete_.Joueurs.begin(), entete_.Joueurs.end(),
                       [](const TJoueurCourse& j) { return j.Ordinateur; });
}

void TDeroulementCourse::Juger(const TPartieCourse& partie) {
    // The verdict is worked out afresh from the race and the journal, never adjusted. Jouer,
    // SortirOrdinateur and Annuler each call this after changing the race, since fin_ is what the
    // other methods read; a new verdict can also reopen a race that was over.
    fin_ = CourseTerminee(partie, entete_.ToursAFaire, journal_.JoueursHorsJeu(partie));
}

bool TDeroulementCourse::Jouer(TPartieCourse& partie, TPoint clic) {
    if (fin_.Terminee) return false;
    const TCoupJoue* coup = nullptr;
    if (Etendue()) {
        // The engine's lap box would stop everyone: the lap is announced instead.
        TBoiteMessageTemporaire silence;
        coup = journal_.Jouer(partie, clic);
    } else
        coup = journal_.Jouer(partie, clic);
    if (!coup) return false;
    if (Etendue() && coup->ToursApres != coup->ToursAvant) {
        std::string texte =
            NomComplet(entete_, coup->Joueur) + " : tour " + std::to_string(coup->ToursApres);
        if (entete_.ToursAFaire > 0) texte += " sur " + std::to_string(entete_.ToursAFaire);
        annonces_.push_back(TAnnonce{coup->Joueur, std::move(texte)});
    }
    Juger(partie);
    return true;
}

void TDeroulementCourse::SortirOrdinateur(TPartieCourse& partie) {
    if (!AuTourDUnOrdinateur(partie)) return;
    // Kept before Sortir, which gets the race as modifiable and may pass the turn on: the
    // announcement and the exit must concern the same car.
    const int joueur = partie.JoueurCourant;
    annonces_.push_back(TAnnonce{joueur, NomJoueur(entete_, joueur) +
                                             " ne peut plus faire de tour sur cette piste."});
    journal_.Sortir(partie);
    Juger(partie);
}

std::string TDeroulementCourse::NomAuTrait(const TPartieCourse& partie) const {
    if (!Etendue() || fin_.Terminee || partie.JoueurCourant >= partie.NombreJoueurs()) return {};
    return NomComplet(entete_, partie.JoueurCourant);
}

std::string TDeroulementCourse::TexteAuTrait(const TPartieCourse& partie) const {
    if (fin_.Terminee || partie.JoueurCourant >= partie.NombreJoueurs()) return {};
    const TJoueurInfos& j = partie.Joueur(partie.JoueurCourant);
    // The lap being driven; a car that has its laps waits for the round's end.
    const int tour = j.Tours + 1;
    std::string texte = "À " + NomComplet(entete_, partie.JoueurCourant) + " · tour ";
    // With a target of 3, a car that already has 3 laps would be on lap 4; the minimum shows 3/3
    // instead.
    if (entete_.ToursAFaire > 0)
        texte += std::to_string(std::min(tour, entete_.ToursAFaire)) + "/" +
                 std::to_string(entete_.ToursAFaire);
    else
        texte += std::to_string(tour);
    // The count of positions is used as it stands for the move about to be made, which holds as
    // long as the list begins with the starting place.
    return texte + " · coup " + std::to_string(j.Positions.size());
}

std::string TDeroulementCourse::Resultat(const TPartieCourse& partie) {
    // annonce_ lets the text out once per ending: later calls return an empty string until Annuler
    // sets the flag again.
    if (!fin_.Terminee || annonce_) return {};
    annonce_ = true;
    return TexteResultat(entete_, fin_) + "\n\n" + TexteClassement(partie, entete_);
}

std::optional<std::size_t> TDeroulementCourse::CoupsGardes() const {
    // An empty journal must leave here, because Taille() - 1 is unsigned and would wrap to a huge
    // count.
    if (journal_.Vide()) return std::nullopt;
    std::size_t garder = journal_.Taille() - 1;
    bool ordinateurs = false;
    for (const TJoueurCourse& j : entete_.Joueurs)
        ordinateurs |= j.Ordinateur;
    if (ordinateurs) {
        // Back to the last move of a person; a race of computers alone is only watched.
        std::size_t k = journal_.Taille();
        // Skips the computers' moves at the end of the journal. With moves by players 0, 1, 0, 1
        // and player 1 a computer, k goes from 4 to 3, so 2 moves are kept and player 0's second
        // one is taken back with the reply to it.
        while (k > 0 && Ordinateur(journal_[k - 1].Joueur))
            --k;
        if (k == 0) return std::nullopt;
        garder = k - 1;
    }
    return garder;
}

int TDeroulementCourse::JoueurRepris() const {
    const std::optional<std::size_t> garder = CoupsGardes();
    // The number of moves kept is also the index of the first one dropped: keeping 2 points at
    // journal_[2].
    return garder ? journal_[*garder].Joueur : -1;
}

std::unique_ptr<TPartieCourse> TDeroulementCourse::Annuler(const TPartieCourse& partie) {
    const std::optional<std::size_t> garder = CoupsGardes();
    if (!garder) return nullptr;
    auto neuve = journal_.Reconstruire(partie, *garder);
    // The rebuilt race is judged, not the one passed in, so that fin_ matches what the caller is
    // about to install.
    Juger(*neuve);
    // If the rebuilt race is still over, its result counts as told; otherwise the flag clears and
    // the next ending gets its box.
    annonce_ = fin_.Terminee;
    return neuve;
}
