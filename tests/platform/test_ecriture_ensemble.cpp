// A save of several files, whole or not at all, and the French texts of system errors.
#include "DossierDeTest.h"
#include "EcritureEnsemble.h"
#include "ErreursSysteme.h"
#include "EtatEntree.h"
#include "Fichiers.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of the statement: callers may
// chmod, link or read the file on their next line. An existing file is emptied first.
void Ecrire(const fs::path& chemin, const std::string& texte) {
    std::ofstream(chemin, std::ios::binary) << texte;
}

// A file that cannot be opened reads as an empty string, so a missing result shows up as a failed
// comparison, not as an exception.
std::string Lire(const fs::path& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

class EcritureEnsemble : public ::testing::Test {
  protected:
    void SetUp() override { dossier_ = NouveauDossierDeTest("virolac-ensemble"); }
    void TearDown() override {
        // One test leaves the folder at 0555, where an ordinary user cannot delete entries; its
        // rights must come back before remove_all.
        fs::permissions(dossier_, fs::perms::owner_all);
        fs::remove_all(dossier_);
    }
    std::string Chemin(const std::string& nom) const { return (dossier_ / nom).string(); }
    // The order matters to the tests: they enlarge or rename index 1, so that one file comes
    // before the trouble and one after it, and they block a.pcr as the last name.
    std::vector<TFichierEnsemble> Piste() const {
        return {{Chemin("a.bmp"), "image"},
                {Chemin("a_zones.bmp"), "zones"},
                {Chemin("a.pcr"), "piste"}};
    }
    fs::path dossier_;
};

// What the user reads after "… : ".
std::string Message(const std::function<void()>& ecrire) {
    // Only exceptions derived from std::exception are turned into text. A save that throws nothing
    // gives "aucune erreur", which the in-place test compares with.
    try {
        ecrire();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "aucune erreur";
}

} // namespace

TEST(ErreursSysteme, ChaqueErreurEnFrancais) {
    // EACCES and EPERM share one text. 9999 stands for a number without a text of its own, which
    // must still give a sentence holding the number.
    const std::pair<int, const char*> table[] = {
        {EACCES, "permission refusée"},
        {EPERM, "permission refusée"},
        {ENOENT, "aucun fichier ou dossier de ce nom"},
        {ENOTDIR, "n'est pas un dossier"},
        {EISDIR, "est un dossier"},
        {ENOSPC, "disque plein"},
        {EDQUOT, "quota de disque dépassé"},
        {EFBIG, "fichier trop grand"},
        {EROFS, "système de fichiers en lecture seule"},
        {EIO, "erreur d'entrée-sortie"},
        {ELOOP, "trop de niveaux de liens symboliques"},
        {9999, "erreur du système n° 9999"},
    };
    for (const auto& [numero, texte] : table)
        EXPECT_EQ(TexteErreurSysteme(numero), texte) << numero;
    // The standard library's file routines give their errors as codes.
    EXPECT_EQ(TexteErreurSysteme(std::make_error_code(std::errc::not_a_directory)),
              "n'est pas un dossier");
    // make_error_code above yields the generic category and this line the system one; both must
    // lead to the same French table.
    EXPECT_EQ(TexteErreurSysteme(std::error_code(ENOSPC, std::system_category())), "disque plein");
}

TEST_F(EcritureEnsemble, ChaqueNomRefuseDitPourquoi) {
    Ecrire(Chemin("fichier"), "à moi");
    // Link targets are relative, so they resolve in the test folder: "lien" reaches a regular
    // file, "perdu" reaches nothing, and "boucle" names itself and never resolves.
    fs::create_symlink("fichier", Chemin("lien"));
    fs::create_symlink("absent", Chemin("perdu"));
    fs::create_symlink("boucle", Chemin("boucle"));
    fs::create_directory(Chemin("dossier"));
    ASSERT_EQ(::mkfifo(Chemin("tube").c_str(), 0644), 0);
    // An empty reason means that the name is accepted: a free name in an existing folder, a
    // regular file, or a link that leads to one. For the two names with a slash, the message
    // quotes the parent, not only the name asked for.
    const std::pair<const char*, std::string> table[] = {
        {"libre", ""},
        {"fichier", ""},
        {"lien", ""},
        {"perdu", " est un lien symbolique qui ne mène à rien"},
        {"boucle", " est une boucle de liens symboliques"},
        {"dossier", " est un dossier"},
        {"tube", " est un tube"},
        {"absent/x",
         " ne peut pas être créé : le dossier « " + Chemin("absent") + " » n'existe pas"},
        {"fichier/x",
         " ne peut pas être créé : « " + Chemin("fichier") + " » n'est pas un dossier"},
    };
    // A refusal is the quoted path followed by the reason, so "tube" expects « …/tube » est un
    // tube. An accepted name expects an empty string.
    for (const auto& [nom, raison] : table)
        EXPECT_EQ(ProblemeDestination(Chemin(nom)),
                  raison.empty() ? "" : "« " + Chemin(nom) + " »" + raison)
            << nom;
    if (fs::exists("/dev/null"))
        EXPECT_EQ(ProblemeDestination("/dev/null"), "« /dev/null » est un périphérique");
}

TEST_F(EcritureEnsemble, ToutEstEcritEtLesLiensRestent) {
    Ecrire(Chemin("vraie.bmp"), "ancienne");
    // 0640 differs from the 0644 that a new file gets under the common umask 022, so a replacement
    // that forgot the old mode would be noticed.
    ASSERT_EQ(::chmod(Chemin("vraie.bmp").c_str(), 0640), 0);
    fs::create_symlink("vraie.bmp", Chemin("a.bmp"));
    EcrireEnsemble(Piste());
    // The save has to go through the link: a.bmp stays a link, while vraie.bmp behind it takes the
    // new bytes and keeps its mode.
    EXPECT_TRUE(fs::is_symlink(Chemin("a.bmp")));
    EXPECT_EQ(Lire(Chemin("vraie.bmp")), "image");
    EXPECT_EQ((fs::status(Chemin("vraie.bmp")).permissions() & fs::perms::all), fs::perms(0640));
    EXPECT_EQ(Lire(Chemin("a_zones.bmp")), "zones");
    EXPECT_EQ(Lire(Chemin("a.pcr")), "piste");
    // The four entries are vraie.bmp, the link a.bmp, a_zones.bmp and a.pcr.
    EXPECT_EQ(EtatDossier(dossier_).size(), 4u); // no temporary file, no old copy left
}

// One name that no save may take, the last one: refused before anything is written.
TEST_F(EcritureEnsemble, UnNomRefuseNeChangeRien) {
    // The first name holds old bytes and the last is a pipe, so a save that checked names one by
    // one while writing would already have changed a.bmp.
    Ecrire(Chemin("a.bmp"), "mon image");
    ASSERT_EQ(::mkfifo(Chemin("a.pcr").c_str(), 0644), 0);
    const auto avant = EtatDossier(dossier_);
    EXPECT_EQ(Message([&] { EcrireEnsemble(Piste()); }), "« " + Chemin("a.pcr") + " » est un tube");
    EXPECT_EQ(EtatDossier(dossier_), avant);
}

// A file there where the save may replace nothing: EFichierExistant, nothing written.
TEST_F(EcritureEnsemble, UnFichierApparuNEstPasRemplace) {
    Ecrire(Chemin("a.pcr"), "ma piste");
    auto fichiers = Piste();
    // Replacement is forbidden for all three, yet only a.pcr exists. The two free names must not
    // be created either, which the folder comparison checks.
    for (TFichierEnsemble& f : fichiers)
        f.Remplacement = TRemplacement::Interdit;
    const auto avant = EtatDossier(dossier_);
    EXPECT_THROW(EcrireEnsemble(fichiers), EFichierExistant);
    EXPECT_EQ(EtatDossier(dossier_), avant);
}

// A write that stops midway (a file-size limit, as a full disk does): the files before it
// were complete, yet none reaches its name; the reason is said in French.
TEST_F(EcritureEnsemble, UneEcritureInterrompueNeChangeRien) {
    for (const char* nom : {"a.bmp", "a_zones.bmp", "a.pcr"})
        Ecrire(Chemin(nom), std::string("ancien ") + nom);
    const auto avant = EtatDossier(dossier_);
    auto fichiers = Piste();
    // 20000 bytes go beyond the 10000-byte limit set below, while the other two files hold 5 bytes
    // each and fit.
    fichiers[1].Octets.assign(20000, 'z');
    // The limit and the signal setting belong to a process, so the save runs in a child and the
    // test runner keeps its own. The child leaves through _exit, which skips the runner's exit
    // handlers and the fixture's TearDown.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // With SIGXFSZ ignored, a write beyond the limit fails with EFBIG instead of killing the
        // child, and that error gives the text expected below.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limite{10000, 10000};
        if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(4);
        const std::string m = Message([&] { EcrireEnsemble(fichiers); });
        ::_exit(m == "impossible d'écrire « " + Chemin("a_zones.bmp") + " » : fichier trop grand"
                    ? 0
                    : 5);
    }
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    // The exit status means something only for a child that exited by itself: 0 is the expected
    // message, 4 a limit that could not be set, 5 another message.
    ASSERT_TRUE(WIFEXITED(statut));
    EXPECT_EQ(WEXITSTATUS(statut), 0);
    EXPECT_EQ(EtatDossier(dossier_), avant);
}

// A folder that takes no new file (as another user: root may write anywhere): its writable
// files are written over in place, the same files still; a name that would be a new file
// there is refused before anything is written; a write that fails midway puts every file
// written over back as it was.
TEST_F(EcritureEnsemble, UnDossierSansDroitDeCreer) {
    for (const char* nom : {"a.bmp", "a_zones.bmp", "a.pcr"}) {
        Ecrire(Chemin(nom), std::string("ancien ") + nom);
        // Mode 0666 lets the unprivileged child write the files even when root created them.
        ASSERT_EQ(::chmod(Chemin(nom).c_str(), 0666), 0);
    }
    fs::permissions(dossier_, fs::perms(0555));
    const auto avant = EtatDossier(dossier_);
    // Runs faire in a child without root's rights and returns its exit status: 0 when faire gives
    // an empty string, 5 when it gives any text, 3 when the rights could not be dropped.
    const auto enfant = [&](const std::function<std::string()>& faire) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The group goes first: once setuid has given up root, the process may no longer
            // change its group.
            if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(3);
            std::signal(SIGXFSZ, SIG_IGN);
            const std::string m = faire();
            ::_exit(static_cast<int>(std::min<std::size_t>(m.size(), 1)) * 5);
        }
        int statut = 0;
        EXPECT_EQ(::waitpid(pid, &statut, 0), pid);
        EXPECT_TRUE(WIFEXITED(statut));
        return WEXITSTATUS(statut);
    };
    // The second file stops midway: the first, already written over, gets its bytes back.
    auto fichiers = Piste();
    fichiers[1].Octets.assign(20000, 'z');
    EXPECT_EQ(enfant([&] {
                  // The limit ends with this child, so the later children write without one.
                  const rlimit limite{10000, 10000};
                  if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) return std::string("limite");
                  const std::string m = Message([&] { EcrireEnsemble(fichiers); });
                  return m == "impossible d'écrire « " + Chemin("a_zones.bmp") +
                                     " » : fichier trop grand"
                             ? std::string()
                             : m;
              }),
              0);
    EXPECT_EQ(EtatDossier(dossier_), avant);
    // A new name there: refused first.
    EXPECT_EQ(enfant([&] {
                  auto autres = Piste();
                  // b.bmp does not exist, so it would need a new entry in the 0555 folder. The
                  // files at index 0 and 2 could be written, and must still stay as they were.
                  autres[1].Chemin = Chemin("b.bmp");
                  const std::string m = Message([&] { EcrireEnsemble(autres); });
                  return m == "« " + Chemin("b.bmp") +
                                     " » ne peut pas être écrit dans le dossier « " +
                                     dossier_.string() + " » : permission refusée"
                             ? std::string()
                             : m;
              }),
              0);
    EXPECT_EQ(EtatDossier(dossier_), avant);
    // All three written over in place.
    EXPECT_EQ(enfant([&] {
                  return Message([&] { EcrireEnsemble(Piste()); }) == "aucune erreur"
                             ? std::string()
                             : std::string("x");
              }),
              0);
    for (const auto& [nom, octets] :
         {std::pair{"a.bmp", "image"}, std::pair{"a_zones.bmp", "zones"},
          std::pair{"a.pcr", "piste"}})
        EXPECT_EQ(Lire(Chemin(nom)), octets);
    const auto apres = EtatDossier(dossier_);
    // The bytes have changed on purpose, so only the part of each state before ", octets" is
    // compared.
    for (const auto& [nom, etat] : avant)
        EXPECT_EQ(apres.at(nom).substr(0, apres.at(nom).find(", octets")),
                  etat.substr(0, etat.find(", octets"))); // the same inode, the same mode
}

TEST_F(EcritureEnsemble, LaRaisonDUneLectureRefusee) {
    fs::create_directory(Chemin("dossier"));
    ASSERT_EQ(::mkfifo(Chemin("tube").c_str(), 0644), 0);
    fs::create_symlink("absent", Chemin("perdu"));
    // 100 bytes against the limit of 10 passed below, the same 10 that the reason quotes.
    Ecrire(Chemin("grand"), std::string(100, 'x'));
    const std::tuple<const char*, TResultatLecture, const char*> table[] = {
        {"absent", TResultatLecture::Introuvable, "aucun fichier ou dossier de ce nom"},
        {"perdu", TResultatLecture::Introuvable, "c'est un lien symbolique qui ne mène à rien"},
        {"dossier", TResultatLecture::Refuse, "c'est un dossier"},
        {"tube", TResultatLecture::Refuse, "c'est un tube"},
        {"grand", TResultatLecture::TropLong, "il dépasse 10 octets"},
    };
    for (const auto& [nom, resultat, raison] : table) {
        std::string contenu;
        // The first call must classify the name; the second gets that expected result and the same
        // limit, and puts the reason into words.
        EXPECT_EQ(LireFichierBinaire(Chemin(nom), contenu, 10), resultat) << nom;
        EXPECT_EQ(RaisonLecture(Chemin(nom), resultat, 10), raison) << nom;
    }
}
