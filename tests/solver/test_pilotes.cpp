// Computer drivers: every click a legal press, every lap completed, and each level's laps
// within its band on a small ring of the test's own.
#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "Solveur_Pilote.h"

#include <gtest/gtest.h>

namespace {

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
    constexpr int Courses = 4;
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

// A driver asked to stop at once still gives a valid click.
TEST(Pilotes, ArretImmediatClicValide) {
    const auto solveur = std::make_shared<const TSolveur>(Anneau());
    const std::atomic<bool> arret{true};
    for (TNiveau n : {TNiveau::Debutant, TNiveau::Pilote, TNiveau::Champion}) {
        TPilote pilote(solveur, n, 3);
        const TEtatVoiture e = solveur->Carte().EtatDepart(1);
        EXPECT_TRUE(TCarteSolveur::Valide(e, pilote.Choisir(e, &arret)));
    }
}

} // namespace
