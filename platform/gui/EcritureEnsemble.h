// Several files saved as one: every name looked at before a byte is written, each file
// made beside its final one, and all put in place only once every one is complete.
#pragma once

#include "EcritureSure.h"

#include <string>
#include <vector>

struct TFichierEnsemble {
    std::string Chemin;
    std::string Octets;
    // Interdit: the name was free when the user was asked, and nothing that appears there
    // meanwhile is replaced.
    TRemplacement Remplacement = TRemplacement::Permis;
};

// Why no save may be made at `chemin`, in French, the name quoted first ("« /d/a.pcr » est
// un tube"); empty when one may: the name is free in a folder that takes new files, or it
// is a regular file (or a link to one, which stays a link) in such a folder or writable
// itself. A dangling link, a loop of links, a folder, a pipe, a device or a socket is
// refused, as is a name whose folder is missing or takes no new file for it (the system's
// reason said in French).
std::string ProblemeDestination(const std::string& chemin);

// Writes every file, or changes none of them. Each name is looked at first
// (ProblemeDestination: EFCreateError with that text); a name taken whose Remplacement is
// Interdit throws EFichierExistant. Then each file is written and synced beside its final
// one (EFCreateError: "impossible d'écrire « X » : disque plein", ...), and only then are
// they renamed into place, in order. A file in a folder that takes no new file is written
// over in place at its turn, its old bytes kept in memory. Should one of them fail, the
// files already put in place get their old content back (or are removed when they are new).
void EcrireEnsemble(const std::vector<TFichierEnsemble>& fichiers);
