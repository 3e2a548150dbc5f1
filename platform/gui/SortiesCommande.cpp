// Command-line outputs: what each name is, outputs that are inputs or repeat, and writing.
#include "SortiesCommande.h"

#include "EcritureSure.h"
#include "Erreurs.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Declared noreturn because ExaminerSortie ends on a call to it, with no return value after. The
// reason is a predicate that completes "la sortie X ...".
[[noreturn]] void Refuser(const std::string& chemin, const std::string& raison) {
    throw EFCreateError("la sortie " + chemin + " " + raison);
}

// Device and inode together: an inode number is unique only within its device.
std::pair<std::uint64_t, std::uint64_t> NoeudDe(const struct stat& etat) {
    return {static_cast<std::uint64_t>(etat.st_dev), static_cast<std::uint64_t>(etat.st_ino)};
}

// The folder of a name not taken yet, resolved, then the name: two spellings of one place
// (a "./", a link to the folder) give the same text.
std::string EmplacementNouveau(const std::string& chemin) {
    // Split at the last slash: "a.vlr" gives the folder ".", "out/a.vlr" gives "out", and "/a.vlr"
    // keeps its one slash so that the folder is the root rather than an empty name.
    const auto barre = chemin.rfind('/');
    const std::string dossier =
        barre == std::string::npos ? std::string(".") : chemin.substr(0, barre == 0 ? 1 : barre);
    const std::string nom = barre == std::string::npos ? chemin : chemin.substr(barre + 1);
    char resolu[PATH_MAX];
    struct stat etat {};
    // The order matters: stat reads the buffer that realpath has just filled. A name ending in "."
    // or ".." is a folder, never a file to create.
    if (nom.empty() || nom == "." || nom == ".." ||
        ::realpath(dossier.c_str(), resolu) == nullptr || ::stat(resolu, &etat) != 0 ||
        !S_ISDIR(etat.st_mode))
        EchecCreation(chemin);
    // Under the root this gives "//a.vlr", the same for every spelling, which is enough for the
    // comparison in ExaminerSorties; writing goes through Chemin.
    return std::string(resolu) + "/" + nom;
}

// SIGPIPE held back on this thread while a stream is written: a reader that leaves makes
// the write fail with EPIPE instead of ending the program; the signal it raised is taken
// off before the mask comes back.
class TSansSigpipe {
  public:
    TSansSigpipe() {
        sigemptyset(&tube_);
        sigaddset(&tube_, SIGPIPE);
        sigset_t enAttente;
        sigpending(&enAttente);
        // Noted before blocking: a SIGPIPE already pending was not raised by these writes, and the
        // destructor must leave it pending.
        dejaEnAttente_ = sigismember(&enAttente, SIGPIPE) == 1;
        ::pthread_sigmask(SIG_BLOCK, &tube_, &avant_);
    }
    ~TSansSigpipe() {
        if (!dejaEnAttente_) {
            sigset_t enAttente;
            sigpending(&enAttente);
            // A zero timeout, so taking the signal off never waits. Left pending, it would be
            // delivered as soon as the old mask returned.
            const timespec zero{};
            if (sigismember(&enAttente, SIGPIPE) == 1) ::sigtimedwait(&tube_, nullptr, &zero);
        }
        ::pthread_sigmask(SIG_SETMASK, &avant_, nullptr);
    }
    TSansSigpipe(const TSansSigpipe&) = delete;
    TSansSigpipe& operator=(const TSansSigpipe&) = delete;

  private:
    sigset_t tube_, avant_;
    bool dejaEnAttente_ = false;
};

void EcrireFlux(const std::string& chemin, const char* p, std::size_t taille) {
    // No O_CREAT: what is there is written into, and nothing is made in its place.
    int fd;
    // Opening a pipe blocks until it has a reader, and a signal may interrupt that wait: the open
    // is then tried again. O_NOCTTY keeps a terminal from becoming the program's controlling one.
    do
        fd = ::open(chemin.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    while (fd < 0 && errno == EINTR);
    if (fd < 0) EchecCreation(chemin);
    struct stat etat {};
    // Swapped for something else since it was examined: not ours to write into.
    if (::fstat(fd, &etat) != 0 || !(S_ISFIFO(etat.st_mode) || S_ISCHR(etat.st_mode))) {
        ::close(fd);
        EchecCreation(chemin);
    }
    // Failure is noted rather than thrown on the spot, so that the signal mask is restored and the
    // descriptor closed first.
    bool ecrit = true;
    {
        const TSansSigpipe sansSigpipe;
        while (taille > 0) {
            const ssize_t n = ::write(fd, p, taille);
            if (n < 0 && errno == EINTR) continue;
            // A write of 0 bytes counts as failure too: retrying it could loop forever.
            if (n <= 0) {
                ecrit = false;
                break;
            }
            // A write may take only part: if 4 bytes of 10 go, the next one starts at p + 4 with 6
            // left.
            p += n;
            taille -= static_cast<std::size_t>(n);
        }
    }
    // Close can report a late write error. EINTR is not counted as one, and close is not called
    // again, since the descriptor number may already be in use elsewhere.
    if (::close(fd) != 0 && errno != EINTR) ecrit = false;
    if (!ecrit) throw EFCreateError("Impossible d'écrire dans la sortie " + chemin);
}

} // namespace

TSortieCommande ExaminerSortie(const std::string& chemin) {
    // System calls stop at a NUL and would examine a shorter name than the one given. The empty
    // test also protects back() below.
    if (chemin.empty() || chemin.find('\0') != std::string::npos) EchecCreation(chemin);
    TSortieCommande s;
    s.Chemin = chemin;
    struct stat lien {};
    // lstat comes first because stat answers ENOENT both for a free name and for a link leading
    // nowhere; only the free name may be created.
    if (::lstat(chemin.c_str(), &lien) != 0) {
        if (errno != ENOENT || chemin.back() == '/') EchecCreation(chemin);
        s.Emplacement = EmplacementNouveau(chemin);
        return s;
    }
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0) {
        if (errno == ELOOP) Refuser(chemin, "est une boucle de liens symboliques");
        if (errno == ENOENT || errno == ENOTDIR)
            Refuser(chemin, "est un lien symbolique qui ne mène à rien");
        EchecCreation(chemin);
    }
    // Taken from stat, not lstat, so a link and its target count as one output. Emplacement stays
    // empty.
    s.Noeud = NoeudDe(etat);
    if (S_ISREG(etat.st_mode)) return s;
    if (S_ISFIFO(etat.st_mode) || S_ISCHR(etat.st_mode)) {
        s.Genre = TGenreSortie::Flux;
        return s;
    }
    if (S_ISDIR(etat.st_mode)) Refuser(chemin, "est un dossier");
    if (S_ISBLK(etat.st_mode))
        Refuser(chemin, "est un périphérique bloc : seuls un fichier, un tube ou un terminal "
                        "peuvent la recevoir");
    if (S_ISSOCK(etat.st_mode))
        Refuser(chemin,
                "est une socket : seuls un fichier, un tube ou un terminal peuvent la recevoir");
    Refuser(chemin, "n'est ni un fichier, ni un tube, ni un terminal");
}

std::vector<TSortieCommande> ExaminerSorties(const std::vector<std::string>& chemins) {
    std::vector<TSortieCommande> sorties;
    for (const std::string& chemin : chemins) {
        TSortieCommande s = ExaminerSortie(chemin);
        // Existing outputs have an empty Emplacement, so their nodes decide; new ones have no
        // node, so their places decide; one of each never matches. Two hard links to one file are
        // refused, as is one device given twice.
        for (const TSortieCommande& avant : sorties)
            if (s.Noeud == avant.Noeud && s.Emplacement == avant.Emplacement)
                Refuser(chemin, chemin == avant.Chemin ? std::string("est donnée deux fois")
                                                       : "est aussi la sortie " + avant.Chemin);
        sorties.push_back(std::move(s));
    }
    return sorties;
}

void RefuserEntrees(const std::vector<TSortieCommande>& sorties,
                    const std::vector<TIdentiteFichier>& entrees) {
    // An output still to be created has no node and so matches no input.
    for (const TSortieCommande& s : sorties)
        for (const TIdentiteFichier& e : entrees)
            if (s.Noeud && s.Noeud->first == e.Peripherique && s.Noeud->second == e.Noeud)
                Refuser(s.Chemin, "est aussi une entrée");
}

void EcrireSortie(const TSortieCommande& sortie, const void* octets, std::size_t taille) {
    if (sortie.Genre == TGenreSortie::Flux)
        EcrireFlux(sortie.Chemin, static_cast<const char*>(octets), taille);
    else
        EcrireFichierSur(sortie.Chemin, octets, taille);
}

// Passes the size along, so NUL bytes inside the string are written too.
void EcrireSortie(const TSortieCommande& sortie, const std::string& octets) {
    EcrireSortie(sortie, octets.data(), octets.size());
}
