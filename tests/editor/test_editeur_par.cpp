// The par a check found, written into the track file it checked: one line added, and only to
// the file as the check read it.
#include "Editeur_Verification.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <stdlib.h>

namespace fs = std::filesystem;

namespace {

// Reads the bytes untranslated, so that the "\r\n" line ends can be compared exactly.
std::string Lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// The stream closes at the end of the statement, so the identity taken next is that of the
// complete file.
void Ecrire(const fs::path& chemin, const std::string& texte) {
    std::ofstream(chemin, std::ios::binary) << texte;
}

struct CasPar {
    const char* nom;
    std::string avant;   // the file as the check read it
    std::string ensuite; // appended after the check, "" for none
    bool ecrit;
    std::string apres;
};

class ParEcrit : public ::testing::TestWithParam<CasPar> {
  protected:
    // mkdtemp writes the unique name over the six X, which is why it gets the string's own buffer
    // and why dossier_ is set only after it succeeds.
    void SetUp() override {
        std::string modele = (fs::temp_directory_path() / "virolac-par-XXXXXX").string();
        ASSERT_NE(::mkdtemp(modele.data()), nullptr);
        dossier_ = modele;
    }
    void TearDown() override { fs::remove_all(dossier_); }
    fs::path dossier_;
};

// The order is the point: the identity is taken between the first write and the addition, so text
// in ensuite counts as a change made after the check. The content is compared even when the
// writing is refused.
TEST_P(ParEcrit, SeulementDansLeFichierVerifie) {
    const CasPar& c = GetParam();
    const fs::path chemin = dossier_ / "anneau.pcr";
    Ecrire(chemin, c.avant);
    const auto verifie = IdentiteFichier(chemin.string());
    ASSERT_TRUE(verifie);
    if (!c.ensuite.empty()) std::ofstream(chemin, std::ios::binary | std::ios::app) << c.ensuite;
    EXPECT_EQ(EcrireParDansLaPiste(chemin.string(), *verifie, {23, 1, true}), c.ecrit);
    EXPECT_EQ(Lire(chemin), c.apres);
}

// A last line without an end gets "\r\n" before the par is added. A file that already has a par is
// refused although it is unchanged since the check, and its 30 is kept over the new 23.
INSTANTIATE_TEST_SUITE_P(
    Cas, ParEcrit,
    ::testing::Values(CasPar{"tel_quel", "; a\r\nnom a\r\n", "", true,
                             "; a\r\nnom a\r\n; Par : 23 coups (départ 1, prouvé)\r\n"},
                      CasPar{"sans_fin_de_ligne", "nom a", "", true,
                             "nom a\r\n; Par : 23 coups (départ 1, prouvé)\r\n"},
                      CasPar{"change_depuis", "nom a\r\n", "; à moi\r\n", false,
                             "nom a\r\n; à moi\r\n"},
                      CasPar{"deja_un_par", "nom a\r\n; Par : 30 coups (départ 1)\r\n", "", false,
                             "nom a\r\n; Par : 30 coups (départ 1)\r\n"}),
    [](const auto& info) { return std::string(info.param.nom); });

// One report is built up step by step, so the order matters. Without a par there is no result; a
// warning does not hold back the 41, but an error does, even though Par is still set.
TEST(ParVerifie, DUnePisteSansErreur) {
    TRapportCircuit rapport;
    EXPECT_EQ(ParVerifie(rapport), std::nullopt);
    rapport.Par = 41;
    EXPECT_EQ(ParVerifie(rapport), (TParPiste{41, 1, false}));
    rapport.ParProuve = true;
    rapport.Constats.push_back({3, TGravite::Avertissement, "x", "y"});
    EXPECT_EQ(ParVerifie(rapport), (TParPiste{41, 1, true}));
    rapport.Constats.push_back({4, TGravite::Erreur, "x", "y"});
    EXPECT_EQ(ParVerifie(rapport), std::nullopt);
}

} // namespace
