// Computer drivers: every click a legal press, every lap completed, and each level's laps
// within its band on a small ring of the test's own, a pilot's length drawn from the lap it
// is given; the same with turns that must be ready in time while the driver thinks ahead
// on another thread, on every bundled track and on a track whose circles cover the whole
// board; a move taken back finds its click again.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"
#include "Solveur_Pilote.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <thread>

namespace {

using namespace std::chrono_literals;

constexpr TCouleur Falaise = 0x00639C, Herbe = 0x00CE00, Rouge = 0x0000FF, Bleu = 0xFF0000;

// A rectangular ring of road 36 pixels wide around a block of cliffs, grass along its
// inner edge; checkpoint 1 a red bar across the right side, the finish a blue bar across
// the left side, starts just after the finish.
TRenseignementCircuit Anneau() {
    auto zones = std::make_shared<TBitmap>(640, 480, Falaise);
    auto rectangle = [&](int x0, int y0, int x1, int y1, TCouleur c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                zones->SetPixel(x, y, c);
    };
    rectangle(100, 100, 400, 300, clBlanc);
    rectangle(136, 136, 364, 264, Herbe);
    rectangle(142, 142, 358, 258, Falaise);
    rectangle(365, 198, 400, 202, Rouge);
    rectangle(100, 198, 135, 202, Bleu);
    TRenseignementCircuit c;
    c.Zones = zones;
    c.Effets = {TEffet{Falaise, geObstacle, 0, 0, 0}, TEffet{Herbe, geAdherence, 2, 50, 0},
                TEffet{Rouge, geCheckpoint, 1, 0, 0}, TEffet{Bleu, geCheckpoint, 2, 0, 0}};
    c.NbCheckpoints = 2;
    for (int k = 1; k <= 8; ++k)
        c.Departs[k] = TPoint{108 + 3 * k, 190};
    return c;
}

// The ring whose road is a grip so strong that every circle after the first covers the
// whole board: a million clicks a state, no trace shorter than the board.
TRenseignementCircuit AnneauHostile() {
    TRenseignementCircuit c = Anneau();
    c.Effets.push_back(TEffet{clBlanc, geAdherence, 2, 2147483647, 0});
    return c;
}

// One lap of a driver from slot 1, played through the engine as presses are: each click
// must pass CoupValide. Returns the moves of the lap.
int Tour(const std::shared_ptr<const TSolveur>& solveur, TNiveau niveau, std::uint32_t graine) {
    TBoiteMessageTemporaire boite;
    TPartieCourse course;
    course.Circuit = solveur->Carte().Circuit();
    course.Joueurs.push_back(std::make_unique<TJoueurInfos>(course.Circuit.Departs[1]));
    CalculerCibles(course);
    TPilote pilote(solveur, niveau, graine);
    int coups = 0;
    while (course.Joueur(0).Tours == 0 && coups < 400) {
        const TPoint clic = pilote.Choisir(TCarteSolveur::EtatJoueur(course, 0));
        EXPECT_TRUE(CoupValide(course, 0, clic)) << "coup " << coups;
        EXPECT_TRUE(clic.X >= 0 && clic.Y >= 0 && clic.X < 640 && clic.Y < 480);
        JouerCoup(course, 0, clic);
        ++coups;
    }
    EXPECT_EQ(course.Joueur(0).Tours, 1) << "niveau " << static_cast<int>(niveau);
    return coups;
}

TEST(Pilotes, ChaqueNiveauDansSaBande) {
    const auto solveur = std::make_shared<const TSolveur>(Anneau());
    const std::vector<TPoint> ligne =
        LigneChampion(*solveur, solveur->Carte().EtatDepart(1), nullptr);
    ASSERT_FALSE(ligne.empty());
    const double par = static_cast<double>(ligne.size());
    // The champion drives its line: its lap takes the par.
    EXPECT_EQ(Tour(solveur, TNiveau::Champion, 1), static_cast<int>(ligne.size()));
    double pilote = 0, debutant = 0;
    constexpr int Courses = 3;
    for (std::uint32_t graine = 1; graine <= Courses; ++graine) {
        pilote += Tour(solveur, TNiveau::Pilote, graine);
        debutant += Tour(solveur, TNiveau::Debutant, graine);
    }
    pilote /= Courses, debutant /= Courses;
    EXPECT_GE(pilote, par);
    EXPECT_LE(pilote, 1.4 * par) << pilote << " coups en moyenne, par " << par;
    EXPECT_GE(debutant, 1.4 * par) << debutant << " coups en moyenne, par " << par;
    EXPECT_LE(debutant, 3.5 * par) << debutant << " coups en moyenne, par " << par;
}

// The ring from slot 1, and the champion's line from there.
class PiloteSurAnneau : public testing::Test {
  protected:
    void SetUp() override {
        champion = LigneChampion(*solveur, depart, nullptr);
        ASSERT_FALSE(champion.empty());
        par = static_cast<double>(champion.size());
    }
    const std::shared_ptr<const TSolveur> solveur = std::make_shared<const TSolveur>(Anneau());
    const TEtatVoiture depart = solveur->Carte().EtatDepart(1);
    std::vector<TPoint> champion;
    double par = 0;
};

// The pilot's line from a state: a lap longer than the champion's by a few moves, each
// move a legal press, and not the same line from one race to the next.
TEST_F(PiloteSurAnneau, UnPeuPlusLongQueLeChampion) {
    std::vector<std::vector<TPoint>> lignes;
    for (std::uint32_t graine = 1; graine <= 4; ++graine) {
        // Time enough for every beam to end by its width: the line depends on the seed alone.
        const std::vector<TPoint> ligne =
            LignePilote(*solveur, depart, graine, THorlogePilote::now() + 60s);
        EXPECT_TRUE(solveur->LigneValide(depart, ligne)) << "graine " << graine;
        EXPECT_GT(ligne.size(), champion.size()) << "graine " << graine;
        EXPECT_LE(static_cast<double>(ligne.size()), 1.25 * par) << "graine " << graine;
        if (graine == 1) {
            EXPECT_EQ(LignePilote(*solveur, depart, graine, THorlogePilote::now() + 60s), ligne);
        }
        if (std::find(lignes.begin(), lignes.end(), ligne) == lignes.end()) lignes.push_back(ligne);
    }
    EXPECT_GE(lignes.size(), 2u);
    // Planned again a few moves into the lap, along the champion's line: the lap's length is
    // still drawn from its start, and the line goes on from where the car is.
    TEtatVoiture e = depart;
    for (std::size_t k = 0; k < 3; ++k)
        e = solveur->Carte().Jouer(e, champion[k]);
    const std::vector<TPoint> suite =
        LignePilote(*solveur, e, 1, THorlogePilote::now() + 60s, nullptr, &depart, 3);
    EXPECT_TRUE(solveur->LigneValide(e, suite));
    EXPECT_GT(3 + suite.size(), champion.size());
    EXPECT_LE(3 + static_cast<double>(suite.size()), 1.25 * par);
}

// A pilot told the lap to measure itself against draws its length from that lap, not from
// a beam of its own; told none, it gives the one it found.
TEST_F(PiloteSurAnneau, MesureSonTourAuTourDonne) {
    TReferencePilote trouvee;
    const std::vector<TPoint> propre = LignePilote(*solveur, depart, 2, THorlogePilote::now() + 60s,
                                                   nullptr, nullptr, 0, &trouvee);
    EXPECT_GE(trouvee.Coups, static_cast<int>(champion.size()));
    EXPECT_LE(trouvee.Coups, static_cast<int>(1.1 * par));
    EXPECT_GT(trouvee.PlusRapide, 10);
    EXPECT_LE(static_cast<double>(propre.size()), 1.25 * par);
    // A lap twice the champion's: a line about that long, driven slower.
    TReferencePilote longue{2 * static_cast<int>(champion.size()), trouvee.PlusRapide};
    const std::vector<TPoint> lente =
        LignePilote(*solveur, depart, 2, THorlogePilote::now() + 60s, nullptr, nullptr, 0, &longue);
    EXPECT_TRUE(solveur->LigneValide(depart, lente));
    EXPECT_GE(static_cast<double>(lente.size()), 2 * par);
    EXPECT_LE(static_cast<double>(lente.size()), 2.6 * par);
    EXPECT_EQ(longue.Coups, 2 * static_cast<int>(champion.size()));
}

// A driver asked to stop at once, or whose time is up before it starts, still gives a
// valid click.
TEST(Pilotes, ArretImmediatClicValide) {
    const auto solveur = std::make_shared<const TSolveur>(Anneau());
    const std::atomic<bool> arret{true}, jamais{false};
    for (TNiveau n : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion}) {
        TPilote pilote(solveur, n, 3);
        const TEtatVoiture e = solveur->Carte().EtatDepart(1);
        EXPECT_TRUE(TCarteSolveur::Valide(e, pilote.Choisir(e, &arret)));
        TPilote presse(solveur, n, 3);
        EXPECT_TRUE(TCarteSolveur::Valide(e, presse.Choisir(e, &jamais, THorlogePilote::now())));
    }
}

// A proved lap from the start, given to a champion: it drives it from there click by click
// with no time at all to think, the first lap of a race of two.
TEST(Pilotes, LeChampionRouleLeTourProuve) {
    const auto solveur = std::make_shared<const TSolveur>(Anneau());
    const TEtatVoiture depart = solveur->Carte().EtatDepart(1);
    TResultatSolveur preuve;
    preuve.Clics = LigneChampion(*solveur, depart, nullptr, &preuve.Prouve);
    ASSERT_FALSE(preuve.Clics.empty());
    TBoiteMessageTemporaire boite;
    TPartieCourse course;
    course.Circuit = solveur->Carte().Circuit();
    course.Joueurs.push_back(std::make_unique<TJoueurInfos>(course.Circuit.Departs[1]));
    CalculerCibles(course);
    ASSERT_EQ(TCarteSolveur::EtatJoueur(course, 0), depart);
    TPilote champion(solveur, TNiveau::Champion, 11, 2);
    champion.DonnerTourProuve(depart, preuve.Clics);
    std::vector<TPoint> joues;
    while (course.Joueur(0).Tours == 0 && joues.size() < 400) {
        const TPoint clic =
            champion.Choisir(TCarteSolveur::EtatJoueur(course, 0), nullptr, THorlogePilote::now());
        ASSERT_TRUE(CoupValide(course, 0, clic));
        JouerCoup(course, 0, clic);
        joues.push_back(clic);
    }
    EXPECT_EQ(joues, preuve.Clics);
    // A lap that does not start where it is said to is not taken.
    TPilote autre(solveur, TNiveau::Champion, 11, 2);
    const TEtatVoiture ailleurs = solveur->Carte().EtatDepart(8);
    ASSERT_NE(ailleurs, depart);
    std::vector<TPoint> bouts = preuve.Clics;
    bouts.pop_back();
    autre.DonnerTourProuve(depart, bouts);
    EXPECT_NE(autre.Choisir(depart, nullptr, THorlogePilote::now()), preuve.Clics.front());
}

// A race as the window runs it: the driver thinks ahead on a thread of its own from the start,
// and each turn's click must be ready by a deadline. Every click a legal press, the lap
// completed; returns its moves.
int TourEnCourse(const std::shared_ptr<const TSolveur>& solveur, TNiveau niveau, int depart,
                 std::uint32_t graine) {
    TBoiteMessageTemporaire boite;
    TPartieCourse course;
    course.Circuit = solveur->Carte().Circuit();
    course.Joueurs.push_back(std::make_unique<TJoueurInfos>(course.Circuit.Departs[depart]));
    CalculerCibles(course);
    TPilote pilote(solveur, niveau, graine, 1);
    pilote.DefinirRythme(20ms);
    pilote.Placer(TCarteSolveur::EtatJoueur(course, 0));
    std::atomic<bool> arret{false};
    std::thread avance([&] {
        while (!arret)
            if (!pilote.Avancer(&arret)) std::this_thread::sleep_for(2ms);
    });
    int coups = 0;
    while (course.Joueur(0).Tours == 0 && coups < 1000) {
        const TPoint clic = pilote.Choisir(TCarteSolveur::EtatJoueur(course, 0), nullptr,
                                           THorlogePilote::now() + 200ms);
        EXPECT_TRUE(CoupValide(course, 0, clic)) << "coup " << coups;
        JouerCoup(course, 0, clic);
        ++coups;
    }
    arret = true;
    avance.join();
    EXPECT_EQ(course.Joueur(0).Tours, 1) << "niveau " << static_cast<int>(niveau);
    return coups;
}

// Every track of the tracks folder, by name.
std::vector<std::string> PistesFournies() {
    std::vector<std::string> pistes;
    for (const auto& f : std::filesystem::directory_iterator(DOSSIER_PISTES))
        if (f.path().extension() == ".pcr") pistes.push_back(f.path().filename().string());
    std::sort(pistes.begin(), pistes.end());
    return pistes;
}

class PilotesSurPisteFournie : public testing::TestWithParam<std::string> {};

TEST_P(PilotesSurPisteFournie, ChaqueNiveauFinitSonTourATemps) {
    TBoiteMessageTemporaire boite;
    // Images are named relative to the track file's folder.
    const auto solveur = std::make_shared<const TSolveur>(
        ChargerCircuit((std::filesystem::path(DOSSIER_PISTES) / GetParam()).string()));
    ASSERT_TRUE(boite->messages.empty());
    for (TNiveau n : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion})
        TourEnCourse(solveur, n, 2, 5);
}

INSTANTIATE_TEST_SUITE_P(Pilotes, PilotesSurPisteFournie, testing::ValuesIn(PistesFournies()),
                         [](const auto& info) {
                             const std::string n = info.param;
                             return n.substr(0, n.find('.'));
                         });

// Where every circle covers the board, turns in time still give legal presses and laps.
TEST(Pilotes, PisteHostileTourATemps) {
    const auto solveur = std::make_shared<const TSolveur>(AnneauHostile());
    for (TNiveau n : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion})
        TourEnCourse(solveur, n, 1, 9);
}

// A move taken back puts the car at a state of its plan again: the click from there is the
// one played then, and the lap goes on from it.
TEST(Pilotes, CoupRepriseMemeClic) {
    const auto solveur = std::make_shared<const TSolveur>(Anneau());
    for (TNiveau n : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion}) {
        TPilote pilote(solveur, n, 4, 1);
        pilote.DefinirRythme(20ms);
        TEtatVoiture e = solveur->Carte().EtatDepart(1);
        pilote.Placer(e);
        std::atomic<bool> arret{false};
        std::thread avance([&] {
            while (!arret)
                if (!pilote.Avancer(&arret)) std::this_thread::sleep_for(2ms);
        });
        std::vector<TEtatVoiture> etats;
        std::vector<TPoint> clics;
        for (int k = 0; k < 12; ++k) {
            etats.push_back(e);
            clics.push_back(pilote.Choisir(e, nullptr, THorlogePilote::now() + 200ms));
            e = solveur->Carte().Jouer(e, clics.back());
        }
        arret = true;
        avance.join();
        if (n != TNiveau::Debutant) { // a beginner looks again at each move
            for (std::size_t k = etats.size(); k-- > 6;)
                EXPECT_EQ(pilote.Choisir(etats[k], nullptr, THorlogePilote::now() + 200ms),
                          clics[k])
                    << "niveau " << static_cast<int>(n) << " coup " << k;
        }
        // From the earlier state, the race goes on to the end of the lap.
        e = etats[6];
        int coups = 0;
        while (e.Tours == 0 && coups < 400) {
            const TPoint clic = pilote.Choisir(e, nullptr, THorlogePilote::now() + 200ms);
            ASSERT_TRUE(TCarteSolveur::Valide(e, clic));
            e = solveur->Carte().Jouer(e, clic);
            ++coups;
        }
        EXPECT_EQ(e.Tours, 1);
    }
}

} // namespace
