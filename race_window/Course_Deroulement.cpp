// The course of a race: the journal, the lap target's end and take-backs.
#include "Course_Deroulement.h"

bool TDeroulementCourse::Ordinateur(int joueur) const {
    return joueur >= 0 && joueur < static_cast<int>(entete_.Joueurs.size()) &&
           entete_.Joueurs[static_cast<std::size_t>(joueur)].Ordinateur;
}

bool TDeroulementCourse::AuTourDUnOrdinateur(const TPartieCourse& partie) const {
    return !fin_.Terminee && partie.JoueurCourant < partie.NombreJoueurs() &&
           Ordinateur(partie.JoueurCourant);
}

bool TDeroulementCourse::Jouer(TPartieCourse& partie, TPoint clic) {
    if (fin_.Terminee) return false;
    if (!journal_.Jouer(partie, clic)) return false;
    fin_ = CourseTerminee(partie, entete_.ToursAFaire);
    return true;
}

std::string TDeroulementCourse::Resultat(const TPartieCourse& partie) {
    if (!fin_.Terminee || annonce_) return {};
    annonce_ = true;
    return TexteResultat(entete_, fin_) + "\n\n" + TexteClassement(partie, entete_);
}

std::unique_ptr<TPartieCourse> TDeroulementCourse::Annuler(const TPartieCourse& partie) {
    if (journal_.Vide()) return nullptr;
    std::size_t garder = journal_.Taille() - 1;
    bool ordinateurs = false;
    for (const TJoueurCourse& j : entete_.Joueurs)
        ordinateurs |= j.Ordinateur;
    if (ordinateurs) {
        // Back to the last move of a person; a race of computers alone is only watched.
        std::size_t k = journal_.Taille();
        while (k > 0 && Ordinateur(journal_[k - 1].Joueur))
            --k;
        if (k == 0) return nullptr;
        garder = k - 1;
    }
    auto neuve = journal_.Reconstruire(partie, garder);
    fin_ = CourseTerminee(*neuve, entete_.ToursAFaire);
    annonce_ = fin_.Terminee;
    return neuve;
}
