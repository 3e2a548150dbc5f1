// The lap search: a real lap replayed by the engine, its par, and tracks with no lap.
#include "Assainisseur.h"
#include "PisteVerifiee.h"

#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "VerifierCircuit.h"
#include "Verifier_Recherche.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <regex>

namespace {

// The bundled oval copied without its proved par, which would answer at once: for the search
// itself.
std::string OvaleSansPreuve(const TPisteVerifiee& p) {
    for (const char* nom : {"ovale.pcr", "ovale.bmp", "ovale_zones.gif"})
        std::filesystem::copy_file(std::string(VIROLAC_PISTES) + "/" + nom, p.Chemin(nom),
                                   std::filesystem::copy_options::overwrite_existing);
    return p.Chemin("ovale.pcr");
}

// An open white board, checkpoint 1 a red bar from x 100 to 104, start at (50, 240).
TRenseignementCircuit Ouvert() {
    TRenseignementCircuit c;
    auto zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    for (int y = 0; y < 480; ++y)
        for (int x = 100; x <= 104; ++x)
            zones->SetPixel(x, y, 0x0000FF);
    c.Zones = zones;
    c.Effets = {TEffet{0x0000FF, geCheckpoint, 1, 0, 0}, TEffet{0x00639C, geObstacle, 0, 0, 0}};
    c.NbCheckpoints = 1;
    c.Departs[1] = TPoint{50, 240};
    return c;
}

TOptionsRecherche EnSecondes(double s) {
    TOptionsRecherche o;
    o.Duree = std::chrono::duration<double>(s);
    return o;
}

// From a standstill 50 pixels before the bar: 10, then 20, then 30 pixels reach it, and
// two moves cover at most 30: the par is exactly 3.
TEST(ChercherTour, ParExactSurUnePisteOuverte) {
    const TResultatRecherche r = ChercherTour(Ouvert(), EnSecondes(10));
    ASSERT_TRUE(r.Trouve);
    EXPECT_EQ(r.Coups.size(), 3u);
    EXPECT_TRUE(r.Prouve);
    EXPECT_EQ(r.BorneInferieure, 3);
    EXPECT_TRUE(RejouerTour(Ouvert(), r.Coups));
}

// The replay is the engine's own: a click outside the circle or a lap that is not the
// last click are refused.
TEST(ChercherTour, LeRejeuSuitLesRegles) {
    const struct {
        std::vector<TPoint> coups;
        bool tour;
    } table[] = {
        {{{60, 240}, {80, 240}, {110, 240}}, true},
        {{{60, 240}, {80, 240}, {111, 240}}, false}, // outside the third circle
        {{{60, 240}, {80, 240}}, false},             // no lap yet
        {{{60, 240}, {80, 240}, {110, 240}, {140, 240}}, false},
        {{{61, 240}}, false},
    };
    for (const auto& cas : table)
        EXPECT_EQ(RejouerTour(Ouvert(), cas.coups), cas.tour);
}

// A start closed in a small box of cliffs: no lap, and that is proved.
TEST(ChercherTour, DepartEmmureToutEstExplore) {
    TRenseignementCircuit c = Ouvert();
    auto zones = std::make_shared<TBitmap>(*c.Zones);
    for (int k = -8; k <= 8; ++k) {
        zones->SetPixel(50 + k, 232, 0x00639C);
        zones->SetPixel(50 + k, 248, 0x00639C);
        zones->SetPixel(42, 240 + k, 0x00639C);
        zones->SetPixel(58, 240 + k, 0x00639C);
    }
    c.Zones = zones;
    const TResultatRecherche r = ChercherTour(c, EnSecondes(30));
    EXPECT_FALSE(r.Trouve);
    EXPECT_TRUE(r.Impossible);
}

// The finish walled off on an open board: no lap can exist, a warning and not an error.
TEST(ChercherTour, ArriveeEmmureeAucunTourPossible) {
    TPisteVerifiee p;
    p.Rectangle(100, 1, 104, 479, clBlanc);
    p.Rectangle(500, 200, 520, 220, 0x0000FF);
    for (int k = 490; k <= 530; ++k) {
        p.Rectangle(k, 190, k, 191, 0x00639C);
        p.Rectangle(k, 229, k, 230, 0x00639C);
        p.Rectangle(490, k - 300, 491, k - 300, 0x00639C);
        p.Rectangle(529, k - 300, 530, k - 300, 0x00639C);
    }
    TOptionsVerification o;
    o.Recherche = EnSecondes(1);
    const TRapportCircuit r = VerifierCircuit(p.Ecrire(), o);
    EXPECT_EQ(r.Nombre(TGravite::Erreur), 0);
    const auto c = std::find_if(r.Constats.begin(), r.Constats.end(),
                                [](const TConstat& c) { return c.Code == "tour-impossible"; });
    ASSERT_NE(c, r.Constats.end());
    EXPECT_EQ(c->Gravite, TGravite::Avertissement);
    EXPECT_EQ(c->Ligne, 9);
    EXPECT_NE(c->Message.find("aucun tour possible"), std::string::npos) << c->Message;
    EXPECT_FALSE(r.Par.has_value());
}

// The par's note: proved, or the best lap with the bound reached when time runs out.
TEST(ChercherTour, TexteDuPar) {
    TPisteVerifiee p;
    TOptionsVerification o;
    o.Recherche = EnSecondes(10);
    TRapportCircuit r = VerifierCircuit(p.Ecrire(), o);
    auto par = [](const TRapportCircuit& r) {
        const auto c = std::find_if(r.Constats.begin(), r.Constats.end(), [](const TConstat& c) {
            return c.Code == "par" || c.Code == "tour-non-prouve";
        });
        return c == r.Constats.end() ? std::string() : c->Message;
    };
    ASSERT_TRUE(r.Par.has_value()) << par(r);
    EXPECT_TRUE(r.ParProuve);
    EXPECT_EQ(par(r).rfind("par : " + std::to_string(*r.Par) + " coups (optimal, prouvé en ", 0),
              0u)
        << par(r);
    EXPECT_EQ(r.LigneIdeale.size(), static_cast<std::size_t>(*r.Par));
    // A lap across a whole bundled track cannot be proved in a hundredth of a second.
    o.Recherche = EnSecondes(0.01);
    const std::string ovale = OvaleSansPreuve(p);
    r = VerifierCircuit(ovale, o);
    EXPECT_FALSE(r.ParProuve);
    EXPECT_NE(par(r).find("(limite de 0 s atteinte)"), std::string::npos) << par(r);
    // Nor in 16 MiB: the memory bound is a note as calm as the time's, with its bound.
    o.Recherche = EnSecondes(600);
    o.Recherche.OctetsMax = std::size_t{16} << 20;
    r = VerifierCircuit(ovale, o);
    EXPECT_FALSE(r.ParProuve);
    EXPECT_EQ(r.Nombre(TGravite::Avertissement), 0) << par(r);
    EXPECT_TRUE(std::regex_match(par(r), std::regex("par : \\d+ coups, au moins " +
                                                    std::to_string(r.ParMinimum) +
                                                    " \\(recherche arrêtée après \\d+,\\d s\\)")))
        << par(r);
}

// The oval as the checker reads it.
TRenseignementCircuit Ovale() {
    TOptionsVerification o;
    o.ChercherTour = false;
    return VerifierCircuit(std::string(VIROLAC_PISTES) + "/ovale.pcr", o).Circuit;
}

// The search on a bundled track given all the time it wants and little memory, so that
// memory ends it: on every core it stops where it stops on two, with the same bound and
// the same states (more cores only get there sooner), and never counts more than its budget.
TEST(ChercherTour, MemeBorneSurDeuxCoeursEtSurTous) {
    const TRenseignementCircuit ovale = Ovale();
    TOptionsRecherche o;
    o.Duree = std::chrono::hours(1);
    o.OctetsMax = std::size_t{96} << 20;
    o.Fils = 2;
    const TResultatRecherche deux = ChercherTour(ovale, o);
    o.Fils = 0;
    const TResultatRecherche tous = ChercherTour(ovale, o);
    for (const TResultatRecherche* r : {&deux, &tous}) {
        EXPECT_TRUE(r->MemoirePleine);
        EXPECT_FALSE(r->Prouve);
        EXPECT_GT(r->Octets, o.OctetsMax / 4);
        EXPECT_LE(r->Octets, o.OctetsMax);
    }
    EXPECT_EQ(tous.BorneInferieure, deux.BorneInferieure);
    EXPECT_EQ(tous.Etats, deux.Etats);
    EXPECT_EQ(tous.Coups, deux.Coups);
}

// What the process holds at its peak, in a child that runs the search on every core: its
// budget, and the program and the beams before the search (some tens of MB) besides.
TEST(ChercherTour, MemoireResidenteDansLeBudget) {
#ifdef VIROLAC_ASAN
    GTEST_SKIP() << "the sanitizer's shadow and quarantine are resident too";
#else
    const TRenseignementCircuit ovale = Ovale();
    TOptionsRecherche o;
    o.Duree = std::chrono::hours(1);
    o.OctetsMax = std::size_t{128} << 20;
    const pid_t fils = ::fork();
    ASSERT_GE(fils, 0);
    if (fils == 0) {
        const TResultatRecherche r = ChercherTour(ovale, o);
        ::_exit(r.MemoirePleine ? 0 : 3);
    }
    int statut = 0;
    rusage ressources{};
    ASSERT_EQ(::wait4(fils, &statut, 0, &ressources), fils);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    const std::size_t pic = static_cast<std::size_t>(ressources.ru_maxrss) * 1024;
    EXPECT_LE(pic, o.OctetsMax + (std::size_t{64} << 20)) << pic / 1e6 << " Mo";
#endif
}

// A search asked to stop gives the thread back whatever its bound, and proves nothing.
TEST(ChercherTour, ArretDemande) {
    const std::atomic<bool> arret{true};
    TOptionsVerification o;
    o.Recherche.Duree = std::chrono::hours(1);
    o.Recherche.Arret = &arret;
    const TPisteVerifiee p;
    const TRapportCircuit r = VerifierCircuit(OvaleSansPreuve(p), o);
    EXPECT_FALSE(r.ParProuve);
    EXPECT_EQ(r.Nombre(TGravite::Erreur), 0);
}

// The lap messages of the search never reach the user's message box.
TEST(ChercherTour, AucuneBoiteMontree) {
    TBoiteMessageTemporaire boite;
    ASSERT_TRUE(ChercherTour(Ouvert(), EnSecondes(10)).Trouve);
    EXPECT_TRUE(boite->messages.empty());
}

// Every bundled track is clean and has a lap. A lap is found in a fraction of a second on
// a quiet machine; on a loaded one the search may honestly end without one ("tour non
// prouvé"), and a lap from every slot is then still checked by the tools' test of the
// bundled tracks, with a beam whose bound is only a guard.
TEST(PistesLivrees, SansErreurEtAvecUnTour) {
    int pistes = 0;
    for (const auto& f : std::filesystem::directory_iterator(VIROLAC_PISTES)) {
        if (f.path().extension() != ".pcr" && f.path().extension() != ".cir") continue;
        ++pistes;
        TOptionsVerification o;
        o.Recherche = EnSecondes(3);
        const TRapportCircuit r = VerifierCircuit(f.path().string(), o);
        std::string constats;
        for (const TConstat& c : r.Constats)
            constats += c.Message + "\n";
        const bool nonProuve =
            std::any_of(r.Constats.begin(), r.Constats.end(),
                        [](const TConstat& c) { return c.Code == "tour-non-prouve"; });
        EXPECT_EQ(r.Nombre(TGravite::Erreur), 0) << f.path() << "\n" << constats;
        EXPECT_EQ(r.Nombre(TGravite::Avertissement), nonProuve ? 1 : 0) << f.path() << "\n"
                                                                        << constats;
        EXPECT_TRUE(r.Par.has_value() || nonProuve) << f.path() << "\n" << constats;
    }
    EXPECT_GE(pistes, 1);
}

} // namespace
