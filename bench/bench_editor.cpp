// Speed of the editor's heavy steps: a fill of the whole empty drawing, both saves, the
// undo history's steps (time and bytes kept a step), a checkpoint line's release and the
// zone map of a track written.
#include "Canvas.h"
#include "Editeur_Historique.h"
#include "Editeur_Piste.h"
#include "Editeur_Zones.h"
#include "ImageEcriture.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A drawing like the editor makes: outlines and a few terrain regions on white.
TBitmap DessinTypique() {
    TBitmap b(640, 480, clBlanc);
    TCanvas c(b);
    c.Etat().EpaisseurCrayon = 2;
    for (int x = 100; x <= 500; x += 100) {
        c.MoveTo(x, 0);
        c.LineTo(x + 37, 479);
    }
    const TCouleur terrains[] = {25500, 52736, 6500608, 13553358, 52991};
    for (int i = 0; i < 5; ++i) {
        c.Etat().CouleurPinceau = terrains[i];
        c.FloodFill(50 + 100 * i, 240, clNoir);
    }
    return b;
}

std::string CheminEssai(const char* nom) {
    return (std::filesystem::temp_directory_path() /
            ("virolac-bench-" + std::to_string(::getpid()) + nom))
        .string();
}

void BM_RemplissageImageVide(benchmark::State& state) {
    TBitmap b(640, 480, clBlanc);
    TCanvas c(b);
    TCouleur couleurs[] = {25500, 52736};
    int i = 0;
    for (auto _ : state) {
        c.Etat().CouleurPinceau = couleurs[i++ & 1];
        c.FloodFill(320, 240, clNoir);
        benchmark::DoNotOptimize(b.Ligne(0));
    }
}
BENCHMARK(BM_RemplissageImageVide)->Unit(benchmark::kMillisecond);

void BM_EnregistrerGIF(benchmark::State& state) {
    const TBitmap b = DessinTypique();
    const std::string chemin = CheminEssai(".GIF");
    for (auto _ : state)
        EnregistrerGIF(b, chemin);
    std::remove(chemin.c_str());
}
BENCHMARK(BM_EnregistrerGIF)->Unit(benchmark::kMillisecond);

void BM_EnregistrerBMP(benchmark::State& state) {
    const TBitmap b = DessinTypique();
    const std::string chemin = CheminEssai(".BMP");
    for (auto _ : state)
        EnregistrerBMP(b, chemin);
    std::remove(chemin.c_str());
}
BENCHMARK(BM_EnregistrerBMP)->Unit(benchmark::kMillisecond);

// One stroke recorded as a step: the drawing compared with the history's copy, the changed
// rectangle compressed. "octets" is what the step keeps.
void BM_EtapeTrait(benchmark::State& state) {
    TBitmap b = DessinTypique();
    TDepartsPlaces departs;
    THistoriqueDessin h(50, 1000000, std::size_t{1} << 40);
    h.Repartir(b, departs);
    int i = 0;
    for (auto _ : state) {
        TCanvas c(b);
        c.Etat().EpaisseurCrayon = 2;
        c.MoveTo(20 + i % 600, 30);
        c.LineTo(40 + i % 580, 400);
        ++i;
        h.Valider(b, departs);
    }
    state.counters["octets"] = static_cast<double>(h.Octets()) / static_cast<double>(h.Etapes());
}
BENCHMARK(BM_EtapeTrait)->Unit(benchmark::kMillisecond);

// "Effacer" of a zoned drawing, then its undo: the largest step a drawing gives.
void BM_EtapeEffacerEtAnnuler(benchmark::State& state) {
    const TBitmap dessin = DessinTypique();
    TDepartsPlaces departs;
    THistoriqueDessin h;
    std::size_t octets = 0;
    for (auto _ : state) {
        TBitmap b = dessin;
        h.Repartir(b, departs);
        b.Remplir(clBlanc);
        h.Valider(b, departs);
        octets = h.Octets();
        h.Annuler({b, departs});
    }
    state.counters["octets"] = static_cast<double>(octets);
}
BENCHMARK(BM_EtapeEffacerEtAnnuler)->Unit(benchmark::kMillisecond);

// The status bar's checkpoint list, read from the drawing after every step.
void BM_CheckpointsPresents(benchmark::State& state) {
    TBitmap b = DessinTypique();
    TracerCheckpoint(b, Point(150, 100), Point(250, 100), CouleursCheckpoints[0].Couleur);
    for (auto _ : state)
        benchmark::DoNotOptimize(CheckpointsPresents(b));
}
BENCHMARK(BM_CheckpointsPresents)->Unit(benchmark::kMillisecond);

// The zone map of a track written: every outline pixel given its terrain.
void BM_CarteDesZones(benchmark::State& state) {
    const TBitmap b = DessinTypique();
    for (auto _ : state)
        benchmark::DoNotOptimize(CarteDesZones(b));
}
BENCHMARK(BM_CarteDesZones)->Unit(benchmark::kMillisecond);

// The release of a checkpoint line: the zone map, the ends carried to the walls, the line
// painted over its road. The user waits for it once a line.
void BM_TracerCheckpoint(benchmark::State& state) {
    const TBitmap dessin = DessinTypique();
    for (auto _ : state) {
        TBitmap b = dessin;
        TracerCheckpoint(b, Point(150, 100), Point(250, 100), CouleursCheckpoints[0].Couleur);
        benchmark::DoNotOptimize(b.Ligne(0));
    }
}
BENCHMARK(BM_TracerCheckpoint)->Unit(benchmark::kMillisecond);

} // namespace
