// Track files from anywhere: huge lines, a million effects, NUL bytes, folders, devices
// and pipes in place of files. Each gives a clear error or a sound record, never a hang.
#include "Bac.h"
#include "FabriqueImages.h"

#include <sys/stat.h>

#include <filesystem>

// A scratch folder made current, a fresh loader and a recorder for the message boxes.
class Hostile : public Bac {};

namespace fs = std::filesystem;

namespace {

// A long text that still fits in a track file.
const std::string Trois_Mo(3u << 20, 'a');

} // namespace

TEST_F(Hostile, UnFichierDeCentMegaOctetsEstRefuseSansEtreLu) {
    Fichier("t.pcr", "nom " + std::string(100u << 20, 'a') + "\r\nnb_checkpoints 3\r\n");
    EXPECT_EQ(Erreur([] { ChargerCircuit("t.pcr"); }),
              "EInOutError: Le fichier t.pcr est trop gros pour une piste (plus de 4 Mo)");
    EXPECT_EQ(CircuitCharge.Nom, "");
    EXPECT_EQ(CircuitCharge.NbCheckpoints, 0);
}

TEST_F(Hostile, UneLigneDeTroisMegaOctetsEstLueEnEntier) {
    Fichier("t.pcr", "nom " + Trois_Mo + "\r\nnb_checkpoints 3\r\n");
    const TRenseignementCircuit c = ChargerCircuit("t.pcr");
    EXPECT_EQ(c.Nom.size(), Trois_Mo.size());
    EXPECT_EQ(c.NbCheckpoints, 3);
}

TEST_F(Hostile, UneLigneDeTroisMegaOctetsSansBlancEstIgnoree) {
    Fichier("t.pcr", Trois_Mo + "\r\nnom court\r\n");
    EXPECT_EQ(ChargerCircuit("t.pcr").Nom, "court");
}

TEST_F(Hostile, UnNombreDeTroisMegaOctetsEchoueSurLaConversion) {
    Fichier("t.pcr", "nb_checkpoints 1" + std::string(3u << 20, '0') + "x\r\n");
    const std::string e = Erreur([] { ChargerCircuit("t.pcr"); });
    EXPECT_EQ(e.rfind("EConvertError: '10000", 0), 0u) << e.substr(0, 80);
    const std::string fin = "x' n'est pas une valeur entière correcte";
    EXPECT_EQ(e.substr(e.size() - fin.size()), fin);
}

TEST_F(Hostile, CentVingtMilleLignesEffetDonnentAutantDEntrees) {
    std::string f;
    const std::string ligne = "effet $00CEFF 2 3 50 0 ; sable\r\n";
    for (int i = 0; i < 120'000; ++i)
        f += ligne;
    f += "effet 255 4 1 0 7";
    Fichier("t.pcr", f);
    const TRenseignementCircuit c = ChargerCircuit("t.pcr");
    ASSERT_EQ(c.Effets.size(), 120'001u);
    EXPECT_EQ(c.Effets.front(), (TEffet{0x00CEFF, 2, 3, 50, 0}));
    EXPECT_EQ(c.Effets.back(), (TEffet{255, 4, 1, 0, 7}));
    // A later, shorter file still cuts the table down to its own lines.
    Fichier("u.pcr", "effet 1 1 0 0 0\r\n");
    EXPECT_EQ(ChargerCircuit("u.pcr").Effets.size(), 1u);
}

// Paths that name something other than a regular file: refused before any byte is read,
// so a device that never ends or a pipe with no writer cannot hold the game.
struct TCasChemin {
    const char* nom;
    const char* ligne;
    const char* attendu;
};

class CheminsImages : public Bac, public ::testing::WithParamInterface<TCasChemin> {};

TEST_P(CheminsImages, SontRefusesSansLecture) {
    fs::create_directories("dossier.bmp");
    fs::create_symlink("/dev/zero", "zero.gif");
    fs::create_symlink("/dev/urandom", "hasard.bmp");
    fs::create_symlink("/dev/stdin", "entree.gif");
    fs::create_symlink("/proc/self/mem", "mem.bmp"); // a "regular" file that reads nothing
    ASSERT_EQ(::mkfifo("tube.bmp", 0600), 0);
    Fichier("t.pcr", std::string(GetParam().ligne) + "\r\nnom apres\r\n");
    EXPECT_EQ(Erreur([] { ChargerCircuit("t.pcr"); }), GetParam().attendu);
    EXPECT_TRUE(boite->messages.empty());
    EXPECT_EQ(CircuitCharge.Image, nullptr);
    EXPECT_EQ(CircuitCharge.Nom, ""); // the load stopped at the failing line
}

INSTANTIATE_TEST_SUITE_P(
    Robustesse, CheminsImages,
    ::testing::Values(TCasChemin{"dossier", "image dossier.bmp",
                                 "EFOpenError: Impossible d'ouvrir le fichier dossier.bmp"},
                      TCasChemin{"zero", "image zero.gif",
                                 "EFOpenError: Impossible d'ouvrir le fichier zero.gif"},
                      TCasChemin{"urandom", "image hasard.bmp",
                                 "EFOpenError: Impossible d'ouvrir le fichier hasard.bmp"},
                      TCasChemin{"stdin", "image entree.gif",
                                 "EFOpenError: Impossible d'ouvrir le fichier entree.gif"},
                      TCasChemin{"tube", "zones tube.bmp",
                                 "EFOpenError: Impossible d'ouvrir le fichier tube.bmp"},
                      TCasChemin{"memoire", "image mem.bmp",
                                 "EReadError: Le fichier mem.bmp n'est pas une image BMP valide"}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Hostile, UnFichierDePisteQuiNEstPasUnFichierOrdinaireEstRefuse) {
    fs::create_directories("dossier.pcr");
    ASSERT_EQ(::mkfifo("tube.pcr", 0600), 0);
    fs::create_symlink("/dev/zero", "zero.pcr");
    for (const char* nom : {"dossier.pcr", "tube.pcr", "zero.pcr", "/dev/zero", "/dev/stdin"})
        EXPECT_EQ(Erreur([&] { ChargerCircuit(nom); }), "EInOutError: Accès refusé") << nom;
}

TEST_F(Hostile, UnOctetNulDansUnNomNOuvreJamaisUnAutreFichier) {
    // "a" exists and is a good image: a name cut at its NUL byte would load it, and a
    // message cut there would name it. The NUL byte is shown as "\0".
    Fichier("a", OctetsBMP24(TBitmap(640, 480, 0x00CEFF)));
    Fichier("t.pcr", std::string("nom x\0y\r\nimage a\0.bmp\r\n", 23));
    EXPECT_EQ(Erreur([] { ChargerCircuit("t.pcr"); }),
              "EFOpenError: Impossible d'ouvrir le fichier a\\0.bmp");
    EXPECT_EQ(CircuitCharge.Nom, std::string("x\0y", 3));
    EXPECT_EQ(CircuitCharge.Image, nullptr);

    Fichier("v.pcr", "nom v\r\n");
    EXPECT_EQ(Erreur([] { ChargerCircuit(std::string("v.pcr\0.txt", 10)); }),
              "EInOutError: Fichier introuvable");
    Fichier("w.pcr", std::string("nb_checkpoints 1\0002\r\n", 20));
    EXPECT_EQ(Erreur([] { ChargerCircuit("w.pcr"); }),
              "EConvertError: '1\\02' n'est pas une valeur entière correcte");
}

TEST_F(Hostile, DepartsEtDerivesAuxLimitesDe32Bits) {
    Fichier("t.pcr", "depart 1 -2147483648 2147483647\r\n"
                     "depart 8 $80000000 $7FFFFFFF\r\n"
                     "effet $FFFFFF 3 2147483647 -2147483648 -2147483648\r\n"
                     "effet 0 2 $FFFFFFFF 2147483647 0\r\n");
    const TRenseignementCircuit c = ChargerCircuit("t.pcr");
    EXPECT_EQ(c.Departs[1], (TPoint{-2147483647 - 1, 2147483647}));
    EXPECT_EQ(c.Departs[8], (TPoint{-2147483647 - 1, 2147483647}));
    EXPECT_EQ(c.Effets[0], (TEffet{0xFFFFFF, 3, 2147483647, -2147483647 - 1, -2147483647 - 1}));
    EXPECT_EQ(c.Effets[1], (TEffet{0, 2, -1, 2147483647, 0}));
}
