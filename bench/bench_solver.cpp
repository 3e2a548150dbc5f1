// The solver: time to prove a par beside the plain exhaustive search of the tests (the same
// code, from the fixtures), states expanded a second, the bundled tracks' par and bound
// within the checker's time, a best line from random states within 100 ms (what a computer
// player needs) and how well budgets are kept, hostile tracks included.
#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "PistesEssai.h"
#include "RechercheExhaustive.h"
#include "Solveur.h"
#include "VerifierCircuit.h"
#include "recherche_treillis.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <random>
#include <string>
#include <thread>

namespace {

using Horloge = std::chrono::steady_clock;
using std::chrono::duration;

double Secondes(Horloge::time_point debut) {
    return duration<double>(Horloge::now() - debut).count();
}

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

// A bundled track whose grass has the largest grip factor a track file can give: every
// circle covers the whole board.
TRenseignementCircuit PisteHostile() {
    TRenseignementCircuit c = Piste("ovale.pcr");
    for (TEffet& e : c.Effets)
        if (e.Genre == geAdherence) e.Valeur2 = 2147483647;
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

// The processor time of the whole process (every thread), which the load of a shared machine
// does not stretch as it does the wall time.
double SecondesProcesseur() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The solver's proof (a solver built, then its exact search alone) and the exhaustive search
// of the tests on the same track, in one run: wall time and processor time of each, and
// their ratios.
void PreuveCoteACote(benchmark::State& etat, const TPisteEssai& piste, int tours) {
    const TRenseignementCircuit c = piste.Circuit();
    for (auto _ : etat) {
        auto debut = Horloge::now();
        double processeur = SecondesProcesseur();
        const TSolveur s(c, tours);
        const double construction = Secondes(debut);
        TOptionsSolveur o;
        o.Duree = duration<double>(600);
        const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
        const double solveur = Secondes(debut);
        const double solveurProcesseur = SecondesProcesseur() - processeur;
        debut = Horloge::now();
        processeur = SecondesProcesseur();
        std::size_t etats = 0;
        const int par = ParExhaustif(c, &etats, tours);
        const double exhaustif = Secondes(debut);
        const double exhaustifProcesseur = SecondesProcesseur() - processeur;
        etat.counters["s_construction"] = construction;
        etat.counters["s_solveur"] = solveur;
        etat.counters["s_exhaustif"] = exhaustif;
        etat.counters["rapport"] = exhaustif / solveur;
        etat.counters["cpu_s_solveur"] = solveurProcesseur;
        etat.counters["cpu_s_exhaustif"] = exhaustifProcesseur;
        etat.counters["rapport_cpu"] = exhaustifProcesseur / solveurProcesseur;
        etat.counters["par"] = r.Coups;
        etat.counters["par_exhaustif"] = par;
        etat.counters["prouve"] = r.Prouve;
        etat.counters["etats_exhaustif"] = static_cast<double>(etats);
    }
}
TPisteEssai PisteDesPetites(const std::string& nom) {
    for (TPisteEssai& p : PistesPetites())
        if (p.Nom == nom) return p;
    return {};
}
// The S-bend, 10 moves (the exhaustive search takes many minutes), and two laps of the
// out-of-order checkpoints, 10 moves.
void BM_PreuveEsseCoteACote(benchmark::State& etat) {
    PreuveCoteACote(etat, PisteEsse(), 1);
}
BENCHMARK(BM_PreuveEsseCoteACote)->Unit(benchmark::kSecond)->Iterations(1);
void BM_PreuveDesordreDeuxToursCoteACote(benchmark::State& etat) {
    PreuveCoteACote(etat, PisteDesPetites("checkpoints dans le desordre"), 2);
}
BENCHMARK(BM_PreuveDesordreDeuxToursCoteACote)->Unit(benchmark::kSecond)->Iterations(1);

// The exhaustive search alone on each track of the fixtures: its time and par.
void BM_Exhaustif(benchmark::State& etat, const TPisteEssai& piste) {
    const TRenseignementCircuit c = piste.Circuit();
    for (auto _ : etat) {
        std::size_t etats = 0;
        etat.counters["par"] = ParExhaustif(c, &etats);
        etat.counters["etats"] = static_cast<double>(etats);
    }
}

// The solver's exact search alone on each track of the fixtures (the solver built, no line
// known): its time to the proof, and the par; with the coarse race's bound too (its table's
// time included) where `cellules`.
void BM_Preuve(benchmark::State& etat, const TPisteEssai& piste, bool cellules) {
    const TRenseignementCircuit c = piste.Circuit();
    for (auto _ : etat) {
        const TSolveur s(c);
        TOptionsSolveur o;
        o.Duree = duration<double>(600);
        o.Cellules = cellules;
        const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
        etat.counters["par"] = r.Trouve ? r.Coups : -1;
        etat.counters["prouve"] = r.Prouve || r.Impossible;
        etat.counters["etats"] = static_cast<double>(r.Etats);
        etat.counters["developpes/s"] = r.Developpes / r.Secondes;
    }
}

// The checker's search on each track of the fixtures, within its default 10 s: the time it
// takes, the par and whether it is proved.
void BM_Verifieur(benchmark::State& etat, const TPisteEssai& piste) {
    const TRenseignementCircuit c = piste.Circuit();
    for (auto _ : etat) {
        TOptionsRecherche o;
        o.Duree = duration<double>(10);
        const TResultatRecherche r = ChercherTour(c, o);
        etat.counters["par"] = static_cast<double>(r.Coups.size());
        etat.counters["prouve"] = r.Prouve;
        etat.counters["au_moins"] = r.BorneInferieure;
        etat.counters["etats"] = static_cast<double>(r.Etats);
    }
}

// The checker's search on a bundled track with its default 10 s: states expanded a second
// by the exact search, the bound it proved, and the lap.
void BM_SolveurPiste(benchmark::State& etat, const char* nom) {
    const TRenseignementCircuit c = Piste(nom);
    for (auto _ : etat) {
        const auto debut = Horloge::now();
        const TSolveur s(c);
        const double construction = Secondes(debut);
        const TEtatVoiture d = s.Carte().EtatDepart(1);
        TOptionsSolveur o;
        o.LigneConnue = s.LigneRapide(d, 512, duration<double>(10.0 / 3));
        o.Duree = duration<double>(10) - (Horloge::now() - debut);
        const TResultatSolveur r = s.Resoudre(d, o);
        etat.counters["construction_s"] = construction;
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

// The exact search that climbs a pass a move, from the start of a track until it has proved
// `borne` (or its memory is spent): with the distance fields alone, or with the coarse race's
// bound as well (its table's time and memory included), on every core.
struct TJusquA {
    double Secondes = 0;
    std::size_t Octets = 0, Etats = 0;
    int Borne = 0;
};
TJusquA JusquABorne(const TSolveur& s, const std::vector<TPoint>& ligne, int borne, bool cellules,
                    std::size_t octetsMax) {
    const auto debut = Horloge::now();
    TOptionsSolveur o;
    o.Duree = duration<double>(3 * 3600);
    o.EtatsMax = std::size_t{8'000'000'000};
    o.OctetsMax = octetsMax;
    o.Gravir = true;
    o.LigneConnue = ligne;
    o.Cellules = cellules;
    o.EtatsCellules = octetsMax / 16;
    std::atomic<bool> arret{false};
    o.Arret = &arret;
    TJusquA j;
    o.ApresPasse = [&](const TPasseProuvee& p) {
        j.Borne = p.Borne;
        j.Etats = p.Etats;
        if (p.Borne >= borne) arret = true;
    };
    const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
    j.Secondes = Secondes(debut);
    j.Octets = r.Octets;
    // The table's build held its working arrays beside the fields, before the search began.
    if (const TBorneCellules* t = cellules ? s.Cellules(Horloge::now(), nullptr, 0) : nullptr)
        j.Octets = std::max(j.Octets, t->OctetsConstruction() + s.OctetsChamps());
    j.Borne = std::max(j.Borne, r.BorneInferieure);
    return j;
}

// Time to the bound 24 on ovale from its start (its par is 31), side by side in one run:
// the distance fields alone with 12 GiB and no state cap, against the coarse race's bound
// with the same memory. Each has a solver of its own, built before its clock starts.
void BM_OvaleBorne24CoteACote(benchmark::State& etat) {
    const TRenseignementCircuit c = Piste("ovale.pcr");
    for (auto _ : etat) {
        const TSolveur champs(c), grossiere(c);
        const std::vector<TPoint> ligne =
            champs.LigneRapide(champs.Carte().EtatDepart(1), 4096, duration<double>(5));
        const std::size_t memoire = std::size_t{12} << 30;
        const TJusquA a = JusquABorne(champs, ligne, 24, false, memoire);
        const TJusquA b = JusquABorne(grossiere, ligne, 24, true, memoire);
        const auto mio = [](std::size_t o) { return static_cast<double>(o) / (1 << 20); };
        etat.counters["s_champs"] = a.Secondes;
        etat.counters["s_grossiere"] = b.Secondes;
        etat.counters["rapport_temps"] = a.Secondes / b.Secondes;
        etat.counters["Mio_champs"] = mio(a.Octets);
        etat.counters["Mio_grossiere"] = mio(b.Octets);
        etat.counters["rapport_memoire"] = mio(a.Octets) / mio(b.Octets);
        etat.counters["borne_champs"] = a.Borne;
        etat.counters["borne_grossiere"] = b.Borne;
        etat.counters["etats_champs"] = static_cast<double>(a.Etats);
        etat.counters["etats_grossiere"] = static_cast<double>(b.Etats);
    }
}
BENCHMARK(BM_OvaleBorne24CoteACote)->Unit(benchmark::kSecond)->Iterations(1);

// The coarse race's table alone on each bundled track, as large as 8 GiB allow, on every
// core: its time, its cells, its memory and its bound at the start.
void BM_CourseGrossiere(benchmark::State& etat, const char* nom) {
    const TRenseignementCircuit c = Piste(nom);
    for (auto _ : etat) {
        const TSolveur s(c);
        const auto debut = Horloge::now();
        const TBorneCellules* t =
            s.Cellules(Horloge::time_point::max(), nullptr, (std::size_t{8} << 30) / 16, 0);
        etat.counters["s"] = Secondes(debut);
        etat.counters["cote"] = t ? t->Cote() : 0;
        etat.counters["etats"] = t ? static_cast<double>(t->Etats()) : 0;
        etat.counters["Mio"] = t ? static_cast<double>(t->OctetsConstruction()) / (1 << 20) : 0;
        etat.counters["au_moins"] = t ? t->Coups(s.Carte().EtatDepart(1)) : 0;
        etat.counters["champs"] = s.Borne(s.Carte().EtatDepart(1));
    }
}
// On the oval, the racecourse (two obstacle colours) and the twisty track.
[[maybe_unused]] const bool CoursesGrossieres = [] {
    for (const std::string nom : {"ovale", "hippodrome", "virages"})
        benchmark::RegisterBenchmark(
            ("BM_CourseGrossiere/" + nom).c_str(),
            [nom](benchmark::State& etat) { BM_CourseGrossiere(etat, (nom + ".pcr").c_str()); })
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    return true;
}();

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

// States of a race on the track: random clicks from the start slots, 0 to 19 moves in.
std::vector<TEtatVoiture> EtatsAuHasard(const TRenseignementCircuit& c, int nombre) {
    std::mt19937 alea(3);
    std::vector<TEtatVoiture> etats;
    TBoiteMessageTemporaire boite;
    for (int k = 0; k < nombre; ++k) {
        TPartieCourse course;
        course.Circuit = c;
        course.Joueurs.push_back(std::make_unique<TJoueurInfos>(c.Departs[1 + k % 8]));
        CalculerCibles(course);
        for (int m = 0; m < k % 20; ++m) {
            const TJoueurInfos& j = course.Joueur(0);
            std::uniform_int_distribution<int> d(-j.RayonCible, j.RayonCible);
            const TPoint p{std::clamp(j.Cible.X + d(alea), 0, 639),
                           std::clamp(j.Cible.Y + d(alea), 0, 479)};
            if (CoupValide(course, 0, p)) JouerCoup(course, 0, p);
        }
        etats.push_back(TCarteSolveur::EtatJoueur(course, 0));
    }
    return etats;
}

// A computer's decision: the best line within 100 ms from random states of a race (one
// thread, then every core), beside the best line known (a beam and the exact search below
// it, 4 s). Reports the share of states within 2 moves of it, the mean excess, and how far
// past 100 ms the calls returned.
void BM_LigneEn100ms(benchmark::State& etat, const char* nom, int fils) {
    const TRenseignementCircuit c = Piste(nom);
    const TSolveur s(c);
    const std::vector<TEtatVoiture> etats = EtatsAuHasard(c, 20);
    std::vector<std::size_t> reference;
    for (const TEtatVoiture& e : etats) {
        TOptionsSolveur o;
        o.LigneConnue = s.LigneRapide(e, 512, duration<double>(2));
        o.Duree = duration<double>(2);
        const TResultatSolveur r = s.Resoudre(e, o);
        reference.push_back(r.Trouve ? r.Clics.size() : o.LigneConnue.size());
    }
    double proches = 0, ecart = 0, n = 0, depassement = 0, depassementMax = 0, sans = 0;
    for (auto _ : etat)
        for (std::size_t k = 0; k < etats.size(); ++k) {
            if (reference[k] == 0) continue;
            const auto debut = Horloge::now();
            const std::vector<TPoint> ligne =
                s.LigneRapide(etats[k], 4096, std::chrono::milliseconds(100), nullptr, 0, 0, fils);
            const double ms = 1000 * Secondes(debut);
            depassement += std::max(0.0, ms - 100);
            depassementMax = std::max(depassementMax, ms - 100);
            ++n;
            if (ligne.empty()) {
                ++sans;
                continue;
            }
            const double en_trop = static_cast<double>(ligne.size()) - reference[k];
            proches += en_trop <= 2;
            ecart += en_trop;
        }
    etat.counters["a_2_coups"] = proches / n;
    etat.counters["coups_en_trop"] = ecart / std::max(1.0, n - sans);
    etat.counters["sans_ligne"] = sans / n;
    etat.counters["ms_au_dela_moyen"] = depassement / n;
    etat.counters["ms_au_dela_max"] = depassementMax;
}
BENCHMARK_CAPTURE(BM_LigneEn100ms, lac, "lac.pcr", 1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LigneEn100ms, ovale, "ovale.pcr", 1)->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_LigneEn100ms, virages, "virages.pcr", 1)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_LigneEn100ms, lac_tous_coeurs, "lac.pcr", 0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_LigneEn100ms, ovale_tous_coeurs, "ovale.pcr", 0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(BM_LigneEn100ms, virages_tous_coeurs, "virages.pcr", 0)
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

// Budgets on the hostile track: building the solver, then a best line and the exact search,
// each given 1 s, and a search told to stop after 200 ms. Reports how long each took.
void BM_PisteHostile(benchmark::State& etat) {
    const TRenseignementCircuit c = PisteHostile();
    for (auto _ : etat) {
        auto debut = Horloge::now();
        const TSolveur s(c);
        etat.counters["construction_s"] = Secondes(debut);
        const TEtatVoiture d = s.Carte().EtatDepart(1);
        debut = Horloge::now();
        s.LigneRapide(d, 512, duration<double>(1));
        etat.counters["ligne_1s_s"] = Secondes(debut);
        debut = Horloge::now();
        TOptionsSolveur o;
        o.Duree = duration<double>(1);
        s.Resoudre(d, o);
        etat.counters["resoudre_1s_s"] = Secondes(debut);
        std::atomic<bool> arret{false};
        std::thread arreter([&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            arret = true;
        });
        debut = Horloge::now();
        o.Duree = duration<double>(60);
        o.Arret = &arret;
        s.Resoudre(d, o);
        arreter.join();
        etat.counters["arret_apres_200ms_s"] = Secondes(debut);
    }
}
BENCHMARK(BM_PisteHostile)->Unit(benchmark::kSecond)->Iterations(1);

// Each fixture gets its benchmarks: the solver's search, the checker's, the exhaustive one.
const bool enregistrees = [] {
    std::vector<TPisteEssai> pistes = PistesPetites();
    for (TPisteEssai& p : PistesLongues())
        pistes.push_back(std::move(p));
    for (const TPisteEssai& p : pistes) {
        for (const bool cellules : {false, true})
            benchmark::RegisterBenchmark(
                ((cellules ? "BM_PreuveCellules/" : "BM_Preuve/") + NomSimple(p.Nom)).c_str(),
                BM_Preuve, p, cellules)
                ->Unit(benchmark::kSecond)
                ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_Verifieur/" + NomSimple(p.Nom)).c_str(), BM_Verifieur, p)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
        benchmark::RegisterBenchmark(("BM_Exhaustif/" + NomSimple(p.Nom)).c_str(), BM_Exhaustif, p)
            ->Unit(benchmark::kSecond)
            ->Iterations(1);
    }
    return true;
}();

} // namespace
