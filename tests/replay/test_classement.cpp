// Names, colours and levels of players, standings with shared places, and the end of a race
// with a lap target: the round finishes, ties share the win.
#include "Course_Classement.h"

#include <gtest/gtest.h>

namespace {

// A race of players given as (laps, checkpoints passed, moves played).
struct TJoueurFictif {
    int tours, checkpoints, coups;
};
// Builds a race from bare counts, with no circuit or image. The start point goes to the
// constructor and is not a move: 37 added positions read as "37 coups" in the texts. Every
// position is the same point, as only their number matters here.
std::unique_ptr<TPartieCourse> Course(std::initializer_list<TJoueurFictif> joueurs) {
    auto p = std::make_unique<TPartieCourse>();
    for (const TJoueurFictif& f : joueurs) {
        auto j = std::make_unique<TJoueurInfos>(TPoint{10, 10});
        for (int i = 0; i < f.coups; ++i)
            j->AjouterPosition({10, 10});
        // Laps and checkpoints are held in single bytes, so a case must keep them within 0 to 255.
        j->Tours = static_cast<std::uint8_t>(f.tours);
        j->CheckpointsPasses = static_cast<std::uint8_t>(f.checkpoints);
        p->Joueurs.push_back(std::move(j));
    }
    return p;
}

} // namespace

TEST(Joueurs, NomsCouleursEtNiveaux) {
    EXPECT_EQ(NomJoueur(0, false), "Joueur 1");
    EXPECT_EQ(NomJoueur(7, true), "Ordinateur 8");
    // The order is the player's index, from 0 to 7; the texts expected below rely on it, with
    // "rouge" for index 0 and "vert" for index 2.
    const char* couleurs[] = {"rouge",   "bleu",       "vert", "jaune",
                              "magenta", "vert foncé", "cyan", "orange"};
    for (int k = 0; k < 8; ++k)
        EXPECT_STREQ(NomCouleur(k), couleurs[k]);
    EXPECT_STREQ(NomNiveau(TNiveau::Debutant), "Débutant");
    EXPECT_STREQ(NomNiveau(TNiveau::Pilote), "Pilote");
    EXPECT_STREQ(NomNiveau(TNiveau::Champion), "Champion");
    EXPECT_EQ(NiveauDeNom("Débutant"), TNiveau::Debutant);
    // The name must match exactly: without its capital and accent it gives no level at all.
    EXPECT_EQ(NiveauDeNom("debutant"), std::nullopt);
}

// A player's own name stands wherever a player is named, with its colour; without one,
// the numbered default.
TEST(Joueurs, NomsPropresPartout) {
    TEnteteRejeu e = EnteteCourse(3, 1, TNiveau::Champion, 3);
    e.Joueurs[0].Nom = "Alice";
    EXPECT_EQ(NomJoueur(e, 0), "Alice");
    EXPECT_EQ(NomJoueur(e, 1), "Joueur 2");
    EXPECT_EQ(NomJoueur(e, 2), "Ordinateur 3");
    EXPECT_EQ(NomJoueur(e, 5), "Joueur 6"); // not in the header: a person
    EXPECT_EQ(NomComplet(e, 0), "Alice (rouge)");
    EXPECT_EQ(NomComplet(e, 2), "Ordinateur 3 (vert)");
    EXPECT_TRUE(AvecNoms(e));
    EXPECT_FALSE(AvecNoms(EnteteCourse(3, 1, TNiveau::Champion, 3)));
    // All three have played 37 moves, so the round is complete; indexes 0 and 2 have the 3 laps
    // asked for and share the win, while index 1 has 2.
    auto partie = Course({{3, 0, 37}, {2, 1, 37}, {3, 0, 37}});
    const TFinCourse fin = CourseTerminee(*partie, 3);
    EXPECT_EQ(TexteResultat(e, fin),
              "Ex aequo : Alice (rouge) et Ordinateur 3 (vert), en 37 coups.");
    // The first 31 bytes stop just after the move count and its space. This part is plain ASCII,
    // so bytes and characters agree.
    EXPECT_EQ(TexteClassement(*partie, e).substr(0, 31), "1. Alice (rouge) : 3 tours, 37 ");
    // With index 2 down to 2 laps a single winner is left, and the wording changes from a tie to a
    // victory.
    partie = Course({{3, 0, 37}, {2, 1, 37}, {2, 0, 37}});
    EXPECT_EQ(TexteResultat(e, CourseTerminee(*partie, 3)),
              "Victoire : Alice (rouge) en 37 coups.");
}

// What a typed name becomes: ends trimmed, controls dropped, cut at 24 characters (not
// bytes); the default name itself is no name of its own.
TEST(Joueurs, NomSaisi) {
    struct Cas {
        std::string saisie, garde;
        bool ordinateur;
    };
    // All cases are for index 1, so the default is "Joueur 2" for a person and "Ordinateur 2" for
    // a computer. Ends are trimmed again after the cut: 23 letters, two spaces and a "z" are cut
    // to 24 characters, ending in a space, which goes too and leaves 23.
    const Cas cas[] = {
        {"Alice", "Alice", false},
        {"  Alice  ", "Alice", false},
        {"", "", false},
        {"   ", "", false},
        {"Joueur 2", "", false},
        {"Joueur 2", "Joueur 2", true}, // a computer named as a person would be
        {"Ordinateur 2", "", true},
        {"Al\tice\x7F", "Alice", false},
        {std::string(30, 'x'), std::string(24, 'x'), false},
        {"Éléonore de la Bâtie-Montgascon", "Éléonore de la Bâtie-Mon", false},
        {"abcdefghijklmnopqrstuvw  z", "abcdefghijklmnopqrstuvw", false},
        {"\xC9ric", "", false}, // not UTF-8: nothing of it
    };
    for (const Cas& c : cas)
        EXPECT_EQ(NomSaisi(c.saisie, 1, c.ordinateur), c.garde) << c.saisie;
    for (const char* bon : {"Alice", "Éléonore", "x", "24 caractères ..........", "a b"})
        EXPECT_TRUE(NomJoueurValide(bon)) << bon;
    // The byte sequences fail for different reasons: a lead byte with no continuation after it,
    // the control character U+0085 in well-formed UTF-8, an overlong form of the space, and an
    // encoded surrogate. The last name is one character over the limit of 24.
    for (const char* mauvais : {"", " Alice", "Alice ", "Al\tice", "\xC9ric", "\xC2\x85",
                                "\xC0\xA0", "\xED\xA0\x80", "25 caractères ..........."})
        EXPECT_FALSE(NomJoueurValide(mauvais)) << mauvais;
}

TEST(Joueurs, LesOrdinateursSontLesDerniers) {
    const TEnteteRejeu e = EnteteCourse(3, 1, TNiveau::Champion, 2);
    // The indexing below needs three entries, so a wrong size ends the test here.
    ASSERT_EQ(e.Joueurs.size(), 3u);
    EXPECT_FALSE(e.Joueurs[0].Ordinateur);
    EXPECT_FALSE(e.Joueurs[1].Ordinateur);
    EXPECT_TRUE(e.Joueurs[2].Ordinateur);
    EXPECT_EQ(e.Joueurs[2].Niveau, TNiveau::Champion);
    EXPECT_EQ(e.ToursAFaire, 2);
    EXPECT_EQ(NomComplet(e, 2), "Ordinateur 3 (vert)");
    EXPECT_EQ(NomComplet(e, 0), "Joueur 1 (rouge)");
    // More computers than cars: a race to watch.
    for (const TJoueurCourse& j : EnteteCourse(2, 5, TNiveau::Pilote, 0).Joueurs)
        EXPECT_TRUE(j.Ordinateur);
}

// A place holds the player's index, laps, checkpoints passed plus one, moves and rank. Indexes 0
// and 2 both have 1 lap and 2 checkpoints, so they share rank 3 although one has played 20 moves
// and the other 19; they stay in index order, and the next rank is 5, not 4.
TEST(Classement, PlusDeToursPuisPlusDeCheckpointsLesEgauxPartagent) {
    auto p = Course({{1, 2, 20}, {2, 0, 20}, {1, 2, 19}, {1, 3, 19}, {0, 0, 19}});
    const std::vector<TPlace> c = Classement(*p);
    const std::vector<TPlace> attendu = {
        {1, 2, 1, 20, 1}, {3, 1, 4, 19, 2}, {0, 1, 3, 20, 3}, {2, 1, 3, 19, 3}, {4, 0, 1, 19, 5}};
    EXPECT_EQ(c, attendu);
}

// Winners are indexes from 0, in increasing order, while the text numbers players from 1. A race
// that is not over has no winners and an empty text.
struct CasFin {
    std::vector<TJoueurFictif> joueurs;
    int toursAFaire;
    bool terminee;
    std::vector<int> gagnants;
    std::string texte;
};

class FinDeCourse : public ::testing::TestWithParam<CasFin> {};

TEST_P(FinDeCourse, LeTourSeFinitPuisLesGagnantsPartagent) {
    const CasFin& c = GetParam();
    auto p = std::make_unique<TPartieCourse>();
    for (const TJoueurFictif& f : c.joueurs) {
        auto j = std::make_unique<TJoueurInfos>(TPoint{});
        // The number of moves is what tells whether the round is complete: with 37, 37 and 36 the
        // last player still has to move, so the race goes on even though another has its laps.
        for (int i = 0; i < f.coups; ++i)
            j->AjouterPosition({});
        j->Tours = static_cast<std::uint8_t>(f.tours);
        p->Joueurs.push_back(std::move(j));
    }
    const TFinCourse fin = CourseTerminee(*p, c.toursAFaire);
    EXPECT_EQ(fin.Terminee, c.terminee);
    EXPECT_EQ(fin.Gagnants, c.gagnants);
    // One computer is asked for and computers come last, so the last player is named "Ordinateur":
    // number 3 of three, or number 1 when alone.
    EXPECT_EQ(TexteResultat(EnteteCourse(static_cast<int>(c.joueurs.size()), 1, TNiveau::Pilote,
                                         c.toursAFaire),
                            fin),
              c.texte);
}

// Reaching the target is enough and extra laps give no advantage: with a target of 2, players with
// 2 and 3 laps tie. A race without players is never finished.
INSTANTIATE_TEST_SUITE_P(
    Exemples, FinDeCourse,
    ::testing::Values(
        // Player 2 has its laps but player 3 has not moved in this round yet.
        CasFin{{{1, 0, 37}, {2, 0, 37}, {1, 0, 36}}, 2, false, {}, ""},
        CasFin{{{1, 0, 37}, {2, 0, 37}, {1, 0, 37}},
               2,
               true,
               {1},
               "Victoire : Joueur 2 (bleu) en 37 coups."},
        CasFin{{{2, 0, 41}, {1, 0, 41}, {3, 0, 41}},
               2,
               true,
               {0, 2},
               "Ex aequo : Joueur 1 (rouge) et Ordinateur 3 (vert), en 41 coups."},
        CasFin{{{2, 0, 9}, {2, 0, 9}, {2, 0, 9}},
               2,
               true,
               {0, 1, 2},
               "Ex aequo : Joueur 1 (rouge), Joueur 2 (bleu) et Ordinateur 3 (vert), en 9 coups."},
        CasFin{{{1, 0, 1}}, 1, true, {0}, "Victoire : Ordinateur 1 (rouge) en 1 coup."},
        // Without a lap target the race never ends.
        CasFin{{{5, 0, 80}, {5, 0, 80}}, 0, false, {}, ""}, CasFin{{}, 1, false, {}, ""}));

// Laps come before checkpoints: 3 checkpoints with no lap still rank below 1 lap with none. "tour"
// stays singular for 0 and 1, and each line ends with a newline, the last one included.
TEST(Classement, TexteDeLaBoiteDeFin) {
    auto p = Course({{1, 0, 12}, {2, 1, 12}, {0, 3, 11}});
    EXPECT_EQ(TexteClassement(*p, EnteteCourse(3, 1, TNiveau::Pilote, 2)),
              "1. Joueur 2 (bleu) : 2 tours, 12 coups\n"
              "2. Joueur 1 (rouge) : 1 tour, 12 coups\n"
              "3. Ordinateur 3 (vert) : 0 tour, 11 coups\n");
}
