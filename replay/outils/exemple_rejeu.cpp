// virolac-exemple-rejeu: plays a whole race of computer drivers on a track and saves its
// replay, for the README's animation and the fuzzer's seeds.
// usage : virolac-exemple-rejeu PISTE SORTIE.vlr [JOUEURS] [TOURS]
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Rejeu.h"
#include "EcritureSure.h"
#include "Solveur_Pilote.h"

#include <deque>
#include <iostream>

int main(int argc, char** argv) {
    PreparerSignauxEcriture();
    if (argc < 3) {
        std::cerr << "usage : virolac-exemple-rejeu PISTE SORTIE.vlr [JOUEURS] [TOURS]\n";
        return 2;
    }
    const std::string piste = argv[1], sortie = argv[2];
    const int n = argc > 3 ? std::stoi(argv[3]) : 3;
    const int tours = argc > 4 ? std::stoi(argv[4]) : 1;
    try {
        TBoiteMessageTemporaire boite;
        const TRenseignementCircuit circuit = ChargerCircuit(piste);
        const auto solveur = std::make_shared<const TSolveur>(circuit);
        // Every level in turn, so that the lines differ.
        TEnteteRejeu entete = EnteteCourse(n, n, TNiveau::Pilote, tours);
        std::deque<TPilote> pilotes; // a driver stays where it is made
        for (int k = 0; k < n; ++k) {
            entete.Joueurs[static_cast<std::size_t>(k)].Niveau = static_cast<TNiveau>(k % 3);
            pilotes.emplace_back(solveur, static_cast<TNiveau>(k % 3),
                                 100u + static_cast<unsigned>(k));
        }
        auto partie = NouvellePartie(circuit, n);
        TJournalCourse journal;
        while (!CourseTerminee(*partie, entete.ToursAFaire).Terminee && journal.Taille() < 5000) {
            const int k = partie->JoueurCourant;
            const TPoint clic =
                pilotes[static_cast<std::size_t>(k)].Choisir(TCarteSolveur::EtatJoueur(*partie, k));
            if (!journal.Jouer(*partie, clic)) {
                std::cerr << "coup refusé\n";
                return 1;
            }
        }
        EcrireRejeu(sortie, piste, entete, journal);
        std::cerr << journal.Taille() << " coups écrits dans " << sortie << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
