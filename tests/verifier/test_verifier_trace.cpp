// The checker's --trace picture on real files: never over the track or its images, refused
// for a name that no picture may take, written into a pipe without replacing it.
#include "PisteVerifiee.h"
#include "Verifier_Sortie.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace {

struct TTrace {
    int code;
    std::string sortie, erreurs;
};

// Runs the checker inside the test process with string streams, so that the tests can compare its
// exit code and its exact messages.
TTrace Verifier(const std::vector<std::string>& arguments) {
    std::ostringstream sortie, erreurs;
    const int code = ExecuterVerificateur(arguments, sortie, erreurs);
    return {code, sortie.str(), erreurs.str()};
}

// Every entry of the folder: kind and inode, where a link leads, a file's size and bytes.
std::map<std::string, std::string> Entrees(const fs::path& dossier) {
    std::map<std::string, std::string> entrees;
    for (const auto& e : fs::directory_iterator(dossier)) {
        struct stat s {};
        ::lstat(e.path().c_str(), &s);
        // lstat describes a link itself, so a dangling one can be listed too. The inode shows a
        // file that was replaced by another with the same bytes.
        std::string t = std::to_string(s.st_mode) + " " + std::to_string(s.st_ino);
        if (S_ISLNK(s.st_mode)) t += " -> " + fs::read_symlink(e.path()).string();
        // Only regular files are opened: opening a pipe to read would block here until something
        // opened it to write.
        if (S_ISREG(s.st_mode)) {
            std::ifstream f(e.path(), std::ios::binary);
            t += " " + std::string(std::istreambuf_iterator<char>(f), {});
        }
        entrees[e.path().filename().string()] = t;
    }
    return entrees;
}

} // namespace

TEST(TraceDuVerificateur, RefuseeAvantLaRecherche) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    fs::create_symlink("zones.bmp", p.Chemin("lien.png"));
    fs::create_symlink("absent.png", p.Chemin("perdu.png"));
    fs::create_directory(p.Chemin("images"));
    struct Cas {
        std::string nom, refus;
    };
    // lien.png leads to zones.bmp, an image of the track: the refusal has to recognise an input
    // behind a link, not just by its name.
    const Cas cas[] = {
        {"piste.pcr", "est aussi une entrée"},
        {"fond.bmp", "est aussi une entrée"},
        {"lien.png", "est aussi une entrée"},
        {"images", "est un dossier"},
        {"perdu.png", "est un lien symbolique qui ne mène à rien"},
    };
    // Taken once the links and the folder exist. Each refused run must leave this same state, so
    // one snapshot serves all the cases.
    const auto avant = Entrees(p.dossier);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TTrace t = Verifier({"--temps", "10", "--trace", p.Chemin(c.nom), f});
        EXPECT_EQ(t.code, 2);
        EXPECT_EQ(t.erreurs,
                  "virolac-verifier : la sortie " + p.Chemin(c.nom) + " " + c.refus + "\n");
        EXPECT_EQ(t.sortie, ""); // no report: nothing was checked
        EXPECT_EQ(Entrees(p.dossier), avant);
    }
}

TEST(TraceDuVerificateur, UnTubeRecoitLImage) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    // The same run into an ordinary file gives the reference bytes for the pipe.
    ASSERT_EQ(Verifier({"--temps", "10", "--trace", p.Chemin("trace.png"), f}).code, 0);
    ASSERT_EQ(::mkfifo(p.Chemin("tube").c_str(), 0644), 0);
    const auto avant = Entrees(p.dossier);
    std::string lu;
    // The reader needs its own thread: opening a pipe blocks until the other end is opened too,
    // and a picture larger than the pipe's buffer needs someone to drain it.
    std::thread lecteur([&] {
        const int fd = ::open(p.Chemin("tube").c_str(), O_RDONLY | O_CLOEXEC);
        char tampon[4096];
        // read returns 0 once the writing end is closed, which ends the loop.
        for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
            lu.append(tampon, static_cast<std::size_t>(n));
        ::close(fd);
    });
    const TTrace t = Verifier({"--temps", "10", "--trace", p.Chemin("tube"), f});
    // After the join, `lu` is complete and no longer shared with the thread.
    lecteur.join();
    EXPECT_EQ(t.code, 0) << t.erreurs;
    std::ifstream png(p.Chemin("trace.png"), std::ios::binary);
    EXPECT_EQ(lu, std::string(std::istreambuf_iterator<char>(png), {}));
    // Same mode and inode: the pipe is still the pipe made above.
    EXPECT_EQ(Entrees(p.dossier), avant);
}
