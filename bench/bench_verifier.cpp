// Benchmarks of the track checker: a whole check without the search, and the memory the
// lap search takes at its peak.
#include "VerifierCircuit.h"

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

const std::string Piste(const char* nom) {
    return std::string(VIROLAC_PISTES) + "/" + nom;
}

// Lines, images, colour census, race checks and the checkpoint lines that a car could go
// around, on one track, no search.
void BM_VerificationSansRecherche(benchmark::State& etat) {
    TOptionsVerification o;
    o.ChercherTour = false;
    for (auto _ : etat)
        benchmark::DoNotOptimize(VerifierCircuit(Piste("lac.pcr"), o));
}
BENCHMARK(BM_VerificationSansRecherche)->Unit(benchmark::kMillisecond);

// The checker's lap search on the oval, in a child process so that its peak resident size
// is its own: on 2 threads and on every core, within the checker's default budget (1 GiB)
// and the game's (256 MiB), all the time it wants, so that memory ends it. Counters: the
// child's peak resident size (pic_Mo), the most the search counted (compte_Mo), its budget,
// the bound reached and the seconds it took. The search's time is measured in bench_solver.
void BM_MemoireRechercheOvale(benchmark::State& etat) {
    TOptionsVerification lecture;
    lecture.ChercherTour = false;
    const TRenseignementCircuit ovale = VerifierCircuit(Piste("ovale.pcr"), lecture).Circuit;
    TOptionsRecherche o;
    o.Duree = std::chrono::seconds(120);
    o.OctetsMax = static_cast<std::size_t>(etat.range(1)) << 20;
    o.Fils = static_cast<int>(etat.range(0));
    for (auto _ : etat) {
        int tube[2];
        if (::pipe(tube) != 0) {
            etat.SkipWithError("pipe");
            return;
        }
        const pid_t fils = ::fork();
        if (fils == 0) {
            ::close(tube[0]);
            const TResultatRecherche r = ChercherTour(ovale, o);
            const double valeurs[] = {static_cast<double>(r.Octets), double(r.BorneInferieure),
                                      r.Secondes, r.MemoirePleine ? 1.0 : 0.0};
            const bool ecrit = ::write(tube[1], valeurs, sizeof valeurs) == sizeof valeurs;
            ::_exit(ecrit ? 0 : 1);
        }
        ::close(tube[1]);
        double valeurs[4] = {};
        const bool lu = ::read(tube[0], valeurs, sizeof valeurs) == sizeof valeurs;
        ::close(tube[0]);
        int statut = 0;
        rusage ressources{};
        ::wait4(fils, &statut, 0, &ressources);
        if (!lu) {
            etat.SkipWithError("la recherche n'a rien rendu");
            return;
        }
        etat.counters["pic_Mo"] = static_cast<double>(ressources.ru_maxrss) / 1024.0;
        etat.counters["compte_Mo"] = valeurs[0] / (1 << 20);
        etat.counters["budget_Mo"] = static_cast<double>(etat.range(1));
        etat.counters["borne"] = valeurs[1];
        etat.counters["secondes"] = valeurs[2];
        etat.counters["memoire_pleine"] = valeurs[3];
    }
}
BENCHMARK(BM_MemoireRechercheOvale)
    ->ArgNames({"fils", "Mio"})
    ->Args({2, 1024})
    ->Args({static_cast<long>(std::max(1u, std::thread::hardware_concurrency())), 1024})
    ->Args({2, 256})
    ->Args({static_cast<long>(std::max(1u, std::thread::hardware_concurrency())), 256})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
