// A race's start on the bundled lake track: what the loader costs alone, and what reading the
// track and its images once and taking their SHA-256 adds.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Rejeu.h"

#include <benchmark/benchmark.h>

namespace {

const std::string Lac = std::string(VIROLAC_PISTES) + "/lac.pcr";

void BM_ChargementSeul(benchmark::State& etat) {
    TBoiteMessageTemporaire boite;
    for (auto _ : etat) {
        const TRenseignementCircuit r = ChargerCircuit(Lac);
        benchmark::DoNotOptimize(r.Zones->Pixel(0, 0));
    }
    ReinitialiserChargeur();
}
BENCHMARK(BM_ChargementSeul)->Unit(benchmark::kMillisecond);

// As the race window does it: the files read once, the load from those bytes, the footprint.
void BM_ChargementLuUneFois(benchmark::State& etat) {
    TBoiteMessageTemporaire boite;
    for (auto _ : etat) {
        const TPisteLue lue(Lac);
        const TPorteeLectures lectures(&lue.Lectures());
        const TRenseignementCircuit r = ChargerCircuit(Lac);
        benchmark::DoNotOptimize(r.Zones->Pixel(0, 0));
        benchmark::DoNotOptimize(lue.Empreinte().Sha256.data());
    }
    ReinitialiserChargeur();
}
BENCHMARK(BM_ChargementLuUneFois)->Unit(benchmark::kMillisecond);

} // namespace
