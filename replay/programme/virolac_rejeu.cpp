// virolac-rejeu: checks and replays a race saved by the game, and draws it.
#include "EcritureSure.h"
#include "Rejeu_Programme.h"

#include <iostream>

int main(int argc, char** argv) {
    PreparerSignauxEcriture();
    std::ios::sync_with_stdio(false);
    return ExecuterRejeu(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
