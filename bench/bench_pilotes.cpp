// The computer drivers as the race window runs them: the first turn of a race (the window
// just opened, the solver's fields included), and how long the computers' threads take to
// end once told to stop (a window closed), on the bundled tracks and on a track whose
// circles cover the whole board. The turns of whole laps are measured by
// virolac-mesure-pilotes.
#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "Course_Ordinateurs.h"
#include "VerifierCircuit.h"

#include <benchmark/benchmark.h>

#include <string>
#include <thread>

namespace {

using Horloge = std::chrono::steady_clock;
using Secondes = std::chrono::duration<double>;

// A bundled track; "+hostile": its road a grip whose circles cover the whole board.
TRenseignementCircuit Piste(const std::string& nom) {
    const std::size_t plus = nom.find('+');
    TOptionsVerification o;
    o.ChercherTour = false;
    TRenseignementCircuit c =
        VerifierCircuit(std::string(VIROLAC_PISTES) + "/" + nom.substr(0, plus), o).Circuit;
    if (plus != std::string::npos) {
        // The road is the colour of the start.
        const TPoint d = c.Departs[1];
        c.Effets.push_back(TEffet{static_cast<std::int32_t>(c.Zones->Pixel(d.X, d.Y)), geAdherence,
                                  2, 2147483647, 0});
    }
    return c;
}

const char* const Pistes[] = {"ovale.pcr", "virages.pcr", "lac.pcr", "ovale.pcr+hostile"};

// The first turn of a race of computers: the window opens, the thinking ahead starts, and
// the first computer is to play at once, on a thread of its own as in the window.
void BM_PremierTour(benchmark::State& etat, std::string nom, TNiveau niveau) {
    const TRenseignementCircuit c = Piste(nom);
    const TEtatVoiture depart = TCarteSolveur(c).EtatDepart(1);
    for (auto _ : etat) {
        TEquipeOrdinateurs equipe(c, EnteteCourse(2, 2, niveau, 0), 3);
        TTravailFond planification, reflexion;
        std::atomic<bool> pret{false};
        const auto debut = Horloge::now();
        planification.Lancer([&](const std::atomic<bool>& arret) { equipe.Planifier(arret); });
        reflexion.Lancer([&](const std::atomic<bool>& arret) {
            benchmark::DoNotOptimize(equipe.Choisir(0, depart, &arret));
            pret = true;
        });
        while (!pret)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        etat.SetIterationTime(Secondes(Horloge::now() - debut).count());
    }
}

// A race of two champions, a while after its opening (the thinking ahead under way, the
// first computer's turn asked): the time from the stop, as a closed window gives it, to the
// end of both threads.
void BM_ArretALaFermeture(benchmark::State& etat, std::string nom, int millisecondes) {
    const TRenseignementCircuit c = Piste(nom);
    const TEtatVoiture depart = TCarteSolveur(c).EtatDepart(1);
    for (auto _ : etat) {
        auto equipe =
            std::make_shared<TEquipeOrdinateurs>(c, EnteteCourse(2, 2, TNiveau::Champion, 0), 3);
        TTravailFond planification, reflexion;
        planification.Lancer(
            [equipe](const std::atomic<bool>& arret) { equipe->Planifier(arret); });
        reflexion.Lancer([equipe, depart](const std::atomic<bool>& arret) {
            benchmark::DoNotOptimize(equipe->Choisir(0, depart, &arret));
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(millisecondes));
        const auto debut = Horloge::now();
        planification.Arreter(false);
        reflexion.Arreter(false);
        while (planification.Actif() || reflexion.Actif())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        etat.SetIterationTime(Secondes(Horloge::now() - debut).count());
    }
}

void Enregistrer() {
    for (const char* piste : Pistes) {
        const std::string p = piste;
        const std::string n =
            p.substr(0, p.find('.')) + (p.find('+') != std::string::npos ? "_hostile" : "");
        for (TNiveau niveau : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion})
            benchmark::RegisterBenchmark(
                ("BM_PremierTour/" + n + "/" + std::to_string(static_cast<int>(niveau))).c_str(),
                BM_PremierTour, p, niveau)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
        for (int ms : {300, 1500, 4000})
            benchmark::RegisterBenchmark(
                ("BM_ArretALaFermeture/" + n + "/" + std::to_string(ms)).c_str(),
                BM_ArretALaFermeture, p, ms)
                ->UseManualTime()
                ->Iterations(3)
                ->Unit(benchmark::kMillisecond);
    }
}
const int enregistre = (Enregistrer(), 0);

} // namespace
