// Peak memory of long sessions: the same bundled track loaded 1,000 times, and 200 race
// windows opened and closed. The counters give the process's peak resident size (VmHWM)
// after a warm-up and after the whole series: a flat peak means nothing piles up.
#include "BoiteMessage.h"
#include "Course.h"
#include "Course_ChargementCircuit.h"

#include <QApplication>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// A field of /proc/self/status in kB ("VmHWM" the peak resident size, "VmRSS" the current).
double KoStatus(const std::string& champ) {
    std::ifstream f("/proc/self/status");
    std::string cle;
    double valeur = 0;
    while (f >> cle) {
        if (cle == champ + ":") {
            f >> valeur;
            return valeur;
        }
        f.ignore(1 << 16, '\n');
    }
    return -1;
}

struct TDansPistes {
    std::filesystem::path avant = std::filesystem::current_path();
    TDansPistes() { std::filesystem::current_path(VIROLAC_PISTES); }
    ~TDansPistes() { std::filesystem::current_path(avant); }
};

void Mesurer(benchmark::State& state, double picAvant, double rssAvant) {
    const double picApres = KoStatus("VmHWM");
    state.counters["pic_avant_Mo"] = picAvant / 1024;
    state.counters["pic_apres_Mo"] = picApres / 1024;
    state.counters["croissance_pic_Ko"] = picApres - picAvant;
    state.counters["croissance_rss_Ko"] = KoStatus("VmRSS") - rssAvant;
}

void BM_MemoireChargements(benchmark::State& state) {
    TDansPistes dans;
    TBoiteMessageTemporaire boite;
    const int n = static_cast<int>(state.range(0));
    for (int i = 0; i < 10; ++i)
        benchmark::DoNotOptimize(ChargerCircuit("lac.pcr")); // warm-up: allocator, caches
    const double pic = KoStatus("VmHWM"), rss = KoStatus("VmRSS");
    for (auto _ : state)
        for (int i = 0; i < n; ++i)
            benchmark::DoNotOptimize(ChargerCircuit("lac.pcr"));
    Mesurer(state, pic, rss);
}
BENCHMARK(BM_MemoireChargements)->Arg(1000)->Iterations(1)->Unit(benchmark::kMillisecond);

QApplication& Application() {
    static int argc = 1;
    static char nom[] = "bench_memoire";
    static char* argv[] = {nom, nullptr};
    static std::unique_ptr<QApplication> app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    }();
    return *app;
}

// As the launcher does: each race a new window owned by it, shown, started, then closed
// (hidden, its race released) and kept until the launcher goes.
void OuvrirEtFermer(QWidget& demarreur, int n) {
    for (int i = 0; i < n; ++i) {
        auto* course = new TCourseMain(&demarreur);
        course->show();
        course->DemarrerPartie(8, "lac.pcr");
        QApplication::processEvents();
        course->close();
        QApplication::processEvents();
    }
}

void BM_MemoireCourses(benchmark::State& state) {
    Application();
    TDansPistes dans;
    TBoiteMessageTemporaire boite;
    QWidget demarreur;
    OuvrirEtFermer(demarreur, 10);
    const double pic = KoStatus("VmHWM"), rss = KoStatus("VmRSS");
    for (auto _ : state)
        OuvrirEtFermer(demarreur, static_cast<int>(state.range(0)));
    Mesurer(state, pic, rss);
    state.counters["fenetres"] = static_cast<double>(demarreur.children().size());
}
BENCHMARK(BM_MemoireCourses)->Arg(200)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
