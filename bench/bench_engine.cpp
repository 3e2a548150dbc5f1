// Speed of a trace and of a whole move on the board's longest diagonal, with 8 players.
#include "Course_Moteur.h"

#include "BoiteMessage.h"

#include <benchmark/benchmark.h>

namespace {

struct TCourseHuitJoueurs {
    TPartieCourse partie;
    TCourseHuitJoueurs() {
        auto zones = std::make_shared<TBitmap>(640, 480, 0xCECECE);
        // Bands of sand and oil across the diagonal, plus a checkpoint: every kind is looked up.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if ((x / 40) % 3 == 1) zones->SetPixel(x, y, 0x00CEFF);
                if ((x / 40) % 3 == 2) zones->SetPixel(x, y, 0x633100);
            }
        partie.Circuit.Zones = zones;
        partie.Circuit.Effets = {TEffet{0x00639C, 1, 0, 0, 0}, TEffet{0x00CEFF, 2, 0, 100, 0},
                                 TEffet{0x633100, 3, 0, 0, 100}, TEffet{0x0000FF, 4, 1, 0, 0}};
        partie.Circuit.NbCheckpoints = 2;
        for (int k = 0; k < 8; ++k)
            partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(TPoint{1, 1}));
    }
};

void BM_TracerTrajetDiagonale(benchmark::State& state) {
    TCourseHuitJoueurs c;
    TEffetsListe liste;
    for (auto _ : state) {
        TracerTrajet(c.partie, {1, 1}, {639, 479}, liste);
        benchmark::DoNotOptimize(liste.data());
    }
    // The diagonal has length 798: 799 samples a trace.
    state.counters["ns_par_echantillon"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * 799,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_TracerTrajetDiagonale);

void BM_JouerCoupDiagonale(benchmark::State& state) {
    TCourseHuitJoueurs c;
    TBoiteMessageTemporaire boite;
    for (auto _ : state) {
        TJoueurInfos& j = c.partie.Joueur(c.partie.JoueurCourant);
        j.Positions.assign(1, TPoint{1, 1}); // every move is the whole diagonal
        JouerCoup(c.partie, c.partie.JoueurCourant, {639, 479});
    }
}
BENCHMARK(BM_JouerCoupDiagonale);

} // namespace
