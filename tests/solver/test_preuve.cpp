// The exact search climbing one pass a move below a known line, as a proof does (with the
// coarse race's bound too, as large as the proof builds it): the same par as the exhaustive
// search, bounds never above it, and a search stopped after a pass and taken up from its
// bound ending the same.
#include "PistesEssai.h"
#include "RechercheExhaustive.h"
#include "Solveur.h"

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct TCasPreuve {
    TPisteEssai Piste;
    int Tours;
    bool Cellules;
};

void PrintTo(const TCasPreuve& c, std::ostream* os) {
    *os << c.Piste.Nom << " (" << c.Tours << " tour(s)" << (c.Cellules ? ", course grossière" : "")
        << ")";
}

std::vector<TCasPreuve> Cas() {
    std::vector<TCasPreuve> cas;
    for (const bool cellules : {false, true})
        for (const TPisteEssai& p : PistesPetites()) {
            if (p.Checkpoints == 1) cas.push_back({p, 2, cellules});
            cas.push_back({p, 1, cellules});
        }
    return cas;
}

class PreuveParPasses : public testing::TestWithParam<TCasPreuve> {};

TEST_P(PreuveParPasses, CommeLaRechercheExhaustiveEtRepriseApresUnePasse) {
    const TRenseignementCircuit circuit = GetParam().Piste.Circuit();
    const int tours = GetParam().Tours;
    const int attendu = ParExhaustif(circuit, nullptr, tours);
    const TSolveur s(circuit, tours);
    const TEtatVoiture depart = s.Carte().EtatDepart(1);
    TOptionsSolveur o;
    o.Duree = std::chrono::seconds(60);
    o.Fils = 2;
    o.Gravir = true;
    o.Cellules = GetParam().Cellules;
    o.EtatsCellules = std::size_t{1} << 28;
    o.LigneConnue = s.LigneRapide(depart, 256, std::chrono::seconds(2));
    std::vector<int> bornes;
    o.ApresPasse = [&](const TPasseProuvee& p) { bornes.push_back(p.Borne); };
    const TResultatSolveur r = s.Resoudre(depart, o);
    if (attendu < 0) {
        EXPECT_TRUE(r.Impossible);
        EXPECT_FALSE(r.Trouve);
        return;
    }
    ASSERT_TRUE(r.Prouve);
    EXPECT_EQ(r.Coups, attendu);
    EXPECT_TRUE(s.LigneValide(depart, r.Clics));
    // Each pass proves one more move at least, never more than there is.
    for (std::size_t k = 0; k < bornes.size(); ++k) {
        EXPECT_LE(bornes[k], attendu);
        if (k > 0) EXPECT_GT(bornes[k], bornes[k - 1]);
    }
    if (!o.LigneConnue.empty() && static_cast<int>(o.LigneConnue.size()) > s.Borne(depart))
        EXPECT_FALSE(bornes.empty()) << "une passe au moins sous le tour connu";

    // Stopped after its first pass, then taken up from the bound and the line it had.
    std::atomic<bool> arret{false};
    TOptionsSolveur premiere = o;
    premiere.Arret = &arret;
    int borne = -1;
    premiere.ApresPasse = [&](const TPasseProuvee& p) {
        if (borne < 0) borne = p.Borne;
        arret = true;
    };
    const TResultatSolveur a = s.Resoudre(depart, premiere);
    if (borne < 0 || a.Prouve) {
        // Settled within its first pass: nothing to take up.
        ASSERT_TRUE(a.Prouve);
        EXPECT_EQ(a.Coups, attendu);
        return;
    }
    EXPECT_TRUE(a.Interrompu);
    EXPECT_LE(a.BorneInferieure, attendu);
    TOptionsSolveur suite = o;
    suite.SeuilDepart = borne;
    suite.LigneConnue = a.Clics;
    bornes.clear();
    const TResultatSolveur b = s.Resoudre(depart, suite);
    ASSERT_TRUE(b.Prouve);
    EXPECT_EQ(b.Coups, attendu);
    for (const int k : bornes) {
        EXPECT_GT(k, borne);
        EXPECT_LE(k, attendu);
    }
}

INSTANTIATE_TEST_SUITE_P(Solveur, PreuveParPasses, testing::ValuesIn(Cas()), [](const auto& info) {
    return NomSimple(info.param.Piste.Nom) + "_" + std::to_string(info.param.Tours) +
           (info.param.Cellules ? "_grossiere" : "");
});

} // namespace
