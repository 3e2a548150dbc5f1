// Safe file writing: a temporary file renamed into place (or the file written in place, its
// old bytes kept, when its folder takes no new file), the questions before replacing, and
// the giflib handle on it.
#include "EcritureSure.h"

#include "BoiteMessage.h"
#include "Fichiers.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <limits.h>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The largest file written in place: its old bytes are held in memory meanwhile. What the
// game saves (a picture, a track file, a replay) is far smaller.
constexpr std::size_t TailleMaxEnPlace = std::size_t{64} << 20;

// ---- temporary files removed on every signal that ends the process ----

// Fixed slots in static storage: the signal handler neither allocates nor locks, it only
// reads paths written here beforehand.
constexpr std::size_t PlacesProvisoires = 32;
struct TPlaceProvisoire {
    std::atomic<int> Etat{0}; // 0 free, 1 being written, 2 holds a path
    char Chemin[PATH_MAX];
};
TPlaceProvisoire placesProvisoires[PlacesProvisoires];

// The signals whose default action ends the process, sent by someone or raised by a limit
// or a clock: SIGKILL and SIGSTOP, which nothing catches, aside.
constexpr int SignauxEnvoyes[] = {
    SIGHUP,    SIGINT,  SIGQUIT, SIGABRT, SIGUSR1,   SIGUSR2, SIGPIPE,
    SIGALRM,   SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};
// Those that a fault of the running thread raises. They are never held back: a fault
// while its signal is held ends the process on the spot.
constexpr int SignauxFautes[] = {SIGILL, SIGBUS, SIGFPE, SIGSEGV, SIGSYS};

// The real-time signals end the process too; their numbers are known only at run time.
template <class F> void PourChaqueSignalNettoye(F f) {
    for (const int s : SignauxEnvoyes)
        f(s, true);
    for (int s = SIGRTMIN; s <= SIGRTMAX; ++s)
        f(s, true);
    for (const int s : SignauxFautes)
        f(s, false);
}

extern "C" void RetirerProvisoires(int signal) {
    const int erreur = errno;
    for (TPlaceProvisoire& p : placesProvisoires)
        if (p.Etat.load() == 2) ::unlink(p.Chemin);
    errno = erreur;
    // SA_RESETHAND has put the default action back: raised again, the signal ends the
    // process as it would have without us, once the handler returns.
    ::raise(signal);
}

// Looked at with every temporary file, so that a program that set its signals back to
// their defaults since gets the handler too.
void InstallerNettoyage() {
    PourChaqueSignalNettoye([](int s, bool) {
        struct sigaction avant {};
        if (::sigaction(s, nullptr, &avant) != 0) return;
        // A signal that the program ignores (were it ignored when the program started) or
        // handles itself stays its own.
        if ((avant.sa_flags & SA_SIGINFO) || avant.sa_handler != SIG_DFL) return;
        struct sigaction action {};
        action.sa_handler = RetirerProvisoires;
        // No other cleaned signal in the middle of the handler.
        sigfillset(&action.sa_mask);
        action.sa_flags = SA_RESETHAND;
        ::sigaction(s, &action, nullptr);
    });
}

// The cleaned signals held back on this thread for a scope: a temporary file is never on
// disk without its slot.
class TSignauxRetenus {
  public:
    TSignauxRetenus() {
        sigset_t retenus;
        sigemptyset(&retenus);
        PourChaqueSignalNettoye([&](int s, bool retenu) {
            if (retenu) sigaddset(&retenus, s);
        });
        ::pthread_sigmask(SIG_BLOCK, &retenus, &avant_);
    }
    ~TSignauxRetenus() { ::pthread_sigmask(SIG_SETMASK, &avant_, nullptr); }
    TSignauxRetenus(const TSignauxRetenus&) = delete;
    TSignauxRetenus& operator=(const TSignauxRetenus&) = delete;

  private:
    sigset_t avant_;
};

// The slot that now holds `chemin` (made absolute: the program may change its folder), or
// -1 when none is free or the path does not fit.
int Inscrire(const std::string& chemin) {
    std::string absolu = chemin;
    if (absolu.empty() || absolu[0] != '/') {
        char courant[PATH_MAX];
        if (::getcwd(courant, sizeof courant) == nullptr) return -1;
        absolu = std::string(courant) + "/" + absolu;
    }
    if (absolu.size() >= PATH_MAX) return -1;
    for (std::size_t i = 0; i < PlacesProvisoires; ++i) {
        int libre = 0;
        if (!placesProvisoires[i].Etat.compare_exchange_strong(libre, 1)) continue;
        std::memcpy(placesProvisoires[i].Chemin, absolu.c_str(), absolu.size() + 1);
        placesProvisoires[i].Etat.store(2);
        return static_cast<int>(i);
    }
    return -1;
}

void Liberer(int& place) {
    if (place >= 0) placesProvisoires[place].Etat.store(0);
    place = -1;
}

// ---- writing ----

// The process's umask, read from /proc without changing it: other threads (computers
// thinking, a track check) run meanwhile. Only where /proc does not tell it is it read the
// old way, by setting it and putting it back at once.
mode_t MasqueCreation() {
    std::ifstream statut("/proc/self/status");
    std::string ligne;
    while (std::getline(statut, ligne))
        if (ligne.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::stoul(ligne.substr(6), nullptr, 8) & 0777);
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// The file that a save replaces: the final name, or the file that its symbolic links lead
// to, so that a link stays a link and its target gets the new content.
std::string CibleDesLiens(std::string chemin) {
    for (int sauts = 0; sauts < 40; ++sauts) {
        std::vector<char> lien(4096);
        const ssize_t n = ::readlink(chemin.c_str(), lien.data(), lien.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= lien.size()) return chemin; // not a link
        std::string vers(lien.data(), static_cast<std::size_t>(n));
        const auto barre = chemin.rfind('/');
        if (vers[0] != '/' && barre != std::string::npos) vers = chemin.substr(0, barre + 1) + vers;
        chemin = vers;
    }
    return chemin; // a loop of links: the write fails on it
}

std::string NomSansDossier(const std::string& chemin) {
    const auto barre = chemin.rfind('/');
    return barre == std::string::npos ? chemin : chemin.substr(barre + 1);
}

void EcrireTout(int fd, const void* donnees, std::size_t taille, const std::string& chemin) {
    auto p = static_cast<const char*>(donnees);
    while (taille > 0) {
        const ssize_t n = ::write(fd, p, taille);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) EchecCreation(chemin);
        p += n;
        taille -= static_cast<std::size_t>(n);
    }
}

// Puts the finished temporary file at `cible`, what the name `chemin` leads to.
void Poser(const std::string& provisoire, const std::string& cible, TRemplacement remplacement,
           const std::string& chemin) {
    struct stat etat {};
    // The name itself taken, even by a link that leads nowhere, is a file there.
    if (remplacement == TRemplacement::Interdit && ::lstat(chemin.c_str(), &etat) == 0)
        throw EFichierExistant(chemin);
    if (::lstat(cible.c_str(), &etat) == 0) {
        if (remplacement == TRemplacement::Interdit) throw EFichierExistant(chemin);
        // A folder, a pipe, a device or a link that leads nowhere keeps its place.
        if (!S_ISREG(etat.st_mode)) EchecCreation(chemin);
        if (::rename(provisoire.c_str(), cible.c_str()) != 0) EchecCreation(chemin);
        return;
    }
    if (remplacement == TRemplacement::Permis) {
        if (::rename(provisoire.c_str(), cible.c_str()) != 0) EchecCreation(chemin);
        return;
    }
    // Nothing may be replaced, not even a file that appeared since the look above.
    if (::renameat2(AT_FDCWD, provisoire.c_str(), AT_FDCWD, cible.c_str(), RENAME_NOREPLACE) == 0)
        return;
    if (errno == EEXIST) throw EFichierExistant(chemin);
    if (errno != EINVAL && errno != ENOSYS && errno != EOPNOTSUPP) EchecCreation(chemin);
    // A file system without that rename: a hard link never replaces anything either.
    if (::link(provisoire.c_str(), cible.c_str()) != 0) {
        if (errno == EEXIST) throw EFichierExistant(chemin);
        EchecCreation(chemin);
    }
    ::unlink(provisoire.c_str());
}

// The bytes of an open file, up to `limite`; none when it holds more or cannot be read.
std::optional<std::string> LireDescripteur(int fd, std::size_t limite) {
    std::string octets;
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n = ::pread(fd, tampon, sizeof tampon, static_cast<off_t>(octets.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return std::nullopt;
        if (n == 0) return octets;
        if (octets.size() + static_cast<std::size_t>(n) > limite) return std::nullopt;
        octets.append(tampon, static_cast<std::size_t>(n));
    }
}

// "lac.bmp" kept as "lac-20250614-093012.bmp" in the copies' folder, never over another
// copy. The path, or none when it cannot be written.
std::optional<std::string> GarderCopie(const std::string& cible, std::string_view octets) {
    const std::string dossier = DossierSauvegardes();
    if (dossier.empty()) return std::nullopt;
    std::error_code erreur;
    std::filesystem::create_directories(dossier, erreur);
    const std::string nom = NomSansDossier(cible);
    const auto point = nom.rfind('.');
    const std::string base = point == std::string::npos || point == 0 ? nom : nom.substr(0, point);
    const std::string extension =
        point == std::string::npos || point == 0 ? std::string() : nom.substr(point);
    char date[32];
    const std::time_t maintenant = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&maintenant, &local);
    std::strftime(date, sizeof date, "%Y%m%d-%H%M%S", &local);
    for (int n = 1; n <= 100; ++n) {
        const std::string copie = dossier + "/" + base + "-" + date +
                                  (n > 1 ? "-" + std::to_string(n) : std::string()) + extension;
        try {
            EcrireFichierSur(copie, octets.data(), octets.size(), TRemplacement::Interdit);
            return copie;
        } catch (const EFichierExistant&) {
            continue;
        } catch (const EFCreateError&) {
            return std::nullopt;
        }
    }
    return std::nullopt;
}

// A regular file, or a link that leads to one.
bool EstFichierOrdinaire(const std::string& chemin) {
    struct stat etat {};
    return ::stat(chemin.c_str(), &etat) == 0 && S_ISREG(etat.st_mode);
}

// The existing regular file at `chemin` (through its links) written over in place; false,
// with nothing touched, when there is no such file or it cannot be opened for reading and
// writing (its old bytes could not be kept).
bool EcrireSurPlace(const std::string& chemin, const void* donnees, std::size_t taille) {
    const std::string cible = CibleDesLiens(chemin);
    struct stat etat {};
    if (::stat(cible.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) return false;
    const int fd = ::open(cible.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct TFermeture {
        int fd;
        ~TFermeture() { ::close(fd); }
    } fermeture{fd};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) return false;
    const std::optional<std::string> ancien = LireDescripteur(fd, TailleMaxEnPlace);
    if (!ancien) EchecCreation(chemin);
    TDescripteurEnPlace fichier(fd);
    EcrireEnPlace(fichier, *ancien, std::string_view(static_cast<const char*>(donnees), taille),
                  chemin);
    return true;
}

// giflib writes a file into memory through this.
int EcrireMemoire(GifFileType* gif, const GifByteType* donnees, int longueur) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(donnees), static_cast<std::size_t>(longueur));
    return longueur;
}

} // namespace

bool TDescripteurEnPlace::Ecrire(std::uint64_t position, std::string_view octets) {
    while (!octets.empty()) {
        const ssize_t n = ::pwrite(fd_, octets.data(), octets.size(), static_cast<off_t>(position));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return Echec(n < 0 ? errno : ENOSPC);
        octets.remove_prefix(static_cast<std::size_t>(n));
        position += static_cast<std::uint64_t>(n);
    }
    return true;
}

bool TDescripteurEnPlace::Tronquer(std::uint64_t taille) {
    while (::ftruncate(fd_, static_cast<off_t>(taille)) != 0)
        if (errno != EINTR) return Echec(errno);
    return true;
}

bool TDescripteurEnPlace::Synchroniser() {
    return ::fsync(fd_) == 0 || Echec(errno);
}

bool TDescripteurEnPlace::Echec(int erreur) {
    if (erreur_ == 0) erreur_ = erreur;
    return false;
}

void PreparerSignauxEcriture() {
    for (const int s : {SIGXFSZ, SIGPIPE}) {
        struct sigaction avant {};
        if (::sigaction(s, nullptr, &avant) != 0) continue;
        if ((avant.sa_flags & SA_SIGINFO) || avant.sa_handler != SIG_DFL) continue;
        struct sigaction action {};
        action.sa_handler = SIG_IGN;
        sigemptyset(&action.sa_mask);
        ::sigaction(s, &action, nullptr);
    }
    InstallerNettoyage();
}

void EchecCreation(const std::string& chemin) {
    throw EFCreateError("Impossible de créer le fichier " + chemin);
}

EFichierExistant::EFichierExistant(const std::string& chemin)
    : EFCreateError("Le fichier " + NomSansDossier(chemin) + " existe déjà") {}

std::string DossierSauvegardes() {
    const std::string donnees = DossierDonneesVirolac();
    return donnees.empty() ? std::string() : donnees + "/sauvegardes";
}

TIssueEnPlace RemplacerEnPlace(TFichierEnPlace& fichier, std::string_view ancien,
                               std::string_view nouveau) {
    // Never cut first: until the new bytes are all there, the file's tail is its old one.
    if (fichier.Ecrire(0, nouveau) && fichier.Tronquer(nouveau.size()) && fichier.Synchroniser())
        return TIssueEnPlace::Ecrit;
    if (fichier.Ecrire(0, ancien) && fichier.Tronquer(ancien.size()) && fichier.Synchroniser())
        return TIssueEnPlace::Remis;
    return TIssueEnPlace::Perdu;
}

void EcrireEnPlace(TFichierEnPlace& fichier, std::string_view ancien, std::string_view nouveau,
                   const std::string& chemin) {
    switch (RemplacerEnPlace(fichier, ancien, nouveau)) {
    case TIssueEnPlace::Ecrit:
        return;
    case TIssueEnPlace::Remis:
        throw EFCreateError("Impossible de créer le fichier " + chemin +
                            " : l'écriture n'a pas pu aller à son terme ; le fichier a "
                            "retrouvé son contenu d'avant");
    case TIssueEnPlace::Perdu:
        break;
    }
    const std::string debut = "Impossible de créer le fichier " + chemin +
                              " : l'écriture n'a pas pu aller à son terme, ni l'ancien contenu "
                              "y être remis ; ";
    if (const auto copie = GarderCopie(chemin, ancien))
        throw EFCreateError(debut + "une copie de l'ancien contenu est gardée dans " + *copie);
    const std::string dossier = DossierSauvegardes();
    throw EFCreateError(debut + "aucune copie de l'ancien contenu n'a pu être gardée dans " +
                        (dossier.empty() ? std::string("les données de l'utilisateur") : dossier));
}

TFichierProvisoire::TFichierProvisoire(const std::string& chemin)
    : chemin_(chemin), cible_(CibleDesLiens(chemin)) {
    InstallerNettoyage();
    const auto barre = cible_.rfind('/');
    std::string modele =
        (barre == std::string::npos ? std::string() : cible_.substr(0, barre + 1)) +
        ".virolac-XXXXXX";
    {
        const TSignauxRetenus retenus;
        fd_ = ::mkstemp(modele.data());
        if (fd_ < 0) EchecCreation(chemin_);
        provisoire_ = modele;
        place_ = Inscrire(provisoire_);
    }
    // mkstemp makes the file private (0600): a new file is an ordinary file, a replaced one
    // keeps its bits (and its owner and group when the system lets us).
    struct stat existant {};
    bool droits;
    if (::stat(cible_.c_str(), &existant) == 0 && S_ISREG(existant.st_mode)) {
        [[maybe_unused]] const int proprietaire = ::fchown(fd_, existant.st_uid, existant.st_gid);
        droits = ::fchmod(fd_, existant.st_mode & 07777) == 0;
    } else {
        droits = ::fchmod(fd_, 0666 & ~MasqueCreation()) == 0;
    }
    if (!droits) {
        // No destructor runs for an object that failed to be built.
        ::close(fd_);
        ::unlink(provisoire_.c_str());
        Liberer(place_);
        EchecCreation(chemin_);
    }
}

TFichierProvisoire::~TFichierProvisoire() {
    if (fd_ >= 0) ::close(fd_);
    if (!valide_ && !provisoire_.empty()) ::unlink(provisoire_.c_str());
    Liberer(place_);
}

void TFichierProvisoire::Ecrire(const void* donnees, std::size_t taille) {
    EcrireTout(fd_, donnees, taille, chemin_);
}

void TFichierProvisoire::Valider(TRemplacement remplacement) {
    if (::fsync(fd_) != 0) EchecCreation(chemin_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) EchecCreation(chemin_);
    Poser(provisoire_, cible_, remplacement, chemin_);
    valide_ = true;
    Liberer(place_);
}

void EcrireFichierSur(const std::string& chemin, const void* donnees, std::size_t taille,
                      TRemplacement remplacement) {
    std::unique_ptr<TFichierProvisoire> fichier;
    try {
        fichier = std::make_unique<TFichierProvisoire>(chemin);
    } catch (const EFCreateError&) {
        if (remplacement == TRemplacement::Interdit) {
            if (Existe(chemin)) throw EFichierExistant(chemin);
            throw;
        }
        // No new file in that folder: a writable file there still takes the save.
        if (EcrireSurPlace(chemin, donnees, taille)) return;
        throw;
    }
    fichier->Ecrire(donnees, taille);
    fichier->Valider(remplacement);
}

void EcrireFichierSur(const std::string& chemin, const std::string& octets,
                      TRemplacement remplacement) {
    EcrireFichierSur(chemin, octets.data(), octets.size(), remplacement);
}

bool AccepterRemplacement(const std::vector<std::string>& chemins) {
    for (const std::string& chemin : chemins)
        if (EstFichierOrdinaire(chemin) &&
            !DemanderConfirmation("Le fichier " + NomSansDossier(chemin) +
                                  " existe déjà. Le remplacer ?"))
            return false;
    return true;
}

bool EnregistrerAvecAccord(const std::string& chemin,
                           const std::function<void(TRemplacement)>& ecrire) {
    for (;;) {
        if (Existe(chemin)) {
            if (!AccepterRemplacement({chemin})) return false;
            ecrire(TRemplacement::Permis);
            return true;
        }
        try {
            ecrire(TRemplacement::Interdit);
            return true;
        } catch (const EFichierExistant&) {
            // Made by someone else since the look above: asked about like any other.
            if (!Existe(chemin)) throw;
        }
    }
}

TGifEcriture::TGifEcriture(int fd, const std::string& chemin) : chemin_(chemin) {
    const int copie = ::dup(fd);
    if (copie < 0) EchecCreation(chemin_);
    int erreur = 0;
    gif_ = EGifOpenFileHandle(copie, &erreur);
    if (!gif_) {
        ::close(copie); // a failed open returns before taking the descriptor over
        EchecCreation(chemin_);
    }
}

TGifEcriture::TGifEcriture(std::string& octets, const std::string& chemin) : chemin_(chemin) {
    int erreur = 0;
    gif_ = EGifOpen(&octets, EcrireMemoire, &erreur);
    if (!gif_) EchecCreation(chemin_);
}

TGifEcriture::~TGifEcriture() {
    if (gif_) EGifCloseFile(gif_, nullptr);
}

void TGifEcriture::Fermer() {
    GifFileType* g = gif_;
    gif_ = nullptr; // freed by EGifCloseFile even when it fails
    Verifier(EGifCloseFile(g, nullptr));
}
