// Benchmarks of the track checker: a whole check without the search, and the lap search.
#include "VerifierCircuit.h"

#include <benchmark/benchmark.h>

#include <string>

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

// The lap search (the solver) is measured in bench_solver.

} // namespace
