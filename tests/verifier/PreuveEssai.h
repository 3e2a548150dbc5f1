// The proof command run on a small track of the tests as a track's author runs it: the
// proved par then stands beside the track.
#pragma once

#include "PisteVerifiee.h"
#include "Verifier_Preuve.h"

#include <chrono>
#include <sstream>
#include <string>

// A proof of that track on two threads within `mio` MiB, its file in "preuve".
inline TOptionsPreuve OptionsEssai(const TPisteVerifiee& p, std::size_t mio) {
    TOptionsPreuve o;
    o.OctetsMax = mio << 20;
    o.Fils = 2;
    o.Dossier = p.Chemin("preuve");
    o.DureeTour = std::chrono::milliseconds(200);
    return o;
}

// 0 when the par is proved; `messages`: what the command printed.
inline int ProuverEnEssai(const TPisteVerifiee& p, const std::string& fichier,
                          std::string& messages) {
    std::ostringstream sortie, erreurs;
    const int code = ProuverPar(fichier, OptionsEssai(p, 64), sortie, erreurs);
    messages = sortie.str() + erreurs.str();
    return code;
}
