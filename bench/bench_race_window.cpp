// What a press costs the race window: the move, the board redrawn and copied to the screen.
// CPU time counts every thread: Qt may convert large images on its thread pool.
#include "Course_Entree.h"
#include "Course_Moteur.h"
#include "Course_Sortie.h"

#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// The window's client area: an offscreen image painted the way the widget paints.
class SurfaceImage : public TSurfaceAffichage {
  public:
    QImage ecran{640, 480, QImage::Format_RGB32};
    void CopierImage(const TBitmap& image) override {
        const QImage vue(reinterpret_cast<const uchar*>(image.Ligne(0)), image.Width(),
                         image.Height(), image.Width() * 4, QImage::Format_RGBX8888);
        QPainter p(&ecran);
        p.drawImage(0, 0, vue);
    }
};

// Eight players on a picture and a zone map with a few effect zones.
std::unique_ptr<TPartieCourse> Course() {
    auto p = std::make_unique<TPartieCourse>();
    auto image = std::make_shared<TBitmap>(640, 480);
    auto zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            image->SetPixel(x, y, static_cast<TCouleur>((x * 7 + y * 3) & 0xFFFFFF));
            if (x % 80 == 0) zones->SetPixel(x, y, 0x00CEFF);
        }
    p->Circuit.Image = image;
    p->Circuit.Zones = zones;
    p->Circuit.Effets = {TEffet{0x00CEFF, geAdherence, 2, 150, 0}};
    for (int k = 1; k <= 8; ++k)
        p->Circuit.Departs[k] = TPoint{100 + 50 * k, 240};
    for (int k = 1; k <= 8; ++k)
        p->Joueurs.push_back(std::make_unique<TJoueurInfos>(p->Circuit.Departs[k]));
    CalculerCibles(*p);
    DessinerPlateau(*p);
    return p;
}

// A valid point for the current player: the point of its circle nearest to the board's
// centre, so that the race stays on the board however long it runs.
TPoint CoupSuivant(const TPartieCourse& p) {
    const TJoueurInfos& j = p.Joueur(p.JoueurCourant);
    const double dx = 320 - j.Cible.X, dy = 240 - j.Cible.Y;
    const double d = std::hypot(dx, dy);
    const double pas = std::min(d, static_cast<double>(j.RayonCible) - 1.0);
    if (d < 1.0) return j.Cible;
    return TPoint{j.Cible.X + static_cast<int>(dx / d * pas),
                  j.Cible.Y + static_cast<int>(dy / d * pas)};
}

void BM_UnCoupCommeLaFenetre(benchmark::State& state) {
    auto p = Course();
    SurfaceImage surface;
    for (auto _ : state) {
        const TPoint pt = CoupSuivant(*p);
        JouerCoup(*p, p->JoueurCourant, pt);
        DessinerPlateau(*p);
        AfficherPlateau(*p, surface);
        benchmark::DoNotOptimize(surface.ecran.constBits());
    }
}
BENCHMARK(BM_UnCoupCommeLaFenetre)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_DessinerPlateau(benchmark::State& state) {
    auto p = Course();
    for (auto _ : state) {
        DessinerPlateau(*p);
        benchmark::DoNotOptimize(p->Rendu->Ligne(0));
    }
}
BENCHMARK(BM_DessinerPlateau)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

void BM_PeintureSeule(benchmark::State& state) {
    auto p = Course();
    SurfaceImage surface;
    for (auto _ : state) {
        AfficherPlateau(*p, surface);
        benchmark::DoNotOptimize(surface.ecran.constBits());
    }
}
BENCHMARK(BM_PeintureSeule)->Unit(benchmark::kMicrosecond)->MeasureProcessCPUTime();

} // namespace
