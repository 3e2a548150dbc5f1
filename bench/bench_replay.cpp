// A race's start on the bundled lake track: what the loader costs alone, and what reading the
// track and its images once and taking their SHA-256 adds. And the animated GIF of a long
// race, whose cost must grow with the moves, not with their square.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"
#include "Course_Rejeu.h"
#include "Plateau_Dessin.h"
#include "Rejeu_Programme.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <random>
#include <set>
#include <sstream>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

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

// A scratch folder holding the bundled oval whose road, grass, sand and oil are a grip with
// circles that cover the whole board, and the replay of one car's race of `coups` moves on
// it: each click a random point of the board, so that the trails cross it and many moves
// stop at a cliff.
class TCourseLongue {
  public:
    explicit TCourseLongue(std::size_t coups)
        : dossier_(fs::temp_directory_path() / ("virolac-bench-gif-" + std::to_string(::getpid()) +
                                                "-" + std::to_string(coups))) {
        fs::remove_all(dossier_);
        fs::create_directories(dossier_);
        const fs::path source(VIROLAC_PISTES);
        for (const char* f : {"ovale.bmp", "ovale_zones.gif"})
            fs::copy_file(source / f, dossier_ / f);
        TBoiteMessageTemporaire boite;
        const TRenseignementCircuit ovale = ChargerCircuit((source / "ovale.pcr").string());
        // The cliffs and checkpoints as they are; every other colour of the zone map a grip.
        std::set<TCouleur> gardees;
        for (const TEffet& e : ovale.Effets)
            if (e.Genre == geObstacle || e.Genre == geCheckpoint)
                gardees.insert(static_cast<TCouleur>(e.Couleur));
        std::ifstream lu(source / "ovale.pcr", std::ios::binary);
        std::ostringstream texte;
        for (std::string ligne; std::getline(lu, ligne);)
            if (ligne.rfind("effet ", 0) != 0 ||
                gardees.count(static_cast<TCouleur>(std::stoul(ligne.substr(7, 6), nullptr, 16))))
                texte << ligne << '\n';
        std::set<TCouleur> prises;
        for (int y = 0; y < HauteurRendu; ++y)
            for (int x = 0; x < LargeurRendu; ++x)
                if (const TCouleur c = ovale.Zones->Pixel(x, y);
                    !gardees.count(c) && prises.insert(c).second)
                    texte << "effet $" << std::hex << std::uppercase << std::setw(6)
                          << std::setfill('0') << c << std::dec << " 2 2 2147483647 0\n";
        std::ofstream(Piste(), std::ios::binary) << texte.str();

        const TRenseignementCircuit circuit = ChargerCircuit(Piste());
        ReinitialiserChargeur();
        auto partie = NouvellePartie(circuit, 1);
        TJournalCourse journal;
        std::mt19937 alea(7);
        std::uniform_int_distribution<int> x(0, LargeurRendu - 1), y(0, HauteurRendu - 1);
        while (journal.Taille() < coups) {
            const TJoueurInfos& j = partie->Joueur(0);
            TPoint clic{x(alea), y(alea)};
            // A circle that no grip widened: a point of it.
            for (int essai = 0; essai < 1000 && !DansZone(clic, TZone{j.Cible, j.RayonCible});
                 ++essai)
                clic = TPoint{j.Cible.X + x(alea) % (2 * j.RayonCible + 1) - j.RayonCible,
                              j.Cible.Y + y(alea) % (2 * j.RayonCible + 1) - j.RayonCible};
            journal.Jouer(*partie, clic);
        }
        EcrireRejeu(Rejeu(), Piste(), EnteteCourse(1, 0, TNiveau::Pilote, 0), journal);
    }
    ~TCourseLongue() { fs::remove_all(dossier_); }

    std::string Piste() const { return (dossier_ / "ovale.pcr").string(); }
    std::string Rejeu() const { return (dossier_ / "course.vlr").string(); }
    std::string Film() const { return (dossier_ / "course.gif").string(); }

  private:
    fs::path dossier_;
};

// virolac-rejeu --gif on that replay, as a user runs it: the check, the replay, every frame.
// The time a move gives the time of a replay at the size bound (a move takes about 14 bytes
// of the file), which grows with the moves only if each frame costs the same.
void BM_ExportGif(benchmark::State& etat) {
    const auto coups = static_cast<std::size_t>(etat.range(0));
    const TCourseLongue course(coups);
    double secondes = 0;
    for (auto _ : etat) {
        std::ostringstream sortie, erreurs;
        const auto debut = std::chrono::steady_clock::now();
        if (ExecuterRejeu({course.Rejeu(), "--gif", course.Film()}, sortie, erreurs) != 0)
            etat.SkipWithError(erreurs.str().c_str());
        secondes += std::chrono::duration<double>(std::chrono::steady_clock::now() - debut).count();
    }
    const double coupsBorne = static_cast<double>(TailleMaxRejeu) /
                              static_cast<double>(fs::file_size(course.Rejeu())) *
                              static_cast<double>(coups);
    const double parCoup =
        secondes / static_cast<double>(etat.iterations()) / static_cast<double>(coups);
    etat.counters["ms_par_coup"] = 1000 * parCoup;
    etat.counters["coups_borne_4Mo"] = coupsBorne;
    etat.counters["s_estimees_borne_4Mo"] = parCoup * coupsBorne;
    etat.counters["octets_gif"] = static_cast<double>(fs::file_size(course.Film()));
}
BENCHMARK(BM_ExportGif)->Arg(2000)->Arg(8000)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
