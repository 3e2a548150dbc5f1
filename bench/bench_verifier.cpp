// Benchmarks of the track checker: a whole check without the search, and the lap search.
#include "VerifierCircuit.h"
#include "Verifier_Recherche.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

const std::string Piste(const char* nom) {
    return std::string(VIROLAC_PISTES) + "/" + nom;
}

// Lines, images, colour census and race checks of one track, no search.
void BM_VerificationSansRecherche(benchmark::State& etat) {
    TOptionsVerification o;
    o.ChercherTour = false;
    for (auto _ : etat)
        benchmark::DoNotOptimize(VerifierCircuit(Piste("lac.pcr"), o));
}
BENCHMARK(BM_VerificationSansRecherche)->Unit(benchmark::kMillisecond);

// The search on each bundled track with the default bound: time to the par, and states
// seen a second.
void BM_RechercheTour(benchmark::State& etat, const char* nom) {
    TOptionsVerification o;
    o.ChercherTour = false;
    const TRenseignementCircuit circuit = VerifierCircuit(Piste(nom), o).Circuit;
    std::size_t etats = 0, coups = 0;
    for (auto _ : etat) {
        const TResultatRecherche r = ChercherTour(circuit);
        etats += r.Etats;
        coups = r.Coups.size();
    }
    etat.counters["etats/s"] =
        benchmark::Counter(static_cast<double>(etats), benchmark::Counter::kIsRate);
    etat.counters["par"] = static_cast<double>(coups);
}
BENCHMARK_CAPTURE(BM_RechercheTour, lac, "lac.pcr")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RechercheTour, ovale, "ovale.pcr")->Unit(benchmark::kSecond)->Iterations(1);
BENCHMARK_CAPTURE(BM_RechercheTour, virages, "virages.pcr")
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
