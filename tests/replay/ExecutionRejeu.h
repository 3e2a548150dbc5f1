// virolac-rejeu run in the test's process: its exit status and what it wrote on each stream.
#pragma once

#include "Rejeu_Programme.h"

#include <sstream>
#include <string>
#include <vector>

struct TResultat {
    int code;
    std::string sortie, erreurs;
};

inline TResultat Executer(const std::vector<std::string>& arguments) {
    std::ostringstream sortie, erreurs;
    const int code = ExecuterRejeu(arguments, sortie, erreurs);
    return {code, sortie.str(), erreurs.str()};
}
