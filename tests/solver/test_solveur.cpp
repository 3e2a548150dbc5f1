// The solver against the engine and against exhaustive searches written here, plain and slow.
#include "BoiteMessage.h"
#include "Course_Moteur.h"
#include "Solveur.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <random>
#include <set>
#include <tuple>

namespace {

constexpr TCouleur Falaise = 0x00639C, Lac = 0x993300, Sable = 0x00CEFF, Huile = 0x633100,
                   Rouge = 0x0000FF, Bleu = 0xFF0000;

// A track drawn in memory: a 640x480 zone map, white by default.
struct TPiste {
    TRenseignementCircuit circuit;
    std::shared_ptr<TBitmap> zones = std::make_shared<TBitmap>(640, 480, clBlanc);
    explicit TPiste(std::vector<TEffet> effets, int checkpoints, TPoint depart) {
        circuit.Zones = zones;
        circuit.Effets = std::move(effets);
        circuit.NbCheckpoints = checkpoints;
        for (int k = 1; k <= 8; ++k)
            circuit.Departs[k] = depart;
    }
    void Rectangle(int x0, int y0, int x1, int y1, TCouleur c) {
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                zones->SetPixel(x, y, c);
    }
};

// A race of one player at slot 1; the engine's lap messages are kept, never shown.
std::unique_ptr<TPartieCourse> Course(const TRenseignementCircuit& c) {
    auto p = std::make_unique<TPartieCourse>();
    p->Circuit = c;
    p->Joueurs.push_back(std::make_unique<TJoueurInfos>(c.Departs[1]));
    CalculerCibles(*p);
    return p;
}

// The exhaustive search: breadth first over everything the engine keeps of one player,
// every clickable point of every circle, moves played by JouerCoup itself. Returns the
// fewest moves to complete `toursVises` laps, or -1 when none can.
int ParExhaustif(const TRenseignementCircuit& c, std::size_t* etats = nullptr,
                 int toursVises = 1) {
    TBoiteMessageTemporaire boite;
    auto partie = Course(c);
    TJoueurInfos& j = partie->Joueur(0);
    struct TEtat {
        TPoint p, cible;
        std::int32_t rayon;
        std::uint8_t toursEffet, checkpoints, tours;
        double facteur;
        auto Cle() const {
            std::uint64_t f = 0;
            if (toursEffet) std::memcpy(&f, &facteur, sizeof f);
            return std::make_tuple(p.X, p.Y, cible.X, cible.Y, rayon, toursEffet, checkpoints,
                                   tours, f);
        }
    };
    auto lire = [&] {
        return TEtat{j.DernierePosition(), j.Cible,   j.RayonCible, j.ToursEffet,
                     j.CheckpointsPasses,  j.Tours, j.FacteurZone};
    };
    std::vector<TEtat> couche{lire()};
    std::set<decltype(couche[0].Cle())> vus{couche[0].Cle()};
    for (int coups = 1; !couche.empty(); ++coups) {
        std::vector<TEtat> suivante;
        for (const TEtat& e : couche)
            for (int y = std::max(0, e.cible.Y - e.rayon); y <= std::min(479, e.cible.Y + e.rayon);
                 ++y)
                for (int x = std::max(0, e.cible.X - e.rayon);
                     x <= std::min(639, e.cible.X + e.rayon); ++x) {
                    if (!DansZone(TPoint{x, y}, TZone{e.cible, e.rayon})) continue;
                    j.Positions.assign(1, e.p);
                    j.ToursEffet = e.toursEffet;
                    j.FacteurZone = e.facteur;
                    j.CheckpointsPasses = e.checkpoints;
                    j.Tours = e.tours;
                    partie->JoueurCourant = 0;
                    JouerCoup(*partie, 0, TPoint{x, y});
                    if (j.Tours >= toursVises) {
                        if (etats) *etats = vus.size();
                        return coups;
                    }
                    const TEtat n = lire();
                    if (vus.insert(n.Cle()).second) suivante.push_back(n);
                }
        couche = std::move(suivante);
    }
    if (etats) *etats = vus.size();
    return -1;
}

TResultatSolveur Resoudre(const TRenseignementCircuit& c, double secondes = 60) {
    const TSolveur s(c);
    TOptionsSolveur o;
    o.Duree = std::chrono::duration<double>(secondes);
    return s.Resoudre(s.Carte().EtatDepart(1), o);
}

// Replays the clicks with the engine from the start; true when each is valid and the last,
// and only the last, completes the lap.
bool RejouerAvecLeMoteur(TPartieCourse& partie, const std::vector<TPoint>& clics) {
    TBoiteMessageTemporaire boite;
    const std::uint8_t tours = partie.Joueur(0).Tours;
    for (std::size_t k = 0; k < clics.size(); ++k) {
        if (!CoupValide(partie, 0, clics[k])) return false;
        JouerCoup(partie, 0, clics[k]);
        if ((partie.Joueur(0).Tours != tours) != (k + 1 == clics.size())) return false;
    }
    return !clics.empty();
}

// A straight corridor of falaise walls from x 20 to 620, y 200 to 260, the car at rest at
// (50, 230), a red checkpoint bar across the corridor `distance` pixels ahead.
TPiste Couloir(int distance) {
    TPiste p({TEffet{Falaise, geObstacle, 0, 0, 0}, TEffet{Rouge, geCheckpoint, 1, 0, 0}}, 1,
             TPoint{50, 230});
    p.Rectangle(0, 0, 639, 479, Falaise);
    p.Rectangle(20, 200, 620, 260, clBlanc);
    p.Rectangle(50 + distance, 200, 53 + distance, 260, Rouge);
    return p;
}

// From rest with radius 10, k moves cover at most 10 + 20 + ... + 10k pixels, and a
// straight line covers exactly that: the par is the least k with 5k(k+1) >= distance.
TEST(Solveur, CouloirDroitFormeFermee) {
    for (const auto& [distance, par] : std::vector<std::pair<int, int>>{{10, 1},
                                                                        {11, 2},
                                                                        {30, 2},
                                                                        {31, 3},
                                                                        {60, 3},
                                                                        {61, 4},
                                                                        {150, 5},
                                                                        {151, 6},
                                                                        {280, 7},
                                                                        {281, 8}}) {
        TPiste p = Couloir(distance);
        const TResultatSolveur r = Resoudre(p.circuit);
        ASSERT_TRUE(r.Trouve) << distance;
        EXPECT_TRUE(r.Prouve) << distance;
        EXPECT_EQ(r.Coups, par) << distance;
        EXPECT_EQ(r.BorneInferieure, par) << distance;
        auto course = Course(p.circuit);
        EXPECT_TRUE(RejouerAvecLeMoteur(*course, r.Clics)) << distance;
    }
}

// Tracks small enough for the exhaustive search, each showing one rule at work: effects,
// laps, start, then rectangles painted in order over a board of cliffs.
struct TRectangle {
    int x0, y0, x1, y1;
    TCouleur couleur;
};
struct TCasPetit {
    const char* nom;
    std::vector<TEffet> effets;
    int checkpoints;
    TPoint depart;
    std::vector<TRectangle> rectangles;
    TPiste Piste() const {
        TPiste p(effets, checkpoints, depart);
        p.Rectangle(0, 0, 639, 479, Falaise);
        for (const TRectangle& r : rectangles)
            p.Rectangle(r.x0, r.y0, r.x1, r.y1, r.couleur);
        return p;
    }
};

std::vector<TCasPetit> CasPetits() {
    const TEffet falaise{Falaise, geObstacle, 0, 0, 0}, rouge{Rouge, geCheckpoint, 1, 0, 0};
    return {
        // A corridor that turns down at its end: the car must stop against the end wall
        // or slow down in time.
        {"mur qui force l'arret",
         {falaise, rouge},
         1,
         {102, 103},
         {{100, 100, 128, 105, clBlanc},
          {123, 100, 128, 118, clBlanc},
          {123, 116, 128, 118, Rouge}}},
        {"adherence",
         {falaise, TEffet{Sable, geAdherence, 3, 30, 0}, rouge},
         1,
         {102, 104},
         {{100, 100, 150, 108, clBlanc}, {112, 100, 118, 108, Sable}, {147, 100, 150, 108, Rouge}}},
        {"huile et derive",
         {falaise, TEffet{Huile, geVitesse, 3, -2, 150}, rouge},
         1,
         {102, 106},
         {{100, 100, 160, 112, clBlanc}, {108, 103, 112, 109, Huile}, {157, 100, 160, 112, Rouge}}},
        {"deux checkpoints dans l'ordre",
         {falaise, rouge, TEffet{Bleu, geCheckpoint, 2, 0, 0}},
         2,
         {107, 102},
         {{100, 100, 122, 104, clBlanc}, {100, 100, 101, 104, Rouge}, {121, 100, 122, 104, Bleu}}},
        // The falaise can be crossed by a move that ends at the lake.
        {"deux obstacles : le second arrete",
         {falaise, TEffet{Lac, geObstacle, 0, 0, 0}, rouge},
         1,
         {102, 104},
         {{100, 100, 112, 108, clBlanc},
          {118, 100, 134, 108, clBlanc},
          {124, 100, 126, 108, Rouge},
          {132, 100, 134, 108, Lac}}},
        {"bord du plateau : ligne 0 jamais lue",
         {falaise, rouge},
         1,
         {8, 6},
         {{1, 1, 14, 12, clBlanc}, {40, 1, 60, 3, Rouge}}},
        {"aucun tour possible",
         {falaise, rouge},
         1,
         {102, 102},
         {{100, 100, 105, 104, clBlanc}, {300, 300, 310, 310, Rouge}}},
    };
}

// Test names and messages show the case's name, not its bytes.
void PrintTo(const TCasPetit& cas, std::ostream* os) {
    *os << cas.nom;
}

class PetitesPistes : public testing::TestWithParam<TCasPetit> {};

TEST_P(PetitesPistes, MemeParQueLaRechercheExhaustive) {
    TPiste p = GetParam().Piste();
    std::size_t etats = 0;
    const int attendu = ParExhaustif(p.circuit, &etats);
    const TResultatSolveur r = Resoudre(p.circuit);
    if (attendu < 0) {
        EXPECT_TRUE(r.Impossible);
        EXPECT_FALSE(r.Trouve);
        return;
    }
    ASSERT_TRUE(r.Trouve);
    EXPECT_TRUE(r.Prouve);
    EXPECT_EQ(r.Coups, attendu) << etats << " états dans la recherche exhaustive";
    auto course = Course(p.circuit);
    EXPECT_TRUE(RejouerAvecLeMoteur(*course, r.Clics));
}

INSTANTIATE_TEST_SUITE_P(Solveur, PetitesPistes, testing::ValuesIn(CasPetits()),
                         [](const auto& info) {
                             std::string n;
                             for (const char* c = info.param.nom; *c; ++c)
                                 n += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
                             return n;
                         });

// Two laps in a row, through both checkpoints twice: the same count as the exhaustive
// search, and a line that the engine completes on its last move.
TEST(Solveur, DeuxToursCommeLaRechercheExhaustive) {
    const auto cas = CasPetits();
    const auto deux = std::find_if(cas.begin(), cas.end(), [](const TCasPetit& c) {
        return std::string(c.nom) == "deux checkpoints dans l'ordre";
    });
    ASSERT_NE(deux, cas.end());
    TPiste p = deux->Piste();
    const int un = ParExhaustif(p.circuit), attendu = ParExhaustif(p.circuit, nullptr, 2);
    ASSERT_GT(attendu, un);
    const TSolveur s(p.circuit, 2);
    TOptionsSolveur o;
    o.Duree = std::chrono::seconds(60);
    const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
    ASSERT_TRUE(r.Trouve);
    EXPECT_TRUE(r.Prouve);
    EXPECT_EQ(r.Coups, attendu);
    TBoiteMessageTemporaire boite;
    auto course = Course(p.circuit);
    for (const TPoint& clic : r.Clics) {
        ASSERT_TRUE(CoupValide(*course, 0, clic));
        JouerCoup(*course, 0, clic);
    }
    EXPECT_EQ(course->Joueur(0).Tours, 2);
    ASSERT_FALSE(boite->messages.empty());
    EXPECT_EQ(boite->messages.back().texte, "Vous avez fait 2 tour(s).");
}

// Random rooms with random patches of every kind: the solver's par and the exhaustive one
// agree, and the bound never exceeds the par.
TEST(Solveur, PiecesAleatoires) {
    std::mt19937 alea(20261216);
    for (int essai = 0; essai < 6; ++essai) {
        std::uniform_int_distribution<int> u(0, 1000);
        std::vector<TEffet> effets{
            TEffet{Falaise, geObstacle, 0, 0, 0},
            TEffet{Lac, geObstacle, 0, 0, 0},
            TEffet{Sable, geAdherence, 1 + u(alea) % 3, 20 + u(alea) % 150, 0},
            TEffet{Huile, geVitesse, u(alea) % 7 - 3, u(alea) % 7 - 3, 50 + u(alea) % 100},
            TEffet{Rouge, geCheckpoint, 1, 0, 0},
            TEffet{Bleu, geCheckpoint, 2, 0, 0}};
        const int x0 = 100, y0 = 100, l = 14 + u(alea) % 10, h = 5 + u(alea) % 5;
        TPiste p(effets, 1 + u(alea) % 2, TPoint{x0 + 1 + u(alea) % 4, y0 + 1 + u(alea) % (h - 2)});
        p.Rectangle(0, 0, 639, 479, Falaise);
        p.Rectangle(x0, y0, x0 + l, y0 + h, clBlanc);
        for (TCouleur c : {Lac, Sable, Huile, Rouge, Bleu}) {
            // The first checkpoint lies at the far end; the rest anywhere past the start.
            const int px = c == Rouge ? x0 + l - 3 - u(alea) % 3 : x0 + 6 + u(alea) % (l - 6);
            const int py = y0 + u(alea) % h;
            p.Rectangle(px, py, px + 1 + u(alea) % 3, py + 1 + u(alea) % 5, c);
        }
        p.zones->SetPixel(p.circuit.Departs[1].X, p.circuit.Departs[1].Y, clBlanc);
        const int attendu = ParExhaustif(p.circuit);
        const TSolveur s(p.circuit);
        TOptionsSolveur o;
        o.Duree = std::chrono::seconds(60);
        const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
        if (attendu < 0) {
            EXPECT_TRUE(r.Impossible) << essai;
            continue;
        }
        ASSERT_TRUE(r.Trouve) << essai;
        EXPECT_TRUE(r.Prouve) << essai;
        EXPECT_EQ(r.Coups, attendu) << essai;
        // Along the line found, the bound never claims more than the moves left.
        TEtatVoiture e = s.Carte().EtatDepart(1);
        for (std::size_t k = 0; k < r.Clics.size(); ++k) {
            EXPECT_LE(s.Borne(e), static_cast<int>(r.Clics.size() - k)) << essai << " coup " << k;
            e = s.Carte().Jouer(e, r.Clics[k]);
        }
    }
}

// The solver's move and the engine's JouerCoup agree on random moves over random maps with
// every kind of effect, also for clicks off the board and far-off positions.
TEST(Solveur, CoupIdentiqueAuMoteur) {
    std::mt19937 alea(7);
    std::uniform_int_distribution<int> u(0, 1 << 30);
    for (int piste = 0; piste < 25; ++piste) {
        std::vector<TEffet> effets{
            TEffet{Falaise, geObstacle, 0, 0, 0},
            TEffet{Lac, geObstacle, 0, 0, 0},
            TEffet{Sable, geAdherence, u(alea) % 5 - 1, u(alea) % 300 - 20, 0},
            TEffet{0x00CE00, geAdherence, 2, 50, 0},
            TEffet{Huile, geVitesse, u(alea) % 11 - 5, u(alea) % 11 - 5, u(alea) % 300 - 50},
            TEffet{Rouge, geCheckpoint, 1, 0, 0},
            TEffet{Bleu, geCheckpoint, 2, 0, 0},
            TEffet{0x00FF00, 7, 1, 2, 3}};
        TPiste p(effets, 2, TPoint{320, 240});
        const TCouleur couleurs[] = {Falaise, Lac, Sable, 0x00CE00, Huile, Rouge, Bleu, 0x00FF00};
        for (int k = 0; k < 60; ++k) {
            const int x = u(alea) % 640, y = u(alea) % 480;
            p.Rectangle(x, y, x + u(alea) % 40, y + u(alea) % 40, couleurs[u(alea) % 8]);
        }
        TBoiteMessageTemporaire boite;
        auto course = Course(p.circuit);
        const TCarteSolveur carte(p.circuit);
        for (int coup = 0; coup < 300; ++coup) {
            const TEtatVoiture avant = TCarteSolveur::EtatJoueur(*course, 0);
            const TJoueurInfos& j = course->Joueur(0);
            const int r = j.RayonCible;
            TPoint clic{j.Cible.X + u(alea) % (2 * r + 1) - r,
                        j.Cible.Y + u(alea) % (2 * r + 1) - r};
            if (coup % 50 == 49) clic = TPoint{u(alea) % 1400 - 380, u(alea) % 1100 - 310};
            const TEtatVoiture attendu = carte.Jouer(avant, clic);
            course->JoueurCourant = 0;
            JouerCoup(*course, 0, clic);
            const TEtatVoiture obtenu = TCarteSolveur::EtatJoueur(*course, 0);
            ASSERT_EQ(attendu, obtenu)
                << "piste " << piste << " coup " << coup << " clic " << clic.X << "," << clic.Y;
            if (coup % 37 == 36) {
                // Back to a random place on the board, at rest.
                course->Joueurs[0] =
                    std::make_unique<TJoueurInfos>(TPoint{u(alea) % 640, u(alea) % 480});
                CalculerCibles(*course);
            }
        }
    }
}

// A search stops at once when asked, and says so.
TEST(Solveur, ArretDemande) {
    TPiste p = Couloir(300);
    const TSolveur s(p.circuit);
    std::atomic<bool> arret{true};
    TOptionsSolveur o;
    o.Arret = &arret;
    const TResultatSolveur r = s.Resoudre(s.Carte().EtatDepart(1), o);
    EXPECT_TRUE(r.Interrompu);
    EXPECT_FALSE(r.Prouve);
    EXPECT_TRUE(
        s.LigneRapide(s.Carte().EtatDepart(1), 10, std::chrono::seconds(5), &arret).empty());
}

} // namespace
