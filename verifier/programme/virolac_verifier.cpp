// virolac-verifier: checks track files and reports every mistake before anyone plays them.
#include "EcritureSure.h"
#include "Verifier_Sortie.h"

#include <iostream>

int main(int argc, char** argv) {
    PreparerSignauxEcriture();
    std::ios::sync_with_stdio(false);
    return ExecuterVerificateur(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr);
}
