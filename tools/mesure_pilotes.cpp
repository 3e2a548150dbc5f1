// Measures the computer drivers: the moves of each level's laps on each track, beside the
// checker's par, as the README's table shows them. Usage: virolac-mesure-pilotes
// [--tours N] PISTE.pcr...
#include "BoiteMessage.h"
#include "Solveur_Pilote.h"
#include "VerifierCircuit.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    int tours = 20;
    std::vector<std::string> pistes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tours") == 0 && i + 1 < argc)
            tours = std::atoi(argv[++i]);
        else
            pistes.push_back(argv[i]);
    }
    std::printf("| piste | par | Débutant | Pilote | Champion |\n|---|---|---|---|---|\n");
    for (const std::string& f : pistes) {
        TOptionsVerification o;
        const TRapportCircuit rapport = VerifierCircuit(f, o);
        const auto solveur = std::make_shared<const TSolveur>(rapport.Circuit);
        std::string ligne = "| " + f + " | " + (rapport.Par ? std::to_string(*rapport.Par) : "?") +
                            (rapport.ParProuve ? " (prouvé)" : "") + " |";
        for (TNiveau n : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion}) {
            // One race a lap target: laps from the start, each new race its own seed.
            int total = 0, mini = 1 << 30, maxi = 0;
            for (int k = 0; k < tours; ++k) {
                TPilote pilote(solveur, n, 1000u + static_cast<unsigned>(k));
                TEtatVoiture e = solveur->Carte().EtatDepart(1 + k % 8);
                int coups = 0;
                while (e.Tours == 0 && coups < 1000) {
                    e = solveur->Carte().Jouer(e, pilote.Choisir(e));
                    ++coups;
                }
                total += coups, mini = std::min(mini, coups), maxi = std::max(maxi, coups);
            }
            char cellule[64];
            std::snprintf(cellule, sizeof cellule, " %.1f (%d à %d) |", double(total) / tours, mini,
                          maxi);
            ligne += cellule;
            std::fflush(stdout);
        }
        std::printf("%s\n", ligne.c_str());
    }
}
