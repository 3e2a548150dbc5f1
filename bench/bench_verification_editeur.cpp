// The memory of the editor's check: a ring drawn and written as a track twice on the real
// editor, each check run to its end; the process's peak resident size and what it keeps
// after each check, as the game would.
#include "BoiteMessage.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "Editeur_Verification.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QtTest>

#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

namespace {

// A field of /proc/self/status in MB ("VmHWM" the peak resident size, "VmRSS" the current).
double MoStatus(const char* champ) {
    std::ifstream statut("/proc/self/status");
    for (std::string ligne; std::getline(statut, ligne);)
        if (ligne.rfind(champ, 0) == 0) return std::stod(ligne.substr(ligne.find(':') + 1)) / 1024;
    return 0;
}

struct TCheminFixe : TDialogueChemin {
    std::string chemin;
    bool Executer(std::string& c) override {
        c = chemin;
        return true;
    }
};

// Counters: resident size before (avant_Mo), after the first and second checks
// (apres1_Mo, apres2_Mo), the peak (pic_Mo), and the seconds of the two checks.
void BM_VerificationAnneau(benchmark::State& etat) {
    for (auto _ : etat) {
        QTemporaryDir dossier;
        TBoiteMessageTemporaire boite;
        boite->Accord = true; // the second save replaces the first one's track
        TFormEditeurCourse form;
        auto piste = std::make_unique<TCheminFixe>();
        piste->chemin = dossier.filePath("anneau.pcr").toStdString();
        form.DefinirDialoguePiste(std::move(piste));
        form.show();
        form.PreparerDessin();
        pilote::DessinerAnneau(form);
        pilote::PlacerDeparts(form);
        const double avant = MoStatus("VmRSS");
        double apres[2] = {};
        QElapsedTimer chrono;
        chrono.start();
        for (double& a : apres) {
            form.EnregistrerPiste1->trigger();
            if (!form.DialogueVerification() || !form.DialogueVerification()->EnCours()) {
                etat.SkipWithError("la piste n'a pas été vérifiée");
                return;
            }
            while (form.DialogueVerification()->EnCours())
                QTest::qWait(20);
            a = MoStatus("VmRSS");
        }
        etat.counters["avant_Mo"] = avant;
        etat.counters["apres1_Mo"] = apres[0];
        etat.counters["apres2_Mo"] = apres[1];
        etat.counters["pic_Mo"] = MoStatus("VmHWM");
        etat.counters["secondes"] = static_cast<double>(chrono.elapsed()) / 1000;
    }
}
BENCHMARK(BM_VerificationAnneau)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
