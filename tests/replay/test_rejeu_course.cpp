// Replaying a saved race reproduces it exactly: races played through the journal, with
// laps, walls, grass, oil and moves taken back, saved, read and replayed, every player's
// whole state compared after each move with the live one.
#include "PisteEssai.h"

#include "Course_Rejeu.h"

#include <gtest/gtest.h>

namespace {

class RejeuExact : public Bac, public ::testing::WithParamInterface<int> {};

} // namespace

TEST_P(RejeuExact, ChaqueCoupRedonneLEtatDeLaCourseEnDirect) {
    const int graine = GetParam();
    const int nbJoueurs = 1 + graine % 4;
    essai::TCourseAuHasard c(nbJoueurs, 0, static_cast<unsigned>(graine));
    std::uniform_int_distribution<int> de(0, 99);
    int annulations = 0;
    while (c.journal.Taille() < 320) {
        if (de(c.alea) < 6 && !c.journal.Vide()) {
            // A misclick taken back: one to three moves, as Ctrl+Z does one at a time.
            for (int n = 1 + de(c.alea) % 3; n > 0 && !c.journal.Vide(); --n) {
                c.partie = c.journal.Annuler(*c.partie);
                c.etats.pop_back();
                ASSERT_EQ(essai::Etat(*c.partie), c.etats.back());
                ++annulations;
            }
            continue;
        }
        c.Jouer();
    }
    const TJournalCourse& journal = c.journal;
    const std::vector<essai::TEtatCourse>& etats = c.etats;
    // What the race met, so that the comparison below covers every rule.
    int arrets = 0, adherences = 0, vitesses = 0, tours = 0;
    for (const TCoupJoue& c : journal.Coups()) {
        arrets += c.Arrete;
        tours += static_cast<std::uint8_t>(c.ToursApres - c.ToursAvant);
        for (const TEffet& e : c.Effets) {
            adherences += e.Genre == geAdherence;
            vitesses += e.Genre == geVitesse;
        }
    }
    EXPECT_GT(annulations, 0);
    EXPECT_GT(arrets, 0);
    EXPECT_GT(adherences, 0);
    EXPECT_GT(vitesses, 0);
    EXPECT_GT(tours, 0);

    EcrireRejeu("course.vlr", essai::Fichier, EnteteCourse(nbJoueurs, 0, TNiveau::Pilote, 0),
                journal);
    std::size_t vus = 0;
    const TRejeuVerifie v =
        VerifierRejeu("course.vlr", {},
                      [&](const TPartieCourse& p, const TCoupJoue* coup, const TClicRejeu* clic) {
                          ASSERT_EQ(essai::Etat(p), etats[vus]) << "after move " << vus;
                          if (coup != nullptr) {
                              EXPECT_EQ(*coup, journal[vus - 1]);
                              EXPECT_EQ(clic->Ligne, static_cast<int>(vus) + 6 + nbJoueurs);
                          }
                          ++vus;
                      });
    EXPECT_EQ(vus, etats.size());
    EXPECT_EQ(v.Course.Journal.Coups(), journal.Coups());
    EXPECT_EQ(essai::Etat(*v.Course.Partie), essai::Etat(*c.partie));
    // Each lap of the kept moves was announced once, in the engine's words.
    ASSERT_EQ(static_cast<int>(v.Course.MessagesTours.size()), tours);
    for (const std::string& m : v.Course.MessagesTours)
        EXPECT_EQ(m.rfind("Vous avez fait ", 0), 0u) << m;
}

INSTANTIATE_TEST_SUITE_P(Graines, RejeuExact, ::testing::Range(1, 9));
