// Safe file writing: a temporary file renamed into place, and the giflib handle on it.
#include "EcritureSure.h"

#include "Erreurs.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The process's umask. Reading it means setting it, so it is put back at once; the
// program has a single thread, so nothing can create a file in between.
mode_t MasqueCreation() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

} // namespace

void EchecCreation(const std::string& chemin) {
    throw EFCreateError("Impossible de créer le fichier " + chemin);
}

TFichierProvisoire::TFichierProvisoire(const std::string& chemin) : chemin_(chemin) {
    const auto barre = chemin.rfind('/');
    std::string modele =
        (barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1)) +
        ".virolac-XXXXXX";
    fd_ = ::mkstemp(modele.data());
    if (fd_ < 0) EchecCreation(chemin_);
    provisoire_ = modele;
    // mkstemp makes the file private (0600); a saved file is an ordinary file.
    if (::fchmod(fd_, 0666 & ~MasqueCreation()) != 0) EchecCreation(chemin_);
}

TFichierProvisoire::~TFichierProvisoire() {
    if (fd_ >= 0) ::close(fd_);
    if (!valide_ && !provisoire_.empty()) ::unlink(provisoire_.c_str());
}

void TFichierProvisoire::Ecrire(const void* donnees, std::size_t taille) {
    auto p = static_cast<const char*>(donnees);
    while (taille > 0) {
        const ssize_t n = ::write(fd_, p, taille);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) EchecCreation(chemin_);
        p += n;
        taille -= static_cast<std::size_t>(n);
    }
}

void TFichierProvisoire::Valider() {
    if (::fsync(fd_) != 0) EchecCreation(chemin_);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) EchecCreation(chemin_);
    if (::rename(provisoire_.c_str(), chemin_.c_str()) != 0) EchecCreation(chemin_);
    valide_ = true;
}

void EcrireFichierSur(const std::string& chemin, const std::string& octets) {
    TFichierProvisoire fichier(chemin);
    fichier.Ecrire(octets.data(), octets.size());
    fichier.Valider();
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

TGifEcriture::~TGifEcriture() {
    if (gif_) EGifCloseFile(gif_, nullptr);
}

void TGifEcriture::Fermer() {
    GifFileType* g = gif_;
    gif_ = nullptr; // freed by EGifCloseFile even when it fails
    Verifier(EGifCloseFile(g, nullptr));
}
