// A save of several files that is whole or not at all.
#include "EcritureEnsemble.h"

#include "ErreursSysteme.h"
#include "Fichiers.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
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

// A file put in place, and how to undo it: its old content kept under a second name, or
// none when the name was free.
struct TFichierPose {
    std::string Cible;
    bool Existait = false;
    std::string Ancien; // the old content's second name; empty when none could be made
};

// Puts back what was there before the files in `poses` were put in place. A file whose old
// content has no second name (a file system without hard links) keeps the new content:
// removing it would lose both.
void Defaire(const std::vector<TFichierPose>& poses) {
    for (auto p = poses.rbegin(); p != poses.rend(); ++p) {
        if (!p->Existait)
            ::unlink(p->Cible.c_str());
        else if (!p->Ancien.empty())
            ::rename(p->Ancien.c_str(), p->Cible.c_str());
    }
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
    // Replaced through a temporary file beside the file that the links lead to.
    const std::optional<std::string> cible = Cible(chemin);
    if (!cible) return Guillemets(chemin) + " : " + TexteErreurSysteme(errno);
    return ProblemeDossier(DossierDe(*cible), chemin);
}

void EcrireEnsemble(const std::vector<TFichierEnsemble>& fichiers) {
    for (const TFichierEnsemble& f : fichiers)
        if (const std::string probleme = ProblemeDestination(f.Chemin); !probleme.empty())
            throw EFCreateError(probleme);
    for (const TFichierEnsemble& f : fichiers)
        if (f.Remplacement == TRemplacement::Interdit && Existe(f.Chemin))
            throw EFichierExistant(f.Chemin);

    // Every file complete on disk before any of them reaches its name.
    std::vector<std::unique_ptr<TFichierProvisoire>> provisoires;
    for (const TFichierEnsemble& f : fichiers) {
        try {
            provisoires.push_back(std::make_unique<TFichierProvisoire>(f.Chemin));
        } catch (const EFCreateError&) {
            const std::string probleme = ProblemeDestination(f.Chemin);
            throw EFCreateError(probleme.empty() ? "impossible de créer un fichier à côté de " +
                                                       Guillemets(f.Chemin)
                                                 : probleme);
        }
        EcrireTout(provisoires.back()->Descripteur(), f.Octets, f.Chemin);
    }

    std::vector<TFichierPose> poses;
    for (std::size_t i = 0; i < fichiers.size(); ++i) {
        const TFichierEnsemble& f = fichiers[i];
        TFichierPose pose;
        // The file replaced keeps a second name until all are in place, to be put back.
        if (const std::optional<std::string> cible = Cible(f.Chemin)) {
            pose.Cible = *cible;
            pose.Existait = true;
            const std::string ancien = provisoires[i]->Provisoire() + "-ancien";
            if (::link(cible->c_str(), ancien.c_str()) == 0) pose.Ancien = ancien;
        }
        const auto annuler = [&] {
            if (!pose.Ancien.empty()) ::unlink(pose.Ancien.c_str());
            Defaire(poses);
        };
        try {
            provisoires[i]->Valider(f.Remplacement);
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
        if (pose.Cible.empty()) pose.Cible = Cible(f.Chemin).value_or(f.Chemin);
        poses.push_back(std::move(pose));
    }
    for (const TFichierPose& p : poses)
        if (!p.Ancien.empty()) ::unlink(p.Ancien.c_str());
}
