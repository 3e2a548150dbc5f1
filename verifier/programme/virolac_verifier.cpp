// virolac-verifier: checks track files and reports every mistake before anyone plays them.
#include "Verifier_Sortie.h"

#include <iostream>

int main(int argc, char** argv) {
    std::ios::sync_with_stdio(false);
    return ExecuterVerificateur(std::vector<std::string>(argv + 1, argv + argc), std::cout,
                                std::cerr);
}
