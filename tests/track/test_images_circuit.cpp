// Track images: extension rule, size check, image paths and the error box.
#include "Bac.h"

namespace {

constexpr TCouleur Sable = 0x00CEFF;
// VIROLAC_FIXTURES must be defined by the build as a string, and the path it gives is joined to a
// file name with a slash.
const std::string Fixtures = VIROLAC_FIXTURES;

// The tests compare this text whole, so a change to the message in the loader has to be made here
// too. The argument is the path as the box shows it: with a track directory set it carries that
// directory, as in "pistes\\fond.jpg", not the bare name from the track file.
std::string BoiteFormat(const std::string& chemin) {
    return "Erreur de chargement : l'image (" + chemin + ") n'a pas le format correct (640x480).";
}

// ---- Extension ----

enum class Contenu { BMP, GIF };

// The two names are kept apart so that a case can ask for a name for which nothing is written. An
// empty fichier skips the writing, but the pointer is dereferenced, so it must not be null.
struct CasExtension {
    const char* nom;     // as the track file writes it
    const char* fichier; // the file on disk ("" for none)
    Contenu contenu;
    bool lu;
};

class Extension : public Bac, public ::testing::WithParamInterface<CasExtension> {};

TEST_P(Extension, OnlyBmpAndGifAfterTheFirstDotAreRead) {
    const CasExtension& c = GetParam();
    // A valid 640x480 image is there even when the name must not be read.
    if (*c.fichier)
        c.contenu == Contenu::BMP ? ImageBMP(c.fichier, 640, 480, Sable)
                                  : ImageGIF(c.fichier, 640, 480, Sable);
    const auto b = ChargerImage(c.nom);
    if (c.lu) {
        // ASSERT leaves the test on failure, which keeps the Pixel call below from using a null
        // result.
        ASSERT_TRUE(b);
        EXPECT_EQ(b->Pixel(320, 240), Sable);
        EXPECT_TRUE(boite->messages.empty());
    } else {
        EXPECT_FALSE(b);
        // The count is asserted, not just expected, because the next lines index messages[0].
        ASSERT_EQ(boite->messages.size(), 1u);
        EXPECT_EQ(boite->messages[0].genre, TGenreMessage::Erreur);
        EXPECT_EQ(boite->messages[0].texte, BoiteFormat(c.nom));
    }
}

// The refused names show that the text after the first dot must be bmp or gif as a whole, whatever
// its letter case. "fond.v2.bmp" gives "v2.bmp", "fond.bmp " keeps its trailing blank, and
// "..\\x.bmp" has its first dot at the very start. Since "fond.jpg" holds valid BMP bytes, its
// refusal can come from the name alone.
INSTANTIATE_TEST_SUITE_P(
    Noms, Extension,
    ::testing::Values(CasExtension{"fond.bmp", "fond.bmp", Contenu::BMP, true},
                      CasExtension{"fond.Bmp", "fond.Bmp", Contenu::BMP, true},
                      CasExtension{"FOND.BMP", "FOND.BMP", Contenu::BMP, true},
                      CasExtension{"fond.gif", "fond.gif", Contenu::GIF, true},
                      CasExtension{"fond.GIF", "fond.GIF", Contenu::GIF, true},
                      CasExtension{"fond avec blancs.bmp", "fond avec blancs.bmp", Contenu::BMP,
                                   true},
                      CasExtension{"fond.jpg", "fond.jpg", Contenu::BMP, false},
                      CasExtension{"fond", "fond", Contenu::BMP, false},
                      CasExtension{"fond.v2.bmp", "fond.v2.bmp", Contenu::BMP, false},
                      CasExtension{"fond.bmp ", "fond.bmp ", Contenu::BMP, false},
                      CasExtension{"fond.bmp.gif", "fond.bmp.gif", Contenu::GIF, false},
                      CasExtension{"..\\x.bmp", "", Contenu::BMP, false},
                      CasExtension{"", "", Contenu::BMP, false}));

// ---- Size ----

struct CasTaille {
    int largeur, hauteur;
    Contenu contenu;
};

class Taille : public Bac, public ::testing::WithParamInterface<CasTaille> {};

TEST_P(Taille, OnlyExactly640x480IsKept) {
    const CasTaille& c = GetParam();
    // The extension follows the content, so the name and the bytes are both acceptable and the
    // size is the one reason left to refuse the image.
    const std::string nom = c.contenu == Contenu::BMP ? "i.bmp" : "i.gif";
    c.contenu == Contenu::BMP ? ImageBMP(nom, c.largeur, c.hauteur, Sable)
                              : ImageGIF(nom, c.largeur, c.hauteur, Sable);
    const auto b = ChargerImage(nom);
    EXPECT_FALSE(b);
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].texte, BoiteFormat(nom));
}

// Several cases miss by a single row or column. The 480x640 ones have the right number of pixels,
// 307200, so a check on the area would let them through. A 640x480 case does not belong here,
// since the test expects a refusal.
INSTANTIATE_TEST_SUITE_P(
    Rejetees, Taille,
    ::testing::Values(CasTaille{639, 480, Contenu::BMP}, CasTaille{640, 479, Contenu::BMP},
                      CasTaille{640, 481, Contenu::BMP}, CasTaille{480, 640, Contenu::BMP},
                      CasTaille{320, 240, Contenu::BMP}, CasTaille{1, 1, Contenu::BMP},
                      CasTaille{639, 480, Contenu::GIF}, CasTaille{640, 479, Contenu::GIF},
                      CasTaille{641, 480, Contenu::GIF}, CasTaille{480, 640, Contenu::GIF}));

class Images : public Bac {};

TEST_F(Images, AnyColourDepthIsAcceptedAt640x480) {
    Fichier("rle8.bmp", LireFichier(Fixtures + "/frle8.bmp"));
    // The three bytes of this colour differ, so an exchange of red and blue would show up as
    // 0x563412.
    ImageBMP("vraies.bmp", 640, 480, 0x123456);
    TGifTest g; // one bit a pixel
    // The logical screen and the image inside it have separate sizes in a GIF; both are set to
    // 640x480 here.
    g.largeurEcran = g.largeur = 640;
    g.hauteurEcran = g.hauteur = 480;
    g.tableGlobale = {0x000000, Sable};
    g.indices.assign(640 * 480, 1);
    // Pixel (0, 0) takes entry 0, black, and its neighbours stay on entry 1, so the checks on (0,
    // 0) and (1, 0) cover both colours of the table.
    g.indices[0] = 0;
    Fichier("deux.gif", OctetsGIF(g));

    const auto rle = ChargerImage("rle8.bmp");
    ASSERT_TRUE(rle);
    EXPECT_EQ(rle->Pixel(50, 50), 0x00639Cu);
    // The last column of the last row shows that decoding went right to the end of the picture.
    EXPECT_EQ(rle->Pixel(639, 479), 0x633100u);
    const auto vraies = ChargerImage("vraies.bmp");
    ASSERT_TRUE(vraies);
    EXPECT_EQ(vraies->Pixel(0, 479), 0x123456u);
    const auto deux = ChargerImage("deux.gif");
    ASSERT_TRUE(deux);
    EXPECT_EQ(deux->Pixel(0, 0), clNoir);
    EXPECT_EQ(deux->Pixel(1, 0), Sable);
    EXPECT_TRUE(boite->messages.empty());
}

TEST_F(Images, FormatCorrectWantsExactly640By480) {
    // A null bitmap is an ordinary refusal, so callers may pass the pointer without testing it
    // first.
    EXPECT_FALSE(FormatCorrect(nullptr));
    const TBitmap juste(640, 480), vide, etroite(639, 480), basse(640, 479), couchee(480, 640);
    EXPECT_TRUE(FormatCorrect(&juste));
    for (const TBitmap* b : {&vide, &etroite, &basse, &couchee})
        EXPECT_FALSE(FormatCorrect(b));
}

TEST_F(Images, FilesThatCannotBeReadRaiseWithoutTheBox) {
    // A directory with an accepted extension gets past the name check and fails at the opening,
    // with the same error as an absent file.
    std::filesystem::create_directories("rep.bmp");
    // Each picture has the right size and sits under the other format's extension. The expected
    // errors name the format of the extension, so the content does not choose the decoder.
    Fichier("faux.gif", OctetsBMP24(TBitmap(640, 480, Sable)));
    Fichier("faux.bmp", OctetsGIFDe(TBitmap(640, 480, Sable)));
    EXPECT_EQ(Erreur([] { ChargerImage("absent.gif"); }),
              "EFOpenError: Impossible d'ouvrir le fichier absent.gif");
    EXPECT_EQ(Erreur([] { ChargerImage("rep.bmp"); }),
              "EFOpenError: Impossible d'ouvrir le fichier rep.bmp");
    EXPECT_EQ(Erreur([] { ChargerImage("faux.gif"); }),
              "EReadError: Le fichier faux.gif n'est pas une image GIF valide");
    EXPECT_EQ(Erreur([] { ChargerImage("faux.bmp"); }),
              "EReadError: Le fichier faux.bmp n'est pas une image BMP valide");
    EXPECT_TRUE(boite->messages.empty());
}

// ---- Paths ----

TEST_F(Images, NamesResolveAgainstTheTrackDirectory) {
    // The same relative path exists under both roots in two colours, and the colour read tells
    // which file was found.
    ImageGIF("pistes/images/fond.gif", 640, 480, Sable);
    ImageGIF("images/fond.gif", 640, 480, 0x00639C);
    RepertoireCircuit = "pistes";
    const auto b = ChargerImage("images\\fond.gif");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Pixel(0, 0), Sable);
    // No such file exists, yet the result is the box and not an open error: the extension is
    // refused before the file is needed.
    EXPECT_EQ(ChargerImage("fond.jpg"), nullptr);
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].texte, BoiteFormat("pistes\\fond.jpg"));
    EXPECT_EQ(Erreur([] { ChargerImage("absent.bmp"); }),
              "EFOpenError: Impossible d'ouvrir le fichier pistes\\absent.bmp");

    // With no track directory the name is taken from the current one, so the same call now finds
    // the other picture.
    RepertoireCircuit.clear();
    const auto c = ChargerImage("images\\fond.gif");
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Pixel(0, 0), 0x00639Cu);
}

TEST_F(Images, ATrackInASubdirectoryFindsItsImagesThere) {
    ImageBMP("pistes/lac.bmp", 640, 480, Sable);
    ImageGIF("pistes/lac_zones.gif", 640, 480, 0x00639C);
    ImageBMP("pistes/petit.bmp", 10, 10, Sable);
    Fichier("pistes/lac.pcr", Lignes({"image lac.bmp", "zones lac_zones.gif"}));
    Fichier("pistes/petit.pcr", Lignes({"image petit.bmp"}));
    for (const std::string nom : {"pistes\\lac.pcr", "pistes/lac.pcr"}) {
        ReinitialiserChargeur();
        const auto r = ChargerCircuit(nom);
        // The test does not set the directory itself; ChargerCircuit derives it from the track's
        // path, with either separator.
        EXPECT_EQ(RepertoireCircuit, "pistes");
        ASSERT_TRUE(r.Image) << nom;
        ASSERT_TRUE(r.Zones) << nom;
        EXPECT_EQ(r.Image->Pixel(1, 1), Sable);
        EXPECT_EQ(r.Zones->Pixel(1, 1), 0x00639Cu);
    }
    ChargerCircuit("pistes/petit.pcr");
    // One message in total also shows that the two loads in the loop raised none.
    ASSERT_EQ(boite->messages.size(), 1u);
    EXPECT_EQ(boite->messages[0].texte, BoiteFormat("pistes\\petit.bmp"));
}

// ---- Letter case ----

TEST_F(Images, ANameInAnotherLetterCaseFindsTheOneFileThatMatches) {
    ImageBMP("fond.bmp", 640, 480, Sable);
    ImageGIF("Pistes/Lac.gif", 640, 480, 0x00639C);
    const auto b = ChargerImage("FOND.BMP");
    ASSERT_TRUE(b);
    EXPECT_EQ(b->Pixel(0, 0), Sable);
    // Folders too, at every level of the name.
    const auto l = ChargerImage("pistes\\LAC.GIF");
    ASSERT_TRUE(l);
    EXPECT_EQ(l->Pixel(0, 0), 0x00639Cu);
    EXPECT_TRUE(boite->messages.empty());
}

TEST_F(Images, TheExactNameComesFirstAndTwoCaseVariantsAreTheOpenError) {
    // These two files can exist side by side only on a file system that tells letter cases apart.
    ImageBMP("fond.bmp", 640, 480, Sable);
    ImageBMP("FOND.BMP", 640, 480, 0x00639C);
    const auto exact = ChargerImage("FOND.BMP");
    ASSERT_TRUE(exact);
    EXPECT_EQ(exact->Pixel(0, 0), 0x00639Cu);
    // This spelling matches both files but equals neither, so the loader refuses to pick one and
    // gives the same error as for a name with no match.
    EXPECT_EQ(Erreur([] { ChargerImage("Fond.bmp"); }),
              "EFOpenError: Impossible d'ouvrir le fichier Fond.bmp");
    EXPECT_EQ(Erreur([] { ChargerImage("autre.bmp"); }),
              "EFOpenError: Impossible d'ouvrir le fichier autre.bmp");
    EXPECT_TRUE(boite->messages.empty());
}

// ---- Sizes decided from the header ----

TEST_F(Images, AnyOtherDeclaredSizeGivesTheBoxAndTheLoadGoesOn) {
    ImageBMP("bande.bmp", 20000, 2, Sable);
    ImageGIF("point.gif", 1, 1, Sable);
    ImageGIF("zones.gif", 640, 480, 0x00639C);
    // Valid lines follow the refused images on purpose: the second zones line, the checkpoint
    // count and the start position must still take effect.
    const auto r = Charger(Lignes({"nom Bande", "image bande.bmp", "zones point.gif",
                                   "nb_checkpoints 2", "zones zones.gif", "depart 1 5 6"}));
    ASSERT_EQ(boite->messages.size(), 2u);
    EXPECT_EQ(boite->messages[0].texte, BoiteFormat("bande.bmp"));
    EXPECT_EQ(boite->messages[1].texte, BoiteFormat("point.gif"));
    EXPECT_EQ(r.Image, nullptr);
    ASSERT_TRUE(r.Zones);
    EXPECT_EQ(r.Zones->Pixel(1, 1), 0x00639Cu);
    EXPECT_EQ(r.NbCheckpoints, 2);
    EXPECT_EQ(r.Departs[1], (TPoint{5, 6}));
}

// A track that names one file on many lines reads it once: one shared bitmap, and the box
// again for every line that names a rejected image.
TEST_F(Images, OneLoadReadsEachFileOnce) {
    ImageGIF("carte.gif", 640, 480, Sable);
    ImageBMP("petit.bmp", 32, 24, Sable);
    std::filesystem::create_hard_link("carte.gif", "lien.gif"); // the same file
    // carte.gif, CARTE.GIF and lien.gif all lead to one file on disk, so a cache keyed on the
    // written name would hold separate bitmaps for them.
    const auto r = Charger(Lignes({"image carte.gif", "zones carte.gif", "zones petit.bmp",
                                   "zones petit.bmp", "zones CARTE.GIF", "zones lien.gif"}));
    ASSERT_TRUE(r.Image);
    EXPECT_EQ(r.Zones, r.Image);
    EXPECT_EQ(boite->messages.size(), 2u);
    // The next load reads the files again (they may have changed in between).
    ImageGIF("carte.gif", 640, 480, 0x00639C);
    const auto s = Charger(Lignes({"image carte.gif"}));
    // r still holds the first bitmap, so its address cannot have been reused and different
    // pointers do mean a fresh read.
    EXPECT_NE(s.Image, r.Image);
    EXPECT_EQ(s.Image->Pixel(0, 0), 0x00639Cu);
}

} // namespace
