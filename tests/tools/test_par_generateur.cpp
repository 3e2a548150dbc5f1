// The generator's par line: "prouvé" only from a proved par that holds for the track drawn,
// and every bundled track's par line agrees with the proved par kept beside it, if any.
#include "Course_FichePiste.h"
#include "PisteVerifiee.h"
#include "Piste_ParProuve.h"
#include "PistesFournies.h"
#include "PreuveEssai.h"
#include "VerifierCircuit.h"
#include "Verifier_Preuve.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <sstream>

namespace fs = std::filesystem;

namespace {

std::string Lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
}

// The small track of the checker's tests, its par proved by the proof command.
std::string Prouver(const TPisteVerifiee& p, const std::string& fichier) {
    std::string messages;
    EXPECT_EQ(ProuverEnEssai(p, fichier, messages), 0) << messages;
    return Lire(p.Chemin("piste.par"));
}

TEST(ParGenere, ProuveSeulementAvecUnParProuveQuiTient) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    const TParPiste catalogue{99, 1};
    std::string avertissement = "?";
    EXPECT_EQ(ParAEcrire(f, catalogue, avertissement), catalogue);
    EXPECT_EQ(avertissement, "");

    const std::string par = Prouver(p, f);
    ASSERT_FALSE(par.empty());
    std::string erreur;
    const auto preuve = LirePreuve(par, erreur);
    ASSERT_TRUE(preuve) << erreur;
    const TParPiste prouve = ParAEcrire(f, catalogue, avertissement);
    EXPECT_EQ(prouve, (TParPiste{static_cast<int>(preuve->Clics.size()), 1, true}));
    EXPECT_EQ(avertissement, "");
    EXPECT_EQ(LignePar(prouve),
              "; Par : " + std::to_string(preuve->Clics.size()) + " coups (départ 1, prouvé)");

    // The same par beside another track: the catalogue's par, and why.
    TPisteVerifiee autre;
    autre.Rectangle(200, 150, 220, 330, 0x00639C);
    const std::string g = autre.Ecrire();
    autre.EcrireTexte("piste.par", par);
    EXPECT_EQ(ParAEcrire(g, catalogue, avertissement), catalogue);
    EXPECT_NE(avertissement.find("c'est la preuve d'une autre piste"), std::string::npos)
        << avertissement;
}

// The generator itself, on a bundled track, with a proof of another track at its par's
// name: the same files as without it, and a warning.
TEST(ParGenere, LeGenerateurIgnoreUnParQuiNeTientPas) {
    TPisteVerifiee p;
    const std::string par = Prouver(p, p.Ecrire());
    const fs::path sans = p.dossier / "sans", avec = p.dossier / "avec";
    fs::create_directories(sans);
    fs::create_directories(avec);
    { std::ofstream(avec / "pins.par", std::ios::binary) << par; }
    const auto generer = [](const fs::path& dossier) {
        const std::string commande =
            std::string(GENERATEUR) + " '" + dossier.string() + "' pins 2>&1 >/dev/null";
        std::string sortie;
        FILE* tube = ::popen(commande.c_str(), "r");
        char tampon[512];
        for (std::size_t n; (n = std::fread(tampon, 1, sizeof tampon, tube)) > 0;)
            sortie.append(tampon, n);
        EXPECT_EQ(::pclose(tube), 0) << sortie;
        return sortie;
    };
    EXPECT_EQ(generer(sans), "");
    const std::string erreurs = generer(avec);
    EXPECT_NE(erreurs.find("pins.par : c'est la preuve d'une autre piste"), std::string::npos)
        << erreurs;
    EXPECT_NE(erreurs.find("(par not said proved)"), std::string::npos) << erreurs;
    const std::string piste = Lire(avec / "pins.pcr");
    EXPECT_EQ(piste, Lire(sans / "pins.pcr"));
    EXPECT_EQ(piste.find("prouvé"), std::string::npos);
}

// A bundled track says "prouvé" exactly when the proved par beside it holds, with its par.
TEST(ParGenere, LesPistesFourniesDisentProuveAvecLeurPreuve) {
    for (const TPisteFournieNiveau& p : PistesFournies) {
        const std::string fichier = (fs::path(DOSSIER_PISTES) / p.fichier).string();
        const TFichePiste fiche = LireFichePiste(Lire(fichier));
        ASSERT_TRUE(fiche.Par) << p.fichier;
        TOptionsVerification o;
        o.ChercherTour = false;
        const TParProuve prouve = ParProuveDe(fichier, VerifierCircuit(fichier, o).Circuit);
        EXPECT_NE(prouve.Etat, TParProuve::Refuse) << prouve.Message;
        EXPECT_EQ(fiche.Par->Prouve, prouve.Etat == TParProuve::Valide) << p.fichier;
        if (prouve.Etat == TParProuve::Valide)
            EXPECT_EQ(fiche.Par->Coups, static_cast<int>(prouve.Preuve.Clics.size())) << p.fichier;
    }
}

} // namespace
