// Outputs named on a command line, on real files of a scratch folder: each kind of name
// examined, streams written into and never replaced, outputs that are inputs or repeat.
#include "DossierDeTest.h"
#include "Erreurs.h"
#include "EtatEntree.h"
#include "FabriqueImages.h"
#include "SortiesCommande.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <thread>

namespace fs = std::filesystem;

namespace {

class Sorties : public ::testing::Test {
  protected:
    void SetUp() override { dossier_ = NouveauDossierDeTest("virolac-sorties"); }
    void TearDown() override { fs::remove_all(dossier_); }
    std::string Chemin(const std::string& nom) const { return (dossier_ / nom).string(); }
    fs::path dossier_;
};

std::string Refus(const std::function<void()>& f) {
    try {
        f();
    } catch (const EFCreateError& e) {
        return e.what();
    }
    return "";
}

// Everything a reader gets from a pipe, read on a thread of its own.
class TLecteurTube {
  public:
    explicit TLecteurTube(std::string chemin, std::size_t avantDePartir = std::string::npos)
        : fil_([this, chemin, avantDePartir] {
              const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC);
              char tampon[4096];
              for (ssize_t n; lu.size() < avantDePartir &&
                              (n = ::read(fd, tampon,
                                          std::min(sizeof tampon, avantDePartir - lu.size()))) > 0;)
                  lu.append(tampon, static_cast<std::size_t>(n));
              ::close(fd);
          }) {}
    ~TLecteurTube() { Attendre(); }
    void Attendre() {
        if (fil_.joinable()) fil_.join();
    }
    std::string lu;

  private:
    std::thread fil_;
};

} // namespace

// What each kind of name is for an output, or the French text that refuses it.
TEST_F(Sorties, ChaqueGenreDeNom) {
    EcrireFichier(Chemin("ancien.png"), "ancien");
    fs::create_symlink("ancien.png", Chemin("lien.png"));
    fs::create_symlink("absent.png", Chemin("perdu.png"));
    fs::create_symlink("boucle.png", Chemin("boucle.png"));
    fs::create_directory(Chemin("dossier"));
    fs::create_directory_symlink(Chemin("dossier"), Chemin("lien-dossier"));
    ASSERT_EQ(::mkfifo(Chemin("tube").c_str(), 0644), 0);
    const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un adresse{};
    adresse.sun_family = AF_UNIX;
    const std::string prise = Chemin("prise");
    ASSERT_LT(prise.size(), sizeof adresse.sun_path);
    std::copy(prise.begin(), prise.end(), adresse.sun_path);
    ASSERT_EQ(::bind(s, reinterpret_cast<const sockaddr*>(&adresse), sizeof adresse), 0);

    struct Cas {
        std::string nom;
        std::optional<TGenreSortie> genre; // none: refused with `refus`
        std::string refus;
    };
    std::vector<Cas> cas = {
        {"ancien.png", TGenreSortie::Fichier, ""},
        {"lien.png", TGenreSortie::Fichier, ""},
        {"nouveau.png", TGenreSortie::Fichier, ""},
        {"tube", TGenreSortie::Flux, ""},
        {"perdu.png", std::nullopt, "est un lien symbolique qui ne mène à rien"},
        {"boucle.png", std::nullopt, "est une boucle de liens symboliques"},
        {"dossier", std::nullopt, "est un dossier"},
        {"dossier/", std::nullopt, "est un dossier"},
        {"lien-dossier", std::nullopt, "est un dossier"},
        {"prise", std::nullopt,
         "est une socket : seuls un fichier, un tube ou un terminal peuvent la recevoir"},
    };
    // A device node only root can make: made in the scratch folder, never a system one.
    if (::geteuid() == 0) {
        ASSERT_EQ(::mknod(Chemin("nul").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        ASSERT_EQ(::mknod(Chemin("disque").c_str(), S_IFBLK | 0600, ::makedev(7, 200)), 0);
        cas.push_back({"nul", TGenreSortie::Flux, ""});
        cas.push_back({"disque", std::nullopt,
                       "est un périphérique bloc : seuls un fichier, un tube ou un terminal "
                       "peuvent la recevoir"});
    }
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const std::string chemin = Chemin(c.nom);
        const std::string avant = EtatEntree(chemin);
        if (c.genre) {
            EXPECT_EQ(ExaminerSortie(chemin).Genre, *c.genre);
        } else {
            EXPECT_EQ(Refus([&] { ExaminerSortie(chemin); }),
                      "la sortie " + chemin + " " + c.refus);
        }
        EXPECT_EQ(EtatEntree(chemin), avant);
    }
    // A folder that is not there: the usual creation error, before any work.
    EXPECT_EQ(Refus([&] { ExaminerSortie(Chemin("absent/x.png")); }),
              "Impossible de créer le fichier " + Chemin("absent/x.png"));
    ::close(s);
}

// A pipe with a reader gets the bytes and stays a pipe; a file reached by a link is replaced
// and the link stays.
TEST_F(Sorties, UnTubeEstEcritSansEtreRemplace) {
    ASSERT_EQ(::mkfifo(Chemin("tube").c_str(), 0644), 0);
    const std::string avant = EtatEntree(Chemin("tube"));
    const std::string octets(300000, 'g'); // more than a pipe holds at once
    TLecteurTube lecteur(Chemin("tube"));
    EcrireSortie(ExaminerSortie(Chemin("tube")), octets);
    lecteur.Attendre();
    EXPECT_EQ(lecteur.lu, octets);
    EXPECT_EQ(EtatEntree(Chemin("tube")), avant);
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), fs::directory_iterator()), 1);

    EcrireFichier(Chemin("vrai.png"), "ancien");
    fs::create_symlink("vrai.png", Chemin("lien.png"));
    const std::string lien = EtatEntree(Chemin("lien.png"));
    EcrireSortie(ExaminerSortie(Chemin("lien.png")), std::string("nouveau"));
    EXPECT_EQ(EtatEntree(Chemin("lien.png")), lien);
    EXPECT_EQ(LireFichier(Chemin("vrai.png")), "nouveau");
}

// A reader that leaves early: an error for the program to report, not a signal that ends
// it, and the pipe still a pipe.
TEST_F(Sorties, UnLecteurQuiPartEstUneErreur) {
    ASSERT_EQ(::mkfifo(Chemin("tube").c_str(), 0644), 0);
    const std::string avant = EtatEntree(Chemin("tube"));
    TLecteurTube lecteur(Chemin("tube"), 10);
    EXPECT_EQ(
        Refus([&] { EcrireSortie(ExaminerSortie(Chemin("tube")), std::string(1 << 20, 'g')); }),
        "Impossible d'écrire dans la sortie " + Chemin("tube"));
    lecteur.Attendre();
    EXPECT_EQ(lecteur.lu, std::string(10, 'g'));
    EXPECT_EQ(EtatEntree(Chemin("tube")), avant);
}

// A terminal is written into: here a pseudo-terminal, read back on its other side.
TEST_F(Sorties, UnTerminalEstEcrit) {
    const int maitre = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (maitre < 0 || ::grantpt(maitre) != 0 || ::unlockpt(maitre) != 0)
        GTEST_SKIP() << "pas de pseudo-terminal ici";
    const std::string esclave = ::ptsname(maitre);
    termios t{};
    // Raw, so that the bytes come back as written.
    const int fd = ::open(esclave.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(fd, 0);
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    ::tcsetattr(fd, TCSANOW, &t);
    const TSortieCommande sortie = ExaminerSortie(esclave);
    EXPECT_EQ(sortie.Genre, TGenreSortie::Flux);
    EcrireSortie(sortie, std::string("GIF89a"));
    char lu[16] = {};
    std::size_t n = 0;
    while (n < 6) {
        const ssize_t r = ::read(maitre, lu + n, sizeof lu - n);
        ASSERT_GT(r, 0);
        n += static_cast<std::size_t>(r);
    }
    EXPECT_EQ(std::string(lu, n), "GIF89a");
    ::close(fd);
    ::close(maitre);
}

// As root, a device node (made here with the numbers of the null device) is written into
// and stays the node it was.
TEST_F(Sorties, UnPeripheriqueResteUnPeripherique) {
    if (::geteuid() != 0) GTEST_SKIP() << "seul root peut créer un nœud de périphérique";
    ASSERT_EQ(::mknod(Chemin("nul").c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
    const std::string avant = EtatEntree(Chemin("nul"));
    EcrireSortie(ExaminerSortie(Chemin("nul")), std::string(5000, 'g'));
    EXPECT_EQ(EtatEntree(Chemin("nul")), avant);
    EXPECT_EQ(std::distance(fs::directory_iterator(dossier_), fs::directory_iterator()), 1);
}

// Two outputs that lead to one place, and an output that leads to an input, whatever the
// spelling or the links: refused by name.
TEST_F(Sorties, UneSortieDeuxFoisOuSurUneEntree) {
    EcrireFichier(Chemin("piste.bmp"), "BM");
    fs::create_symlink("piste.bmp", Chemin("lien.bmp"));
    fs::create_hard_link(Chemin("piste.bmp"), Chemin("dur.bmp"));
    fs::create_directory(Chemin("sous"));
    fs::create_directory_symlink(Chemin("sous"), Chemin("raccourci"));
    struct Cas {
        std::string a, b;
    };
    const Cas doubles[] = {
        {Chemin("x.png"), Chemin("x.png")},
        {Chemin("x.png"), (dossier_ / "." / "x.png").string()},
        {Chemin("sous/x.png"), Chemin("raccourci/x.png")},
        {Chemin("piste.bmp"), Chemin("lien.bmp")},
        {Chemin("piste.bmp"), Chemin("dur.bmp")},
    };
    for (const Cas& c : doubles)
        EXPECT_EQ(Refus([&] {
                      ExaminerSorties({c.a, c.b});
                  }),
                  "la sortie " + c.b +
                      (c.a == c.b ? " est donnée deux fois" : " est aussi la sortie " + c.a));
    EXPECT_EQ(ExaminerSorties({Chemin("x.png"), Chemin("y.png")}).size(), 2u);

    const std::vector<TIdentiteFichier> entrees = {*IdentiteFichier(Chemin("piste.bmp"))};
    for (const char* nom : {"piste.bmp", "lien.bmp", "dur.bmp"})
        EXPECT_EQ(Refus([&] { RefuserEntrees(ExaminerSorties({Chemin(nom)}), entrees); }),
                  "la sortie " + Chemin(nom) + " est aussi une entrée");
    EXPECT_EQ(Refus([&] { RefuserEntrees(ExaminerSorties({Chemin("x.png")}), entrees); }), "");
    EXPECT_EQ(LireFichier(Chemin("piste.bmp")), "BM");
}
