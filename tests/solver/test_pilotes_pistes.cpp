// The computer drivers of every level on every bundled track: a lap from the first start
// slot, each click a legal press played through the engine.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"
#include "PistesFournies.h"
#include "Solveur_Pilote.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <tuple>

namespace {

using TCas = std::tuple<TPisteFournieNiveau, TNiveau>;

const char* NomNiveau(TNiveau n) {
    switch (n) {
    case TNiveau::Debutant:
        return "Debutant";
    case TNiveau::Pilote:
        return "Pilote";
    case TNiveau::Champion:
        return "Champion";
    }
    return "?";
}

class PiloteSurPisteFournie : public testing::TestWithParam<TCas> {};

TEST_P(PiloteSurPisteFournie, FaitUnTour) {
    const auto& [piste, niveau] = GetParam();
    TBoiteMessageTemporaire boite;
    ReinitialiserChargeur();
    const TRenseignementCircuit circuit =
        ChargerCircuit((std::filesystem::path(DOSSIER_PISTES) / piste.fichier).string());
    ASSERT_TRUE(boite->messages.empty());
    const auto solveur = std::make_shared<const TSolveur>(circuit);

    TPartieCourse course;
    course.Circuit = circuit;
    course.Joueurs.push_back(std::make_unique<TJoueurInfos>(circuit.Departs[1]));
    CalculerCibles(course);
    TPilote pilote(solveur, niveau, 7);
    // The guard only ends a driver that would never finish; a lap takes a few dozen moves
    // to a hundred or two.
    int coups = 0;
    while (course.Joueur(0).Tours == 0 && coups < 1000) {
        const TPoint clic = pilote.Choisir(TCarteSolveur::EtatJoueur(course, 0));
        ASSERT_TRUE(CoupValide(course, 0, clic)) << "move " << coups;
        JouerCoup(course, 0, clic);
        ++coups;
    }
    EXPECT_EQ(course.Joueur(0).Tours, 1) << coups << " moves";
    ASSERT_FALSE(boite->messages.empty());
    EXPECT_EQ(boite->messages.back().texte, "Vous avez fait 1 tour(s).");
    RecordProperty("coups", coups);
}

INSTANTIATE_TEST_SUITE_P(Pistes, PiloteSurPisteFournie,
                         testing::Combine(testing::ValuesIn(PistesFournies),
                                          testing::Values(TNiveau::Debutant, TNiveau::Pilote,
                                                          TNiveau::Champion)),
                         [](const testing::TestParamInfo<TCas>& info) {
                             return NomDeTest(std::get<0>(info.param).fichier) + "_" +
                                    NomNiveau(std::get<1>(info.param));
                         });

} // namespace
