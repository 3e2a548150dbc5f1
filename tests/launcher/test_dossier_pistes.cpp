// The per-user tracks folder: where it is, its first filling, never a user's file replaced.
#include "DossierDeTest.h"
#include "DossierPistes.h"
#include "EtatEntree.h"
#include "LectureTube.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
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

// A scratch root with a bundled folder like the installed one: two tracks (one .CIR), the
// images they name, and a subfolder, which is not copied.
class DossierPistes : public ::testing::Test {
  protected:
    void SetUp() override {
        racine_ = NouveauDossierDeTest("virolac-test");
        fournies_ = racine_ / "usr/share/games/virolac";
        dossier_ = racine_ / "donnees/virolac/pistes";
        Ecrire(fournies_ / "ovale.pcr",
               "nom Ovale\r\nimage ovale.bmp\r\nzones ovale_zones.gif ; GIF\r\n");
        Ecrire(fournies_ / "ovale.bmp", "BM ovale");
        Ecrire(fournies_ / "ovale_zones.gif", "GIF89a ovale");
        Ecrire(fournies_ / "lac.CIR", "nom Lac\r\nimage lac.bmp\r\nzones lac.bmp\r\n");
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
    const std::vector<std::string> copies = PreparerDossierPistes(dossier_, fournies_).Copies;
    // Each track after its images: an interrupted copy leaves no track without its images.
    const std::vector<std::string> attendu = {"lac.bmp", "lac.CIR", "ovale.bmp", "ovale_zones.gif",
                                              "ovale.pcr"};
    EXPECT_EQ(copies, attendu);
    for (const std::string& nom : attendu)
        EXPECT_EQ(Lire(dossier_ / nom), Lire(fournies_ / nom)) << nom;
    EXPECT_FALSE(fs::exists(dossier_ / "sous-dossier"));
    // The list beside the folder holds both tracks: a deleted track stays deleted.
    EXPECT_NE(Lire(RegistrePistesFournies(dossier_)).find("\nlac.CIR\novale.pcr\n"),
              std::string::npos);
    fs::remove(dossier_ / "ovale.pcr");
    EXPECT_TRUE(PreparerDossierPistes(dossier_, fournies_).Copies.empty());
    EXPECT_FALSE(fs::exists(dossier_ / "ovale.pcr"));
}

// A new version of the game brings a track: it comes at the next start, beside the user's
// own tracks; the deleted one does not come back.
TEST_F(DossierPistes, UneNouvellePisteFournieArriveSeule) {
    PreparerDossierPistes(dossier_, fournies_);
    fs::remove(dossier_ / "lac.CIR");
    Ecrire(dossier_ / "ma_piste.pcr", "nom Ma piste\r\n");
    Ecrire(fournies_ / "dune.pcr", "nom Dune\r\nimage dune.gif\r\nzones dune.gif\r\n");
    Ecrire(fournies_ / "dune.gif", "GIF89a dune");
    const std::vector<std::string> attendu = {"dune.gif", "dune.pcr"};
    EXPECT_EQ(PreparerDossierPistes(dossier_, fournies_).Copies, attendu);
    EXPECT_FALSE(fs::exists(dossier_ / "lac.CIR"));
    EXPECT_EQ(Lire(dossier_ / "ma_piste.pcr"), "nom Ma piste\r\n");
    EXPECT_TRUE(PreparerDossierPistes(dossier_, fournies_).Copies.empty());
}

// A bundled track's proved par comes with it, before its track file; a file of the user's
// at that name stays as it is.
TEST_F(DossierPistes, LeParProuveVientAvecSaPiste) {
    Ecrire(fournies_ / "ovale.par", "preuve virolac 1\n");
    Ecrire(fournies_ / "lac.par", "preuve virolac 1\n");
    Ecrire(dossier_ / "lac.par", "mes notes\n");
    const std::vector<std::string> attendu = {"lac.bmp",         "lac.CIR",   "ovale.bmp",
                                              "ovale_zones.gif", "ovale.par", "ovale.pcr"};
    EXPECT_EQ(PreparerDossierPistes(dossier_, fournies_).Copies, attendu);
    EXPECT_EQ(Lire(dossier_ / "ovale.par"), "preuve virolac 1\n");
    EXPECT_EQ(Lire(dossier_ / "lac.par"), "mes notes\n");
}

// A folder filled by an older version, before the list: a bundled track of which the folder
// holds a trace (here the images of a deleted track) was there once and stays deleted; a
// track never there comes.
TEST_F(DossierPistes, UnDossierDAvantLaListe) {
    Ecrire(dossier_ / "lac.bmp", "BM lac");
    Ecrire(dossier_ / "ma_piste.pcr", "nom Ma piste\r\n");
    ASSERT_FALSE(fs::exists(RegistrePistesFournies(dossier_)));
    const std::vector<std::string> attendu = {"ovale.bmp", "ovale_zones.gif", "ovale.pcr"};
    EXPECT_EQ(PreparerDossierPistes(dossier_, fournies_).Copies, attendu);
    EXPECT_FALSE(fs::exists(dossier_ / "lac.CIR"));
    const std::string liste = Lire(RegistrePistesFournies(dossier_));
    EXPECT_NE(liste.find("\nlac.CIR\n"), std::string::npos) << liste;
    EXPECT_NE(liste.find("\novale.pcr\n"), std::string::npos) << liste;
}

// Stopped after the images of a track: the next start copies its track file, not the images
// again.
TEST_F(DossierPistes, UneCopieInterrompueReprend) {
    Ecrire(RegistrePistesFournies(dossier_), "lac.CIR\n");
    Ecrire(dossier_ / "ovale.bmp", "BM ovale");
    const std::vector<std::string> attendu = {"ovale_zones.gif", "ovale.pcr"};
    EXPECT_EQ(PreparerDossierPistes(dossier_, fournies_).Copies, attendu);
}

TEST_F(DossierPistes, JamaisUnFichierDeLUtilisateurRemplace) {
    // A folder made by hand, with an image of the user's under a bundled name: the tracks
    // come, the image stays the user's.
    Ecrire(dossier_ / "ovale.bmp", "mon ovale");
    const std::vector<std::string> copies = PreparerDossierPistes(dossier_, fournies_).Copies;
    EXPECT_EQ(std::count(copies.begin(), copies.end(), "ovale.bmp"), 0);
    EXPECT_EQ(Lire(dossier_ / "ovale.bmp"), "mon ovale");
    EXPECT_EQ(Lire(dossier_ / "ovale.pcr"), Lire(fournies_ / "ovale.pcr"));
}

// A track of the user's is no reason to keep the bundled ones away; it stays as it is.
TEST_F(DossierPistes, UnePisteDeLUtilisateurResteAuMilieuDesPistesFournies) {
    Ecrire(dossier_ / "ma_piste.Pcr", "nom Ma piste\r\n");
    EXPECT_EQ(PreparerDossierPistes(dossier_, fournies_).Copies.size(), 5u);
    EXPECT_EQ(Lire(dossier_ / "ma_piste.Pcr"), "nom Ma piste\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), fs::directory_iterator()), 6);
}

// A bundled name taken by something that is not a file the user may have as a file: it
// stays exactly as it was, one warning names it, the rest is copied.
TEST_F(DossierPistes, UnNomPrisParAutreChoseQuUnFichierResteTelQuel) {
    struct Cas {
        const char* quoi;
        std::function<void(const fs::path&)> faire;
    };
    const bool root = ::geteuid() == 0;
    std::vector<Cas> cas = {
        {"dossier vide", [](const fs::path& p) { fs::create_directory(p); }},
        {"dossier plein",
         [](const fs::path& p) {
             fs::create_directory(p);
             Ecrire(p / "garde.txt", "à moi");
         }},
        {"lien vers un dossier",
         [&](const fs::path& p) {
             fs::create_directories(racine_ / "donnees" / "ailleurs");
             fs::create_directory_symlink(racine_ / "donnees" / "ailleurs", p);
         }},
        {"lien vers rien", [](const fs::path& p) { fs::create_symlink("absent.bmp", p); }},
        {"boucle de liens", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
        {"tube", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
    };
    // A device node can be made only by root; it is made here, never touched elsewhere.
    if (root)
        cas.push_back({"périphérique", [](const fs::path& p) {
                           ASSERT_EQ(::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
                       }});
    for (const char* nom : {"lac.bmp", "lac.CIR"})
        for (const Cas& c : cas) {
            SCOPED_TRACE(std::string(nom) + " : " + c.quoi);
            fs::remove_all(racine_ / "donnees");
            fs::create_directories(dossier_);
            const fs::path pris = dossier_ / nom;
            c.faire(pris);
            const std::string avant = EtatEntree(pris);
            const TPreparationPistes p = PreparerDossierPistes(dossier_, fournies_);
            EXPECT_EQ(EtatEntree(pris), avant);
            ASSERT_EQ(p.Avertissements.size(), 1u);
            EXPECT_EQ(p.Avertissements[0], "« " + pris.string() +
                                               " » n'est pas un fichier : il reste tel quel et le "
                                               "fichier fourni de ce nom n'est pas copié.");
            EXPECT_EQ(std::count(p.Copies.begin(), p.Copies.end(), nom), 0);
            EXPECT_EQ(p.Copies.size(), 4u);
            EXPECT_EQ(Lire(dossier_ / "ovale.pcr"), Lire(fournies_ / "ovale.pcr"));
            // Told once: the track is on the list, the next start is silent.
            EXPECT_TRUE(PreparerDossierPistes(dossier_, fournies_).Avertissements.empty());
            EXPECT_EQ(EtatEntree(pris), avant);
        }
}

TEST_F(DossierPistes, SansPistesFourniesLeDossierEstCreeVide) {
    EXPECT_TRUE(PreparerDossierPistes(dossier_, racine_ / "absent").Copies.empty());
    EXPECT_TRUE(fs::is_directory(dossier_));
}

TEST_F(DossierPistes, UnFichierBarreLeChemin) {
    // A file or a pipe where the folder or one of its parents should be: said in French.
    for (const bool tube : {false, true})
        for (const fs::path& pris : {dossier_, dossier_.parent_path()}) {
            SCOPED_TRACE(pris.string() + (tube ? " (tube)" : ""));
            fs::remove_all(racine_ / "donnees");
            fs::create_directories(pris.parent_path());
            if (tube)
                ASSERT_EQ(::mkfifo(pris.c_str(), 0644), 0);
            else
                Ecrire(pris, "pas un dossier");
            const std::string avant = EtatEntree(pris);
            try {
                PreparerDossierPistes(dossier_, fournies_);
                ADD_FAILURE() << "aucune erreur";
            } catch (const std::runtime_error& e) {
                EXPECT_EQ(std::string(e.what()), "Impossible de créer le dossier des pistes « " +
                                                     dossier_.string() +
                                                     " » : n'est pas un dossier");
            }
            EXPECT_EQ(EtatEntree(pris), avant);
        }
}

// The list is the user's to edit: a rewrite adds the tracks copied at its end and keeps
// every other line (comments, a name written twice, the order, the line endings).
TEST_F(DossierPistes, LaListeGardeCeQueLUtilisateurAEcrit) {
    struct Cas {
        const char* quoi;
        std::string avant, apres;
    };
    const std::vector<Cas> cas = {
        {"commentaires et doublons", "# mes pistes\nlac.CIR\n# encore\nlac.CIR\n\n",
         "# mes pistes\nlac.CIR\n# encore\nlac.CIR\n\novale.pcr\n"},
        {"fins de ligne CR LF", "# à moi\r\nlac.CIR\r\n", "# à moi\r\nlac.CIR\r\novale.pcr\r\n"},
        {"sans fin de ligne", "lac.CIR", "lac.CIR\novale.pcr\n"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        fs::remove_all(racine_ / "donnees");
        Ecrire(RegistrePistesFournies(dossier_), c.avant);
        const TPreparationPistes p = PreparerDossierPistes(dossier_, fournies_);
        EXPECT_EQ(p.Copies,
                  (std::vector<std::string>{"ovale.bmp", "ovale_zones.gif", "ovale.pcr"}));
        EXPECT_TRUE(p.Avertissements.empty());
        EXPECT_EQ(Lire(RegistrePistesFournies(dossier_)), c.apres);
        // Nothing to copy: the list is not written again.
        PreparerDossierPistes(dossier_, fournies_);
        EXPECT_EQ(Lire(RegistrePistesFournies(dossier_)), c.apres);
    }
}

// A list kept elsewhere behind a link: the link stays, the file it leads to gets the line.
TEST_F(DossierPistes, LaListeDerriereUnLienResteUnLien) {
    Ecrire(racine_ / "ailleurs" / "liste", "# ma liste\nlac.CIR\n");
    fs::create_directories(dossier_.parent_path());
    fs::create_symlink("../../ailleurs/liste", RegistrePistesFournies(dossier_));
    EXPECT_EQ(PreparerDossierPistes(dossier_, fournies_).Copies.size(), 3u);
    EXPECT_TRUE(fs::is_symlink(RegistrePistesFournies(dossier_)));
    EXPECT_EQ(fs::read_symlink(RegistrePistesFournies(dossier_)), "../../ailleurs/liste");
    EXPECT_EQ(Lire(racine_ / "ailleurs" / "liste"), "# ma liste\nlac.CIR\novale.pcr\n");
}

// A list that cannot be read (far too large, a folder, a link to nothing) is read no
// further, stays exactly as it is, and the warning says why; the bundled tracks missing
// from the folder come as if it were empty, and nothing of the user's is replaced.
TEST_F(DossierPistes, UneListeIllisibleResteTelleQuelle) {
    struct Cas {
        const char* quoi;
        std::function<void(const fs::path&)> faire;
        std::string raison;
    };
    const std::vector<Cas> cas = {
        {"5 Mo",
         [](const fs::path& p) { Ecrire(p, "# " + std::string(5 << 20, 'x') + "\nlac.CIR\n"); },
         "il dépasse 1048576 octets"},
        {"dossier", [](const fs::path& p) { fs::create_directories(p); }, "c'est un dossier"},
        {"lien vers rien", [](const fs::path& p) { fs::create_symlink("absente", p); },
         "c'est un lien symbolique qui ne mène à rien"},
    };
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.quoi);
        fs::remove_all(racine_ / "donnees");
        fs::create_directories(dossier_);
        Ecrire(dossier_ / "lac.bmp", "mon lac");
        const fs::path liste = RegistrePistesFournies(dossier_);
        c.faire(liste);
        const std::string avant = EtatEntree(liste);
        const TPreparationPistes p = PreparerDossierPistes(dossier_, fournies_);
        ASSERT_EQ(p.Avertissements.size(), 1u);
        EXPECT_EQ(p.Avertissements[0], "La liste des pistes fournies « " + liste.string() +
                                           " » n'a pas pu être lue (" + c.raison +
                                           ") : elle reste telle quelle, et les pistes fournies "
                                           "absentes du dossier des pistes y sont copiées.");
        EXPECT_EQ(p.Copies, (std::vector<std::string>{"lac.CIR", "ovale.bmp", "ovale_zones.gif",
                                                      "ovale.pcr"}));
        EXPECT_EQ(Lire(dossier_ / "lac.bmp"), "mon lac");
        EXPECT_EQ(EtatEntree(liste), avant);
        EXPECT_FALSE(fs::exists(dossier_.parent_path() / "absente"));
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

// A list that cannot be written: the reason, in French, in the message (as another user:
// root may write anywhere).
TEST_F(DossierPistes, UneListeQuiNePeutEtreEcriteDitPourquoi) {
    fs::create_directories(dossier_);
    fs::permissions(dossier_, fs::perms(0777));
    fs::permissions(dossier_.parent_path(), fs::perms(0555));
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        std::string message = "aucune erreur";
        try {
            PreparerDossierPistes(dossier_, fournies_);
        } catch (const std::runtime_error& e) {
            message = e.what();
        }
        ::_exit(::write(tube[1], message.data(), message.size()) < 0 ? 4 : 0);
    }
    ::close(tube[1]);
    std::string message = LireTube(tube[0]);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    fs::permissions(dossier_.parent_path(), fs::perms::owner_all);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    const std::string liste = RegistrePistesFournies(dossier_).string();
    EXPECT_EQ(message, "Impossible d'écrire la liste des pistes fournies « " + liste + " » : « " +
                           liste + " » ne peut pas être écrit dans le dossier « " +
                           dossier_.parent_path().string() + " » : permission refusée");
}
