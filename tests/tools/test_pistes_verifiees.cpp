// The bundled tracks through the track checker: no error, no warning, and a lap from every
// start slot (a quick search finds one; the par's search belongs to the docs and bench).
#include "PistesFournies.h"
#include "Solveur.h"
#include "VerifierCircuit.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace {

class PisteVerifiee : public testing::TestWithParam<TPisteFournieNiveau> {};

TEST_P(PisteVerifiee, AucuneErreurNiAvertissementEtUnTourDeChaqueDepart) {
    TOptionsVerification options;
    options.ChercherTour = false;
    const TRapportCircuit rapport = VerifierCircuit(
        (std::filesystem::path(DOSSIER_PISTES) / GetParam().fichier).string(), options);
    ASSERT_FALSE(rapport.Illisible);
    for (const TConstat& c : rapport.Constats)
        if (c.Gravite != TGravite::Note)
            ADD_FAILURE() << "line " << c.Ligne << ": " << c.Code << ": " << c.Message;

    const TSolveur solveur(rapport.Circuit);
    for (int depart = 1; depart <= 8; ++depart) {
        // A narrow beam finds a lap in a fraction of a second; its time bound is only a
        // guard against a search that never ends.
        const std::vector<TPoint> ligne =
            solveur.LigneRapide(solveur.Carte().EtatDepart(depart), 8, std::chrono::minutes(10));
        ASSERT_FALSE(ligne.empty()) << "no lap from slot " << depart;
        // Played from the slot through the engine, as presses: every click valid, and the
        // last one announces the first lap.
        EXPECT_TRUE(RejouerTour(rapport.Circuit, ligne, depart)) << "slot " << depart;
    }
}

INSTANTIATE_TEST_SUITE_P(Pistes, PisteVerifiee, testing::ValuesIn(PistesFournies),
                         [](const testing::TestParamInfo<TPisteFournieNiveau>& info) {
                             return NomDeTest(info.param.fichier);
                         });

} // namespace
