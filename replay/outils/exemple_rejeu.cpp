// virolac-exemple-rejeu: plays a whole race on a track with the lap search's clicks and
// saves its replay, for the README's animation and the fuzzer's seeds.
// usage : virolac-exemple-rejeu PISTE SORTIE.vlr [JOUEURS] [PAS...]
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Rejeu.h"
#include "Verifier_Recherche.h"

#include <iostream>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage : virolac-exemple-rejeu PISTE SORTIE.vlr [JOUEURS] [PAS...]\n";
        return 2;
    }
    const std::string piste = argv[1], sortie = argv[2];
    const int n = argc > 3 ? std::stoi(argv[3]) : 3;
    try {
        TBoiteMessageTemporaire boite;
        const TRenseignementCircuit circuit = ChargerCircuit(piste);
        // Cars never meet: each one's lap is searched alone from its own start point,
        // with its own lattice so that the lines differ.
        std::vector<std::vector<TPoint>> tours;
        for (int k = 1; k <= n; ++k) {
            TRenseignementCircuit seul = circuit;
            seul.Departs[1] = circuit.Departs[k];
            TOptionsRecherche options;
            options.Pas = argc > 3 + k ? std::stoi(argv[3 + k]) : 3 + k;
            const TResultatRecherche r = ChercherTour(seul, options);
            if (!r.Trouve) {
                std::cerr << "pas de tour trouvé pour le joueur " << k << '\n';
                return 1;
            }
            std::cerr << "joueur " << k << " : " << r.Coups.size() << " coups\n";
            tours.push_back(r.Coups);
        }
        auto partie = NouvellePartie(circuit, n);
        TJournalCourse journal;
        const TEnteteRejeu entete = EnteteCourse(n, 0, TNiveau::Pilote, 1);
        for (std::size_t tour = 0; !CourseTerminee(*partie, entete.ToursAFaire).Terminee; ++tour)
            for (int k = 0; k < n; ++k)
                if (!journal.Jouer(*partie, tours[k].at(tour))) {
                    std::cerr << "coup refusé\n";
                    return 1;
                }
        EcrireRejeu(sortie, piste, entete, journal);
        std::cerr << journal.Taille() << " coups écrits dans " << sortie << '\n';
    } catch (const std::exception& e) {
        std::cerr << e.what() << '\n';
        return 1;
    }
    return 0;
}
