// Message boxes and threads: a recorder installed on one thread captures that thread's
// messages only, so a check running aside never swallows the window's messages.
#include "BoiteMessage.h"

#include <gtest/gtest.h>

#include <thread>

TEST(BoiteMessageFils, EnregistreuseDuFilSeulement) {
    TBoiteMessageTemporaire principale;
    std::vector<TBoiteMessageEnregistreuse::TMessage> vusAilleurs;
    std::thread fil([&] {
        TBoiteMessageTemporaire locale;
        AfficherMessage("Vous avez fait 1 tour(s).");
        vusAilleurs = locale->messages;
    });
    fil.join();
    AfficherErreur("ici");
    ASSERT_EQ(vusAilleurs.size(), 1u);
    EXPECT_EQ(vusAilleurs[0].texte, "Vous avez fait 1 tour(s).");
    ASSERT_EQ(principale->messages.size(), 1u);
    EXPECT_EQ(principale->messages[0].texte, "ici");
}

// Nested recorders: the inner one while it lives, then the outer one again.
TEST(BoiteMessageFils, Imbriquees) {
    TBoiteMessageTemporaire dehors;
    {
        TBoiteMessageTemporaire dedans;
        dedans->Reponse = TReponseQuestion::NePasEnregistrer;
        EXPECT_EQ(PoserQuestion("?"), TReponseQuestion::NePasEnregistrer);
        EXPECT_EQ(dedans->messages.size(), 1u);
        EXPECT_EQ(dedans->messages[0].genre, TGenreMessage::Question);
    }
    EXPECT_EQ(PoserQuestion("?"), TReponseQuestion::Annuler);
    EXPECT_EQ(dehors->messages.size(), 1u);
}
