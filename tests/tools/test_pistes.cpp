// The bundled tracks: each loads without a message, fits its zone map, and a lap can be driven.
#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_FichePiste.h"
#include "Course_Moteur.h"
#include "PistesFournies.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <queue>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct TPisteFournie {
    const char* fichier;
    int checkpoints;
    TCouleur falaise; // the obstacle colour tells the zone map's colours: GIF cube or drawn
    TCouleur route;
    const char* genres; // the kinds of effect its file binds: an easy track has fewer
};

std::ostream& operator<<(std::ostream& os, const TPisteFournie& p) {
    return os << p.fichier;
}

constexpr TPisteFournie Pistes[] = {
    {"ovale.pcr", 4, 0x006699, 0xCCCCCC, "1234"},
    {"pins.pcr", 4, 0x006699, 0xCCCCCC, "124"},
    {"aerodrome.pcr", 4, 0x006699, 0xCCCCCC, "1234"},
    {"dunes.pcr", 4, 0x006699, 0xCCCCCC, "124"},
    {"lac.pcr", 4, 0x006699, 0xCCCCCC, "1234"},
    {"raffinerie.pcr", 4, 0x006699, 0xCCCCCC, "1234"},
    {"carrieres.pcr", 4, 0x006699, 0xCCCCCC, "124"},
    {"huit.pcr", 8, 0x006699, 0xCCCCCC, "1234"},
    {"virages.pcr", 5, 0x00639C, 0xCECECE, "1234"},
    {"goulet.pcr", 5, 0x006699, 0xCCCCCC, "124"},
    {"pres.pcr", 4, 0x006699, 0xCCCCCC, "124"},
    {"hippodrome.pcr", 3, 0x006699, 0xCCCCCC, "124"},
};

// Tracks name their images relative to the current folder, as the launcher runs the game.
class PisteFournie : public testing::TestWithParam<TPisteFournie> {
  protected:
    void SetUp() override {
        dossierAvant_ = fs::current_path();
        fs::current_path(DOSSIER_PISTES);
        ReinitialiserChargeur();
        TBoiteMessageTemporaire boite;
        circuit_ = ChargerCircuit(GetParam().fichier);
        messagesAuChargement_ = boite->messages;
    }
    void TearDown() override { fs::current_path(dossierAvant_); }

    std::set<TCouleur> CouleursDesZones() const {
        std::set<TCouleur> couleurs;
        for (int y = 0; y < circuit_.Zones->Height(); ++y)
            for (int x = 0; x < circuit_.Zones->Width(); ++x)
                couleurs.insert(circuit_.Zones->Pixel(x, y));
        return couleurs;
    }
    std::set<TCouleur> Obstacles() const {
        std::set<TCouleur> o;
        for (const TEffet& e : circuit_.Effets)
            if (e.Genre == geObstacle) o.insert(static_cast<TCouleur>(e.Couleur));
        return o;
    }

    fs::path dossierAvant_;
    TRenseignementCircuit circuit_;
    std::vector<TBoiteMessageEnregistreuse::TMessage> messagesAuChargement_;
};

TEST_P(PisteFournie, SeChargeSansAucunMessage) {
    for (const auto& m : messagesAuChargement_)
        ADD_FAILURE() << "message while loading: " << m.texte;
    ASSERT_TRUE(circuit_.Image);
    ASSERT_TRUE(circuit_.Zones);
    EXPECT_EQ(circuit_.Image->Width(), 640);
    EXPECT_EQ(circuit_.Image->Height(), 480);
    EXPECT_EQ(circuit_.Zones->Width(), 640);
    EXPECT_EQ(circuit_.Zones->Height(), 480);
    EXPECT_FALSE(circuit_.Nom.empty());
    EXPECT_EQ(circuit_.NbCheckpoints, GetParam().checkpoints);
}

// The kinds of effect the track promises and no other, checkpoints numbered 1..N once each,
// colours of the right family.
TEST_P(PisteFournie, EffetsDesGenresAnnonces) {
    std::map<std::int32_t, int> parGenre;
    std::vector<std::int32_t> numeros;
    std::set<std::int32_t> couleurs;
    for (const TEffet& e : circuit_.Effets) {
        ++parGenre[e.Genre];
        EXPECT_TRUE(couleurs.insert(e.Couleur).second) << "colour listed twice: " << e.Couleur;
        if (e.Genre == geCheckpoint) numeros.push_back(e.Valeur1);
    }
    const std::string genres = GetParam().genres;
    for (std::int32_t genre : {geObstacle, geAdherence, geVitesse, geCheckpoint})
        EXPECT_EQ(parGenre[genre] >= 1, genres.find(char('0' + genre)) != std::string::npos)
            << "kind " << genre << ", " << parGenre[genre] << " effect(s)";
    std::vector<std::int32_t> attendus(static_cast<std::size_t>(GetParam().checkpoints));
    for (std::size_t k = 0; k < attendus.size(); ++k)
        attendus[k] = static_cast<std::int32_t>(k + 1);
    EXPECT_EQ(numeros, attendus);
    EXPECT_TRUE(Obstacles().count(GetParam().falaise));
}

// Every effect colour is somewhere on the zone map, and the map holds no colour besides
// them but the plain road: a stray colour (a GIF reduction, a blurred edge) would be a
// zone without the effect that the picture promises.
TEST_P(PisteFournie, CouleursDesZonesEtDesEffetsConcordent) {
    const std::set<TCouleur> presentes = CouleursDesZones();
    std::set<TCouleur> sansEffet = presentes;
    for (const TEffet& e : circuit_.Effets) {
        EXPECT_TRUE(presentes.count(static_cast<TCouleur>(e.Couleur)))
            << "effect colour absent from the zone map: " << std::hex << e.Couleur;
        sansEffet.erase(static_cast<TCouleur>(e.Couleur));
    }
    EXPECT_EQ(sansEffet, std::set<TCouleur>{GetParam().route});
}

TEST_P(PisteFournie, HuitDepartsDistinctsSurLaRoute) {
    std::set<std::pair<int, int>> vus;
    for (int k = 1; k <= 8; ++k) {
        const TPoint d = circuit_.Departs[k];
        EXPECT_TRUE(d.X > 0 && d.X < 640 && d.Y > 0 && d.Y < 480) << "slot " << k;
        // The start sits on plain road: no effect at all under it.
        EXPECT_EQ(circuit_.Zones->Pixel(d.X, d.Y), GetParam().route) << "slot " << k;
        EXPECT_TRUE(vus.insert({d.X, d.Y}).second) << "slot " << k << " shares its point";
    }
}

// A move stops next to the last obstacle colour it meets, having crossed the others: where
// two obstacle colours touch, a car can stop inside the first one, and every move from there
// stops where it starts. No pixel of an obstacle has a neighbour of another obstacle colour.
TEST_P(PisteFournie, DeuxCouleursDObstacleNeSeTouchentJamais) {
    const std::set<TCouleur> obstacles = Obstacles();
    const TBitmap& z = *circuit_.Zones;
    int contacts = 0;
    for (int y = 1; y < 480; ++y)
        for (int x = 1; x < 640; ++x) {
            const TCouleur c = z.Pixel(x, y);
            if (!obstacles.count(c)) continue;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const TCouleur v = z.Pixel(x + dx, y + dy);
                    if (v != c && obstacles.count(v) && contacts++ == 0)
                        ADD_FAILURE() << std::hex << c << " at " << std::dec << x << "," << y
                                      << " touches " << std::hex << v;
                }
        }
    EXPECT_EQ(contacts, 0);
}

// Wherever a car can stand, it can drive on to the rest of the track: the ground without an
// obstacle is one piece (a move's samples step to a neighbouring pixel, diagonals included),
// so no pocket beyond a barrier or a wall holds a car that got there.
TEST_P(PisteFournie, ToutLeSolLibreSeTientDUnSeulTenant) {
    const std::set<TCouleur> obstacles = Obstacles();
    const TBitmap& z = *circuit_.Zones;
    const auto libre = [&](int x, int y) {
        return x > 0 && y > 0 && x < 640 && y < 480 && !obstacles.count(z.Pixel(x, y));
    };
    std::vector<char> vu(640 * 480, 0);
    std::vector<TPoint> pile{circuit_.Departs[1]};
    vu[static_cast<std::size_t>(pile[0].Y * 640 + pile[0].X)] = 1;
    while (!pile.empty()) {
        const TPoint p = pile.back();
        pile.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int x = p.X + dx, y = p.Y + dy;
                if (!libre(x, y) || vu[static_cast<std::size_t>(y * 640 + x)]) continue;
                vu[static_cast<std::size_t>(y * 640 + x)] = 1;
                pile.push_back({x, y});
            }
    }
    int isoles = 0;
    for (int y = 1; y < 480; ++y)
        for (int x = 1; x < 640; ++x)
            if (libre(x, y) && !vu[static_cast<std::size_t>(y * 640 + x)] && isoles++ == 0)
                ADD_FAILURE() << "free pixel cut off from the start: " << x << "," << y;
    EXPECT_EQ(isoles, 0);
}

// ---- A lap driven through the engine ------------------------------------------------------

constexpr int Infini = std::numeric_limits<int>::max();

// Path length (2 a straight step, 3 a diagonal one) from every pixel to the nearest pixel
// of a colour, going round obstacles.
std::vector<int> DistancesVers(const TBitmap& zones, TCouleur cible,
                               const std::set<TCouleur>& obstacles) {
    const int w = zones.Width(), h = zones.Height();
    std::vector<int> dist(static_cast<std::size_t>(w) * h, Infini);
    std::vector<char> bloque(dist.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            bloque[static_cast<std::size_t>(y * w + x)] = obstacles.count(zones.Pixel(x, y)) > 0;
    using TEntree = std::pair<int, int>; // distance, pixel
    std::priority_queue<TEntree, std::vector<TEntree>, std::greater<>> file;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (zones.Pixel(x, y) == cible) {
                dist[static_cast<std::size_t>(y * w + x)] = 0;
                file.push({0, y * w + x});
            }
    while (!file.empty()) {
        const auto [d, i] = file.top();
        file.pop();
        if (d > dist[static_cast<std::size_t>(i)]) continue;
        const int x = i % w, y = i / w;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const int nx = x + dx, ny = y + dy;
                if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= w || ny >= h ||
                    bloque[static_cast<std::size_t>(ny * w + nx)])
                    continue;
                const int nd = d + (dx != 0 && dy != 0 ? 3 : 2);
                int& actuelle = dist[static_cast<std::size_t>(ny * w + nx)];
                if (nd < actuelle) {
                    actuelle = nd;
                    file.push({nd, ny * w + nx});
                }
            }
    }
    return dist;
}

// Beam search over the real engine: each round, every kept race tries every point of its
// target circle on a copy, and the races that have gone furthest round the lap are kept.
// Progress is checkpoints passed, then the path length still to go to the next one.
std::vector<TPoint> PlanifierUnTour(const TPartieCourse& depart) {
    const TRenseignementCircuit& c = depart.Circuit;
    std::set<TCouleur> obstacles;
    std::map<std::int32_t, TCouleur> couleurDuNumero;
    for (const TEffet& e : c.Effets) {
        if (e.Genre == geObstacle) obstacles.insert(static_cast<TCouleur>(e.Couleur));
        if (e.Genre == geCheckpoint) couleurDuNumero[e.Valeur1] = static_cast<TCouleur>(e.Couleur);
    }
    std::vector<std::vector<int>> distances(static_cast<std::size_t>(c.NbCheckpoints) + 1);
    for (int k = 1; k <= c.NbCheckpoints; ++k)
        distances[static_cast<std::size_t>(k)] =
            DistancesVers(*c.Zones, couleurDuNumero.at(k), obstacles);

    struct TEtat {
        std::unique_ptr<TPartieCourse> partie;
        std::vector<TPoint> coups;
        long long avance;
    };
    const auto avance = [&](const TPartieCourse& p) {
        const TJoueurInfos& j = p.Joueur(0);
        const long long faits = j.Tours * c.NbCheckpoints + j.CheckpointsPasses;
        const TPoint pos = j.DernierePosition();
        const int d = distances[static_cast<std::size_t>(j.CheckpointsPasses) + 1]
                               [static_cast<std::size_t>(pos.Y * 640 + pos.X)];
        return faits * 10'000'000LL - (d == Infini ? 5'000'000LL : d);
    };

    std::vector<TEtat> faisceau;
    faisceau.push_back({depart.Copie(), {}, 0});
    constexpr std::size_t Largeur = 40;
    // A move tried is played on one scratch race a kept race, its player put back before
    // each try: a copy of the whole race a try would cost far more than the move itself.
    struct TEssai {
        long long avance;
        std::size_t parent;
        TPoint clic, position, vitesse;
    };
    for (int tour = 0; tour < 150; ++tour) {
        std::vector<TEssai> essais;
        for (std::size_t k = 0; k < faisceau.size(); ++k) {
            const auto brouillon = faisceau[k].partie->Copie();
            const TJoueurInfos origine = brouillon->Joueur(0);
            const int r = origine.RayonCible;
            for (int dy = -r; dy <= r; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    const TPoint p{origine.Cible.X + dx, origine.Cible.Y + dy};
                    if (p.X <= 0 || p.Y <= 0 || p.X >= 640 || p.Y >= 480 ||
                        !CoupValide(*faisceau[k].partie, 0, p))
                        continue;
                    *brouillon->Joueurs[0] = origine;
                    brouillon->JoueurCourant = 0;
                    JouerCoup(*brouillon, 0, p);
                    const TJoueurInfos& j = brouillon->Joueur(0);
                    if (j.Tours >= 1) {
                        std::vector<TPoint> coups = faisceau[k].coups;
                        coups.push_back(p);
                        return coups;
                    }
                    essais.push_back({avance(*brouillon), k, p, j.DernierePosition(), j.Vitesse()});
                }
        }
        std::sort(essais.begin(), essais.end(),
                  [](const TEssai& a, const TEssai& b) { return a.avance > b.avance; });
        // Keep one race per position and momentum, so the beam does not fill with twins.
        std::set<std::array<int, 4>> vus;
        std::vector<TEtat> suivants;
        for (const TEssai& e : essais) {
            if (!vus.insert({e.position.X, e.position.Y, e.vitesse.X, e.vitesse.Y}).second)
                continue;
            TEtat s{faisceau[e.parent].partie->Copie(), faisceau[e.parent].coups, e.avance};
            JouerCoup(*s.partie, 0, e.clic);
            s.coups.push_back(e.clic);
            suivants.push_back(std::move(s));
            if (suivants.size() == Largeur) break;
        }
        faisceau = std::move(suivants);
    }
    return {};
}

TEST_P(PisteFournie, UnTourSeFaitEnQuelquesDizainesDeCoups) {
    TPartieCourse partie;
    partie.Circuit = circuit_;
    partie.Joueurs.push_back(std::make_unique<TJoueurInfos>(partie.Circuit.Departs[1]));
    CalculerCibles(partie);

    std::vector<TPoint> coups;
    {
        TBoiteMessageTemporaire essais; // the planner's trial laps announce themselves too
        coups = PlanifierUnTour(partie);
    }
    ASSERT_FALSE(coups.empty()) << "no lap found";
    EXPECT_LE(coups.size(), 80u) << "a lap should take a few dozen moves";
    RecordProperty("coups", static_cast<int>(coups.size()));

    TBoiteMessageTemporaire boite;
    for (std::size_t i = 0; i < coups.size(); ++i) {
        ASSERT_TRUE(CoupValide(partie, 0, coups[i])) << "move " << i;
        JouerCoup(partie, 0, coups[i]);
    }
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].genre, TGenreMessage::Information);
    EXPECT_EQ(boite->messages[0].texte, "Vous avez fait 1 tour(s).");
    EXPECT_EQ(partie.Joueur(0).Tours, 1);
}

INSTANTIATE_TEST_SUITE_P(Pistes, PisteFournie, testing::ValuesIn(Pistes),
                         [](const testing::TestParamInfo<TPisteFournie>& info) {
                             std::string nom = info.param.fichier;
                             return nom.substr(0, nom.find('.'));
                         });

// ---- The set of bundled tracks --------------------------------------------------------------

// The folder holds the tracks of this file's table and of the list that the other tests of
// the bundled tracks share, and no other.
TEST(LesPistesFournies, LeDossierTientLesPistesDesTableaux) {
    std::set<std::string> dossier, tableau, liste;
    for (const auto& f : fs::directory_iterator(DOSSIER_PISTES))
        if (f.path().extension() == ".pcr") dossier.insert(f.path().filename().string());
    for (const TPisteFournie& p : Pistes)
        tableau.insert(p.fichier);
    for (const TPisteFournieNiveau& p : PistesFournies)
        liste.insert(p.fichier);
    EXPECT_EQ(dossier, tableau);
    EXPECT_EQ(dossier, liste);
}

// Four tracks of each grade, each file stating its own on its second line.
TEST(LesPistesFournies, QuatrePistesParNiveau) {
    std::map<std::string, int> parNiveau;
    for (const TPisteFournieNiveau& p : PistesFournies) {
        std::ifstream f(fs::path(DOSSIER_PISTES) / p.fichier, std::ios::binary);
        std::string premiere, seconde;
        std::getline(f, premiere);
        std::getline(f, seconde);
        EXPECT_EQ(seconde, std::string("; Niveau : ") + p.niveau + "\r") << p.fichier;
        ++parNiveau[p.niveau];
    }
    EXPECT_EQ(parNiveau,
              (std::map<std::string, int>{{"difficile", 4}, {"facile", 4}, {"moyen", 4}}));
}

// Each file presents itself as the launcher shows it: a description, its grade and the
// checker's par from slot 1, in a line that reads back.
TEST(LesPistesFournies, ChaquePisteDitSonNiveauEtSonPar) {
    for (const TPisteFournieNiveau& p : PistesFournies) {
        std::ifstream f(fs::path(DOSSIER_PISTES) / p.fichier, std::ios::binary);
        const std::string contenu((std::istreambuf_iterator<char>(f)),
                                  std::istreambuf_iterator<char>());
        const TFichePiste fiche = LireFichePiste(contenu);
        EXPECT_EQ(fiche.Niveau, p.niveau) << p.fichier;
        EXPECT_FALSE(fiche.Description.empty()) << p.fichier;
        ASSERT_TRUE(fiche.Par) << p.fichier << " has no par line";
        EXPECT_EQ(fiche.Par->Depart, 1) << p.fichier;
        // A lap of these boards takes a few dozen moves.
        EXPECT_GE(fiche.Par->Coups, 20) << p.fichier;
        EXPECT_LE(fiche.Par->Coups, 80) << p.fichier;
        EXPECT_NE(contenu.find("\r\n" + LignePar(*fiche.Par) + "\r\n"), std::string::npos)
            << p.fichier;
    }
}

// The figure of eight crosses itself on a bridge, but in the zone map the two roads are one:
// a car drives straight through the crossing along either road without meeting anything.
TEST(LesPistesFournies, LeHuitSeCroiseSurUneSeuleRoute) {
    ReinitialiserChargeur();
    TBoiteMessageTemporaire boite;
    TPartieCourse partie;
    partie.Circuit = ChargerCircuit((fs::path(DOSSIER_PISTES) / "huit.pcr").string());
    for (const auto& [a, b] : {std::pair{TPoint{280, 200}, TPoint{360, 280}},
                               std::pair{TPoint{360, 200}, TPoint{280, 280}}}) {
        TEffetsListe effets;
        TracerTrajet(partie, a, b, effets);
        EXPECT_FALSE(effets.empty());
        for (const TEffet& e : effets)
            EXPECT_EQ(e.Genre, 0) << "from " << a.X << "," << a.Y << ": colour " << std::hex
                                  << e.Couleur;
    }
}

// Between them the tracks use every effect of the rules: obstacles (two colours on one
// track), grips, speed zones that throw the car aside, speed it up or slow it down, and
// checkpoints.
TEST(LesPistesFournies, ChaqueEffetDesReglesSertQuelquePart) {
    std::set<std::string> vus;
    for (const TPisteFournieNiveau& p : PistesFournies) {
        ReinitialiserChargeur();
        TBoiteMessageTemporaire boite;
        const TRenseignementCircuit c =
            ChargerCircuit((fs::path(DOSSIER_PISTES) / p.fichier).string());
        int obstacles = 0;
        for (const TEffet& e : c.Effets) {
            if (e.Genre == geObstacle) ++obstacles;
            if (e.Genre == geAdherence && e.Valeur1 > 0 && e.Valeur2 < 100) vus.insert("adhérence");
            if (e.Genre == geVitesse && (e.Valeur1 != 0 || e.Valeur2 != 0)) vus.insert("dérive");
            if (e.Genre == geVitesse && e.Valeur3 > 100) vus.insert("élan accru");
            if (e.Genre == geVitesse && e.Valeur3 < 100) vus.insert("élan réduit");
            if (e.Genre == geCheckpoint) vus.insert("checkpoint");
        }
        if (obstacles >= 1) vus.insert("obstacle");
        if (obstacles >= 2) vus.insert("deux obstacles");
    }
    EXPECT_EQ(vus, (std::set<std::string>{"adhérence", "checkpoint", "deux obstacles", "dérive",
                                          "obstacle", "élan accru", "élan réduit"}));
}

} // namespace
