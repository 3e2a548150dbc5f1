// A track's fiche: its description, grade and par read from the comment lines, and the par
// line written as it is read back.
#include "Course_FichePiste.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// The expected fiche stands beside the text it is read from. An empty description or niveau means
// that no line gives one, while par is an optional so that a missing par differs from every par
// value.
struct CasFiche {
    const char* nom;
    std::string contenu;
    std::string description;
    std::string niveau;
    std::optional<TParPiste> par;
};

class Fiche : public ::testing::TestWithParam<CasFiche> {};

// All three fields are checked in each case, so a case about one field also shows that its lines
// do not leak into the other two.
TEST_P(Fiche, ReadFromTheWholeCommentLines) {
    const CasFiche& c = GetParam();
    const TFichePiste fiche = LireFichePiste(c.contenu);
    EXPECT_EQ(fiche.Description, c.description);
    EXPECT_EQ(fiche.Niveau, c.niveau);
    EXPECT_EQ(fiche.Par, c.par);
}

// The description is what follows " : " on the first comment line; the track's name before it is
// dropped.
const std::string Bundled = "; Ovale de la plaine : circuit facile pour débuter\r\n"
                            "; Niveau : facile\r\n"
                            "; Par : 33 coups (départ 1)\r\n"
                            "nom Ovale de la plaine\r\n";

// In "malformed pars ignored" each line but the last breaks one rule: no count, negative, zero,
// start 9, seven digits, text after the bracket, "prouve" without its accent. The skipped lines do
// not count as the first par, so the last one gives 12.
INSTANTIATE_TEST_SUITE_P(
    Lignes, Fiche,
    ::testing::Values(
        CasFiche{"bundled", Bundled, "circuit facile pour débuter", "facile", TParPiste{33, 1}},
        CasFiche{"proved, LF ends, at the end",
                 "; anneau : piste de l'éditeur\nnom anneau\n"
                 "; Par : 23 coups (départ 1, prouvé)\n",
                 "piste de l'éditeur", "", TParPiste{23, 1, true}},
        CasFiche{"a comment without a name", ";  un simple tour  \r\nnom x\r\n", "un simple tour",
                 "", std::nullopt},
        // The first comment only: a later one is not a description.
        CasFiche{"grade first", "; Niveau : moyen\r\n; plus loin : rien\r\n", "", "moyen",
                 std::nullopt},
        CasFiche{"comment after a key", "nom x ; Niveau : facile\r\n; Par : 9 coups (départ 2)", "",
                 "", TParPiste{9, 2}},
        CasFiche{"code page 1252", "; Pr\xE9s : \xE9t\xE9\r\n; Niveau : \xE9lev\xE9", "été",
                 "élevé", std::nullopt},
        CasFiche{"first par wins", "; Par : 41 coups (départ 1)\r\n; Par : 40 coups (départ 1)", "",
                 "", TParPiste{41, 1}},
        CasFiche{"malformed pars ignored",
                 "; x\r\n; Par : 33\r\n; Par : -3 coups (départ 1)\r\n"
                 "; Par : 0 coups (départ 1)\r\n; Par : 33 coups (départ 9)\r\n"
                 "; Par : 1234567 coups (départ 1)\r\n; Par : 33 coups (départ 1) !\r\n"
                 "; Par : 33 coups (départ 1, prouve)\r\n; Par : 12 coups (départ 3, prouvé)",
                 "x", "", TParPiste{12, 3, true}},
        CasFiche{"nothing", "nom x\r\nimage a.bmp\r\n", "", "", std::nullopt}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, and the names must still
        // differ once replaced: "grade first" becomes "grade_first".
        std::string nom = info.param.nom;
        // The cast matters because isalnum is undefined for a negative char.
        for (char& ch : nom)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return nom;
    });

// LignePar gives no line end, so the round trip adds CR LF itself. It covers starts 1 and 8 and
// both values of the proved flag.
TEST(LignePar, ReadsBackAsWritten) {
    EXPECT_EQ(LignePar({33, 1, false}), "; Par : 33 coups (départ 1)");
    EXPECT_EQ(LignePar({23, 4, true}), "; Par : 23 coups (départ 4, prouvé)");
    for (const TParPiste par : {TParPiste{1, 1, false}, TParPiste{250, 8, true}})
        EXPECT_EQ(LireFichePiste(LignePar(par) + "\r\n").Par, par);
}

} // namespace
