// A save of several files that is whole or not at all.
#include "EcritureEnsemble.h"

#include "ErreursSysteme.h"
#include "Fichiers.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Guillemets(const std::string& chemin) {
    return "« " + chemin + " »";
}

std::string DossierDe(const std::string& chemin) {
    const auto barre = chemin.rfind('/');
    if (barre == std::string::npos) return ".";
    return barre == 0 ? std::string("/") : chemin.substr(0, barre);
}

// Why no new file can be made in `dossier` for `chemin`; empty when one can.
std::string ProblemeDossier(const std::string& dossier, const std::string& chemin) {
    struct stat etat {};
    if (::stat(dossier.c_str(), &etat) != 0) {
        if (errno == ENOENT)
            return Guillemets(chemin) + " ne peut pas être créé : le dossier " +
                   Guillemets(dossier) + " n'existe pas";
        return Guillemets(chemin) + " ne peut pas être créé : " + Guillemets(dossier) + " : " +
               TexteErreurSysteme(errno);
    }
    if (!S_ISDIR(etat.st_mode))
        return Guillemets(chemin) + " ne peut pas être créé : " + Guillemets(dossier) + " " +
               TexteErreurSysteme(ENOTDIR);
    if (::access(dossier.c_str(), W_OK | X_OK) != 0)
        return Guillemets(chemin) + " ne peut pas être écrit dans le dossier " +
               Guillemets(dossier) + " : " + TexteErreurSysteme(errno);
    return {};
}

// The file that the name leads to once its links are followed.
std::optional<std::string> Cible(const std::string& chemin) {
    char resolu[PATH_MAX];
    if (::realpath(chemin.c_str(), resolu) == nullptr) return std::nullopt;
    return std::string(resolu);
}

void EcrireTout(int fd, const std::string& octets, const std::string& chemin) {
    const char* p = octets.data();
    std::size_t reste = octets.size();
    while (reste > 0) {
        const ssize_t n = ::write(fd, p, reste);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            throw EFCreateError("impossible d'écrire " + Guillemets(chemin) + " : " +
                                TexteErreurSysteme(n < 0 ? errno : ENOSPC));
        p += n;
        reste -= static_cast<std::size_t>(n);
    }
    if (::fsync(fd) != 0)
        throw EFCreateError("impossible d'écrire " + Guillemets(chemin) + " : " +
                            TexteErreurSysteme(errno));
}

// The largest file written over in place: its old bytes are held in memory meanwhile.
constexpr std::size_t TailleMaxEnPlace = std::size_t{64} << 20;

// One file of the save: made beside its final name, or, in a folder that takes no new file,
// written over the file there. Until all are in place, how to undo it is kept: the old
// content under a second name, or the old bytes of a file written in place.
struct TEcriture {
    std::unique_ptr<TFichierProvisoire> Provisoire;
    int EnPlace = -1; // the descriptor of the file written in place
    std::string AncienContenu;
    std::string_view Nouveau;
    std::string Cible;
    bool Existait = false;
    std::string Ancien; // the old content's second name; empty when none could be made
    TEcriture() = default;
    TEcriture(const TEcriture&) = delete;
    TEcriture& operator=(const TEcriture&) = delete;
    ~TEcriture() {
        if (EnPlace >= 0) ::close(EnPlace);
    }
};

// Opens the file at `cible` to be written over, its old bytes read.
void OuvrirEnPlace(TEcriture& e, const std::string& cible, const std::string& chemin) {
    const auto echec = [&](const std::string& raison) {
        throw EFCreateError("impossible d'écrire " + Guillemets(chemin) + " : " + raison);
    };
    e.EnPlace = ::open(cible.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (e.EnPlace < 0) echec(TexteErreurSysteme(errno));
    struct stat etat {};
    if (::fstat(e.EnPlace, &etat) != 0 || !S_ISREG(etat.st_mode))
        echec("ce n'est plus un fichier ordinaire");
    char tampon[1 << 16];
    for (;;) {
        const ssize_t n =
            ::pread(e.EnPlace, tampon, sizeof tampon, static_cast<off_t>(e.AncienContenu.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) echec(TexteErreurSysteme(errno));
        if (n == 0) break;
        if (e.AncienContenu.size() + static_cast<std::size_t>(n) > TailleMaxEnPlace)
            echec("son dossier n'accepte pas de nouveau fichier, et il est trop grand pour être "
                  "réécrit sur place");
        e.AncienContenu.append(tampon, static_cast<std::size_t>(n));
    }
    e.Cible = cible;
    e.Existait = true;
}

// Puts back what was there before the files of `faites` were put in place. A file whose old
// content has no second name (a file system without hard links) keeps the new content:
// removing it would lose both.
void Defaire(std::vector<TEcriture*>& faites) {
    for (auto p = faites.rbegin(); p != faites.rend(); ++p) {
        TEcriture& e = **p;
        if (e.EnPlace >= 0) {
            TDescripteurEnPlace fichier(e.EnPlace);
            RemplacerEnPlace(fichier, e.Nouveau, e.AncienContenu);
        } else if (!e.Existait) {
            ::unlink(e.Cible.c_str());
        } else if (!e.Ancien.empty()) {
            ::rename(e.Ancien.c_str(), e.Cible.c_str());
        }
    }
    faites.clear();
}

} // namespace

std::string ProblemeDestination(const std::string& chemin) {
    if (chemin.empty() || chemin.find('\0') != std::string::npos || chemin.back() == '/')
        return Guillemets(chemin) + " n'est pas un nom de fichier";
    struct stat lien {};
    if (::lstat(chemin.c_str(), &lien) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return ProblemeDossier(DossierDe(chemin), chemin);
        return Guillemets(chemin) + " : " + TexteErreurSysteme(errno);
    }
    struct stat etat {};
    if (::stat(chemin.c_str(), &etat) != 0) {
        if (errno == ELOOP) return Guillemets(chemin) + " est une boucle de liens symboliques";
        if (errno == ENOENT || errno == ENOTDIR)
            return Guillemets(chemin) + " est un lien symbolique qui ne mène à rien";
        return Guillemets(chemin) + " : " + TexteErreurSysteme(errno);
    }
    if (S_ISDIR(etat.st_mode)) return Guillemets(chemin) + " est un dossier";
    if (S_ISFIFO(etat.st_mode)) return Guillemets(chemin) + " est un tube";
    if (S_ISCHR(etat.st_mode) || S_ISBLK(etat.st_mode))
        return Guillemets(chemin) + " est un périphérique";
    if (S_ISSOCK(etat.st_mode)) return Guillemets(chemin) + " est une socket";
    if (!S_ISREG(etat.st_mode)) return Guillemets(chemin) + " n'est pas un fichier ordinaire";
    // Replaced through a temporary file beside the file that the links lead to, or, in a
    // folder that takes no new file, written over in place when it may be.
    const std::optional<std::string> cible = Cible(chemin);
    if (!cible) return Guillemets(chemin) + " : " + TexteErreurSysteme(errno);
    const std::string probleme = ProblemeDossier(DossierDe(*cible), chemin);
    if (probleme.empty() || ::access(cible->c_str(), W_OK) == 0) return {};
    return probleme;
}

void EcrireEnsemble(const std::vector<TFichierEnsemble>& fichiers) {
    for (const TFichierEnsemble& f : fichiers)
        if (const std::string probleme = ProblemeDestination(f.Chemin); !probleme.empty())
            throw EFCreateError(probleme);
    for (const TFichierEnsemble& f : fichiers)
        if (f.Remplacement == TRemplacement::Interdit && Existe(f.Chemin))
            throw EFichierExistant(f.Chemin);

    // Every file complete on disk (or its old bytes in hand) before any reaches its name.
    std::vector<std::unique_ptr<TEcriture>> ecritures;
    for (const TFichierEnsemble& f : fichiers) {
        auto e = std::make_unique<TEcriture>();
        e->Nouveau = f.Octets;
        const std::optional<std::string> cible = Cible(f.Chemin);
        if (cible && !ProblemeDossier(DossierDe(*cible), f.Chemin).empty()) {
            OuvrirEnPlace(*e, *cible, f.Chemin);
        } else {
            try {
                e->Provisoire = std::make_unique<TFichierProvisoire>(f.Chemin);
            } catch (const EFCreateError&) {
                const std::string probleme = ProblemeDestination(f.Chemin);
                throw EFCreateError(probleme.empty() ? "impossible de créer un fichier à côté de " +
                                                           Guillemets(f.Chemin)
                                                     : probleme);
            }
            EcrireTout(e->Provisoire->Descripteur(), f.Octets, f.Chemin);
        }
        ecritures.push_back(std::move(e));
    }

    std::vector<TEcriture*> faites;
    for (std::size_t i = 0; i < fichiers.size(); ++i) {
        const TFichierEnsemble& f = fichiers[i];
        TEcriture& e = *ecritures[i];
        if (e.EnPlace >= 0) {
            TDescripteurEnPlace fichier(e.EnPlace);
            const TIssueEnPlace issue = RemplacerEnPlace(fichier, e.AncienContenu, f.Octets);
            if (issue == TIssueEnPlace::Ecrit) {
                faites.push_back(&e);
                continue;
            }
            Defaire(faites);
            throw EFCreateError("impossible d'écrire " + Guillemets(f.Chemin) + " : " +
                                TexteErreurSysteme(fichier.Erreur()) +
                                (issue == TIssueEnPlace::Perdu
                                     ? " ; son ancien contenu n'a pas pu y être remis"
                                     : ""));
        }
        // The file replaced keeps a second name until all are in place, to be put back.
        if (const std::optional<std::string> cible = Cible(f.Chemin)) {
            e.Cible = *cible;
            e.Existait = true;
            const std::string ancien = e.Provisoire->Provisoire() + "-ancien";
            if (::link(cible->c_str(), ancien.c_str()) == 0) e.Ancien = ancien;
        }
        const auto annuler = [&] {
            if (!e.Ancien.empty()) ::unlink(e.Ancien.c_str());
            Defaire(faites);
        };
        try {
            e.Provisoire->Valider(f.Remplacement);
        } catch (const EFichierExistant&) {
            annuler();
            throw;
        } catch (const EFCreateError&) {
            annuler();
            const std::string probleme = ProblemeDestination(f.Chemin);
            throw EFCreateError(probleme.empty()
                                    ? "impossible de mettre " + Guillemets(f.Chemin) + " à sa place"
                                    : probleme);
        }
        if (e.Cible.empty()) e.Cible = Cible(f.Chemin).value_or(f.Chemin);
        faites.push_back(&e);
    }
    for (const TEcriture* e : faites)
        if (!e->Ancien.empty()) ::unlink(e->Ancien.c_str());
}
