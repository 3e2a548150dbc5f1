// The course of a race beyond one move: when it ends with players that stopped, laps told
// instead of boxed, the player to move named, computers that can make no lap skipped, and
// the same skips in take-backs and replays.
#include "../engine/Piste.h"
#include "BoiteMessage.h"
#include "Course_Deroulement.h"
#include "Course_Moteur.h"
#include "Course_Rejeu.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr TCouleur Falaise = 0x00639C, Arrivee = 0x0000FF;

// A white corridor between cliffs (above y 150, below y 330) with a red finish bar at x 170
// to 173; starts at x 165, 5 pixels before it. In a pocket, the bar is walled in by cliffs
// on every side: no car can reach it.
TRenseignementCircuit Couloir(bool poche) {
    TPisteTest piste({TEffet{static_cast<std::int32_t>(Falaise), geObstacle, 0, 0, 0},
                      TEffet{static_cast<std::int32_t>(Arrivee), geCheckpoint, 1, 0, 0}},
                     1);
    piste.PeindreRectangle(0, 0, 639, 149, Falaise);
    piste.PeindreRectangle(0, 331, 639, 479, Falaise);
    if (poche) {
        piste.PeindreRectangle(400, 200, 459, 279, Falaise);
        piste.PeindreRectangle(420, 220, 439, 259, Arrivee);
    } else
        piste.PeindreRectangle(170, 150, 173, 330, Arrivee);
    TRenseignementCircuit c = piste.partie.Circuit;
    for (int k = 1; k <= 8; ++k)
        c.Departs[k] = TPoint{165, 160 + 20 * k};
    return c;
}

// The click that keeps the car where it is (its circle's centre, the car standing still).
TPoint SurPlace(const TPartieCourse& p) {
    return p.Joueur(p.JoueurCourant).Cible;
}

// A race of players given as (laps, moves played), the last `hors` flags set apart.
struct TJoueurFictif {
    int tours, coups;
    bool hors = false;
};

} // namespace

struct CasFinHors {
    std::vector<TJoueurFictif> joueurs;
    int toursAFaire;
    bool terminee, plusPersonne;
    std::vector<int> gagnants;
    std::string texte;
};

class FinAvecSorties : public ::testing::TestWithParam<CasFinHors> {};

TEST_P(FinAvecSorties, LeTourSeFinitEntreCeuxQuiJouentEncore) {
    const CasFinHors& c = GetParam();
    TPartieCourse p;
    std::vector<bool> hors;
    for (const TJoueurFictif& f : c.joueurs) {
        auto j = std::make_unique<TJoueurInfos>(TPoint{});
        for (int i = 0; i < f.coups; ++i)
            j->AjouterPosition({});
        j->Tours = static_cast<std::uint8_t>(f.tours);
        p.Joueurs.push_back(std::move(j));
        hors.push_back(f.hors);
    }
    const TFinCourse fin = CourseTerminee(p, c.toursAFaire, hors);
    EXPECT_EQ(fin.Terminee, c.terminee);
    EXPECT_EQ(fin.PlusPersonne, c.plusPersonne);
    EXPECT_EQ(fin.Gagnants, c.gagnants);
    const int n = static_cast<int>(c.joueurs.size());
    EXPECT_EQ(TexteResultat(EnteteCourse(n, n, TNiveau::Pilote, c.toursAFaire), fin), c.texte);
}

INSTANTIATE_TEST_SUITE_P(
    Exemples, FinAvecSorties,
    ::testing::Values(
        // The stopped computer has fewer moves: the round is over among the others.
        CasFinHors{{{1, 5}, {0, 4, true}},
                   1,
                   true,
                   false,
                   {0},
                   "Victoire : Ordinateur 1 (rouge) en 5 coups."},
        CasFinHors{{{1, 5}, {0, 5}, {0, 2, true}},
                   1,
                   true,
                   false,
                   {0},
                   "Victoire : Ordinateur 1 (rouge) en 5 coups."},
        // Player 2 still has its move of the round.
        CasFinHors{{{1, 5}, {0, 4}, {0, 2, true}}, 1, false, false, {}, ""},
        // Nobody can play any more: over, with or without a lap target, won or not.
        CasFinHors{{{0, 0, true}, {0, 0, true}},
                   0,
                   true,
                   true,
                   {},
                   "Course terminée : plus aucune voiture ne peut faire de tour."},
        CasFinHors{{{0, 7, true}, {0, 6, true}},
                   2,
                   true,
                   true,
                   {},
                   "Course terminée : plus aucune voiture ne peut faire de tour."},
        CasFinHors{{{1, 3, true}, {0, 3, true}},
                   1,
                   true,
                   true,
                   {0},
                   "Victoire : Ordinateur 1 (rouge) en 3 coups."},
        // One player still playing: without a lap target the race goes on.
        CasFinHors{{{0, 9}, {0, 1, true}}, 0, false, false, {}, ""}));

// The journal skips a stopped player's turns, and a take-back keeps the skips of the moves
// it keeps: the race rebuilt is the race as it was.
TEST(Sorties, LesToursSontPassesEtLesReprisesLesGardent) {
    const TRenseignementCircuit c = Couloir(false);
    auto p = NouvellePartie(c, 3);
    TJournalCourse j;
    ASSERT_TRUE(j.Jouer(*p, TPoint{168, 180})); // player 1
    j.Sortir(*p);                               // player 2 stops after 1 move
    EXPECT_TRUE(j.HorsJeu(1));
    EXPECT_EQ(p->JoueurCourant, 2);
    ASSERT_TRUE(j.Jouer(*p, TPoint{165, 225}));
    EXPECT_EQ(p->JoueurCourant, 0);
    ASSERT_TRUE(j.Jouer(*p, SurPlace(*p)));
    EXPECT_EQ(p->JoueurCourant, 2); // player 2's turn skipped
    EXPECT_EQ(p->Joueur(1).Positions.size(), 1u);
    EXPECT_FALSE(j.ToutHorsJeu(*p));
    EXPECT_EQ(j.Sorties(), (std::vector<TSortie>{{1, 1}}));

    // Back to 2 moves: the stop (after move 1) stays, the turns pass as they did.
    TJournalCourse copie = j;
    auto deux = copie.Reconstruire(*p, 2);
    EXPECT_EQ(deux->JoueurCourant, 0);
    EXPECT_TRUE(copie.HorsJeu(1));
    // Back to the start: player 2 had not stopped yet and plays again.
    auto zero = j.Reconstruire(*p, 0);
    EXPECT_TRUE(j.Sorties().empty());
    EXPECT_FALSE(j.HorsJeu(1));
    ASSERT_TRUE(j.Jouer(*zero, TPoint{168, 180}));
    EXPECT_EQ(zero->JoueurCourant, 1);

    // When every player has stopped the turn stays where it is and nothing more stops.
    auto seul = NouvellePartie(c, 2);
    TJournalCourse tous;
    tous.Sortir(*seul);
    tous.Sortir(*seul);
    EXPECT_TRUE(tous.ToutHorsJeu(*seul));
    const std::uint8_t trait = seul->JoueurCourant;
    tous.Sortir(*seul);
    EXPECT_EQ(seul->JoueurCourant, trait);
    EXPECT_EQ(tous.Sorties().size(), 2u);
}

// Whose move a take-back would take: the last one; against computers, the last person's
// (the computers' after it go with it); none in a race of computers alone.
TEST(Reprises, LeJoueurRepris) {
    TBoiteMessageTemporaire boite;
    const TRenseignementCircuit c = Couloir(false);
    struct {
        int joueurs, ordinateurs, coups, repris;
    } const cas[] = {
        {2, 0, 0, -1}, {2, 0, 1, 0}, {2, 0, 2, 1}, {3, 0, 4, 0},
        {2, 1, 1, 0},  {2, 1, 2, 0}, {3, 2, 3, 0}, {2, 2, 2, -1},
    };
    for (const auto& k : cas) {
        TDeroulementCourse d(EnteteCourse(k.joueurs, k.ordinateurs, TNiveau::Pilote, 0));
        auto p = NouvellePartie(c, k.joueurs);
        for (int i = 0; i < k.coups; ++i)
            ASSERT_TRUE(d.Jouer(*p, SurPlace(*p)));
        EXPECT_EQ(d.JoueurRepris(), k.repris)
            << k.joueurs << " " << k.ordinateurs << " " << k.coups;
        // The take-back itself goes back to before that move.
        if (k.repris >= 0) {
            const std::size_t avant = d.Journal().Taille();
            auto neuve = d.Annuler(*p);
            ASSERT_TRUE(neuve);
            EXPECT_EQ(neuve->JoueurCourant, k.repris);
            EXPECT_LT(d.Journal().Taille(), avant);
        }
    }
}

TEST(Sorties, AucunTourPossibleQuandLArriveeEstMureeSeulement) {
    for (const bool poche : {false, true}) {
        const TRenseignementCircuit c = Couloir(poche);
        const TSolveur s(c);
        auto p = NouvellePartie(c, 1);
        EXPECT_EQ(AucunTourPossible(s, TCarteSolveur::EtatJoueur(*p, 0)), poche) << poche;
    }
}

struct CasTrait {
    int toursAFaire;
    int ordinateurs; // the last players
    int joueur, tours, coups;
    std::string texte;
};

class TexteDuTrait : public ::testing::TestWithParam<CasTrait> {};

TEST_P(TexteDuTrait, NomTourEtCoup) {
    const CasTrait& c = GetParam();
    auto p = NouvellePartie(Couloir(false), 3);
    p->JoueurCourant = static_cast<std::uint8_t>(c.joueur);
    TJoueurInfos& j = p->Joueur(c.joueur);
    j.Tours = static_cast<std::uint8_t>(c.tours);
    for (int i = 1; i < c.coups; ++i)
        j.AjouterPosition(j.DernierePosition());
    const TDeroulementCourse d(EnteteCourse(3, c.ordinateurs, TNiveau::Pilote, c.toursAFaire));
    EXPECT_EQ(d.TexteAuTrait(*p), c.texte);
}

INSTANTIATE_TEST_SUITE_P(
    Exemples, TexteDuTrait,
    ::testing::Values(CasTrait{3, 0, 0, 0, 14, "À Joueur 1 (rouge) · tour 1/3 · coup 14"},
                      CasTrait{3, 1, 2, 1, 1, "À Ordinateur 3 (vert) · tour 2/3 · coup 1"},
                      // A car with its laps waits for the round: it stays on its last lap.
                      CasTrait{2, 0, 1, 2, 9, "À Joueur 2 (bleu) · tour 2/2 · coup 9"},
                      CasTrait{0, 1, 0, 1, 5, "À Joueur 1 (rouge) · tour 2 · coup 5"}));

// A lap in the original race is the engine's box; with a lap target or a computer it is
// announced, and no box waits.
TEST(Annonces, UnTourEstAnnonceHorsDeLaCourseDOrigine) {
    struct Cas {
        TEnteteRejeu entete;
        std::vector<TAnnonce> annonces;
        std::vector<std::string> boites;
        std::string nom; // in the caption
    };
    const std::vector<Cas> cas = {
        {EnteteCourse(2, 0, TNiveau::Pilote, 0), {}, {"Vous avez fait 1 tour(s)."}, ""},
        {EnteteCourse(2, 0, TNiveau::Pilote, 3),
         {{0, "Joueur 1 (rouge) : tour 1 sur 3"}},
         {},
         "Joueur 2 (bleu)"},
        {EnteteCourse(2, 1, TNiveau::Pilote, 0),
         {{0, "Joueur 1 (rouge) : tour 1"}},
         {},
         "Ordinateur 2 (bleu)"},
    };
    for (const Cas& c : cas) {
        TDeroulementCourse d(c.entete);
        auto p = NouvellePartie(Couloir(false), 2);
        EXPECT_EQ(d.Etendue(), !c.nom.empty());
        TBoiteMessageTemporaire boite;
        ASSERT_TRUE(d.Jouer(*p, TPoint{172, 180})); // over the bar
        EXPECT_EQ(p->Joueur(0).Tours, 1);
        EXPECT_EQ(d.Annonces(), c.annonces);
        std::vector<std::string> boites;
        for (const auto& m : boite->messages)
            boites.push_back(m.texte);
        EXPECT_EQ(boites, c.boites);
        EXPECT_EQ(d.NomAuTrait(*p), c.nom);
    }
}

// A computer that can make no lap stops, said once; a race of computers alone then ends
// with the result box's text, a person plays on alone.
TEST(Annonces, UnOrdinateurBloqueSArreteUneFois) {
    const TRenseignementCircuit c = Couloir(true);
    {
        TDeroulementCourse d(EnteteCourse(2, 2, TNiveau::Champion, 0));
        auto p = NouvellePartie(c, 2);
        d.SortirOrdinateur(*p);
        EXPECT_FALSE(d.Terminee());
        EXPECT_EQ(p->JoueurCourant, 1);
        d.SortirOrdinateur(*p);
        EXPECT_TRUE(d.Terminee());
        EXPECT_FALSE(d.AuTourDUnOrdinateur(*p));
        EXPECT_EQ(d.Annonces(),
                  (std::vector<TAnnonce>{
                      {0, "Ordinateur 1 ne peut plus faire de tour sur cette piste."},
                      {1, "Ordinateur 2 ne peut plus faire de tour sur cette piste."}}));
        EXPECT_EQ(d.Resultat(*p), "Course terminée : plus aucune voiture ne peut faire de tour.\n\n"
                                  "1. Ordinateur 1 (rouge) : 0 tour, 0 coup\n"
                                  "1. Ordinateur 2 (bleu) : 0 tour, 0 coup\n");
        EXPECT_EQ(d.Resultat(*p), ""); // said once
        EXPECT_EQ(d.TexteAuTrait(*p), "");
    }
    {
        TDeroulementCourse d(EnteteCourse(2, 1, TNiveau::Champion, 0));
        auto p = NouvellePartie(c, 2);
        d.SortirOrdinateur(*p); // a person's turn: nothing
        EXPECT_TRUE(d.Annonces().empty());
        ASSERT_TRUE(d.Jouer(*p, SurPlace(*p)));
        d.SortirOrdinateur(*p);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(p->JoueurCourant, 0);
            ASSERT_TRUE(d.Jouer(*p, SurPlace(*p)));
        }
        EXPECT_FALSE(d.Terminee());
        EXPECT_EQ(d.Annonces().size(), 1u);
        EXPECT_EQ(p->Joueur(0).Positions.size(), 5u);
        EXPECT_EQ(p->Joueur(1).Positions.size(), 1u);
    }
}

namespace {

TRejeu Rejeu(const TEnteteRejeu& entete, const std::vector<std::pair<int, TPoint>>& clics) {
    TRejeu r;
    r.Entete = entete;
    int ligne = 8;
    for (const auto& [joueur, point] : clics)
        r.Coups.push_back(TClicRejeu{static_cast<std::uint8_t>(joueur), point, ligne++});
    return r;
}

} // namespace

// A replay holds no move of a computer that stopped: its turns are skipped again when it
// can make no lap, and a skip that the rules do not allow is refused with its line.
TEST(RejeuAvecSorties, LesToursPassesSontRetrouves) {
    const TRenseignementCircuit poche = Couloir(true), couloir = Couloir(false);
    const TPoint a{165, 180}, b{165, 200};
    // A person, then a computer stuck from the start: the person plays on alone.
    {
        const TCourseRejouee r = RejouerCoups(
            poche, Rejeu(EnteteCourse(2, 1, TNiveau::Pilote, 0), {{0, a}, {0, a}, {0, a}}));
        EXPECT_EQ(r.Journal.Sorties(), (std::vector<TSortie>{{1, 1}}));
        EXPECT_EQ(r.Partie->Joueur(0).Positions.size(), 4u);
        EXPECT_FALSE(r.Fin.Terminee);
    }
    // The computer moves first: the person's first click skips it, and every later turn.
    {
        TEnteteRejeu e = EnteteCourse(2, 0, TNiveau::Pilote, 0);
        e.Joueurs[0].Ordinateur = true;
        const TCourseRejouee r = RejouerCoups(poche, Rejeu(e, {{1, b}, {1, b}}));
        EXPECT_EQ(r.Journal.Sorties(), (std::vector<TSortie>{{0, 0}}));
        EXPECT_EQ(r.Partie->Joueur(1).Positions.size(), 3u);
    }
    // Computers alone, all stuck: the race is over with no move, as the window ended it.
    {
        const TCourseRejouee r =
            RejouerCoups(poche, Rejeu(EnteteCourse(2, 2, TNiveau::Pilote, 0), {}));
        EXPECT_TRUE(r.Fin.Terminee);
        EXPECT_TRUE(r.Fin.PlusPersonne);
    }
    // Refused: a computer that can make a lap, a person, skipped.
    struct Cas {
        const TRenseignementCircuit* circuit;
        TEnteteRejeu entete;
        std::string message;
    };
    const std::vector<Cas> refus = {
        {&couloir, EnteteCourse(2, 1, TNiveau::Pilote, 0),
         "ligne 9 : coup refusé : c'est à Ordinateur 2 (bleu) de jouer, pas à Joueur 1 (rouge)"},
        {&poche, EnteteCourse(2, 0, TNiveau::Pilote, 0),
         "ligne 9 : coup refusé : c'est à Joueur 2 (bleu) de jouer, pas à Joueur 1 (rouge)"},
    };
    for (const Cas& c : refus) {
        try {
            RejouerCoups(*c.circuit, Rejeu(c.entete, {{0, a}, {0, a}}));
            ADD_FAILURE() << c.message;
        } catch (const ERejeuRefuse& e) {
            EXPECT_EQ(std::string(e.what()), c.message);
            EXPECT_EQ(e.Ligne, 9);
        }
    }
}
