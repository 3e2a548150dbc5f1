// The per-user tracks folder: where it is, its first filling, never a user's file replaced.
#include "DossierDeTest.h"
#include "DossierPistes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

void Ecrire(const fs::path& chemin, const std::string& texte) {
    fs::create_directories(chemin.parent_path());
    std::ofstream(chemin, std::ios::binary) << texte;
}

std::string Lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// A scratch root with a bundled folder like the installed one: two tracks (one .CIR), their
// images, and a subfolder, which is not copied.
class DossierPistes : public ::testing::Test {
  protected:
    void SetUp() override {
        racine_ = NouveauDossierDeTest("virolac-test");
        fournies_ = racine_ / "usr/share/games/virolac";
        dossier_ = racine_ / "donnees/virolac/pistes";
        Ecrire(fournies_ / "ovale.pcr", "nom Ovale\r\nimage ovale.bmp\r\n");
        Ecrire(fournies_ / "ovale.bmp", "BM ovale");
        Ecrire(fournies_ / "ovale_zones.gif", "GIF89a ovale");
        Ecrire(fournies_ / "lac.CIR", "nom Lac\r\n");
        Ecrire(fournies_ / "lac.bmp", "BM lac");
        Ecrire(fournies_ / "sous-dossier" / "autre.pcr", "nom Autre\r\n");
    }
    void TearDown() override { fs::remove_all(racine_); }

    fs::path racine_;
    fs::path fournies_;
    fs::path dossier_;
};

} // namespace

TEST(DossierPistesUtilisateur, SuitLaRegleXdg) {
    struct Cas {
        const char* xdg;
        const char* home;
        const char* attendu;
    };
    const Cas cas[] = {
        {"/srv/donnees", "/home/ana", "/srv/donnees/virolac/pistes"},
        {"/srv/donnees/", "/home/ana", "/srv/donnees/virolac/pistes"},
        {nullptr, "/home/ana", "/home/ana/.local/share/virolac/pistes"},
        {"", "/home/ana", "/home/ana/.local/share/virolac/pistes"},
        // A relative XDG_DATA_HOME is invalid: the default applies.
        {"donnees", "/home/ana", "/home/ana/.local/share/virolac/pistes"},
        {"/srv/donnees", nullptr, "/srv/donnees/virolac/pistes"},
        {nullptr, nullptr, ""},
        {"donnees", "ana", ""},
    };
    for (const Cas& c : cas)
        EXPECT_EQ(DossierPistesUtilisateur(c.xdg, c.home).string(), c.attendu)
            << (c.xdg ? c.xdg : "(non défini)") << ", " << (c.home ? c.home : "(non défini)");
}

TEST(DossierPistesUtilisateur, OptionDuMenu) {
    EXPECT_TRUE(OptionPistesUtilisateur({"virolac", "--pistes-utilisateur"}));
    EXPECT_FALSE(OptionPistesUtilisateur({"virolac"}));
    EXPECT_FALSE(OptionPistesUtilisateur({"virolac", "--pistes-utilisateurs"}));
}

TEST_F(DossierPistes, PremierLancementCreeEtCopieImagesPuisPistes) {
    const std::vector<std::string> copies = PreparerDossierPistes(dossier_, fournies_);
    // Images first, tracks last: an interrupted copy leaves no track without its images.
    const std::vector<std::string> attendu = {"lac.bmp", "ovale.bmp", "ovale_zones.gif", "lac.CIR",
                                              "ovale.pcr"};
    EXPECT_EQ(copies, attendu);
    for (const std::string& nom : attendu)
        EXPECT_EQ(Lire(dossier_ / nom), Lire(fournies_ / nom)) << nom;
    EXPECT_FALSE(fs::exists(dossier_ / "sous-dossier"));
    // Once it holds tracks the folder is the user's: a deleted track stays deleted.
    fs::remove(dossier_ / "ovale.pcr");
    EXPECT_TRUE(PreparerDossierPistes(dossier_, fournies_).empty());
    EXPECT_FALSE(fs::exists(dossier_ / "ovale.pcr"));
}

TEST_F(DossierPistes, JamaisUnFichierDeLUtilisateurRemplace) {
    // A folder made by hand, with an image of the user's under a bundled name: the tracks
    // come, the image stays the user's.
    Ecrire(dossier_ / "ovale.bmp", "mon ovale");
    const std::vector<std::string> copies = PreparerDossierPistes(dossier_, fournies_);
    EXPECT_EQ(std::count(copies.begin(), copies.end(), "ovale.bmp"), 0);
    EXPECT_EQ(Lire(dossier_ / "ovale.bmp"), "mon ovale");
    EXPECT_EQ(Lire(dossier_ / "ovale.pcr"), Lire(fournies_ / "ovale.pcr"));
}

TEST_F(DossierPistes, UnePisteDeLUtilisateurSuffitPourNeRienCopier) {
    Ecrire(dossier_ / "ma_piste.Pcr", "nom Ma piste\r\n");
    EXPECT_TRUE(PreparerDossierPistes(dossier_, fournies_).empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), fs::directory_iterator()), 1);
}

TEST_F(DossierPistes, SansPistesFourniesLeDossierEstCreeVide) {
    EXPECT_TRUE(PreparerDossierPistes(dossier_, racine_ / "absent").empty());
    EXPECT_TRUE(fs::is_directory(dossier_));
}

TEST_F(DossierPistes, UnFichierBarreLeChemin) {
    // A file where the folder or one of its parents should be.
    for (const fs::path& fichier : {dossier_, dossier_.parent_path()}) {
        fs::remove_all(racine_ / "donnees");
        Ecrire(fichier, "pas un dossier");
        try {
            PreparerDossierPistes(dossier_, fournies_);
            ADD_FAILURE() << "aucune erreur pour " << fichier;
        } catch (const std::runtime_error& e) {
            const std::string debut =
                "Impossible de créer le dossier des pistes « " + dossier_.string() + " » : ";
            EXPECT_EQ(std::string(e.what()).substr(0, debut.size()), debut) << e.what();
        }
    }
}

// XDG_DATA_HOME set for a scope, with the current folder put back after it.
class XdgTemporaire {
  public:
    explicit XdgTemporaire(const fs::path& valeur) : courant_(fs::current_path()) {
        if (const char* v = std::getenv("XDG_DATA_HOME")) ancien_ = v;
        ::setenv("XDG_DATA_HOME", valeur.c_str(), 1);
    }
    ~XdgTemporaire() {
        fs::current_path(courant_);
        if (ancien_)
            ::setenv("XDG_DATA_HOME", ancien_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

  private:
    fs::path courant_;
    std::optional<std::string> ancien_;
};

// The start from the menu: the folder from the environment, filled, made the current one.
TEST_F(DossierPistes, EntrerDepuisLeMenu) {
    const fs::path avant = fs::current_path();
    {
        XdgTemporaire xdg(racine_ / "donnees");
        EXPECT_EQ(EntrerDossierPistesUtilisateur(fournies_), "");
        EXPECT_EQ(fs::current_path(), dossier_);
        EXPECT_EQ(Lire(dossier_ / "ovale.pcr"), Lire(fournies_ / "ovale.pcr"));
    }
    // A folder that cannot be made: the text to show, and the current folder unchanged.
    fs::remove_all(racine_ / "donnees");
    Ecrire(racine_ / "donnees", "pas un dossier");
    XdgTemporaire xdg(racine_ / "donnees");
    EXPECT_NE(
        EntrerDossierPistesUtilisateur(fournies_).find("Impossible de créer le dossier des pistes"),
        std::string::npos);
    EXPECT_EQ(fs::current_path(), avant);
}
