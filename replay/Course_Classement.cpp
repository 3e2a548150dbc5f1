// Player names and colours, computer levels, standings and the end of a race.
#include "Course_Classement.h"

#include <algorithm>
#include <array>

namespace {

// Indexed by the numeric value of TNiveau: NomNiveau casts the level to an index and NiveauDeNom
// casts the index back, so the order here must follow the enumeration's.
constexpr std::array<const char*, 3> NomsNiveaux = {"Débutant", "Pilote", "Champion"};
constexpr std::array<const char*, 8> NomsCouleurs = {"rouge",   "bleu",       "vert", "jaune",
                                                     "magenta", "vert foncé", "cyan", "orange"};

// "1 tour", "3 tours": the count and its noun.
std::string Compte(int n, const char* nom) {
    // French keeps the singular for 0 as well as 1: "0 tour", "1 tour", "2 tours". The noun must
    // be one that takes a plain "s".
    return std::to_string(n) + " " + nom + (n > 1 ? "s" : "");
}

} // namespace

const char* NomNiveau(TNiveau niveau) {
    return NomsNiveaux[static_cast<std::size_t>(niveau)];
}

std::optional<TNiveau> NiveauDeNom(std::string_view nom) {
    // The match is exact, capital and accent included: "pilote" gives no level.
    for (std::size_t i = 0; i < NomsNiveaux.size(); ++i)
        if (nom == NomsNiveaux[i]) return static_cast<TNiveau>(i);
    return std::nullopt;
}

TEnteteRejeu EnteteCourse(int nbJoueurs, int nbOrdinateurs, TNiveau niveau, int toursAFaire) {
    TEnteteRejeu entete;
    entete.ToursAFaire = toursAFaire;
    const int n = std::max(nbJoueurs, 0);
    // With 4 cars and 1 computer this is 3, so only the last car is a computer; with 2 cars and 5
    // computers, 2 - 5 is raised to 0 and both are.
    const int premierOrdinateur = std::max(n - std::max(nbOrdinateurs, 0), 0);
    for (int k = 0; k < n; ++k)
        entete.Joueurs.push_back(k >= premierOrdinateur ? TJoueurCourse{true, niveau}
                                                        : TJoueurCourse{});
    return entete;
}

std::string NomJoueur(int joueur, bool ordinateur) {
    return std::string(ordinateur ? "Ordinateur " : "Joueur ") + std::to_string(joueur + 1);
}

const char* NomCouleur(int joueur) {
    if (joueur < 0 || joueur >= static_cast<int>(NomsCouleurs.size())) return "blanc";
    return NomsCouleurs[static_cast<std::size_t>(joueur)];
}

std::string NomComplet(const TEnteteRejeu& entete, int joueur) {
    // The range is tested before the list is read, so an index outside the header falls back to
    // "Joueur".
    const bool ordinateur = joueur >= 0 && joueur < static_cast<int>(entete.Joueurs.size()) &&
                            entete.Joueurs[static_cast<std::size_t>(joueur)].Ordinateur;
    return NomJoueur(joueur, ordinateur) + " (" + NomCouleur(joueur) + ")";
}

std::vector<TPlace> Classement(const TPartieCourse& partie) {
    std::vector<TPlace> places;
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const TJoueurInfos& j = partie.Joueur(k);
        // Positions starts with the start point, hence one less for the moves played.
        places.push_back(TPlace{k, j.Tours, j.CheckpointsPasses + 1,
                                static_cast<int>(j.Positions.size()) - 1, 1});
    }
    // Pairs compare laps first, then checkpoints: (2, 1) ranks ahead of (1, 4).
    auto avance = [](const TPlace& p) { return std::pair(p.Tours, p.ProchainCheckpoint); };
    // The stable sort is what keeps equal players in the turn order they were added in.
    std::stable_sort(places.begin(), places.end(),
                     [&](const TPlace& a, const TPlace& b) { return avance(a) > avance(b); });
    // Relies on the sorted order, where equals are neighbours: a tie copies the place before it,
    // otherwise the place is the rank, giving 1, 1, 3.
    for (std::size_t i = 1; i < places.size(); ++i)
        places[i].Place = avance(places[i]) == avance(places[i - 1]) ? places[i - 1].Place
                                                                     : static_cast<int>(i) + 1;
    return places;
}

TFinCourse CourseTerminee(const TPartieCourse& partie, int toursAFaire,
                          const std::vector<bool>& horsJeu) {
    const auto hors = [&](int k) {
        // A player without a flag counts as still playing, which lets the default empty list mean
        // that nobody has stopped.
        return static_cast<std::size_t>(k) < horsJeu.size() && horsJeu[static_cast<std::size_t>(k)];
    };
    TFinCourse fin;
    // Without this, tousHors would stay true through an empty loop and a race with no players
    // would count as ended.
    if (partie.NombreJoueurs() == 0) return fin;
    bool tousHors = true;
    std::optional<std::size_t> positions;
    bool tourComplet = true;
    for (int k = 0; k < partie.NombreJoueurs(); ++k) {
        const TJoueurInfos& j = partie.Joueur(k);
        // Tested before stopped players are skipped, so one who completed the laps and then
        // stopped still wins.
        if (toursAFaire > 0 && j.Tours >= toursAFaire) fin.Gagnants.push_back(k);
        if (hors(k)) continue;
        tousHors = false;
        // The round is over when every player still playing has played as many moves.
        if (!positions) positions = j.Positions.size();
        tourComplet &= j.Positions.size() == *positions;
    }
    fin.PlusPersonne = tousHors;
    // A complete round is not enough, since every round ends that way; it also takes a winner.
    fin.Terminee = tousHors || (tourComplet && !fin.Gagnants.empty());
    // Drops the winners gathered so far: in mid-round, a player who has the laps is not yet
    // announced.
    if (!fin.Terminee) return TFinCourse{};
    // The largest count is kept, because a winner who stopped may have played fewer moves than the
    // others.
    for (int k : fin.Gagnants)
        fin.Coups = std::max(fin.Coups, static_cast<int>(partie.Joueur(k).Positions.size()) - 1);
    return fin;
}

std::string TexteResultat(const TEnteteRejeu& entete, const TFinCourse& fin) {
    if (!fin.Terminee) return {};
    if (fin.Gagnants.empty()) return "Course terminée : plus aucune voiture ne peut faire de tour.";
    const std::string coups = Compte(fin.Coups, "coup");
    if (fin.Gagnants.size() == 1)
        return "Victoire : " + NomComplet(entete, fin.Gagnants.front()) + " en " + coups + ".";
    std::string noms;
    for (std::size_t i = 0; i < fin.Gagnants.size(); ++i) {
        // Three winners read "A, B et C": the last name is joined by "et", the earlier ones by
        // commas.
        if (i > 0) noms += i + 1 == fin.Gagnants.size() ? " et " : ", ";
        noms += NomComplet(entete, fin.Gagnants[i]);
    }
    return "Ex aequo : " + noms + ", en " + coups + ".";
}

std::string TexteClassement(const TPartieCourse& partie, const TEnteteRejeu& entete) {
    std::string texte;
    for (const TPlace& p : Classement(partie))
        texte += std::to_string(p.Place) + ". " + NomComplet(entete, p.Joueur) + " : " +
                 Compte(p.Tours, "tour") + ", " + Compte(p.Coups, "coup") + "\n";
    return texte;
}
