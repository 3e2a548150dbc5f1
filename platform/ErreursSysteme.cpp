// The French texts of errno values.
#include "ErreursSysteme.h"

#include <cerrno>

// Gives the French words for an errno value, as a fragment without capital or full stop that a
// message can end with. The error_code overload only decides whether its number is an errno value,
// and if so hands it to this table.
std::string TexteErreurSysteme(int numero) {
    switch (numero) {
    case EACCES:
    case EPERM:
        return "permission refusée";
    case ENOENT:
        return "aucun fichier ou dossier de ce nom";
    case ENOTDIR:
        return "n'est pas un dossier";
    case EISDIR:
        return "est un dossier";
    case EEXIST:
        return "le fichier existe déjà";
    case ENOTEMPTY:
        return "le dossier n'est pas vide";
    case ENOSPC:
        return "disque plein";
    case EDQUOT:
        return "quota de disque dépassé";
    case EFBIG:
        return "fichier trop grand";
    case EROFS:
        return "système de fichiers en lecture seule";
    case ENAMETOOLONG:
        return "nom de fichier trop long";
    case ELOOP:
        return "trop de niveaux de liens symboliques";
    case EMFILE:
    // EMFILE is the limit of the process and ENFILE that of the whole system; the user reads the
    // same text for both.
    case ENFILE:
        return "trop de fichiers ouverts";
    case ENOMEM:
        return "mémoire insuffisante";
    case EIO:
        return "erreur d'entrée-sortie";
    case EBUSY:
        return "périphérique ou ressource occupés";
    case ETXTBSY:
        return "fichier texte occupé";
    case EXDEV:
        return "lien entre deux systèmes de fichiers impossible";
    case EMLINK:
        return "trop de liens";
    case ENXIO:
        return "aucun périphérique ou adresse de ce nom";
    case ENODEV:
        return "aucun périphérique de ce type";
    case EPIPE:
        return "tube brisé : le lecteur est parti";
    // On Linux EWOULDBLOCK has this same value, so a case for it beside this one would not
    // compile.
    case EAGAIN:
        return "ressource temporairement indisponible";
    case EINTR:
        return "appel interrompu";
    case EINVAL:
        return "argument invalide";
    case EBADF:
        return "descripteur de fichier invalide";
    case ESTALE:
        return "descripteur de fichier NFS périmé";
    case ETIMEDOUT:
        return "délai d'attente dépassé";
    // ENOTSUP has the same value on Linux and is therefore covered here.
    case EOPNOTSUPP:
        return "opération non prise en charge";
    case ENOSYS:
        return "fonction non prise en charge";
    default:
        // The number stays in the text so that the error can still be looked up. 0, which is no
        // error, would land here too.
        return "erreur du système n° " + std::to_string(numero);
    }
}

std::string TexteErreurSysteme(const std::error_code& erreur) {
    // The file routines report errno values in the generic category, the system in its own.
    if (erreur.category() == std::generic_category() || erreur.category() == std::system_category())
        return TexteErreurSysteme(erreur.value());
    // Other categories number their errors in their own way: 1 in the iostream category is not
    // EPERM, so the table must not be asked.
    return "erreur n° " + std::to_string(erreur.value());
}
