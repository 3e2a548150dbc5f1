// Safe file writing: a temporary file renamed into place (or the file written in place when
// its folder takes no new file), and the giflib handle on it.
#include "EcritureSure.h"

#include "Erreurs.h"

#include <cerrno>
#include <fstream>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <vector>

namespace {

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

// The existing regular file at `chemin` (through its links) written over in place; false,
// with nothing touched, when there is no such file or it cannot be opened for writing.
bool EcrireSurPlace(const std::string& chemin, const void* donnees, std::size_t taille) {
    const std::string cible = CibleDesLiens(chemin);
    struct stat etat {};
    if (::stat(cible.c_str(), &etat) != 0 || !S_ISREG(etat.st_mode)) return false;
    const int fd = ::open(cible.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    struct TFermeture {
        int fd;
        ~TFermeture() {
            if (fd >= 0) ::close(fd);
        }
    } fermeture{fd};
    EcrireTout(fd, donnees, taille, chemin);
    fermeture.fd = -1;
    const bool synchro = ::fsync(fd) == 0;
    if (::close(fd) != 0 || !synchro) EchecCreation(chemin);
    return true;
}

// giflib writes a file into memory through this.
int EcrireMemoire(GifFileType* gif, const GifByteType* donnees, int longueur) {
    static_cast<std::string*>(gif->UserData)
        ->append(reinterpret_cast<const char*>(donnees), static_cast<std::size_t>(longueur));
    return longueur;
}

} // namespace

void EchecCreation(const std::string& chemin) {
    throw EFCreateError("Impossible de créer le fichier " + chemin);
}

TFichierProvisoire::TFichierProvisoire(const std::string& chemin)
    : chemin_(chemin), cible_(CibleDesLiens(chemin)) {
    const auto barre = cible_.rfind('/');
    std::string modele =
        (barre == std::string::npos ? std::string() : cible_.substr(0, barre + 1)) +
        ".virolac-XXXXXX";
    fd_ = ::mkstemp(modele.data());
    if (fd_ < 0) EchecCreation(chemin_);
    provisoire_ = modele;
    // mkstemp makes the file private (0600): a new file is an ordinary file, a replaced one
    // keeps its bits (and its owner and group when the system lets us).
    struct stat existant {};
    if (::stat(cible_.c_str(), &existant) == 0 && S_ISREG(existant.st_mode)) {
        [[maybe_unused]] const int proprietaire = ::fchown(fd_, existant.st_uid, existant.st_gid);
        if (::fchmod(fd_, existant.st_mode & 07777) != 0) EchecCreation(chemin_);
    } else if (::fchmod(fd_, 0666 & ~MasqueCreation()) != 0) {
        EchecCreation(chemin_);
    }
}

TFichierProvisoire::~TFichierProvisoire() {
    if (fd_ >= 0) ::close(fd_);
    if (!valide_ && !provisoire_.empty()) ::unlink(provisoire_.c_str());
}

void TFichierProvisoire::Ecrire(const void* donnees, std::size_t taille) {
    EcrireTout(fd_, donnees, taille, chemin_);
}

void TFichierProvisoire::Valider() {
    if (::fsync(fd_) != 0) EchecCreation(chemin_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) EchecCreation(chemin_);
    if (::rename(provisoire_.c_str(), cible_.c_str()) != 0) EchecCreation(chemin_);
    valide_ = true;
}

void EcrireFichierSur(const std::string& chemin, const void* donnees, std::size_t taille) {
    std::unique_ptr<TFichierProvisoire> fichier;
    try {
        fichier = std::make_unique<TFichierProvisoire>(chemin);
    } catch (const EFCreateError&) {
        // No new file in that folder: a writable file there still takes the save.
        if (EcrireSurPlace(chemin, donnees, taille)) return;
        throw;
    }
    fichier->Ecrire(donnees, taille);
    fichier->Valider();
}

void EcrireFichierSur(const std::string& chemin, const std::string& octets) {
    EcrireFichierSur(chemin, octets.data(), octets.size());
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
