// The editor's plain routines: the undo history, checkpoint colours and lines, start points,
// track names, the track file's text and the check's summary.
#include "Canvas.h"
#include "Editeur_Historique.h"
#include "Editeur_Piste.h"
#include "Editeur_Verification.h"
#include "Editeur_Zones.h"
#include "ImageEcriture.h"

#include <gtest/gtest.h>

#include <random>
#include <set>

namespace {

constexpr TCouleur Route = 13553358, Herbe = 52736, Falaise = 25500;

void Rectangle(TBitmap& b, int x0, int y0, int x1, int y1, TCouleur c) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            b.SetPixel(x, y, c);
}

} // namespace

// Random rectangles painted, recorded, then undone and redone all the way.
TEST(Historique, AnnulerEtRetablirRendentChaqueEtat) {
    std::mt19937 alea(7);
    TBitmap image(640, 480, clBlanc);
    TDepartsPlaces departs;
    THistoriqueDessin h;
    h.Repartir(image, departs);
    std::vector<TBitmap> etats{image};
    std::vector<TDepartsPlaces> places{departs};
    for (int i = 0; i < 30; ++i) {
        const int x = static_cast<int>(alea() % 600), y = static_cast<int>(alea() % 440);
        Rectangle(image, x, y, x + 1 + static_cast<int>(alea() % 40),
                  y + 1 + static_cast<int>(alea() % 40), static_cast<TCouleur>(alea() & 0xFFFFFF));
        if (i % 5 == 0) PlacerDepart(departs, Point(i, i));
        ASSERT_TRUE(h.Valider(image, departs));
        etats.push_back(image);
        places.push_back(departs);
    }
    EXPECT_FALSE(h.Valider(image, departs)); // nothing changed: no step
    for (int i = 29; i >= 0; --i) {
        ASSERT_TRUE(h.Annuler({image, departs}));
        ASSERT_TRUE(image.MemesPixels(etats[static_cast<std::size_t>(i)])) << i;
        ASSERT_EQ(departs, places[static_cast<std::size_t>(i)]) << i;
    }
    EXPECT_FALSE(h.Annuler({image, departs}));
    for (std::size_t i = 1; i < etats.size(); ++i) {
        ASSERT_TRUE(h.Retablir({image, departs}));
        ASSERT_TRUE(image.MemesPixels(etats[i])) << i;
    }
    EXPECT_FALSE(h.Retablir({image, departs}));
}

// The version tells states apart; undoing back gives the same version again.
TEST(Historique, VersionDesEtats) {
    TBitmap image(640, 480, clBlanc);
    TDepartsPlaces departs;
    THistoriqueDessin h;
    h.Repartir(image, departs);
    const auto v0 = h.Version();
    image.SetPixel(1, 1, clNoir);
    h.Valider(image, departs);
    const auto v1 = h.Version();
    EXPECT_NE(v0, v1);
    h.Annuler({image, departs});
    EXPECT_EQ(h.Version(), v0);
    h.Retablir({image, departs});
    EXPECT_EQ(h.Version(), v1);
    h.Annuler({image, departs});
    image.SetPixel(2, 2, clNoir);
    h.Valider(image, departs);
    EXPECT_NE(h.Version(), v1);
    EXPECT_NE(h.Version(), v0);
}

// Beyond the bound in bytes the oldest steps go, never below the minimum kept.
TEST(Historique, MemoireBornee) {
    std::mt19937 alea(3);
    TBitmap image(640, 480, clBlanc);
    TDepartsPlaces departs;
    THistoriqueDessin h(5, 100, 4u << 20);
    h.Repartir(image, departs);
    for (int i = 0; i < 12; ++i) {
        // Noise over the whole drawing: about 1 MB a step even compressed.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                image.SetPixel(x, y, alea() & 0xFFFFFF);
        h.Valider(image, departs);
        EXPECT_GE(h.Etapes(), std::min<std::size_t>(static_cast<std::size_t>(i) + 1, 5));
    }
    EXPECT_EQ(h.Etapes(), 5u);
    int annulations = 0;
    while (h.Annuler({image, departs}))
        ++annulations;
    EXPECT_EQ(annulations, 5);
    // Flat strokes are small: a step of a few rows costs under a kilobyte.
    THistoriqueDessin petit;
    TBitmap dessin(640, 480, clBlanc);
    petit.Repartir(dessin, departs);
    Rectangle(dessin, 0, 100, 640, 102, clNoir);
    petit.Valider(dessin, departs);
    EXPECT_LT(petit.Octets(), 1024u);
}

TEST(Checkpoints, CouleursGardeesParUnGIFEtDistinctesDesTerrains) {
    std::set<TCouleur> interdites{clNoir, clBlanc};
    for (const TTerrain& t : Terrains) {
        interdites.insert(t.Couleur);
        interdites.insert(CouleurCube(t.Couleur));
    }
    std::set<TCouleur> vues;
    for (const TCouleurCheckpoint& c : CouleursCheckpoints) {
        EXPECT_EQ(CouleurCube(c.Couleur), c.Couleur) << c.Nom;
        EXPECT_FALSE(interdites.count(c.Couleur)) << c.Nom;
        EXPECT_TRUE(vues.insert(c.Couleur).second) << c.Nom;
    }
    EXPECT_GE(CouleursCheckpoints.size(), 8u);
}

// A line across a black outline leaves the outline closed; numbering follows the colours.
TEST(Checkpoints, LigneSansToucherAuxContoursEtOrdre) {
    TBitmap dessin(640, 480, Route);
    Rectangle(dessin, 0, 200, 640, 202, clNoir);
    TracerCheckpoint(dessin, Point(100, 150), Point(100, 250), CouleursCheckpoints[0].Couleur);
    EXPECT_EQ(dessin.Pixel(100, 200), clNoir);
    EXPECT_EQ(dessin.Pixel(100, 180), CouleursCheckpoints[0].Couleur);
    EXPECT_EQ(dessin.Pixel(100, 240), CouleursCheckpoints[0].Couleur);
    EXPECT_EQ(ProchainCheckpoint(dessin), std::optional<int>(1));
    TracerCheckpoint(dessin, Point(300, 150), Point(300, 250), CouleursCheckpoints[4].Couleur);
    EXPECT_EQ(CheckpointsPresents(dessin), (std::vector<int>{0, 4}));
    EXPECT_EQ(ProchainCheckpoint(dessin), std::optional<int>(5));
    EXPECT_EQ(TexteCheckpoints(dessin), "Checkpoints : 1 rouge, 2 jaune (arrivée)");
    TracerCheckpoint(dessin, Point(500, 150), Point(500, 250), CouleursCheckpoints.back().Couleur);
    EXPECT_EQ(ProchainCheckpoint(dessin), std::nullopt);
}

// A two-pixel outline, drawn with the editor's pen from (0, 200) to (639, 200), between two
// colours: every outline pixel takes the colour that the outline stands for.
TEST(CarteDesZones, ChaqueContourPrendLeTerrainQuIlSepare) {
    const struct {
        const char* nom;
        TCouleur dessus, dessous;
        std::set<TCouleur> attendues; // the colours that the outline's pixels may take
    } cas[] = {
        {"route et falaise", Route, Falaise, {Falaise}},
        {"falaise d'un GIF et route", CouleurCube(Falaise), Route, {CouleurCube(Falaise)}},
        {"route des deux côtés", Route, Route, {Route}},
        {"route et herbe", Route, Herbe, {Route, Herbe}},
        {"checkpoint et herbe",
         CouleursCheckpoints[3].Couleur,
         Herbe,
         {CouleursCheckpoints[3].Couleur}},
        {"non zoné et route", clBlanc, Route, {clBlanc, Route}},
    };
    for (const auto& c : cas) {
        TBitmap dessin(640, 480, c.dessus);
        Rectangle(dessin, 0, 200, 640, 480, c.dessous);
        TCanvas canvas(dessin);
        canvas.Etat().EpaisseurCrayon = 2;
        canvas.MoveTo(0, 200);
        canvas.LineTo(639, 200);
        const TBitmap zones = CarteDesZones(dessin);
        int contours = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                if (dessin.Pixel(x, y) != clNoir) {
                    ASSERT_EQ(zones.Pixel(x, y), dessin.Pixel(x, y)) << c.nom;
                    continue;
                }
                ++contours;
                EXPECT_TRUE(c.attendues.count(zones.Pixel(x, y)))
                    << c.nom << " (" << x << ", " << y << ") " << zones.Pixel(x, y);
            }
        EXPECT_GE(contours, 2 * 639) << c.nom;
    }
    // Nothing to take a colour from: black stays.
    EXPECT_TRUE(CarteDesZones(TBitmap(640, 480, clNoir)).MemesPixels(TBitmap(640, 480, clNoir)));
}

// A checkpoint line across the road, and an outline inside the road running across the
// line: the line goes on over the outline in the zone map, without a hole where it crosses.
TEST(CarteDesZones, UnContourSousUneLigneNOuvrePasDeTrou) {
    TBitmap dessin(640, 480, Falaise);
    Rectangle(dessin, 0, 100, 640, 300, Route);
    TCanvas canvas(dessin);
    canvas.Etat().EpaisseurCrayon = 2;
    canvas.MoveTo(0, 200);
    canvas.LineTo(639, 200); // road on both sides
    const TCouleur rouge = CouleursCheckpoints[0].Couleur;
    TracerCheckpoint(dessin, Point(320, 105), Point(320, 295), rouge);
    EXPECT_EQ(dessin.Pixel(320, 200), clNoir); // the drawing keeps its outline
    const TBitmap zones = CarteDesZones(dessin);
    for (int y = 100; y < 300; ++y)
        EXPECT_EQ(zones.Pixel(320, y), rouge) << y;
    EXPECT_EQ(zones.Pixel(300, 200), Route);
}

// Each end of a line is carried to the first obstacle along it when one lies within 20
// pixels, then a line's width into it; never past a wall onto the road beyond.
TEST(Checkpoints, ProlongesJusquAuMur) {
    // Road from x 100 to 299 between cliff, a cliff wall x 300..302, road beyond.
    TBitmap zones(640, 480, Falaise);
    Rectangle(zones, 100, 0, 300, 480, Route);
    Rectangle(zones, 303, 0, 640, 480, Route);
    const struct {
        const char* nom;
        TPoint a, b;
        TPoint attenduA, attenduB;
    } cas[] = {
        {"4 pixels de chaque côté", Point(104, 240), Point(295, 240), Point(95, 240),
         Point(304, 240)},
        {"bouts dans les murs", Point(90, 240), Point(301, 240), Point(90, 240), Point(301, 240)},
        {"trop loin des murs", Point(130, 240), Point(270, 240), Point(130, 240), Point(270, 240)},
        {"vers le bord du plateau", Point(330, 240), Point(625, 240), Point(330, 240),
         Point(639, 240)},
    };
    for (const auto& c : cas) {
        const TSegment s = ProlongerCheckpoint(zones, c.a, c.b);
        EXPECT_EQ(s.A, c.attenduA) << c.nom;
        EXPECT_EQ(s.B, c.attenduB) << c.nom;
    }
    // Painted, the line closes the road from wall to wall, and nothing beyond the wall.
    TBitmap dessin = zones;
    const TCouleur bleu = CouleursCheckpoints[1].Couleur;
    TracerCheckpoint(dessin, Point(104, 240), Point(295, 240), bleu);
    for (int x = 100; x < 300; ++x)
        for (int y = 239; y <= 240; ++y)
            EXPECT_EQ(dessin.Pixel(x, y), bleu) << x << " " << y;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (x < 100 || x >= 300) EXPECT_NE(dessin.Pixel(x, y), bleu) << x << " " << y;
}

TEST(Departs, NeuviemeClicRevientAuPremier) {
    TDepartsPlaces d;
    for (int k = 1; k <= 9; ++k)
        PlacerDepart(d, Point(k, 0));
    EXPECT_EQ(d.Points[0], std::optional<TPoint>(Point(9, 0)));
    EXPECT_EQ(d.Points[7], std::optional<TPoint>(Point(8, 0)));
    EXPECT_EQ(d.Prochain, 2);
}

// Slots left are filled on road next to the placed starts, apart from one another, on the
// placed starts' side of a checkpoint line.
TEST(Departs, CompletesSurLaRouteAPartDesAutres) {
    TBitmap dessin(640, 480, Herbe);
    Rectangle(dessin, 0, 200, 640, 260, Route);
    Rectangle(dessin, 300, 200, 304, 260, CouleursCheckpoints[0].Couleur);
    TDepartsPlaces d;
    d.Points[0] = Point(250, 230);
    d.Points[3] = Point(240, 210);
    const auto departs = CompleterDeparts(dessin, d);
    ASSERT_TRUE(departs);
    EXPECT_EQ((*departs)[0], Point(250, 230));
    EXPECT_EQ((*departs)[3], Point(240, 210));
    for (std::size_t a = 0; a < 8; ++a) {
        const TPoint p = (*departs)[a];
        EXPECT_EQ(dessin.Pixel(p.X, p.Y), Route) << a;
        EXPECT_LT(p.X, 300) << a;
        EXPECT_LT(std::abs(p.X - 250), 80) << a; // near the placed ones
        for (std::size_t b = 0; b < a; ++b) {
            const long long dx = p.X - (*departs)[b].X, dy = p.Y - (*departs)[b].Y;
            EXPECT_GE(dx * dx + dy * dy, 144) << a << " " << b;
        }
    }
}

TEST(Departs, RouteTropPetiteOuAucunDepart) {
    TBitmap dessin(640, 480, Herbe);
    TDepartsPlaces d;
    EXPECT_FALSE(CompleterDeparts(dessin, d)); // none placed
    d.Points[0] = Point(10, 10);
    EXPECT_FALSE(CompleterDeparts(dessin, d)); // on grass, no road around
    Rectangle(dessin, 5, 5, 8, 8, Route);      // nine road pixels: closer than 12, but distinct
    d.Points[0] = Point(6, 6);
    const auto serres = CompleterDeparts(dessin, d);
    ASSERT_TRUE(serres);
    std::set<std::pair<int, int>> distincts;
    for (const TPoint p : *serres)
        distincts.insert({p.X, p.Y});
    EXPECT_EQ(distincts.size(), 8u);
    Rectangle(dessin, 5, 5, 8, 7, Herbe); // three left: too few
    d.Points[0] = Point(6, 7);
    EXPECT_FALSE(CompleterDeparts(dessin, d));
    // All eight placed: kept as they are, road or not.
    for (int k = 0; k < 8; ++k)
        d.Points[static_cast<std::size_t>(k)] = Point(k, 0);
    EXPECT_TRUE(CompleterDeparts(dessin, d));
}

TEST(NomPiste, CeQueLeJeuLiraitMal) {
    const struct {
        const char* nom;
        bool bon;
    } cas[] = {{"anneau", true},        {"Grand anneau du lac", true},
               {"été", true},           {"", false},
               {"v2.0", false},         {"a;b", false},
               {"a\\b", false},         {"a\tb", false},
               {"mon image 2", false},  {"les zones 1", false},
               {"renom du lac", false}, {"imagerie", true}};
    for (const auto& c : cas)
        EXPECT_EQ(ProblemeNomPiste(c.nom).empty(), c.bon) << c.nom;
}

// A drawing in GIF colours gets the effect lines of the GIF colours, in terrain order.
TEST(TextePiste, EffetsSelonLesCouleursDuDessin) {
    TBitmap dessin(640, 480, CouleurCube(Route));
    Rectangle(dessin, 0, 0, 640, 10, CouleurCube(25500));  // Falaise, GIF colour
    Rectangle(dessin, 0, 10, 640, 20, 52991);              // Sable, drawn
    Rectangle(dessin, 0, 20, 640, 30, CouleurCube(52991)); // Sable, GIF colour
    Rectangle(dessin, 0, 30, 640, 40, CouleursCheckpoints[2].Couleur);
    std::array<TPoint, 8> departs{};
    for (int k = 0; k < 8; ++k)
        departs[static_cast<std::size_t>(k)] = Point(10 * k, 100);
    EXPECT_EQ(TextePiste(dessin, "Essai", "Essai.bmp", "Essai_zones.bmp", departs),
              "; Essai : piste enregistrée par l'éditeur de Virolac\r\n"
              "nom Essai\r\n"
              "image Essai.bmp\r\n"
              "zones Essai_zones.bmp ; les terrains du dessin, sans ses contours\r\n"
              "effet $006699 1 0 0 0 ; falaise\r\n"
              "effet $00CEFF 2 3 30 0 ; sable\r\n"
              "effet $00CCFF 2 3 30 0 ; sable\r\n"
              "effet $FF00FF 4 1 0 0 ; ligne d'arrivée, magenta\r\n"
              "nb_checkpoints 1\r\n"
              "depart 1 0 100\r\ndepart 2 10 100\r\ndepart 3 20 100\r\ndepart 4 30 100\r\n"
              "depart 5 40 100\r\ndepart 6 50 100\r\ndepart 7 60 100\r\ndepart 8 70 100\r\n");
}

TEST(Verification, NeuviemesDuPlateau) {
    const struct {
        TPoint p;
        const char* attendu;
    } cas[] = {{{0, 0}, "en haut à gauche"},  {{213, 159}, "en haut à gauche"},
               {{214, 100}, "en haut"},       {{639, 0}, "en haut à droite"},
               {{10, 160}, "à gauche"},       {{320, 240}, "au centre"},
               {{600, 319}, "à droite"},      {{100, 320}, "en bas à gauche"},
               {{320, 479}, "en bas"},        {{639, 479}, "en bas à droite"},
               {{-5, 900}, "en bas à gauche"}};
    for (const auto& c : cas)
        EXPECT_EQ(NeuviemePlateau(c.p), c.attendu) << c.p.X << ", " << c.p.Y;
}

// A checkpoint that a car can go around is told once, with its colour and where, though
// the checker found it on several lines.
TEST(Verification, ContournementDitUneFois) {
    TRapportCircuit r;
    r.Circuit.Effets = {{0x00639C, 1, 0, 0, 0}, {0xFF0000, 4, 2, 0, 0}};
    r.Constats = {{6, TGravite::Avertissement, "checkpoint-contournable", "le checkpoint 2 ..."},
                  {7, TGravite::Avertissement, "checkpoint-contournable", "le checkpoint 2 ..."},
                  {9, TGravite::Note, "par", "par : 12 coups"}};
    r.Contournements = {{2, TPoint{500, 50}}, {2, TPoint{500, 50}}};
    EXPECT_EQ(LignesVerification(r),
              (std::vector<std::string>{
                  "Le checkpoint 2 (bleu) ne barre pas la route : une voiture peut passer à "
                  "côté, en haut à droite de la ligne. Prolongez la ligne jusqu'à la falaise "
                  "des deux côtés.",
                  "ligne 9, note : par : 12 coups"}));
    EXPECT_EQ(LieuxContournables(r), (std::vector<TPoint>{TPoint{500, 50}}));
}

TEST(Verification, ResumeEtOrdreDesConstats) {
    TRapportCircuit r;
    r.Constats = {{3, TGravite::Note, "n", "une note"},
                  {5, TGravite::Avertissement, "a", "un avertissement"},
                  {0, TGravite::Erreur, "e", "une erreur"}};
    EXPECT_EQ(ResumeVerification(r), "1 erreur(s), 1 avertissement(s)");
    EXPECT_EQ(LignesVerification(r),
              (std::vector<std::string>{"erreur : une erreur",
                                        "ligne 5, avertissement : un avertissement",
                                        "ligne 3, note : une note"}));
    r.Constats.pop_back();
    r.Par = 31;
    EXPECT_EQ(ResumeVerification(r), "Aucune erreur, par : 31 coups (1 avertissement(s))");
    r.Constats.pop_back();
    EXPECT_EQ(ResumeVerification(r), "Aucune erreur, par : 31 coups");
    r.Par.reset();
    EXPECT_EQ(ResumeVerification(r), "Aucune erreur");
}
