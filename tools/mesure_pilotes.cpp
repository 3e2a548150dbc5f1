// Measures the computer drivers as a race window runs them: the moves of each level's laps on
// each track, beside the checker's par, and the time a turn takes, as the tables of docs/solveur.md
// show them. Usage: virolac-mesure-pilotes [--tours N] [--niveau Débutant|Pilote|Champion]
// [--sans-par] [--detail] [--hostile] PISTE.pcr... (--detail: each lap on the error output;
// --hostile: the road, the colour under start 1, is given a grip whose circles cover the
// whole board, the worst a track file can ask of the solver)
//
// Each lap is a race of its own, from start slot 1, 2, ... 8 in turn, with a new seed: the
// computer is the last of that many players and the only one to move, so it plays every
// turn, as soon as the window lets it (the tightest pace there is). As in the window, its
// thinking ahead runs from the race's opening on a thread of its own, a turn asks for the
// click, and the move is played once the click is ready and the pause is over. A turn's
// time runs from the moment the computer is to play until its click is ready. When the
// thinking ahead has nothing left to do, the rest of the pause is skipped: nothing would
// happen in it.
#include "BoiteMessage.h"
#include "Course_Ordinateurs.h"
#include "VerifierCircuit.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Horloge = std::chrono::steady_clock;
using Secondes = std::chrono::duration<double>;
constexpr Secondes Pause = std::chrono::milliseconds(500);

struct TMesure {
    std::vector<int> coups;       // moves of each lap
    std::vector<double> tours;    // seconds of each turn
    std::vector<double> premiers; // seconds of each race's first turn
};

double Quantile(std::vector<double> v, double q) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    const auto k = static_cast<std::size_t>(q * static_cast<double>(v.size() - 1) + 0.5);
    return v[std::min(k, v.size() - 1)];
}

TMesure Mesurer(const TRenseignementCircuit& circuit, TNiveau niveau, int tours, bool detail) {
    TMesure m;
    const TCarteSolveur carte(circuit);
    for (int k = 0; k < tours; ++k) {
        const int depart = 1 + k % TDeparts::Nombre;
        const int joueur = depart - 1;
        TEquipeOrdinateurs equipe(circuit, EnteteCourse(depart, 1, niveau, 1),
                                  1000u + static_cast<unsigned>(k), Pause);
        TTravailFond planification;
        planification.Lancer([&](const std::atomic<bool>& arret) { equipe.Planifier(arret); });
        TTravailFond reflexion;
        TEtatVoiture e = carte.EtatDepart(depart);
        const auto premier = static_cast<std::ptrdiff_t>(m.tours.size());
        int coups = 0;
        while (e.Tours == 0 && coups < 1000) {
            // The turn's thought on a thread of its own, started after the thinking ahead's.
            const auto debut = Horloge::now();
            std::atomic<bool> pret{false};
            std::optional<TPoint> clic;
            reflexion.Lancer([&](const std::atomic<bool>& arret) {
                clic = equipe.Choisir(joueur, e, &arret);
                pret = true;
            });
            while (!pret)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            const double duree = Secondes(Horloge::now() - debut).count();
            m.tours.push_back(duree);
            if (coups == 0) m.premiers.push_back(duree);
            while (Horloge::now() - debut < Pause && !equipe.AuRepos())
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            if (!clic) { // no lap can be made from here: counted as the cap
                coups = 1000;
                break;
            }
            e = carte.Jouer(e, *clic);
            ++coups;
        }
        m.coups.push_back(coups);
        if (detail)
            std::fprintf(stderr, "  %s, départ %d : %d coups, tour de jeu le plus long %.2f s\n",
                         NomNiveau(niveau), depart, coups,
                         *std::max_element(m.tours.begin() + premier, m.tours.end()));
    }
    return m;
}

} // namespace

int main(int argc, char** argv) {
    int tours = 20;
    bool par = true, detail = false, hostile = false;
    std::vector<TNiveau> niveaux{TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion};
    std::vector<std::string> pistes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--tours") == 0 && i + 1 < argc)
            tours = std::max(1, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--niveau") == 0 && i + 1 < argc) {
            const auto n = NiveauDeNom(argv[++i]);
            if (!n) {
                std::fprintf(stderr, "Niveau inconnu : %s\n", argv[i]);
                return 2;
            }
            niveaux = {*n};
        } else if (std::strcmp(argv[i], "--sans-par") == 0)
            par = false;
        else if (std::strcmp(argv[i], "--detail") == 0)
            detail = true;
        else if (std::strcmp(argv[i], "--hostile") == 0)
            hostile = true;
        else
            pistes.push_back(argv[i]);
    }
    std::string lignesCoups = "| piste | par |", lignesTemps = "| piste |";
    for (TNiveau n : niveaux) {
        lignesCoups += std::string(" ") + NomNiveau(n) + " |";
        lignesTemps += std::string(" ") + NomNiveau(n) + " |";
    }
    std::string tableCoups = lignesCoups + "\n|---|---|", tableTemps = lignesTemps + "\n|---|";
    for (std::size_t k = 0; k < niveaux.size(); ++k)
        tableCoups += "---|", tableTemps += "---|";
    tableCoups += "\n", tableTemps += "\n";
    for (const std::string& fichier : pistes) {
        const std::string f = fichier + (hostile ? " (hostile)" : "");
        TOptionsVerification o;
        o.ChercherTour = par;
        TRapportCircuit rapport = VerifierCircuit(fichier, o);
        // An unreadable track would only measure computers that cannot start.
        if (!rapport.Circuit.Zones || rapport.Circuit.Zones->Vide()) {
            std::fprintf(stderr, "%s : piste illisible ou sans carte des zones\n", fichier.c_str());
            return 2;
        }
        if (hostile && rapport.Circuit.Zones) {
            const TPoint d = rapport.Circuit.Departs[1];
            rapport.Circuit.Effets.push_back(
                TEffet{static_cast<std::int32_t>(rapport.Circuit.Zones->Pixel(d.X, d.Y)),
                       geAdherence, 2, 2147483647, 0});
        }
        std::string coups = "| " + f + " | " +
                            (rapport.Par ? std::to_string(*rapport.Par) : std::string("?")) +
                            (rapport.ParProuve ? " (prouvé)" : "") + " |";
        std::string temps = "| " + f + " |";
        for (TNiveau n : niveaux) {
            const TMesure m = Mesurer(rapport.Circuit, n, tours, detail);
            double total = 0;
            for (int c : m.coups)
                total += c;
            char cellule[128];
            std::snprintf(cellule, sizeof cellule, " %.1f (%d à %d) |",
                          total / static_cast<double>(m.coups.size()),
                          *std::min_element(m.coups.begin(), m.coups.end()),
                          *std::max_element(m.coups.begin(), m.coups.end()));
            coups += cellule;
            std::snprintf(cellule, sizeof cellule, " %.2f / %.2f / %.2f (1er : %.2f) |",
                          Quantile(m.tours, 0.5), Quantile(m.tours, 0.95), Quantile(m.tours, 1),
                          Quantile(m.premiers, 1));
            temps += cellule;
            std::fprintf(stderr, "%s %s : %s\n", f.c_str(), NomNiveau(n), cellule);
        }
        tableCoups += coups + "\n";
        tableTemps += temps + "\n";
    }
    std::printf("Coups par tour (moyenne, du plus court au plus long) :\n\n%s\n",
                tableCoups.c_str());
    std::printf("Temps d'un tour de jeu en secondes (médiane / 95 %% / maximum, et le plus long "
                "premier coup) :\n\n%s",
                tableTemps.c_str());
}
