// The solver: time to prove a par, states expanded a second on the bundled tracks beside
// the former lattice search measured in the same run, and a best line from random states
// within 100 ms (what a computer player needs).
#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "Solveur.h"
#include "VerifierCircuit.h"
#include "recherche_treillis.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

TRenseignementCircuit Piste(const char* nom) {
    TOptionsVerification o;
    o.ChercherTour = false;
    return VerifierCircuit(std::string(VIROLAC_PISTES) + "/" + nom, o).Circuit;
}

// A straight corridor between cliffs, the car at rest `distance` pixels before the finish.
TRenseignementCircuit Couloir(int distance) {
    TRenseignementCircuit c;
    auto zones = std::make_shared<TBitmap>(640, 480, 0x00639C);
    for (int y = 200; y <= 260; ++y)
        for (int x = 20; x <= 620; ++x)
            zones->SetPixel(x, y, x >= 50 + distance && x <= 53 + distance ? 0x0000FF : 0xFFFFFF);
    c.Zones = zones;
    c.Effets = {TEffet{0x00639C, geObstacle, 0, 0, 0}, TEffet{0x0000FF, geCheckpoint, 1, 0, 0}};
    c.NbCheckpoints = 1;
    for (int k = 1; k <= 8; ++k)
        c.Departs[k] = TPoint{50, 230};
    return c;
}

// Time to a proved par (the fields included), on corridors whose par is known.
void BM_PreuveCouloir(benchmark::State& etat) {
    const TRenseignementCircuit c = Couloir(static_cast<int>(etat.range(0)));
    for (auto _ : etat) {
        const TSolveur s(c);
        TOptionsSolveur o;
        const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
        etat.counters["par"] = r.Coups;
        etat.counters["prouve"] = r.Prouve;
        etat.counters["etats"] = static_cast<double>(r.Etats);
    }
}
BENCHMARK(BM_PreuveCouloir)->Arg(150)->Arg(280)->Arg(450)->Unit(benchmark::kMillisecond);

// The exact search on a bundled track for 10 s: states expanded a second, the bound it
// proved, and the lap (the beam's, or better).
void BM_SolveurPiste(benchmark::State& etat, const char* nom) {
    const TRenseignementCircuit c = Piste(nom);
    for (auto _ : etat) {
        const TSolveur s(c);
        const TEtatVoiture d = s.Carte().EtatDepart(1);
        TOptionsSolveur o;
        o.LigneConnue = s.LigneRapide(d, 512, std::chrono::seconds(3));
        o.Duree = std::chrono::seconds(7);
        const TResultatSolveur r = s.Resoudre(d, o);
        etat.counters["developpes/s"] = r.Developpes / r.Secondes;
        etat.counters["etats"] = static_cast<double>(r.Etats);
        etat.counters["par"] = r.Coups;
        etat.counters["au_moins"] = r.BorneInferieure;
        etat.counters["prouve"] = r.Prouve;
    }
}
BENCHMARK_CAPTURE(BM_SolveurPiste, lac, "lac.pcr")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SolveurPiste, ovale, "ovale.pcr")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_SolveurPiste, virages, "virages.pcr")->Unit(benchmark::kSecond)->Iterations(1);

// The former lattice search in the same run, with its own 10 s bound.
void BM_RechercheTreillis(benchmark::State& etat, const char* nom) {
    const TRenseignementCircuit c = Piste(nom);
    TBoiteMessageTemporaire boite;
    for (auto _ : etat) {
        const TResultatTreillis r = ChercherTourTreillis(c);
        etat.counters["developpes/s"] = r.Developpes / r.Secondes;
        etat.counters["etats"] = static_cast<double>(r.Etats);
        etat.counters["par"] = static_cast<double>(r.Coups.size());
    }
}
BENCHMARK_CAPTURE(BM_RechercheTreillis, lac, "lac.pcr")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RechercheTreillis, ovale, "ovale.pcr")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_RechercheTreillis, virages, "virages.pcr")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// A computer's decision: from random states of a race on the track, a line within 100 ms
// (a narrow beam, then the exact search below it with what remains). Reports the share of
// states given a line and the share proved optimal.
void BM_CoupEn100ms(benchmark::State& etat, const char* nom) {
    const TRenseignementCircuit c = Piste(nom);
    const TSolveur s(c);
    std::mt19937 alea(3);
    std::vector<TEtatVoiture> etats;
    TBoiteMessageTemporaire boite;
    for (int k = 0; k < 20; ++k) {
        TPartieCourse course;
        course.Circuit = c;
        course.Joueurs.push_back(std::make_unique<TJoueurInfos>(c.Departs[1 + k % 8]));
        CalculerCibles(course);
        for (int m = 0; m < k; ++m) {
            const TJoueurInfos& j = course.Joueur(0);
            std::uniform_int_distribution<int> d(-j.RayonCible, j.RayonCible);
            const TPoint p{std::clamp(j.Cible.X + d(alea), 0, 639),
                           std::clamp(j.Cible.Y + d(alea), 0, 479)};
            if (CoupValide(course, 0, p)) JouerCoup(course, 0, p);
        }
        etats.push_back(TCarteSolveur::EtatJoueur(course, 0));
    }
    double lignes = 0, prouves = 0, n = 0;
    for (auto _ : etat)
        for (const TEtatVoiture& e : etats) {
            const auto debut = std::chrono::steady_clock::now();
            TOptionsSolveur o;
            o.LigneConnue = s.LigneRapide(e, 16, std::chrono::milliseconds(60));
            o.Duree = std::chrono::milliseconds(100) - (std::chrono::steady_clock::now() - debut);
            const TResultatSolveur r = s.Resoudre(e, o);
            lignes += r.Trouve;
            prouves += r.Prouve;
            ++n;
        }
    etat.counters["avec_ligne"] = lignes / n;
    etat.counters["prouves"] = prouves / n;
}
BENCHMARK_CAPTURE(BM_CoupEn100ms, lac, "lac.pcr")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_CoupEn100ms, ovale, "ovale.pcr")->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_CoupEn100ms, virages, "virages.pcr")
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

} // namespace
