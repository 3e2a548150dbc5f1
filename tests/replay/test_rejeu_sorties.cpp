// virolac-rejeu's outputs on real files: never over an input nor twice, refused for what
// they point at, streams written into; an export stopped by a signal leaves nothing; and the
// track read once for the check and the replay, whatever happens to its files meanwhile.
#include "PisteEssai.h"

#include "Course_Animation.h"
#include "Course_Rejeu.h"
#include "EtatEntree.h"
#include "ExecutionRejeu.h"
#include "Plateau_Dessin.h"
#include "Rejeu_Programme.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

class Sorties : public Bac {
  protected:
    void SetUp() override {
        Bac::SetUp();
        essai::TCourseAuHasard c(2, 12, 4);
        EcrireRejeu("course.vlr", essai::Fichier, EnteteCourse(2, 1, TNiveau::Champion, 0),
                    c.journal);
    }
};

} // namespace

// Names that no output may take: refused before any work, every file as it was.
TEST_F(Sorties, RefuseesAvantToutTravail) {
    fs::create_symlink("essai_zones.bmp", "lien.png");
    fs::create_symlink("absent.gif", "perdu.gif");
    fs::create_symlink("boucle.gif", "boucle.gif");
    fs::create_directory("films");
    fs::create_directories("pistes");
    fs::copy_file(essai::Fichier, "pistes/essai.pcr");
    struct Cas {
        std::vector<std::string> arguments;
        std::string refus;
    };
    const Cas cas[] = {
        {{"course.vlr", "--gif", "course.vlr"}, "la sortie course.vlr est aussi une entrée"},
        {{"course.vlr", "--png", "./course.vlr"}, "la sortie ./course.vlr est aussi une entrée"},
        {{"course.vlr", "--png", "essai_fond.bmp"},
         "la sortie essai_fond.bmp est aussi une entrée"},
        {{"course.vlr", "--gif", "lien.png"}, "la sortie lien.png est aussi une entrée"},
        {{"course.vlr", "--png", "essai.pcr"}, "la sortie essai.pcr est aussi une entrée"},
        {{"course.vlr", "--pistes", "pistes", "--png", "pistes/essai.pcr"},
         "la sortie pistes/essai.pcr est aussi une entrée"},
        {{"course.vlr", "--gif", "film.gif", "--png", "film.gif"},
         "la sortie film.gif est donnée deux fois"},
        {{"course.vlr", "--gif", "films"}, "la sortie films est un dossier"},
        {{"course.vlr", "--gif", "perdu.gif"},
         "la sortie perdu.gif est un lien symbolique qui ne mène à rien"},
        {{"course.vlr", "--png", "boucle.gif"},
         "la sortie boucle.gif est une boucle de liens symboliques"},
    };
    const auto avant = EtatDossier(".");
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.refus);
        const TResultat r = Executer(c.arguments);
        EXPECT_EQ(r.code, 2);
        EXPECT_EQ(r.erreurs, "virolac-rejeu : " + c.refus + "\n");
        EXPECT_EQ(r.sortie, ""); // not a move told
        EXPECT_EQ(EtatDossier("."), avant);
    }
}

// A pipe with a reader receives the film, the very bytes that a file would hold, and stays
// a pipe.
TEST_F(Sorties, UnTubeRecoitLeFilm) {
    ASSERT_EQ(Executer({"course.vlr", "--gif", "film.gif"}).code, 0);
    ASSERT_EQ(::mkfifo("tube", 0644), 0);
    const auto avant = EtatDossier(".");
    std::string lu;
    std::thread lecteur([&] {
        const int fd = ::open("tube", O_RDONLY | O_CLOEXEC);
        char tampon[4096];
        for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
            lu.append(tampon, static_cast<std::size_t>(n));
        ::close(fd);
    });
    const TResultat r = Executer({"course.vlr", "--gif", "tube"});
    lecteur.join();
    EXPECT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(lu, LireFichier("film.gif"));
    EXPECT_EQ(EtatDossier("."), avant);
}

// As root, a device node made here with the null device's numbers: written into, never
// replaced by a regular file.
TEST_F(Sorties, UnPeripheriqueResteUnPeripherique) {
    if (::geteuid() != 0) GTEST_SKIP() << "seul root peut créer un nœud de périphérique";
    ASSERT_EQ(::mknod("nul", S_IFCHR | 0666, ::makedev(1, 3)), 0);
    const auto avant = EtatDossier(".");
    const TResultat r = Executer({"course.vlr", "--gif", "nul"});
    EXPECT_EQ(r.code, 0) << r.erreurs;
    EXPECT_EQ(EtatDossier("."), avant);
}

// Any signal whose default action ends the process, arriving while a film is being written:
// the program ends by that signal, its temporary file is gone, the user's file of that name
// is as it was.
TEST_F(Sorties, UnSignalPendantLExportNeLaisseRien) {
    EcrireFichier("film.gif", "le film d'avant");
    const auto avant = EtatDossier(".");
    const TRenseignementCircuit circuit = ChargerCircuit(essai::Fichier);
    const int signaux[] = {SIGINT,    SIGTERM, SIGHUP,  SIGQUIT,  SIGABRT,
                           SIGPIPE,   SIGXFSZ, SIGUSR1, SIGUSR2,  SIGALRM,
                           SIGVTALRM, SIGPROF, SIGXCPU, SIGRTMIN, SIGRTMAX};
    for (const int signal : signaux) {
        SCOPED_TRACE(strsignal(signal));
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        const pid_t pid = ::fork();
        if (pid == 0) {
            // A program started as usual: the signals' default actions (no core file for
            // those that would write one).
            for (const int s : signaux)
                std::signal(s, SIG_DFL);
            const rlimit sansCore{0, 0};
            ::setrlimit(RLIMIT_CORE, &sansCore);
            auto partie = NouvellePartie(circuit, 2);
            TGifAnime film("film.gif", LargeurRendu, HauteurRendu,
                           TPaletteGif(circuit.Image.get(), CouleursDessinees(2)));
            film.Ajouter(ImagePlateau(*partie, {}), DureeDepart);
            if (::write(tube[1], "x", 1) != 1) ::_exit(3);
            for (;;)
                ::pause();
        }
        ::close(tube[1]);
        char pret;
        ASSERT_EQ(::read(tube[0], &pret, 1), 1);
        ::close(tube[0]);
        // Midway: the temporary file is there.
        EXPECT_EQ(EtatDossier(".").size(), avant.size() + 1);
        ASSERT_EQ(::kill(pid, signal), 0);
        int statut = 0;
        ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
        ASSERT_TRUE(WIFSIGNALED(statut));
        EXPECT_EQ(WTERMSIG(statut), signal);
        EXPECT_EQ(EtatDossier("."), avant);
    }
}

namespace {

// How the real program ended, and what it said on its error stream.
struct TFinProgramme {
    int statut = 0;
    std::string erreurs;
};

// virolac-rejeu run as a program, started as a shell starts one (every signal's default
// action, none held back), its standard output on `sortie`, after `preparer` has set the
// child up (limits, identity). An alarm ends it should it hang.
TFinProgramme LancerRejeu(
    const std::vector<std::string>& arguments, int sortie,
    const std::function<void()>& preparer = [] {}) {
    int erreurs[2];
    if (::pipe(erreurs) != 0) return {-1, "pipe"};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(erreurs[0]);
        ::dup2(sortie, 1);
        ::dup2(erreurs[1], 2);
        for (int s = 1; s < NSIG; ++s)
            std::signal(s, SIG_DFL);
        sigset_t aucun;
        sigemptyset(&aucun);
        ::sigprocmask(SIG_SETMASK, &aucun, nullptr);
        preparer();
        ::alarm(60);
        std::vector<char*> argv{const_cast<char*>(VIROLAC_REJEU)};
        for (const std::string& a : arguments)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(VIROLAC_REJEU, argv.data());
        ::_exit(127);
    }
    ::close(erreurs[1]);
    TFinProgramme fin;
    char tampon[4096];
    for (ssize_t n; (n = ::read(erreurs[0], tampon, sizeof tampon)) > 0;)
        fin.erreurs.append(tampon, static_cast<std::size_t>(n));
    ::close(erreurs[0]);
    if (::waitpid(pid, &fin.statut, 0) != pid) fin.statut = -1;
    return fin;
}

std::string DecrireFin(const TFinProgramme& fin) {
    if (WIFSIGNALED(fin.statut)) return std::string("tué par ") + strsignal(WTERMSIG(fin.statut));
    return "sortie " + std::to_string(WEXITSTATUS(fin.statut)) + " : " + fin.erreurs;
}

// A limit on the size of the files that the child writes.
std::function<void()> Limite(rlim_t octets) {
    return [octets] {
        const rlimit limite{octets, octets};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(126);
    };
}

} // namespace

// The report's reader gone (a pipe whose reader left, as after "| head -1"): a failed write,
// told and ended with status 2, never a death by SIGPIPE; the film is not put in place and
// its temporary file is gone. A short report fails when it is flushed at the end, a long one
// midway through the export.
TEST_F(Sorties, UnLecteurPartiEstUneEcritureManquee) {
    for (const int coups : {12, 400}) {
        SCOPED_TRACE(coups);
        essai::TCourseAuHasard c(2, static_cast<std::size_t>(coups), 4);
        EcrireRejeu("course.vlr", essai::Fichier, EnteteCourse(2, 1, TNiveau::Champion, 0),
                    c.journal);
        EcrireFichier("film.gif", "le film d'avant");
        const auto avant = EtatDossier(".");
        int tube[2];
        ASSERT_EQ(::pipe(tube), 0);
        ::close(tube[0]); // the reader leaves before the first line
        const TFinProgramme fin = LancerRejeu({"course.vlr", "--gif", "film.gif"}, tube[1]);
        ::close(tube[1]);
        ASSERT_TRUE(WIFEXITED(fin.statut)) << DecrireFin(fin);
        EXPECT_EQ(WEXITSTATUS(fin.statut), 2);
        EXPECT_EQ(fin.erreurs, "virolac-rejeu : Impossible d'écrire dans la sortie standard\n");
        EXPECT_EQ(EtatDossier("."), avant);
    }
}

// Under a file-size limit (ulimit -f) the write that reaches it fails, the program says so
// and ends with status 2, never by SIGXFSZ: a film made through a temporary file leaves the
// old one and no temporary file; a picture written in place, in a folder where no new file
// can be made, has its old bytes written back. As root, the program runs as "nobody", for
// whom the folder takes no new file.
TEST_F(Sorties, UneLimiteDeTailleNeCoupeAucunFichier) {
    ASSERT_EQ(Executer({"course.vlr", "--png", "plateau.png", "--gif", "film.gif"}).code, 0);
    const auto taille = [](const char* nom) { return static_cast<rlim_t>(fs::file_size(nom)); };
    ASSERT_GT(taille("plateau.png"), 3000u);
    ASSERT_GT(taille("film.gif"), 3000u);
    fs::remove("plateau.png");
    EcrireFichier("film.gif", "le film d'avant");
    fs::create_directory("ro");
    EcrireFichier("ro/plateau.png", std::string(2000, 'p'));
    fs::permissions("ro/plateau.png", fs::perms(0666));
    const bool root = ::geteuid() == 0;
    fs::permissions(".", fs::perms(0755));
    fs::permissions("ro", root ? fs::perms(0755) : fs::perms(0555));
    const auto avant = EtatDossier(".");
    const auto commeNobody = [root] {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(125);
    };
    struct Cas {
        std::vector<std::string> arguments;
        std::function<void()> preparer;
        std::string erreurs;
    };
    const Cas cas[] = {
        {{"course.vlr", "--gif", "film.gif"},
         Limite(3000),
         "virolac-rejeu : Impossible de créer le fichier film.gif\n"},
        {{"course.vlr", "--png", "ro/plateau.png"},
         [&] {
             Limite(3000)();
             commeNobody();
         },
         "virolac-rejeu : Impossible de créer le fichier ro/plateau.png : l'écriture n'a pas pu "
         "aller à son terme ; le fichier a retrouvé son contenu d'avant\n"},
    };
    const int rien = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    ASSERT_GE(rien, 0);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.arguments.back());
        const TFinProgramme fin = LancerRejeu(c.arguments, rien, c.preparer);
        ASSERT_TRUE(WIFEXITED(fin.statut)) << DecrireFin(fin);
        EXPECT_EQ(WEXITSTATUS(fin.statut), 2) << fin.erreurs;
        EXPECT_EQ(fin.erreurs, c.erreurs);
        EXPECT_EQ(EtatDossier("."), avant);
    }
    ::close(rien);
    fs::permissions("ro", fs::perms(0755));
}

// The track's files rewritten between the check and the load: the replay is checked and
// played against the bytes read the first time, never against other rules.
TEST_F(Sorties, UnePisteLueUneSeuleFois) {
    const TRejeu rejeu = LireRejeu("course.vlr");
    const TPisteLue piste(essai::Fichier);
    const std::string texte = LireFichier(essai::Fichier);
    // Another track under the same names: other starts, a wall over the whole board.
    std::string autre = texte;
    autre.replace(autre.find("nom Essai"), 9, "nom Autre");
    autre.replace(autre.find("depart 1 60 90"), 14, "depart 1 99 99");
    EcrireFichier(essai::Fichier, autre);
    EcrireFichier("essai_zones.bmp", OctetsBMP24(TBitmap(640, 480, essai::Mur)));
    EcrireFichier("essai_fond.bmp", OctetsBMP24(TBitmap(640, 480, clNoir)));

    EXPECT_NO_THROW(VerifierEmpreinte(rejeu, piste));
    std::vector<std::string> messages;
    const TRenseignementCircuit circuit = ChargerPisteRejeu(piste, messages);
    EXPECT_EQ(circuit.Nom, "Essai");
    EXPECT_EQ(circuit.Departs[1], (TPoint{60, 90}));
    EXPECT_TRUE(circuit.Zones->MemesPixels(essai::Zones()));
    EXPECT_TRUE(circuit.Image->MemesPixels(essai::Fond()));
    EXPECT_EQ(RejouerCoups(circuit, rejeu).Journal.Taille(), 12u);
    // Read afresh, the files are another track, and the replay is refused for it.
    EXPECT_THROW(VerifierRejeu("course.vlr"), ERejeuRefuse);
}
