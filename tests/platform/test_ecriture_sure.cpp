// A save leaves what the user had as it was: links stay links, permission bits stay, and a
// folder where no new file can be made still takes the save of a file it holds, which keeps
// its old bytes when that write fails.
#include "DossierDeTest.h"
#include "EcritureSure.h"
#include "Erreurs.h"
#include "ImageEcriture.h"
#include "ImageLecture.h"
#include "LectureTube.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Ecrivain = void (*)(const TBitmap&, const std::string&);
using Lecteur = std::unique_ptr<TBitmap> (*)(const std::string&);

struct TFormat {
    const char* nom;
    Ecrivain ecrire;
    Lecteur lire;
};

// A drawing in the editor's colours, which both formats keep exactly.
TBitmap Dessin() {
    TBitmap b(32, 24, clBlanc);
    for (int x = 0; x < 32; ++x)
        b.SetPixel(x, 12, clNoir);
    b.SetPixel(3, 3, 0x0000FF);
    return b;
}

class EcritureSure : public ::testing::TestWithParam<TFormat> {
  protected:
    void SetUp() override { dossier_ = NouveauDossierDeTest("virolac-ecriture"); }
    void TearDown() override {
        fs::permissions(dossier_, fs::perms::owner_all);
        fs::remove_all(dossier_);
    }
    std::string Chemin(const std::string& nom) const { return (dossier_ / nom).string(); }
    void Ancien(const std::string& nom) const {
        std::ofstream(Chemin(nom), std::ios::binary) << "ancien contenu";
    }
    bool EstLeDessin(const std::string& chemin) const {
        const auto b = GetParam().lire(chemin);
        return b && b->MemesPixels(Dessin());
    }
    // Entries of the folder: a temporary file left behind would add one.
    long Entrees() const {
        return std::distance(fs::directory_iterator(dossier_), fs::directory_iterator());
    }
    fs::path dossier_;
};

} // namespace

TEST_P(EcritureSure, UnLienSymboliqueResteUnLienEtSaCibleRecoitLImage) {
    Ancien("vraie.img");
    fs::create_symlink("vraie.img", Chemin("lien.img"));
    fs::create_directories(dossier_ / "ailleurs");
    Ancien("ailleurs/loin.img");
    fs::create_symlink(Chemin("ailleurs/loin.img"), Chemin("absolu.img"));
    fs::create_symlink("lien.img", Chemin("lien_de_lien.img"));

    GetParam().ecrire(Dessin(), Chemin("lien_de_lien.img"));
    GetParam().ecrire(Dessin(), Chemin("absolu.img"));
    EXPECT_TRUE(fs::is_symlink(Chemin("lien_de_lien.img")));
    EXPECT_TRUE(fs::is_symlink(Chemin("lien.img")));
    EXPECT_TRUE(fs::is_symlink(Chemin("absolu.img")));
    EXPECT_EQ(fs::read_symlink(Chemin("lien.img")), "vraie.img");
    EXPECT_TRUE(EstLeDessin(Chemin("vraie.img")));
    EXPECT_TRUE(EstLeDessin(Chemin("ailleurs/loin.img")));
    EXPECT_EQ(Entrees(), 5); // absolu, ailleurs, lien, lien_de_lien, vraie
}

TEST_P(EcritureSure, UnFichierExistantGardeSesDroits) {
    for (const mode_t droits : {0640, 0600, 0664}) {
        Ancien("a.img");
        ASSERT_EQ(::chmod(Chemin("a.img").c_str(), droits), 0);
        GetParam().ecrire(Dessin(), Chemin("a.img"));
        struct stat etat {};
        ASSERT_EQ(::stat(Chemin("a.img").c_str(), &etat), 0);
        EXPECT_EQ(etat.st_mode & 07777, droits) << std::oct << droits;
        EXPECT_TRUE(EstLeDessin(Chemin("a.img")));
    }
}

// A new file is an ordinary one: 0666 less the process's umask, whatever the temporary file
// it was written to had.
TEST_P(EcritureSure, UnNouveauFichierSuitLeMasque) {
    for (const mode_t masque : {0022, 0077, 0002}) {
        const mode_t avant = ::umask(masque);
        fs::remove(Chemin("n.img"));
        GetParam().ecrire(Dessin(), Chemin("n.img"));
        ::umask(avant);
        struct stat etat {};
        ASSERT_EQ(::stat(Chemin("n.img").c_str(), &etat), 0);
        EXPECT_EQ(etat.st_mode & 07777, 0666 & ~masque) << std::oct << masque;
        EXPECT_TRUE(EstLeDessin(Chemin("n.img")));
    }
}

// A folder in which the user may not create files, holding a file that the user may write:
// the file is written in place. Root may create files anywhere, so as root the save runs
// in a child process that has become the unprivileged user "nobody".
TEST_P(EcritureSure, UnDossierEnLectureSeuleAvecUnFichierInscriptible) {
    Ancien("a.img");
    ASSERT_EQ(::chmod(Chemin("a.img").c_str(), 0666), 0);
    struct stat avant {};
    ASSERT_EQ(::stat(Chemin("a.img").c_str(), &avant), 0);
    const bool root = ::geteuid() == 0;
    fs::permissions(dossier_, root ? fs::perms(0755) : fs::perms(0555));
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        // Without that right, the usual way (a temporary file, then a rename) is closed.
        std::string essai = Chemin(".essai-XXXXXX");
        const int fd = ::mkstemp(essai.data());
        if (fd >= 0) ::_exit(4);
        try {
            GetParam().ecrire(Dessin(), Chemin("a.img"));
        } catch (const Exception&) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    ASSERT_TRUE(WIFEXITED(statut));
    ASSERT_EQ(WEXITSTATUS(statut), 0);
    struct stat apres {};
    ASSERT_EQ(::stat(Chemin("a.img").c_str(), &apres), 0);
    EXPECT_EQ(apres.st_ino, avant.st_ino); // the same file, written in place
    EXPECT_TRUE(EstLeDessin(Chemin("a.img")));
    EXPECT_EQ(Entrees(), 1);
}

TEST_P(EcritureSure, SansDroitDeCreerNiDEcrireLErreurEstLaMeme) {
    Ancien("a.img");
    ASSERT_EQ(::chmod(Chemin("a.img").c_str(), 0644), 0);
    const bool root = ::geteuid() == 0;
    fs::permissions(dossier_, root ? fs::perms(0755) : fs::perms(0555));
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        try {
            GetParam().ecrire(Dessin(), Chemin("a.img"));
        } catch (const EFCreateError& e) {
            ::_exit(std::string(e.what()) == "Impossible de créer le fichier " + Chemin("a.img")
                        ? 0
                        : 2);
        }
        ::_exit(1);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    std::ifstream f(Chemin("a.img"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "ancien contenu");
}

// The same folder, and a save whose write stops midway (the disk full, here a file-size
// limit): the file has its old bytes again, to the byte, and the error says so.
TEST_P(EcritureSure, UneEcritureEnPlaceQuiEchoueRendLAncienContenu) {
    // An old picture of a few hundred bytes; the new one is far larger than the limit.
    const std::string ancien = "BM ancienne image " + std::string(300, 'x');
    std::ofstream(Chemin("a.img"), std::ios::binary) << ancien;
    ASSERT_EQ(::chmod(Chemin("a.img").c_str(), 0666), 0);
    const bool root = ::geteuid() == 0;
    fs::permissions(dossier_, root ? fs::perms(0755) : fs::perms(0555));
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
        // Started as a program starts: beyond the limit a write fails with EFBIG instead of
        // SIGXFSZ ending the process.
        std::signal(SIGXFSZ, SIG_DFL);
        PreparerSignauxEcriture();
        const rlimit limite{1000, 1000};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(4);
        // Noise, so that a GIF of it is large too.
        TBitmap grand(200, 150, clBlanc);
        std::uint32_t alea = 12345;
        for (int y = 0; y < 150; ++y)
            for (int x = 0; x < 200; ++x)
                grand.SetPixel(x, y, (alea = alea * 1103515245u + 12345u) >> 8 & 0xFFFFFF);
        try {
            GetParam().ecrire(grand, Chemin("a.img"));
        } catch (const EFCreateError& e) {
            const std::string message = e.what();
            if (::write(tube[1], message.data(), message.size()) < 0) ::_exit(5);
            ::_exit(0);
        }
        ::_exit(1);
    }
    ::close(tube[1]);
    std::string message = LireTube(tube[0]);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    ASSERT_TRUE(WIFEXITED(statut));
    ASSERT_EQ(WEXITSTATUS(statut), 0);
    EXPECT_EQ(message, "Impossible de créer le fichier " + Chemin("a.img") +
                           " : l'écriture n'a pas pu aller à son terme ; le fichier a retrouvé "
                           "son contenu d'avant");
    std::ifstream f(Chemin("a.img"), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), ancien);
    EXPECT_EQ(Entrees(), 1);
}

// A program's start: SIGXFSZ and SIGPIPE become failed writes, the others that end the
// process remove its temporary files first; but a signal that the program was started with
// ignored (as nohup starts one with SIGHUP) stays ignored, and a temporary file made then
// does not change that. The child raises each signal on itself: an ignored one returns.
TEST(SignauxEcriture, UnSignalIgnoreAuDepartLeReste) {
    const fs::path dossier = NouveauDossierDeTest("virolac-signaux");
    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        for (const int s : {SIGXFSZ, SIGPIPE, SIGTERM})
            std::signal(s, SIG_DFL);
        for (const int s : {SIGHUP, SIGUSR1})
            std::signal(s, SIG_IGN);
        PreparerSignauxEcriture();
        TFichierProvisoire fichier((dossier / "a.txt").string());
        for (const int s : {SIGXFSZ, SIGPIPE, SIGHUP, SIGUSR1})
            ::raise(s);
        if (::write(tube[1], "vivant", 6) != 6) ::_exit(3);
        ::raise(SIGTERM);
        ::_exit(0);
    }
    ::close(tube[1]);
    std::string lu = LireTube(tube[0]);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    EXPECT_EQ(lu, "vivant");
    ASSERT_TRUE(WIFSIGNALED(statut));
    EXPECT_EQ(WTERMSIG(statut), SIGTERM);
    EXPECT_TRUE(fs::is_empty(dossier)); // SIGTERM took the temporary file with it
    fs::remove_all(dossier);
}

INSTANTIATE_TEST_SUITE_P(Formats, EcritureSure,
                         ::testing::Values(TFormat{"BMP", &EnregistrerBMP, &LireBMP},
                                           TFormat{"GIF", &EnregistrerGIF, &LireGIF}),
                         [](const auto& info) { return std::string(info.param.nom); });
