// The solver on the bundled tracks: from random states of a race, its lines replayed by the
// engine complete the lap in exactly the moves it claims.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"
#include "Solveur.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

class PisteFournie : public testing::TestWithParam<const char*> {};

TEST_P(PisteFournie, LignesDepuisDesEtatsAuHasard) {
    const auto ici = std::filesystem::current_path();
    std::filesystem::current_path(DOSSIER_PISTES);
    TBoiteMessageTemporaire boite;
    const TRenseignementCircuit circuit = ChargerCircuit(GetParam());
    std::filesystem::current_path(ici);
    ASSERT_TRUE(boite->messages.empty());
    const TSolveur solveur(circuit);
    std::mt19937 alea(11);
    for (int essai = 0; essai < 4; ++essai) {
        // A race played at random for a while from a random start slot.
        TPartieCourse course;
        course.Circuit = circuit;
        const int depart = 1 + essai * 2;
        course.Joueurs.push_back(std::make_unique<TJoueurInfos>(circuit.Departs[depart]));
        CalculerCibles(course);
        for (int coup = 0; coup < 3 + essai * 4; ++coup) {
            const TJoueurInfos& j = course.Joueur(0);
            std::uniform_int_distribution<int> d(-j.RayonCible, j.RayonCible);
            TPoint clic{j.Cible.X + d(alea), j.Cible.Y + d(alea)};
            clic.X = std::clamp(clic.X, 0, 639), clic.Y = std::clamp(clic.Y, 0, 479);
            if (CoupValide(course, 0, clic)) JouerCoup(course, 0, clic);
        }
        const TEtatVoiture etat = TCarteSolveur::EtatJoueur(course, 0);
        const std::vector<TPoint> ligne = solveur.LigneRapide(etat, 40, std::chrono::seconds(60));
        if (ligne.empty()) {
            // Only a state from which no lap exists may give no line.
            TOptionsSolveur o;
            o.Duree = std::chrono::seconds(5);
            EXPECT_TRUE(solveur.Resoudre(etat, o).Impossible) << essai;
            continue;
        }
        EXPECT_TRUE(solveur.LigneValide(etat, ligne));
        const std::uint8_t tours = course.Joueur(0).Tours;
        for (std::size_t k = 0; k < ligne.size(); ++k) {
            ASSERT_TRUE(CoupValide(course, 0, ligne[k])) << essai << " coup " << k;
            JouerCoup(course, 0, ligne[k]);
            EXPECT_EQ(course.Joueur(0).Tours != tours, k + 1 == ligne.size())
                << essai << " coup " << k;
        }
        // And the bound never claims more than the line needed.
        EXPECT_LE(solveur.Borne(etat), static_cast<int>(ligne.size()));
    }
}

INSTANTIATE_TEST_SUITE_P(Solveur, PisteFournie,
                         testing::Values("ovale.pcr", "virages.pcr", "lac.pcr"),
                         [](const auto& info) {
                             const std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

} // namespace
