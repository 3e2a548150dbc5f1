// Nothing replaced unasked or unsafely: the questions before a save, saves that may replace
// nothing, what only a regular file may undergo, and a write in place that fails midway.
#include "BoiteMessage.h"
#include "DossierDeTest.h"
#include "EcritureSure.h"
#include "Erreurs.h"
#include "EtatEntree.h"
#include "FabriqueImages.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>

namespace fs = std::filesystem;

namespace {

class Remplacement : public ::testing::Test {
  protected:
    void SetUp() override { dossier_ = NouveauDossierDeTest("virolac-remplacement"); }
    void TearDown() override { fs::remove_all(dossier_); }
    std::string Chemin(const std::string& nom) const { return (dossier_ / nom).string(); }
    fs::path dossier_;
    TBoiteMessageTemporaire boite_;
};

} // namespace

// A save that asks first: nothing there, no question; something there, the question, and
// only a yes replaces it.
TEST_F(Remplacement, LaQuestionAvantDeRemplacer) {
    struct Cas {
        const char* ancien; // null: no file there
        bool accord;
        bool enregistre;
        const char* contenu; // what the file holds afterwards
    };
    const Cas cas[] = {
        {nullptr, false, true, "nouveau"},
        {"ancien", false, false, "ancien"},
        {"ancien", true, true, "nouveau"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(std::string(c.ancien ? c.ancien : "rien") + (c.accord ? ", oui" : ", non"));
        fs::remove(Chemin("course.vlr"));
        if (c.ancien) EcrireFichier(Chemin("course.vlr"), c.ancien);
        boite_->messages.clear();
        boite_->Accord = c.accord;
        const bool enregistre = EnregistrerAvecAccord(Chemin("course.vlr"), [&](TRemplacement r) {
            EcrireFichierSur(Chemin("course.vlr"), std::string("nouveau"), r);
        });
        EXPECT_EQ(enregistre, c.enregistre);
        EXPECT_EQ(LireFichier(Chemin("course.vlr")), c.contenu);
        if (c.ancien) {
            ASSERT_EQ(boite_->messages.size(), 1u);
            EXPECT_EQ(boite_->messages[0].genre, TGenreMessage::Confirmation);
            EXPECT_EQ(boite_->messages[0].texte,
                      "Le fichier course.vlr existe déjà. Le remplacer ?");
        } else {
            EXPECT_TRUE(boite_->messages.empty());
        }
    }
}

// A file that appears between the look and the write is asked about, never replaced unasked.
TEST_F(Remplacement, UnFichierApparuEntreTempsEstDemandeAussi) {
    boite_->Accord = false;
    int appels = 0;
    const bool enregistre = EnregistrerAvecAccord(Chemin("course.vlr"), [&](TRemplacement r) {
        if (++appels == 1) EcrireFichier(Chemin("course.vlr"), "arrivé entre-temps");
        EcrireFichierSur(Chemin("course.vlr"), std::string("nouveau"), r);
    });
    EXPECT_FALSE(enregistre);
    EXPECT_EQ(LireFichier(Chemin("course.vlr")), "arrivé entre-temps");
    ASSERT_EQ(boite_->messages.size(), 1u);
    EXPECT_EQ(boite_->messages[0].texte, "Le fichier course.vlr existe déjà. Le remplacer ?");
}

// Several files of one save: asked in turn, the first no stops everything.
TEST_F(Remplacement, PlusieursFichiersDemandesTourATour) {
    EcrireFichier(Chemin("anneau.bmp"), "image");
    EcrireFichier(Chemin("anneau.pcr"), "piste");
    boite_->Accord = true;
    EXPECT_TRUE(
        AccepterRemplacement({Chemin("anneau.bmp"), Chemin("neuf.bmp"), Chemin("anneau.pcr")}));
    EXPECT_EQ(boite_->messages.size(), 2u);
    boite_->messages.clear();
    boite_->Accord = false;
    EXPECT_FALSE(AccepterRemplacement({Chemin("anneau.bmp"), Chemin("anneau.pcr")}));
    ASSERT_EQ(boite_->messages.size(), 1u);
    EXPECT_EQ(boite_->messages[0].texte, "Le fichier anneau.bmp existe déjà. Le remplacer ?");
}

// A save that may replace nothing leaves whatever holds the name, a link leading nowhere
// included, and says the name is taken.
TEST_F(Remplacement, UneEcritureSansRemplacementNeRemplaceRien) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cas = {
        {"fichier", [](const std::string& c) { EcrireFichier(c, "à moi"); }},
        {"lien vers rien", [](const std::string& c) { fs::create_symlink("absent", c); }},
        {"dossier", [](const std::string& c) { fs::create_directory(c); }},
    };
    for (const auto& [quoi, faire] : cas) {
        SCOPED_TRACE(quoi);
        fs::remove_all(Chemin("pris"));
        faire(Chemin("pris"));
        const std::string avant = EtatEntree(Chemin("pris"));
        try {
            EcrireFichierSur(Chemin("pris"), std::string("nouveau"), TRemplacement::Interdit);
            ADD_FAILURE() << "écrit";
        } catch (const EFichierExistant& e) {
            EXPECT_STREQ(e.what(), "Le fichier pris existe déjà");
        }
        EXPECT_EQ(EtatEntree(Chemin("pris")), avant);
        EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), fs::directory_iterator()), 1);
    }
    EcrireFichierSur(Chemin("libre"), std::string("nouveau"), TRemplacement::Interdit);
    EXPECT_EQ(LireFichier(Chemin("libre")), "nouveau");
}

// Only a regular file is ever replaced by a save: a pipe, a loop of links or a folder at the
// name stays, and the save fails.
TEST_F(Remplacement, SeulUnFichierOrdinaireEstRemplace) {
    const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cas = {
        {"tube", [](const std::string& c) { ASSERT_EQ(::mkfifo(c.c_str(), 0644), 0); }},
        {"boucle de liens", [](const std::string& c) { fs::create_symlink("x.img", c); }},
        {"dossier", [](const std::string& c) { fs::create_directory(c); }},
    };
    for (const auto& [quoi, faire] : cas) {
        SCOPED_TRACE(quoi);
        fs::remove_all(Chemin("x.img"));
        faire(Chemin("x.img"));
        const std::string avant = EtatEntree(Chemin("x.img"));
        EXPECT_THROW(EcrireFichierSur(Chemin("x.img"), std::string("nouveau")), EFCreateError);
        EXPECT_EQ(EtatEntree(Chemin("x.img")), avant);
        EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), fs::directory_iterator()), 1);
    }
}

namespace {

// A file in memory whose operations fail from a chosen one on, and again at another.
class TFichierFragile : public TFichierEnPlace {
  public:
    TFichierFragile(std::string octets, std::vector<int> pannes)
        : octets(std::move(octets)), pannes_(std::move(pannes)) {}
    bool Ecrire(std::uint64_t position, std::string_view donnees) override {
        if (Panne()) {
            // Half of it went out before the failure, as on a full disk.
            Poser(position, donnees.substr(0, donnees.size() / 2));
            return false;
        }
        Poser(position, donnees);
        return true;
    }
    bool Tronquer(std::uint64_t taille) override {
        if (Panne()) return false;
        octets.resize(taille);
        return true;
    }
    bool Synchroniser() override { return !Panne(); }
    std::string octets;

  private:
    bool Panne() {
        return std::find(pannes_.begin(), pannes_.end(), ++operation_) != pannes_.end();
    }
    void Poser(std::uint64_t position, std::string_view d) {
        if (octets.size() < position + d.size()) octets.resize(position + d.size());
        octets.replace(position, d.size(), d);
    }
    std::vector<int> pannes_;
    int operation_ = 0;
};

} // namespace

// Every step of a write in place failing in turn: the file ends with the new bytes or with
// the old ones, never with a mix, unless writing the old ones back fails too.
TEST(RemplacerEnPlace, JamaisUnFichierCoupe) {
    struct Cas {
        std::string ancien, nouveau;
        std::vector<int> pannes; // operations that fail: 1 write, 2 cut, 3 sync, then again
        TIssueEnPlace issue;
    };
    const std::string court = "court", long_ = "un contenu bien plus long que l'ancien";
    const Cas cas[] = {
        {long_, court, {}, TIssueEnPlace::Ecrit},
        {court, long_, {}, TIssueEnPlace::Ecrit},
        {court, long_, {1}, TIssueEnPlace::Remis},
        {long_, court, {2}, TIssueEnPlace::Remis},
        {court, long_, {3}, TIssueEnPlace::Remis},
        {court, long_, {1, 2}, TIssueEnPlace::Perdu}, // the old bytes' write fails too
        {court, long_, {1, 3}, TIssueEnPlace::Perdu},
        {long_, court, {2, 4}, TIssueEnPlace::Perdu},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.ancien + " -> " + c.nouveau + ", pannes " + std::to_string(c.pannes.size()));
        TFichierFragile f(c.ancien, c.pannes);
        EXPECT_EQ(RemplacerEnPlace(f, c.ancien, c.nouveau), c.issue);
        if (c.issue == TIssueEnPlace::Ecrit) {
            EXPECT_EQ(f.octets, c.nouveau);
        } else if (c.issue == TIssueEnPlace::Remis) {
            EXPECT_EQ(f.octets, c.ancien);
        }
    }
}

namespace {

// XDG_DATA_HOME set for a scope.
class TDonneesTemporaires {
  public:
    explicit TDonneesTemporaires(const fs::path& valeur) {
        if (const char* v = std::getenv("XDG_DATA_HOME")) ancien_ = v;
        ::setenv("XDG_DATA_HOME", valeur.c_str(), 1);
    }
    ~TDonneesTemporaires() {
        if (ancien_)
            ::setenv("XDG_DATA_HOME", ancien_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
    }

  private:
    std::optional<std::string> ancien_;
};

std::string Message(const std::function<void()>& f) {
    try {
        f();
    } catch (const EFCreateError& e) {
        return e.what();
    }
    return "";
}

} // namespace

// The old bytes could not be written back: a copy of them is kept beside the user's data,
// and the message says where; the copy is the old file to the byte.
TEST_F(Remplacement, SansPouvoirLeRemettreLAncienContenuEstGarde) {
    const TDonneesTemporaires donnees(dossier_ / "donnees");
    const std::string ancien = "BM l'image de l'utilisateur";
    TFichierFragile f(ancien, {1, 4});
    const std::string message =
        Message([&] { EcrireEnPlace(f, ancien, "BM nouvelle image", "/pistes/lac.bmp"); });
    const std::string debut = "Impossible de créer le fichier /pistes/lac.bmp : l'écriture n'a "
                              "pas pu aller à son terme, ni l'ancien contenu y être remis ; une "
                              "copie de l'ancien contenu est gardée dans " +
                              (dossier_ / "donnees/virolac/sauvegardes/lac-").string();
    ASSERT_EQ(message.substr(0, debut.size()), debut) << message;
    const std::string copie = message.substr(message.find(dossier_.string()));
    EXPECT_EQ(copie.substr(copie.size() - 4), ".bmp");
    EXPECT_EQ(LireFichier(copie), ancien);
    // A second failure keeps a second copy beside the first.
    TFichierFragile g(ancien, {1, 4});
    const std::string autre = Message([&] { EcrireEnPlace(g, ancien, "BM", "/pistes/lac.bmp"); });
    EXPECT_NE(autre, message);
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier_ / "donnees/virolac/sauvegardes"),
                            fs::directory_iterator()),
              2);

    // Nowhere to keep it: the message says so.
    EcrireFichier(Chemin("pas-un-dossier"), "");
    const TDonneesTemporaires bloque(dossier_ / "pas-un-dossier");
    TFichierFragile h(ancien, {1, 4});
    EXPECT_EQ(Message([&] { EcrireEnPlace(h, ancien, "BM", "/pistes/lac.bmp"); }),
              "Impossible de créer le fichier /pistes/lac.bmp : l'écriture n'a pas pu aller à son "
              "terme, ni l'ancien contenu y être remis ; aucune copie de l'ancien contenu n'a pu "
              "être gardée dans " +
                  (dossier_ / "pas-un-dossier/virolac/sauvegardes").string());
}
