// The game's own command line, run as the real program: an option given twice is refused
// before any window or folder is made.
#include "DossierDeTest.h"
#include "LectureTube.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

TEST(LigneDeCommande, UneOptionDonneeDeuxFoisEstRefusee) {
    const fs::path maison = NouveauDossierDeTest("virolac-ligne");
    int erreurs[2];
    ASSERT_EQ(::pipe(erreurs), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(erreurs[0]);
        ::dup2(erreurs[1], 2);
        // The user's data where the test can see that nothing was made there.
        ::setenv("HOME", maison.c_str(), 1);
        ::setenv("XDG_DATA_HOME", (maison / "donnees").c_str(), 1);
        ::alarm(30); // a game that started anyway would never end by itself
        ::execl(VIROLAC_JEU, VIROLAC_JEU, "--pistes-utilisateur", "--pistes-utilisateur",
                static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(erreurs[1]);
    std::string lu = LireTube(erreurs[0]);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    ASSERT_TRUE(WIFEXITED(statut)) << "tué par le signal " << WTERMSIG(statut);
    EXPECT_EQ(WEXITSTATUS(statut), 2);
    EXPECT_EQ(lu, "virolac : l'option --pistes-utilisateur est donnée deux fois\n");
    EXPECT_TRUE(fs::is_empty(maison));
    fs::remove_all(maison);
}
