// Speed of the editor's heavy steps: a fill of the whole empty drawing, and both saves.
#include "Canvas.h"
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

} // namespace
