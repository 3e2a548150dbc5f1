// Peak memory of long sessions: the same bundled track loaded 1,000 times, 200 race
// windows opened and closed, and rounds of races of computers, each closed. The counters
// give the process's peak resident size (VmHWM) after a warm-up and after the whole series,
// and the resident size (VmRSS) once the races are closed: a flat size means nothing piles up.
#include "BoiteMessage.h"
#include "Course.h"
#include "Course_ChargementCircuit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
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

// Events handled for `ms` milliseconds, as the launcher's loop would.
void Attendre(int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
}

// One round: `n` windows of 8 champions on carrieres opened at once, driven `ms`
// milliseconds, then all closed; back once their threads have ended (the closed windows
// stay, hidden, owned by the launcher).
void TournerCoursesOrdinateurs(QWidget& demarreur, int n, int ms) {
    std::vector<TCourseMain*> courses;
    for (int i = 0; i < n; ++i) {
        auto* course = new TCourseMain(&demarreur);
        courses.push_back(course);
        course->show();
        course->DemarrerCourse(EnteteCourse(8, 8, TNiveau::Champion, 0), "carrieres.pcr");
    }
    Attendre(ms);
    for (TCourseMain* course : courses)
        course->close();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 30000 && std::any_of(courses.begin(), courses.end(),
                                              [](TCourseMain* c) { return c->Reflechit(); }))
        Attendre(10);
    Attendre(100); // what the windows do once their threads are over
}

// Rounds of races of computers, as in a long session: each round 4 races of 8 champions,
// driven a few seconds, then closed. The resident size with no race open after each round:
// closed races give back what they took when the last round ends near the first.
void BM_MemoireCoursesOrdinateurs(benchmark::State& state) {
    Application();
    TDansPistes dans;
    TBoiteMessageTemporaire boite;
    QWidget demarreur;
    const int tours = static_cast<int>(state.range(0));
    const int duree = static_cast<int>(state.range(1));
    const double rssAvant = KoStatus("VmRSS");
    std::vector<double> rss;
    for (auto _ : state)
        for (int k = 0; k < tours; ++k) {
            TournerCoursesOrdinateurs(demarreur, 4, duree);
            rss.push_back(KoStatus("VmRSS"));
        }
    state.counters["rss_avant_Mo"] = rssAvant / 1024;
    for (std::size_t k = 0; k < rss.size(); ++k)
        state
            .counters["rss_tour_" + std::string(k < 9 ? "0" : "") + std::to_string(k + 1) + "_Mo"] =
            rss[k] / 1024;
    state.counters["croissance_rss_Mo"] = (rss.back() - rss.front()) / 1024;
    state.counters["pic_Mo"] = KoStatus("VmHWM") / 1024;
    state.counters["fenetres"] = static_cast<double>(demarreur.children().size());
}
// Four rounds driven 10 s each; ten rounds driven 3 s each.
BENCHMARK(BM_MemoireCoursesOrdinateurs)
    ->Args({4, 10000})
    ->Args({10, 3000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

} // namespace
