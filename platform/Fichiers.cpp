// Bounded reads of regular files, file identities, and names found without letter case.
#include "Fichiers.h"

#include "ErreursSysteme.h"
#include "Texte.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Reads regular files through TFichierLecture, either from a descriptor with a buffer or from a
// copy held in memory. While a TPorteeLectures has a TLecturesFigees in place on the thread, each
// file opened there is read from disk once and later openings of the same path get that same copy.
// LireJusque builds on Lire and Encore to read up to a limit and tell an exact fit from a file
// that goes on. The other functions find the data folder, explain a failed read in French, and
// match path names without regard to case.
constexpr std::size_t TailleTampon = std::size_t{1} << 16;

// The one entry of `dossier` named `nom` without regard to ASCII letter case.
std::optional<std::string> EntreeSansCasse(const std::string& dossier, const std::string& nom) {
    const std::string cherche = MinusculesAscii(nom);
    return EntreeUnique(dossier, [&](const char* n) { return MinusculesAscii(n) == cherche; });
}

// The TLecturesFigees in place on this thread, if any.
thread_local TLecturesFigees* lecturesDuFil = nullptr;

// Size and modification time go in beside device and inode, so that a file rewritten in place
// normally gets another identity.
TIdentiteFichier IdentiteDe(const struct stat& etat) {
    return TIdentiteFichier{
        static_cast<std::uint64_t>(etat.st_dev), static_cast<std::uint64_t>(etat.st_ino),
        static_cast<std::uint64_t>(etat.st_size), static_cast<std::int64_t>(etat.st_mtim.tv_sec),
        static_cast<std::int64_t>(etat.st_mtim.tv_nsec)};
}

// An unset, empty or relative value is refused; an empty one has its NUL at index 0.
bool CheminAbsolu(const char* chemin) {
    return chemin != nullptr && chemin[0] == '/';
}

} // namespace

// An empty result means that neither variable gives an absolute path.
std::string DossierDonneesVirolac(const char* xdgDataHome, const char* home) {
    std::string donnees;
    if (CheminAbsolu(xdgDataHome))
        donnees = xdgDataHome;
    else if (CheminAbsolu(home))
        donnees = std::string(home) + "/.local/share";
    else
        return {};
    // "/data//" becomes "/data", but a lone "/" is left for the next line, which turns it into
    // "/virolac" rather than "//virolac".
    while (donnees.size() > 1 && donnees.back() == '/')
        donnees.pop_back();
    return (donnees == "/" ? "" : donnees) + "/virolac";
}

std::string DossierDonneesVirolac() {
    return DossierDonneesVirolac(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"));
}

// A null pointer is allowed: it sends reads back to the disk until this scope ends.
TPorteeLectures::TPorteeLectures(TLecturesFigees* lectures) : precedentes_(lecturesDuFil) {
    lecturesDuFil = lectures;
}

TPorteeLectures::~TPorteeLectures() {
    lecturesDuFil = precedentes_;
}

// The path text is the key, and failures are kept as well: a file missing at the first call stays
// missing here even if it appears later.
std::shared_ptr<const TFichierFige> TLecturesFigees::Lire(const std::string& chemin) {
    auto [entree, nouvelle] = fichiers_.try_emplace(chemin);
    if (!nouvelle) return entree->second;
    auto fige = std::make_shared<TFichierFige>();
    {
        // Without this scope, the TFichierLecture below would call this function again and get the
        // entry just added, which is still null.
        const TPorteeLectures disque(nullptr); // this reading goes to the file itself
        TFichierLecture fichier(chemin);
        fige->Ouverture = fichier.Ouverture();
        fige->Identite = fichier.Identite();
        if (fige->Ouverture == TResultatLecture::Lu) {
            switch (fichier.LireJusque(fige->Octets, limite_)) {
            case TResultatLecture::TropLong:
                // The bytes up to the limit are kept. With a limit of 10, a file of 12 bytes
                // leaves 10 bytes and Suite set.
                fige->Suite = true;
                break;
            case TResultatLecture::ErreurLecture:
                // A read that breaks off counts as a failed opening, so no reader takes the
                // partial bytes for the file.
                fige->Ouverture = TResultatLecture::ErreurLecture;
                std::string().swap(fige->Octets);
                break;
            default:
                break;
            }
        }
    }
    entree->second = std::move(fige);
    return entree->second;
}

bool Existe(const std::string& chemin) {
    struct stat etat {};
    // lstat does not follow links, so a link that leads nowhere still exists here.
    return ::lstat(chemin.c_str(), &etat) == 0;
}

// Gives a name only when exactly one entry suits. No match, several matches and a folder that
// cannot be opened all give nothing. The test also sees "." and "..".
std::optional<std::string> EntreeUnique(const std::string& dossier,
                                        const std::function<bool(const char* nom)>& convient) {
    DIR* d = ::opendir(dossier.empty() ? "." : dossier.c_str());
    if (d == nullptr) return std::nullopt;
    std::optional<std::string> trouvee;
    int nombre = 0;
    while (const dirent* e = ::readdir(d)) {
        if (!convient(e->d_name)) continue;
        // A second match settles it: with "Piste.txt" and "PISTE.TXT" both suitable, neither is
        // picked by chance of folder order.
        if (++nombre > 1) break;
        trouvee = e->d_name;
    }
    ::closedir(d);
    if (nombre != 1) return std::nullopt;
    return trouvee;
}

std::string CheminNatif(const std::string& chemin) {
    std::string natif = chemin;
    std::replace(natif.begin(), natif.end(), '\\', '/');
    return natif;
}

std::optional<TIdentiteFichier> IdentiteFichier(const std::string& chemin) {
    struct stat etat {};
    // stat follows links, so a link to a regular file gives the identity of its target.
    if (chemin.find('\0') != std::string::npos || ::stat(chemin.c_str(), &etat) != 0 ||
        !S_ISREG(etat.st_mode))
        return std::nullopt;
    return IdentiteDe(etat);
}

TFichierLecture::TFichierLecture(const std::string& chemin) {
    // A NUL byte would silently cut the path short and open some other file.
    if (chemin.empty() || chemin.find('\0') != std::string::npos) {
        ouverture_ = TResultatLecture::Introuvable;
        return;
    }
    if (lecturesDuFil != nullptr) {
        fige_ = lecturesDuFil->Lire(chemin);
        ouverture_ = fige_->Ouverture;
        identite_ = fige_->Identite;
        tailleAnnoncee_ = fige_->Octets.size();
        return;
    }
    // Looked at before it is opened: opening a device may act on it (a tape rewinds, a
    // line hangs up) and a pipe is its writer's business. Only regular files are read.
    struct stat avant {};
    if (::stat(chemin.c_str(), &avant) != 0) {
        // ENOTDIR means that a parent in the path is a plain file, so nothing can be there; other
        // errors, such as a denied folder, count as a refusal.
        ouverture_ = errno == ENOENT || errno == ENOTDIR ? TResultatLecture::Introuvable
                                                         : TResultatLecture::Refuse;
        return;
    }
    if (!S_ISREG(avant.st_mode)) {
        ouverture_ = TResultatLecture::Refuse;
        return;
    }
    // Non-blocking, against a pipe put there since the look: it cannot hang the open.
    fd_ = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd_ < 0) {
        ouverture_ = errno == ENOENT || errno == ENOTDIR ? TResultatLecture::Introuvable
                                                         : TResultatLecture::Refuse;
        return;
    }
    struct stat etat {};
    // The path may name another file since the first look. fstat describes the one really opened,
    // and the size and identity below come from it.
    if (::fstat(fd_, &etat) != 0 || !S_ISREG(etat.st_mode)) {
        ouverture_ = TResultatLecture::Refuse;
        return;
    }
    tailleAnnoncee_ = static_cast<std::uint64_t>(etat.st_size);
    identite_ = IdentiteDe(etat);
    const int drapeaux = ::fcntl(fd_, F_GETFL);
    // The flag was for the open alone; reads go on in the usual blocking mode.
    if (drapeaux >= 0) ::fcntl(fd_, F_SETFL, drapeaux & ~O_NONBLOCK);
    ouverture_ = TResultatLecture::Lu;
}

TFichierLecture::~TFichierLecture() {
    if (fd_ >= 0) ::close(fd_);
}

// Returns n unless the file ends first, so a short count means the end. An error gives -1 even
// after some bytes were copied to the buffer.
long TFichierLecture::Lire(void* tampon, std::size_t n) {
    if (ouverture_ != TResultatLecture::Lu) return -1;
    if (fige_) {
        // With 10 bytes kept and the position at 8, a request for 4 finds k = 2: the result is 2
        // if the file ended there, -1 if Suite is set.
        const std::size_t k = std::min(n, fige_->Octets.size() - positionFigee_);
        // Past the bytes kept, what the file holds is not known: an error, never an end.
        if (k < n && fige_->Suite) return -1;
        std::memcpy(tampon, fige_->Octets.data() + positionFigee_, k);
        positionFigee_ += k;
        return static_cast<long>(k);
    }
    auto* cible = static_cast<char*>(tampon);
    std::size_t lus = 0;
    while (lus < n) {
        // Only with an empty buffer: bypassing bytes still waiting in it would deliver the file
        // out of order.
        if (debut_ == fin_ && n - lus >= TailleTampon) {
            // A large read goes straight to its target.
            ssize_t r;
            do
                r = ::read(fd_, cible + lus, n - lus);
            while (r < 0 && errno == EINTR);
            if (r < 0) return -1;
            if (r == 0) break;
            lus += static_cast<std::size_t>(r);
            continue;
        }
        if (debut_ == fin_) {
            if (tampon_.empty()) tampon_.resize(TailleTampon);
            ssize_t r;
            do
                r = ::read(fd_, tampon_.data(), tampon_.size());
            while (r < 0 && errno == EINTR);
            if (r < 0) return -1;
            if (r == 0) break;
            debut_ = 0;
            fin_ = static_cast<std::size_t>(r);
        }
        const std::size_t k = std::min(n - lus, fin_ - debut_);
        std::memcpy(cible + lus, tampon_.data() + debut_, k);
        debut_ += k;
        lus += k;
    }
    return static_cast<long>(lus);
}

// Appends to `contenu`, and the limit covers what it already holds.
TResultatLecture TFichierLecture::LireJusque(std::string& contenu, std::size_t limite) {
    if (ouverture_ != TResultatLecture::Lu) return ouverture_;
    // The size that the system reports only sizes the first allocation; the limit counts
    // the bytes really read.
    const std::size_t prevu =
        static_cast<std::size_t>(std::min<std::uint64_t>(limite, tailleAnnoncee_));
    if (prevu > contenu.capacity()) contenu.reserve(prevu);
    while (contenu.size() < limite) {
        const std::size_t avant = contenu.size();
        // At the end that the system announced, one byte tells whether there is more,
        // without growing the text for nothing.
        if (avant == contenu.capacity() && !Encore()) return TResultatLecture::Lu;
        // A file announcing 100,000 bytes is asked for in one go when the limit allows; one that
        // announces 0, as many in /proc do, is read in steps of 65,536.
        const std::size_t voulu =
            std::min(limite - avant, std::max(TailleTampon, contenu.capacity() - avant));
        contenu.resize(avant + voulu);
        const long n = Lire(contenu.data() + avant, voulu);
        // Cuts the text back to the bytes received, on an error too, so the zeros added for the
        // read never remain.
        contenu.resize(avant + static_cast<std::size_t>(std::max(n, 0L)));
        if (n < 0) return TResultatLecture::ErreurLecture;
        if (n == 0) return TResultatLecture::Lu;
    }
    // A file of exactly `limite` bytes is Lu; one byte more makes it TropLong.
    return Encore() ? TResultatLecture::TropLong : TResultatLecture::Lu;
}

// Tells whether the file has at least `taille` bytes by reading the last of them. pread leaves the
// reading position alone, so this can be asked between two reads.
bool TFichierLecture::Contient(std::uint64_t taille) {
    if (ouverture_ != TResultatLecture::Lu) return false;
    if (taille == 0) return true;
    // Suite proves one byte past those kept and no more: with 10 kept, 11 is true and 12 is false.
    if (fige_) return taille <= fige_->Octets.size() + (fige_->Suite ? 1 : 0);
    // A larger offset would not fit in off_t and could turn negative in the cast.
    if (taille - 1 > static_cast<std::uint64_t>(std::numeric_limits<off_t>::max())) return false;
    char c;
    ssize_t r;
    do
        r = ::pread(fd_, &c, 1, static_cast<off_t>(taille - 1));
    while (r < 0 && errno == EINTR);
    return r == 1;
}

bool TFichierLecture::Encore() {
    if (fige_) return positionFigee_ < fige_->Octets.size() || fige_->Suite;
    if (debut_ < fin_) return true;
    char c;
    // A request for one byte is below TailleTampon, so it goes through the buffer and can be
    // handed back.
    if (Lire(&c, 1) != 1) return false;
    --debut_; // the buffer was empty, so the byte just read stays in it, unread again
    return true;
}

TResultatLecture LireFichierBinaire(const std::string& chemin, std::string& contenu,
                                    std::size_t limite) {
    contenu.clear();
    TFichierLecture fichier(chemin);
    const TResultatLecture r = fichier.LireJusque(contenu, limite);
    // The swap frees the memory as well, which clear() need not do.
    if (r != TResultatLecture::Lu) std::string().swap(contenu);
    return r;
}

// Looks at the path again after the failure, so the text describes what is there now. The kind of
// file is tested before the read error, since a folder or a pipe explains more than an I/O error.
std::string RaisonLecture(const std::string& chemin, TResultatLecture resultat,
                          std::size_t limite) {
    if (resultat == TResultatLecture::TropLong)
        return "il dépasse " + std::to_string(limite) + " octets";
    struct stat etat {};
    if (chemin.find('\0') != std::string::npos) return TexteErreurSysteme(EINVAL);
    if (::stat(chemin.c_str(), &etat) != 0) {
        if (errno == ELOOP) return "c'est une boucle de liens symboliques";
        struct stat lien {};
        // stat follows the link and lstat does not: when only stat finds nothing, the link itself
        // exists but its target is missing.
        if (errno == ENOENT && ::lstat(chemin.c_str(), &lien) == 0)
            return "c'est un lien symbolique qui ne mène à rien";
        return TexteErreurSysteme(errno);
    }
    if (S_ISDIR(etat.st_mode)) return "c'est un dossier";
    if (S_ISFIFO(etat.st_mode)) return "c'est un tube";
    if (S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode)) return "c'est un périphérique";
    if (S_ISSOCK(etat.st_mode)) return "c'est une socket";
    if (!S_ISREG(etat.st_mode)) return "ce n'est pas un fichier ordinaire";
    if (resultat == TResultatLecture::ErreurLecture) return TexteErreurSysteme(EIO);
    // A regular file refused: the open says why.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return TexteErreurSysteme(errno);
    ::close(fd);
    // This open succeeded, so there is no errno left to explain the earlier refusal.
    return "le fichier n'a pas pu être lu";
}

// Resolves one name at a time: if the disk holds "pistes/A.TXT", then "Pistes/a.txt" first becomes
// "pistes", then "pistes/A.TXT". An empty path or one that exists comes back unchanged.
std::optional<std::string> CheminSansCasse(const std::string& chemin) {
    if (chemin.empty() || Existe(chemin)) return chemin;
    std::string resolu = chemin[0] == '/' ? "/" : "";
    std::size_t p = chemin[0] == '/' ? 1 : 0;
    // Equality lets a path ending in "/" make a last turn with an empty name, which adds nothing.
    while (p <= chemin.size()) {
        std::size_t q = chemin.find('/', p);
        if (q == std::string::npos) q = chemin.size();
        const std::string nom = chemin.substr(p, q - p);
        const bool dernier = q == chemin.size();
        if (!nom.empty()) {
            const std::string dossier =
                resolu.empty() || resolu == "/" ? resolu : resolu.substr(0, resolu.size() - 1);
            std::string suivant = resolu + nom;
            // An exact name wins over its variants in case, so the folder is searched only when
            // that name is absent.
            if (nom != "." && nom != ".." && !Existe(suivant)) {
                const auto entree = EntreeSansCasse(dossier, nom);
                // Each name must be found, the last included; one that is missing or ambiguous
                // ends the whole search.
                if (!entree) return std::nullopt;
                suivant = resolu + *entree;
            }
            resolu = suivant;
        }
        if (!dernier) resolu += '/';
        p = q + 1;
    }
    return resolu;
}
