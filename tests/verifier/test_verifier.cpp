// The checker's findings on broken tracks, its report formats, its exit status and its
// picture's output.
#include "PisteVerifiee.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Erreurs.h"
#include "EtatEntree.h"
#include "VerifierCircuit.h"
#include "Verifier_Sortie.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringDecoder>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>

namespace {

// With the lap search off, a report holds what the track's text and pictures alone give. The tests
// below build dozens of tracks, and a search on each could run up to its time limit.
TOptionsVerification SansRecherche() {
    TOptionsVerification o;
    o.ChercherTour = false;
    return o;
}

// Gives the first finding with this code in report order, or nullptr if there is none. The pointer
// leads into r.Constats, so the report must be a named variable that outlives it: passing a
// temporary report would leave it dangling. Where several findings can share a code, as with one
// per missing colour, the tests loop over Constats themselves.
const TConstat* Trouver(const TRapportCircuit& r, const std::string& code) {
    for (const TConstat& c : r.Constats)
        if (c.Code == code) return &c;
    return nullptr;
}

// One line per finding, streamed into a failing assertion so that the log shows what the checker
// reported instead of what was expected.
std::string Tout(const TRapportCircuit& r) {
    std::string s;
    for (const TConstat& c : r.Constats)
        s += std::to_string(c.Ligne) + " " + c.Code + " : " + c.Message + "\n";
    return s;
}

// Counts errors and warnings rather than asking for an empty report: the white background has no
// effect line, so even a good track carries the note zone-sans-effet.
TEST(VerifierCircuit, UneBonnePisteNaQueDesNotes) {
    TPisteVerifiee p;
    const TRapportCircuit r = VerifierCircuit(p.Ecrire(), SansRecherche());
    EXPECT_EQ(r.Nombre(TGravite::Erreur), 0) << Tout(r);
    EXPECT_EQ(r.Nombre(TGravite::Avertissement), 0) << Tout(r);
}

// The record that the checker rebuilds is the one the game's own loader returns.
TEST(VerifierCircuit, LeCircuitReconstruitEstCeluiDuJeu) {
    TPisteVerifiee p;
    p.lignes.push_back("effet $00CEFF 2 5 25 0 ; the later entry wins");
    p.lignes.push_back("nom Le renom du lac");
    const std::string fichier = p.Ecrire();
    const TRapportCircuit r = VerifierCircuit(fichier, SansRecherche());
    // The loader is called directly here. It is reset before the call and again at the end, so
    // that this test neither depends on an earlier load nor weighs on a later one.
    ReinitialiserChargeur();
    TBoiteMessageTemporaire boite;
    const TRenseignementCircuit jeu = ChargerCircuit(fichier);
    EXPECT_EQ(r.Circuit.Nom, jeu.Nom);
    EXPECT_EQ(r.Circuit.Effets, jeu.Effets);
    EXPECT_EQ(r.Circuit.NbCheckpoints, jeu.NbCheckpoints);
    EXPECT_EQ(r.Circuit.Departs, jeu.Departs);
    // An assertion that stops the test, because the next line dereferences both pointers. The maps
    // come from two separate loads, so their pixels are compared and not their addresses.
    ASSERT_TRUE(r.Circuit.Zones && jeu.Zones);
    EXPECT_TRUE(r.Circuit.Zones->MemesPixels(*jeu.Zones));
    ReinitialiserChargeur();
}

// The first malformed number carries the exact text of the game's own error.
TEST(VerifierCircuit, LePremierNombreMalformeDitCeQueDitLeJeu) {
    TPisteVerifiee p;
    p.lignes[5] = "effet $633100 3 2 -1 12O";
    p.lignes[8] = "depart 1 5O 240";
    const std::string fichier = p.Ecrire();
    const TRapportCircuit r = VerifierCircuit(fichier, SansRecherche());
    ReinitialiserChargeur();
    TBoiteMessageTemporaire boite;
    std::string texteJeu;
    try {
        ChargerCircuit(fichier);
    } catch (const EConvertError& e) {
        texteJeu = e.what();
    }
    ReinitialiserChargeur();
    // Without this guard an empty text would make the comparison below pass for nothing, since
    // substr(0, 0) equals any empty string.
    ASSERT_FALSE(texteJeu.empty());
    const TConstat* c = Trouver(r, "nombre-malforme");
    ASSERT_NE(c, nullptr);
    // Only the start of the message is compared: the checker adds to the game's text the place of
    // the number, such as "(effet, valeur 1)".
    EXPECT_EQ(c->Message.substr(0, texteJeu.size()), texteJeu);
    EXPECT_EQ(std::count_if(r.Constats.begin(), r.Constats.end(),
                            [](const TConstat& k) { return k.Code == "nombre-malforme"; }),
              2); // every malformed number, not only the first
}

// One row a kind of mistake: how the track is broken, and the finding expected.
struct TCasCasse {
    // Becomes the end of the test's name, so it must be unique in the table and made of plain
    // letters and digits, as GoogleTest requires.
    const char* nom;
    // Changes the track in memory, or adds files to its folder, before the track file is written.
    std::function<void(TPisteVerifiee&)> casser;
    const char* code;
    TGravite gravite;
    int ligne;
    const char* extrait; // must appear in the message
};

const TCasCasse CasCasses[] = {
    {"NombreMalforme", [](auto& p) { p.lignes[4] = "effet $00CEFF 2 x 50 0"; }, "nombre-malforme",
     TGravite::Erreur, 5, "'x' n'est pas une valeur entière correcte (effet, valeur 1)"},
    {"DeuxBlancsApresLaCle", [](auto& p) { p.lignes[4] = "effet  $00CEFF 2 3 50 0"; },
     "nombre-malforme", TGravite::Erreur, 5, "'' n'est pas une valeur entière correcte"},
    {"BlancAvantLeCommentaire", [](auto& p) { p.lignes[4] = "effet $00CEFF 2 3 50 0  ; sable"; },
     "nombre-malforme", TGravite::Erreur, 5, "'0 ' n'est pas une valeur entière correcte"},
    {"SixiemeNombre", [](auto& p) { p.lignes[4] = "effet $00CEFF 2 3 50 0 7"; }, "nombre-malforme",
     TGravite::Erreur, 5, "'0 7' n'est pas"},
    {"NbCheckpointsMalforme", [](auto& p) { p.lignes[7] = "nb_checkpoints un"; }, "nombre-malforme",
     TGravite::Erreur, 8, "'un' n'est pas une valeur entière correcte"},
    {"CleMajuscule", [](auto& p) { p.lignes[0] = "Nom Essai"; }, "cle-majuscule",
     TGravite::Avertissement, 1, "«Nom»"},
    {"TabulationApresLaCle", [](auto& p) { p.lignes[0] = "nom\tEssai du lac"; },
     "tabulation-apres-cle", TGravite::Avertissement, 1, "tabulation après la clé «nom»"},
    {"BlancEnTete", [](auto& p) { p.lignes[0] = " nom Essai"; }, "blanc-en-tete",
     TGravite::Avertissement, 1, "commence par un blanc"},
    {"CleSansTexte", [](auto& p) { p.lignes[0] = "nom ;x"; }, "cle-sans-texte",
     TGravite::Avertissement, 1, "clé «nom» sans rien"},
    {"CleInconnue", [](auto& p) { p.lignes.push_back("vitesse 3"); }, "cle-inconnue",
     TGravite::Avertissement, 17, "clé inconnue «vitesse»"},
    {"NomRemplace", [](auto& p) { p.lignes.push_back("nom Autre"); }, "remplacement",
     TGravite::Avertissement, 17, "«nom» remplace celui de la ligne 1"},
    {"NbCheckpointsRemplace", [](auto& p) { p.lignes.push_back("nb_checkpoints 1"); },
     "remplacement", TGravite::Avertissement, 17, "«nb_checkpoints» remplace celui de la ligne 8"},
    {"DepartRemplace", [](auto& p) { p.lignes.push_back("depart 3 60 200"); }, "remplacement",
     TGravite::Avertissement, 17, "«depart 3» remplace celui de la ligne 11"},
    {"NomTronque", [](auto& p) { p.lignes[0] = "nom Le renom du lac"; }, "texte-tronque",
     TGravite::Avertissement, 1, "«du lac»"},
    {"DepartHorsPlage", [](auto& p) { p.lignes.push_back("depart 9 10 10"); }, "depart-hors-plage",
     TGravite::Erreur, 17, "Numéro de départ incorrect : 9 (de 1 à 8)"},
    {"ImageAbsente", [](auto& p) { p.lignes[1] = "image absente.bmp"; }, "image-absente",
     TGravite::Erreur, 2, "Impossible d'ouvrir le fichier"},
    {"ExtensionAuPremierPoint", [](auto& p) { p.lignes[1] = "image fond.v2.bmp"; },
     "image-extension", TGravite::Erreur, 2, "l'extension «V2.BMP»"},
    {"SansExtension", [](auto& p) { p.lignes[1] = "image fond"; }, "image-extension",
     TGravite::Erreur, 2, "n'a pas le format correct (640x480)."},
    {"MauvaiseTaille",
     [](auto& p) {
         // A valid bitmap of the wrong size, so that the size is the one thing at fault and not
         // the format or the reading.
         EnregistrerBMP(TBitmap(320, 240), p.Chemin("petit.bmp"));
         p.lignes[1] = "image petit.bmp";
     },
     "image-taille", TGravite::Erreur, 2, "l'image fait 320x240"},
    {"ImageLargeEtBasse",
     [](auto& p) {
         // Far wider than the board, yet only 40,000 pixels against the 307,200 of a 640x480
         // picture: a limit on the number of pixels alone would let it through.
         EnregistrerBMP(TBitmap(20000, 2), p.Chemin("bande.bmp"));
         p.lignes[1] = "image bande.bmp";
     },
     "image-taille", TGravite::Erreur, 2, "l'image fait 20000x2"},
    {"ImageAutreCasse", [](auto& p) { p.lignes[1] = "image FOND.BMP"; }, "image-casse",
     TGravite::Note, 2, "FOND.BMP lu comme fond.bmp"},
    {"ImageDeuxCasses",
     [](auto& p) {
         // The folder now holds fond.bmp and FOND.bmp, and Fond.bmp is neither. With one candidate
         // the checker accepts another case and leaves a note, as in the row above; with two it
         // cannot choose, and the picture counts as absent. The two names need a file system that
         // tells case apart.
         EnregistrerBMP(TBitmap(640, 480), p.Chemin("FOND.bmp"));
         p.lignes[1] = "image Fond.bmp";
     },
     "image-absente", TGravite::Erreur, 2, "Impossible d'ouvrir le fichier"},
    {"ImageIllisible",
     [](auto& p) {
         // The extension is an accepted one, so the name passes and the failure comes from
         // decoding the contents.
         p.EcrireTexte("faux.gif", "pas une image");
         p.lignes[1] = "image faux.gif";
     },
     "image-illisible", TGravite::Erreur, 2, "faux.gif"},
    {"SansZones", [](auto& p) { p.lignes.erase(p.lignes.begin() + 2); }, "image-manquante",
     TGravite::Erreur, 0, "aucune ligne «zones»"},
    {"EffetMasque", [](auto& p) { p.lignes.push_back("effet $00CEFF 2 1 100 0"); }, "effet-masque",
     TGravite::Avertissement, 5, "a un autre effet ligne 17"},
    {"GenreInconnu", [](auto& p) { p.lignes.push_back("effet $00FF00 7 0 0 0"); }, "genre-inconnu",
     TGravite::Avertissement, 17, "genre 7"},
    {"AdherenceTropLongue", [](auto& p) { p.lignes[4] = "effet $00CEFF 2 300 50 0"; },
     "adherence-coups", TGravite::Avertissement, 5, "300 coups"},
    {"FacteurDeVitesseNul", [](auto& p) { p.lignes[5] = "effet $633100 3 2 -1 0"; },
     "vitesse-facteur", TGravite::Avertissement, 6, "facteur de vitesse 0 %"},
    {"CouleurDEffetAbsente", [](auto& p) { p.lignes.push_back("effet $123456 1 0 0 0"); },
     "couleur-absente", TGravite::Avertissement, 17, "n'a la couleur $123456"},
    {"CheckpointSansPixel", [](auto& p) { p.lignes[6] = "effet $00FF00 4 1 0 0"; },
     "couleur-absente", TGravite::Erreur, 7, "aucun tour ne peut être compté"},
    {"NbCheckpointsNul", [](auto& p) { p.lignes[7] = "nb_checkpoints 0"; }, "nb-checkpoints",
     TGravite::Erreur, 8, "nb_checkpoints 0"},
    {"NbCheckpointsTropGrand", [](auto& p) { p.lignes[7] = "nb_checkpoints 256"; },
     "nb-checkpoints", TGravite::Erreur, 8, "de 1 à 255"},
    {"CheckpointManquant", [](auto& p) { p.lignes[7] = "nb_checkpoints 3"; }, "checkpoint-manquant",
     TGravite::Erreur, 8, "checkpoint(s) 2, 3"},
    {"CheckpointHorsTour", [](auto& p) { p.lignes.push_back("effet $00FF00 4 2 0 0"); },
     "checkpoint-hors-tour", TGravite::Avertissement, 17, "checkpoint 2 hors de 1 à 1"},
    {"DepartHorsPlateau", [](auto& p) { p.lignes[9] = "depart 2 700 10"; }, "depart-hors-plateau",
     TGravite::Erreur, 10, "(700, 10) est hors du plateau"},
    {"DepartSurObstacle", [](auto& p) { p.lignes[9] = "depart 2 310 110"; }, "depart-sur-obstacle",
     TGravite::Erreur, 10, "sur un obstacle ($00639C, ligne 4)"},
    {"DepartPartage", [](auto& p) { p.lignes[10] = "depart 3 50 260"; }, "depart-partage",
     TGravite::Avertissement, 11, "le même point que le départ 2"},
    {"DepartNonDefini", [](auto& p) { p.lignes.resize(13); }, "depart-non-defini",
     TGravite::Avertissement, 0, "départ(s) 6, 7, 8 jamais défini(s)"},
    {"ZoneSansEffet", [](auto&) {}, "zone-sans-effet", TGravite::Note, 3,
     "la couleur $FFFFFF couvre"},
};

class CasCasse : public ::testing::TestWithParam<TCasCasse> {};

// Looks for one finding that matches the row in code, line, severity and extract together. Other
// findings are allowed, since one mistake can bring several and the good track already has its
// note on white.
TEST_P(CasCasse, DonneSonConstat) {
    const TCasCasse& cas = GetParam();
    TPisteVerifiee p;
    // The change must come before Ecrire, which puts the lines on disk for the checker to read.
    cas.casser(p);
    const TRapportCircuit r = VerifierCircuit(p.Ecrire(), SansRecherche());
    bool vu = false;
    // Goes through all the findings instead of calling Trouver, which would stop at the first with
    // this code even if the row's own finding came later.
    for (const TConstat& c : r.Constats)
        if (c.Code == cas.code && c.Ligne == cas.ligne && c.Gravite == cas.gravite &&
            c.Message.find(cas.extrait) != std::string::npos)
            vu = true;
    EXPECT_TRUE(vu) << "attendu " << cas.code << " ligne " << cas.ligne << " : " << cas.extrait
                    << "\nconstats :\n"
                    << Tout(r);
}

// The lambda names each test after its row instead of its index, so a failure reads as
// DonneSonConstat/NomTronque and a single row can be run with a filter.
INSTANTIATE_TEST_SUITE_P(Pistes, CasCasse, ::testing::ValuesIn(CasCasses),
                         [](const auto& info) { return std::string(info.param.nom); });

// Line ends as the game reads them: CR, LF and CR LF alike, 0x1A ends the file.
struct TCasFin {
    const char* nom;
    std::string texte;
    const char* code; // nullptr: no finding of either kind
    int ligne;
    const char* extrait;
};

const TCasFin CasFins[] = {
    {"CRLF", "nom A\r\nnb_checkpoints 1\r\n", nullptr, 0, ""},
    {"CRSeul", "nom A\rnb_checkpoints 1\r", nullptr, 0, ""},
    {"SansFinALaDerniere", "nom A\r\nnb_checkpoints 1", nullptr, 0, ""},
    {"LFPartout", "nom A\nnb_checkpoints 1\n", nullptr, 0, ""},
    {"LFAuMilieu", "nom A\r\nnb_checkpoints 1\ndepart 1 5 5\r\n", nullptr, 0, ""},
    {"Melange", "nom A\nnb_checkpoints 1\rdepart 1 5 5\r\n", nullptr, 0, ""},
    {"Octet1AAuMilieu",
     "nom A\r\n\x1A"
     "nb_checkpoints 1\r\n",
     "octet-1a", 2, "le jeu arrête la lecture ici"},
    {"Octet1AFinal", "nom A\r\nnb_checkpoints 1\r\n\x1A", nullptr, 0, ""},
};

class CasFin : public ::testing::TestWithParam<TCasFin> {};

// Has two paths: a row without a code must give no octet-1a finding and have its lines split
// properly; a row with one must give that finding as an error, on the right line.
TEST_P(CasFin, EstSignaleeSiLeJeuLitAutrement) {
    const TCasFin& cas = GetParam();
    TPisteVerifiee p;
    p.EcrireTexte("fins.pcr", cas.texte);
    const TRapportCircuit r = VerifierCircuit(p.Chemin("fins.pcr"), SansRecherche());
    // The parsed record is the real proof here. If a lone CR or LF were not taken as a line end,
    // the name would run on into the next line and nb_checkpoints would not be read as 1.
    if (cas.code == nullptr) {
        EXPECT_EQ(Trouver(r, "octet-1a"), nullptr) << Tout(r);
        // Every line was read as a line of its own.
        EXPECT_EQ(r.Circuit.Nom, "A");
        EXPECT_EQ(r.Circuit.NbCheckpoints, 1);
        return;
    }
    const TConstat* c = Trouver(r, cas.code);
    ASSERT_NE(c, nullptr) << Tout(r);
    EXPECT_EQ(c->Ligne, cas.ligne);
    EXPECT_EQ(c->Gravite, TGravite::Erreur);
    EXPECT_NE(c->Message.find(cas.extrait), std::string::npos) << c->Message;
}

INSTANTIATE_TEST_SUITE_P(Fichiers, CasFin, ::testing::ValuesIn(CasFins),
                         [](const auto& info) { return std::string(info.param.nom); });

// A file larger than any track is refused, as the game refuses it, without being read.
TEST(VerifierCircuit, UnFichierTropGrosEstRefuse) {
    // The file starts as a valid fragment and is then stretched to 1 GiB. The added part is a hole
    // that takes no disk space, so the test stays cheap as long as the checker looks at the size
    // before reading.
    TPisteVerifiee p;
    p.EcrireTexte("gros.pcr", "nom A\r\n");
    std::filesystem::resize_file(p.Chemin("gros.pcr"), std::uintmax_t{1} << 30); // sparse
    const TRapportCircuit r = VerifierCircuit(p.Chemin("gros.pcr"), SansRecherche());
    EXPECT_TRUE(r.Illisible);
    // Exactly one finding: once the file is refused, no line of it is checked. The assertion stops
    // the test here because the next lines index element 0.
    ASSERT_EQ(r.Constats.size(), 1u);
    EXPECT_EQ(r.Constats[0].Code, "fichier-trop-gros");
    EXPECT_EQ(r.Constats[0].Message, "Le fichier " + p.Chemin("gros.pcr") +
                                         " est trop gros pour une piste (plus de 4 Mo)");
}

// After 0x1A nothing is read: the line behind it sets nothing.
TEST(VerifierCircuit, RienNEstLuApresLOctet1A) {
    // In the text below, the escape \x1A ends at the n, which is not a hexadecimal digit, so the
    // byte 0x1A is followed by the line "nom B". A key starting with a letter from a to f would be
    // swallowed into the escape.
    TPisteVerifiee p;
    p.EcrireTexte("f.pcr", "nom A\r\n\x1Anom B\r\n");
    EXPECT_EQ(VerifierCircuit(p.Chemin("f.pcr"), SansRecherche()).Circuit.Nom, "A");
}

// A zone map saved as GIF stores the cube colours: the hint names the reduced colour.
TEST(VerifierCircuit, LaCarteGIFDonneLaCouleurReduite) {
    TPisteVerifiee p;
    EnregistrerGIF(p.zones, p.Chemin("zones.gif"));
    p.lignes[2] = "zones zones.gif";
    const TRapportCircuit r = VerifierCircuit(p.Ecrire(), SansRecherche());
    std::string messages;
    for (const TConstat& c : r.Constats)
        if (c.Code == "couleur-absente" && c.Ligne == 5) messages = c.Message;
    EXPECT_NE(messages.find("la plus proche présente est $00CCFF"), std::string::npos) << messages;
    EXPECT_NE(messages.find("la carte GIF stocke $00CCFF : le Sable dessiné $00CEFF est réduit à "
                            "l'enregistrement en GIF"),
              std::string::npos)
        << messages;
    // The falaise is feminine.
    const TConstat* falaise = Trouver(r, "couleur-absente");
    ASSERT_NE(falaise, nullptr);
    EXPECT_NE(falaise->Message.find("la Falaise dessinée $00639C est réduite"), std::string::npos)
        << falaise->Message;
}

// The editor's GIF reduction of its five terrains.
TEST(VerifierCircuit, ReductionGIFDesTerrains) {
    // Pairs of drawn and stored colour. Each channel goes to the nearest multiple of 0x33: for the
    // cliff, 0x63 (99) becomes 0x66 (102) and 0x9C (156) becomes 0x99 (153). Channels at 0 or 0xFF
    // are already multiples, so black and white come back unchanged.
    const std::pair<TCouleur, TCouleur> table[] = {
        {0x00639C, 0x006699}, {0x00CE00, 0x00CC00}, {0x633100, 0x663300}, {0xCECECE, 0xCCCCCC},
        {0x00CEFF, 0x00CCFF}, {0x000000, 0x000000}, {0xFFFFFF, 0xFFFFFF}};
    for (const auto& [dessinee, gif] : table)
        EXPECT_EQ(CouleurReduiteGIF(dessinee), gif) << TexteCouleur(dessinee);
}

// Bytes of a track file are made fit for a UTF-8 message. A sequence that is already valid UTF-8
// is kept, otherwise the bytes are read as code page 1252, and control characters are written out
// as escapes. The order matters: C3 A9 is also valid in code page 1252, where it would show as two
// characters.
TEST(VerifierCircuit, TexteLisible) {
    const std::pair<std::string, std::string> table[] = {
        {"abc", "abc"},
        {"d\xE9part", "départ"},     // code page 1252
        {"d\xC3\xA9part", "départ"}, // already UTF-8
        {"\x80", "€"},
        {"a\tb", "a\\tb"},
        {"\x1A", "\\x1A"}};
    for (const auto& [octets, texte] : table)
        EXPECT_EQ(TexteLisible(octets), texte);
}

// Images are found beside the track file; a dot in its folder's name does not matter,
// since the extension is taken from the name as the file writes it.
TEST(VerifierCircuit, ImagesABCoteDuFichierDePiste) {
    // The game takes the extension from the first dot, as the row with fond.v2.bmp shows.
    // Searching the full path instead of the written name would find the dot of sous.dossier first
    // and refuse good images.
    TPisteVerifiee p;
    const std::string fichier = p.Ecrire();
    const auto sous = p.dossier / "sous.dossier";
    std::filesystem::create_directories(sous);
    for (const char* nom : {"piste.pcr", "fond.bmp", "zones.bmp"})
        std::filesystem::copy_file(p.dossier / nom, sous / nom);
    const TRapportCircuit r = VerifierCircuit((sous / "piste.pcr").string(), SansRecherche());
    EXPECT_EQ(r.Nombre(TGravite::Erreur), 0) << Tout(r);
}

// ---- checkpoints that a car can go around ----

// A ring of road around (320, 240), radii 100 to 200, in cliff; lines 4 pixels wide across
// it: the finish at the top, start 1 just past it (the lap runs clockwise on screen).
struct TAnneau {
    // The constructor carves the road and writes the text, a test then draws its lines with Ligne,
    // and Contournables writes and checks the result. A ring without any Ligne has checkpoint
    // effects but no pixel of their colours.
    TPisteVerifiee p;
    // nb is at most 3, the number of colours in Couleurs. The highest checkpoint plays the part of
    // the finish.
    explicit TAnneau(int nb) {
        p.zones = TBitmap(640, 480, 0x00639C);
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                // Squared distances keep the test in whole numbers, with both edges included:
                // 10,000 to 40,000. On the column x 320 the road therefore runs from y 40 to 140
                // at the top and from 340 to 440 at the bottom, the figures that the tests use to
                // close a line or leave a gap.
                const int d2 = (x - 320) * (x - 320) + (y - 240) * (y - 240);
                if (d2 >= 100 * 100 && d2 <= 200 * 200) p.zones.SetPixel(x, y, 0xCECECE);
            }
        p.lignes = {"nom Anneau", "image fond.bmp", "zones zones.bmp", "effet $00639C 1 0 0 0"};
        for (int k = 1; k <= nb; ++k)
            p.lignes.push_back("effet " + TexteCouleur(Couleurs[k - 1]) + " 4 " +
                               std::to_string(k) + " 0 0");
        p.lignes.push_back("nb_checkpoints " + std::to_string(nb));
        // Eight distinct points on the road, from x 338 to 394 at y 90, just right of a finish
        // drawn from x 318 to 321.
        for (int k = 1; k <= 8; ++k)
            p.lignes.push_back("depart " + std::to_string(k) + " " + std::to_string(330 + 8 * k) +
                               " 90");
    }
    // A line of checkpoint k (1-based colour) over the road within the rectangle.
    void Ligne(int k, int x0, int y0, int x1, int y1) {
        // Cliff pixels are skipped, so a rectangle may reach past the road without opening the
        // wall. The road must already be carved, which the constructor does.
        for (int y = y0; y <= y1; ++y)
            for (int x = x0; x <= x1; ++x)
                if (p.zones.Pixel(x, y) != 0x00639C) p.zones.SetPixel(x, y, Couleurs[k - 1]);
    }
    // Indexed by k - 1 both here and in the effect lines, which keeps a drawn line and its
    // declared checkpoint the same colour.
    static constexpr TCouleur Couleurs[] = {0x0000FF, 0xFF0000, 0xFF00FF};
};

// Gives each matching finding as its line number and message, in report order, so a whole result
// can be compared with one vector; an empty vector means that no checkpoint can be avoided. The
// loop runs over a member of the temporary report, which keeps that report alive until the loop
// ends.
std::vector<std::string> Contournables(TAnneau& a) {
    std::vector<std::string> c;
    for (const TConstat& k : VerifierCircuit(a.p.Ecrire(), SansRecherche()).Constats)
        if (k.Code == "checkpoint-contournable")
            c.push_back(std::to_string(k.Ligne) + " " + k.Message);
    return c;
}

const std::string Contourner = " ne barre pas la route : on peut le contourner";

TEST(Contournement, DeuxLignesFermeesPuisUneOuverte) {
    const struct {
        const char* nom;
        int finBas;    // where checkpoint 1, at the bottom, ends (the wall is at 440)
        int debutHaut; // where the finish, at the top, begins (the wall is at 40)
        std::vector<std::string> attendus;
    } cas[] = {
        {"fermees", 440, 40, {}},
        {"trou au checkpoint 1", 436, 40, {"5 le checkpoint 1" + Contourner}},
        {"trou a l'arrivee", 440, 45, {"6 le checkpoint 2" + Contourner}},
    };
    for (const auto& c : cas) {
        // A new ring for each case, since lines drawn for one would remain on the map for the
        // next.
        TAnneau a(2);
        // Ending at 436 leaves y 437 to 440 as bare road against the outer wall on the column x
        // 320. In the third case the finish begins at 45 and leaves y 40 to 44 open instead.
        a.Ligne(1, 318, 340, 321, c.finBas);
        a.Ligne(2, 318, c.debutHaut, 321, 140);
        EXPECT_EQ(Contournables(a), c.attendus) << c.nom;
    }
}

// Where the way past is: the open end of the line, the one that does not reach the wall.
TEST(Contournement, LePassageEstAuBoutOuvert) {
    const struct {
        int finBas, debutHaut, checkpoint;
        TPoint pres; // within 3 pixels of it
    } cas[] = {{436, 40, 1, {320, 436}}, {440, 45, 2, {320, 45}}};
    for (const auto& c : cas) {
        TAnneau a(2);
        a.Ligne(1, 318, 340, 321, c.finBas);
        a.Ligne(2, 318, c.debutHaut, 321, 140);
        const TRapportCircuit r = VerifierCircuit(a.p.Ecrire(), SansRecherche());
        ASSERT_EQ(r.Contournements.size(), 1u);
        EXPECT_EQ(r.Contournements[0].Checkpoint, c.checkpoint);
        ASSERT_TRUE(r.Contournements[0].Lieu);
        EXPECT_LE(std::abs(r.Contournements[0].Lieu->X - c.pres.X), 3);
        EXPECT_LE(std::abs(r.Contournements[0].Lieu->Y - c.pres.Y), 3);
    }
}

// Closed lines, but a road outside the ring joins both sides of checkpoint 2: a car that
// takes it never crosses checkpoint 2.
TEST(Contournement, UneRouteQuiEviteLeCheckpoint) {
    TAnneau a(3);
    a.Ligne(3, 318, 40, 321, 140);  // the finish, at the top
    a.Ligne(1, 420, 238, 520, 241); // on the right
    a.Ligne(2, 318, 340, 321, 440); // at the bottom
    // Checked once before the detour is added, so that the finding below can only come from the
    // new road.
    EXPECT_EQ(Contournables(a), std::vector<std::string>{});
    // Paints two legs going down from the ring, x 230 to 240 and x 400 to 410, joined by a strip
    // from y 448 to 475 that passes under the ring's lowest point at 440. Only cliff pixels are
    // changed, so checkpoint 2 still fills the ring from wall to wall and yet can be avoided.
    for (int y = 400; y <= 475; ++y)
        for (int x = 0; x < 640; ++x)
            if ((x >= 230 && x <= 240) || (x >= 400 && x <= 410) ||
                (y >= 448 && x >= 230 && x <= 410))
                if (a.p.zones.Pixel(x, y) == 0x00639C) a.p.zones.SetPixel(x, y, 0xCECECE);
    EXPECT_EQ(Contournables(a), std::vector<std::string>{"6 le checkpoint 2" + Contourner});
}

// A line one pixel wide, drawn on a slant: two samples of a move can step over it by a
// corner, which a line as thin but straight across does not allow.
TEST(Contournement, LigneDUnPixelEnBiais) {
    TAnneau a(2);
    a.Ligne(2, 318, 40, 321, 140);
    // Runs from (260, 300), inside the inner radius, to (410, 450), beyond the outer one, so both
    // ends rest on cliff. Successive pixels touch only by a corner, and that is the gap being
    // tested.
    for (int i = 0; i <= 150; ++i) // from the inner cliff to the outer one
        a.Ligne(1, 260 + i, 300 + i, 260 + i, 300 + i);
    EXPECT_EQ(Contournables(a), std::vector<std::string>{"5 le checkpoint 1" + Contourner});
    // A second diagonal one pixel to the right turns the line into a staircase: (260, 300), (261,
    // 300), (261, 301) and so on share edges, so no corner is left to slip through.
    for (int i = 0; i <= 150; ++i)
        a.Ligne(1, 261 + i, 300 + i, 261 + i, 300 + i);
    EXPECT_EQ(Contournables(a), std::vector<std::string>{});
}

// The editor's road has no effect by design: nothing is noted about it, drawn or reduced by
// a GIF, while another colour without effect still is.
TEST(VerifierCircuit, LaRouteSansEffetNEstPasNotee) {
    // The two greys are the road as drawn and the same colour after the GIF reduction, where 0xCE
    // becomes 0xCC.
    for (const TCouleur route : {TCouleur{0xCECECE}, TCouleur{0xCCCCCC}}) {
        TPisteVerifiee p;
        p.Rectangle(400, 0, 639, 479, route);
        const TRapportCircuit r = VerifierCircuit(p.Ecrire(), SansRecherche());
        // The first 18 characters hold "la couleur " and the colour, leaving out the rest of the
        // message. White must still be noted: that shows the check ran and that the road alone is
        // exempt.
        std::vector<std::string> notees;
        for (const TConstat& c : r.Constats)
            if (c.Code == "zone-sans-effet") notees.push_back(c.Message.substr(0, 18));
        EXPECT_EQ(notees, std::vector<std::string>{"la couleur $FFFFFF"}) << Tout(r);
    }
}

// ---- the command line ----

struct TExecution {
    int code;
    std::string sortie, erreurs;
};

// Runs the whole command in the test's own process, with string streams in place of standard
// output and standard error, so the exit status and both texts can be compared.
TExecution Executer(const std::vector<std::string>& arguments) {
    std::ostringstream sortie, erreurs;
    const int code = ExecuterVerificateur(arguments, sortie, erreurs);
    return {code, sortie.str(), erreurs.str()};
}

TEST(LigneDeCommande, CodesDeSortie) {
    TPisteVerifiee bonne;
    const std::string bon = bonne.Ecrire();
    TPisteVerifiee mauvaise;
    mauvaise.lignes[7] = "nb_checkpoints deux";
    const std::string mauvais = mauvaise.Ecrire();
    const std::string absent = bonne.Chemin("absent.pcr");
    const struct {
        std::vector<std::string> arguments;
        int code;
    } table[] = {
        {{"--temps", "0", bon}, 0},
        {{"--temps", "0", mauvais}, 1},
        {{"--temps", "0", bon, mauvais}, 1},
        {{"--temps", "0", absent}, 2},
        {{"--temps", "0", mauvais, absent}, 2},
        {{}, 2},
        {{"--inconnue", bon}, 2},
        {{"--temps", "-1", bon}, 2},
        {{"--temps", "beaucoup", bon}, 2},
        {{"--temps"}, 2},
        {{"--temps", "0", "--memoire", "64", bon}, 0},
        {{"--memoire", "15", bon}, 2},
        {{"--memoire", "2048k", bon}, 2},
        {{"--memoire"}, 2},
    };
    for (const auto& cas : table) {
        const TExecution e = Executer(cas.arguments);
        EXPECT_EQ(e.code, cas.code) << e.sortie << e.erreurs;
    }
}

// An option given twice is refused before any check, naming it; after "--" a name is a file.
TEST(LigneDeCommande, UneOptionDonneeDeuxFoisEstRefusee) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    const std::string a = p.Chemin("a.png"), b = p.Chemin("b.png");
    const struct {
        std::vector<std::string> arguments;
        std::string option;
    } table[] = {
        {{"--json", "--temps", "0", "--json", f}, "--json"},
        {{"--detail", "--detail", f}, "--detail"},
        {{"--temps", "0", "--temps", "5", f}, "--temps"},
        {{"--tous-departs", "--temps", "0", "--tous-departs", f}, "--tous-departs"},
        {{"--trace", a, "--temps", "0", "--trace", b, f}, "--trace"},
    };
    const auto avant = EtatDossier(p.dossier);
    for (const auto& cas : table) {
        SCOPED_TRACE(cas.option);
        const TExecution e = Executer(cas.arguments);
        EXPECT_EQ(e.code, 2);
        EXPECT_EQ(e.erreurs.substr(0, e.erreurs.find('\n')),
                  "virolac-verifier : l'option " + cas.option + " est donnée deux fois");
        EXPECT_EQ(e.sortie, "");
        EXPECT_EQ(EtatDossier(p.dossier), avant);
    }
    // A file named like an option, after "--", is a file (here one that is not there).
    const TExecution fichier = Executer({"--temps", "0", f, "--", "--temps"});
    EXPECT_EQ(fichier.code, 2);
    EXPECT_EQ(fichier.erreurs.find("deux fois"), std::string::npos) << fichier.erreurs;
}

// A report that its reader no longer takes is a failed write: status 2, said on the error
// stream, and the picture of the lap is not written.
TEST(LigneDeCommande, UneSortieQuiNePrendPlusRienEstUnEchec) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    std::ostringstream sortie, erreurs;
    sortie.setstate(std::ios::badbit); // as a stream whose pipe has no reader any more
    EXPECT_EQ(ExecuterVerificateur({"--temps", "10", "--trace", p.Chemin("trace.png"), f}, sortie,
                                   erreurs),
              2);
    EXPECT_NE(
        erreurs.str().find("virolac-verifier : Impossible d'écrire dans la sortie standard\n"),
        std::string::npos)
        << erreurs.str();
    EXPECT_FALSE(std::filesystem::exists(p.Chemin("trace.png")));
}

// A finding is written as file:line: severity: message, and the totals close the report. The line
// break at the head of the totals sought below makes sure that they start a line of their own.
TEST(LigneDeCommande, FormatTexte) {
    TPisteVerifiee p;
    p.lignes[7] = "nb_checkpoints deux";
    p.lignes[0] = "Nom Essai";
    const std::string f = p.Ecrire();
    const TExecution e = Executer({"--temps", "0", f});
    EXPECT_NE(e.sortie.find(f + ":1: avertissement: clé «Nom»"), std::string::npos) << e.sortie;
    EXPECT_NE(e.sortie.find(f + ":8: erreur: 'deux' n'est pas une valeur entière correcte"),
              std::string::npos)
        << e.sortie;
    EXPECT_NE(e.sortie.find("\n1 erreur(s), 1 avertissement(s)\n"), std::string::npos) << e.sortie;
    // An absent file has no line to point at, so the number and its colon are left out. It still
    // counts as one error in the totals.
    const TExecution absent = Executer({p.Chemin("absent.pcr")});
    EXPECT_EQ(absent.sortie,
              p.Chemin("absent.pcr") +
                  ": erreur: Fichier introuvable\n1 erreur(s), 0 avertissement(s)\n");
}

TEST(LigneDeCommande, FormatJSON) {
    TPisteVerifiee p;
    // The quotes here and the tab in the name line both end up in messages and must be escaped in
    // JSON. Parsing the output with Qt, rather than searching its text, proves that they were.
    p.lignes[7] = "nb_checkpoints \"2\"";
    p.lignes[0] = "nom\tEssai";
    const std::string f = p.Ecrire();
    // Two files go into one array, and the absent one sets the status to 2 without keeping the
    // other's findings from being written.
    const TExecution e = Executer({"--json", "--temps", "0", f, p.Chemin("absent.pcr")});
    EXPECT_EQ(e.code, 2);
    QJsonParseError erreur;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(e.sortie), &erreur);
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << e.sortie;
    ASSERT_TRUE(doc.isArray());
    const QJsonArray tableau = doc.array();
    bool nombre = false, absent = false;
    for (const auto& v : tableau) {
        const QJsonObject o = v.toObject();
        // keys() comes back sorted, so the expected list is alphabetical whatever the order in the
        // output. A new field on ordinary findings has to be added here.
        EXPECT_EQ(o.keys(), (QStringList{"code", "fichier", "gravite", "ligne", "message"}));
        if (o["code"].toString() == "nombre-malforme") {
            nombre = true;
            EXPECT_EQ(o["ligne"].toInt(), 8);
            EXPECT_EQ(o["gravite"].toString(), "erreur");
            EXPECT_TRUE(o["message"].toString().startsWith(
                QString::fromUtf8("'\"2\"' n'est pas une valeur entière correcte")));
            EXPECT_EQ(o["fichier"].toString().toStdString(), f);
        }
        if (o["code"].toString() == "fichier-illisible") {
            absent = true;
            // A finding without a line gives null rather than 0, so a reader of the JSON cannot
            // take it for a line number.
            EXPECT_TRUE(o["ligne"].isNull());
        }
    }
    EXPECT_TRUE(nombre && absent) << e.sortie;
    // No finding at all is still an array.
    TPisteVerifiee vide;
    vide.EcrireTexte("v.pcr", "");
    EXPECT_TRUE(QJsonDocument::fromJson(
                    QByteArray::fromStdString(
                        Executer({"--json", "--temps", "0", vide.Chemin("v.pcr")}).sortie))
                    .isArray());
}

// Whether the bytes are valid UTF-8 throughout.
bool UTF8Valide(const std::string& octets) {
    QStringDecoder decodeur(QStringDecoder::Utf8);
    const QString texte = decodeur(QByteArray::fromStdString(octets));
    return !decodeur.hasError() && !texte.contains(QChar::ReplacementCharacter);
}

// A file name in Latin-1 (as an old archive unpacks it): --json is still read by a JSON
// reader, each byte that is not UTF-8 given as its character; the text report and the
// messages on the error stream are UTF-8 too.
TEST(LigneDeCommande, UnNomEnLatin1DonneDeLUTF8) {
    TPisteVerifiee p;
    p.lignes[7] = "nb_checkpoints deux";
    const std::string f = p.Ecrire("\r\n", "pist\xE9.pcr");
    const std::string absent = p.Chemin("\xC0 venir\xFF.pcr");
    const QString attendu = QString::fromStdString(p.Chemin("pist")) + QString::fromUtf8("é.pcr");
    const QString attenduAbsent =
        QString::fromStdString(p.Chemin("")) + QString::fromUtf8("À venirÿ.pcr");

    const TExecution json = Executer({"--json", "--temps", "0", f, absent});
    ASSERT_TRUE(UTF8Valide(json.sortie)) << json.sortie;
    QJsonParseError erreur;
    const QJsonDocument doc =
        QJsonDocument::fromJson(QByteArray::fromStdString(json.sortie), &erreur);
    ASSERT_EQ(erreur.error, QJsonParseError::NoError) << erreur.errorString().toStdString();
    QSet<QString> fichiers;
    for (const auto& v : doc.array())
        fichiers.insert(v.toObject()["fichier"].toString());
    EXPECT_EQ(fichiers, (QSet<QString>{attendu, attenduAbsent}));

    const TExecution texte = Executer({"--temps", "1", f, absent});
    EXPECT_TRUE(UTF8Valide(texte.sortie)) << texte.sortie;
    EXPECT_NE(QString::fromStdString(texte.sortie).indexOf(attendu + ":8: erreur: 'deux'"), -1)
        << texte.sortie;
    EXPECT_NE(QString::fromStdString(texte.sortie).indexOf(attenduAbsent + ": erreur: Fichier"), -1)
        << texte.sortie;
    EXPECT_TRUE(UTF8Valide(texte.erreurs)) << texte.erreurs;
    EXPECT_NE(QString::fromStdString(texte.erreurs).indexOf(attenduAbsent + " : recherche du par"),
              -1)
        << texte.erreurs;

    // A picture's name in Latin-1, not written: the message names it in UTF-8.
    const TExecution trace = Executer({"--temps", "0", "--trace", p.Chemin("\xE9t\xE9"), f});
    EXPECT_EQ(trace.code, 1);
    EXPECT_TRUE(UTF8Valide(trace.erreurs)) << trace.erreurs;
    EXPECT_NE(
        QString::fromStdString(trace.erreurs).indexOf(QString::fromUtf8("été n'est pas écrite")),
        -1)
        << trace.erreurs;
}

// The par's finding carries the lap in JSON, and --trace draws it over the picture.
TEST(LigneDeCommande, TourIdealEnJSONEtEnImage) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    const std::string image = p.Chemin("trace.png");
    const TExecution e = Executer({"--json", "--temps", "10", "--trace", image, f});
    EXPECT_EQ(e.code, 0) << e.erreurs;
    const QJsonArray tableau = QJsonDocument::fromJson(QByteArray::fromStdString(e.sortie)).array();
    QJsonObject par;
    for (const auto& v : tableau)
        if (v.toObject()["code"].toString() == "par") par = v.toObject();
    ASSERT_FALSE(par.isEmpty()) << e.sortie;
    // From rest at x 50 to the bar at x 100: 10 + 20 + 30 pixels, three moves, proved.
    EXPECT_EQ(par["coups"].toInt(), 3);
    EXPECT_TRUE(par["prouve"].toBool());
    EXPECT_EQ(par["au_moins"].toInt(), 3);
    const QJsonArray clics = par["clics"].toArray();
    ASSERT_EQ(clics.size(), 3);
    EXPECT_GE(clics[2].toArray()[0].toInt(), 100);
    const QImage png(QString::fromStdString(image));
    ASSERT_EQ(png.size(), QSize(640, 480));
    EXPECT_EQ(png.pixel(50, 240) & 0xFFFFFF, 0x00C000u); // the start's green square
    // Each click a white cross over a dark edge, the first one ringed in white.
    for (const auto& c : clics) {
        const QPoint p(c.toArray()[0].toInt(), c.toArray()[1].toInt());
        EXPECT_EQ(png.pixel(p) & 0xFFFFFF, 0xFFFFFFu) << p.x() << ", " << p.y();
        EXPECT_EQ(png.pixel(p + QPoint(3, 0)) & 0xFFFFFF, 0u) << p.x() << ", " << p.y();
    }
    const QPoint premier(clics[0].toArray()[0].toInt(), clics[0].toArray()[1].toInt());
    EXPECT_EQ(png.pixel(premier - QPoint(0, 5)) & 0xFFFFFF, 0xFFFFFFu);
    // Several files with --trace, and --trace without a name, are usage errors.
    EXPECT_EQ(Executer({"--trace", image, f, f}).code, 2);
    EXPECT_EQ(Executer({f, "--trace"}).code, 2);
}

// The picture's name is checked before the search: never the track or one of its images,
// never a folder; the files are left as they were.
TEST(LigneDeCommande, TraceRefuseeAvantLaRecherche) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    // The link's own name matches no input, so refusing it requires following the link to
    // zones.bmp rather than comparing names. Writing through it would replace the zone map.
    std::filesystem::create_symlink("zones.bmp", p.Chemin("lien.png"));
    // This target does not exist. Opening the link for writing would create absent.png under a
    // name that the user did not give.
    std::filesystem::create_symlink("absent.png", p.Chemin("perdu.png"));
    std::filesystem::create_directory(p.Chemin("images"));
    struct Cas {
        std::string nom, refus;
    };
    const Cas cas[] = {
        {"piste.pcr", "est aussi une entrée"},
        {"fond.bmp", "est aussi une entrée"},
        {"lien.png", "est aussi une entrée"},
        {"images", "est un dossier"},
        {"perdu.png", "est un lien symbolique qui ne mène à rien"},
    };
    // Taken once the links and the folder exist, so any difference found in the loop was made by
    // the program.
    const auto avant = EtatDossier(p.dossier);
    for (const Cas& c : cas) {
        SCOPED_TRACE(c.nom);
        const TExecution e = Executer({"--temps", "10", "--trace", p.Chemin(c.nom), f});
        EXPECT_EQ(e.code, 2);
        // The whole error text is compared, not an extract, which also shows that nothing else was
        // written there.
        EXPECT_EQ(e.erreurs,
                  "virolac-verifier : la sortie " + p.Chemin(c.nom) + " " + c.refus + "\n");
        EXPECT_EQ(e.sortie, ""); // no report: nothing was checked
        EXPECT_EQ(EtatDossier(p.dossier), avant);
    }
}

// A pipe with a reader gets the picture, the bytes a file would hold, and stays a pipe.
TEST(LigneDeCommande, TraceDansUnTube) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    // A first run to a plain file gives the bytes to expect. Comparing them with the pipe's needs
    // both runs to find and draw the same lap.
    ASSERT_EQ(Executer({"--temps", "10", "--trace", p.Chemin("trace.png"), f}).code, 0);
    // The pipe is created before the folder's state is recorded, so the last check would notice it
    // being replaced by a file, or a temporary file left beside it.
    ASSERT_EQ(::mkfifo(p.Chemin("tube").c_str(), 0644), 0);
    const auto avant = EtatDossier(p.dossier);
    std::string lu;
    // The reader needs its own thread: opening a pipe normally waits for the other end, and the
    // writer runs in this same process. It starts before Executer so that someone is there to
    // read.
    std::thread lecteur([&] {
        const int fd = ::open(p.Chemin("tube").c_str(), O_RDONLY | O_CLOEXEC);
        char tampon[4096];
        // read gives 0 once the writer has closed its end and a negative value on failure, and
        // both end the loop. A picture larger than the buffer is gathered piece by piece.
        for (ssize_t n; (n = ::read(fd, tampon, sizeof tampon)) > 0;)
            lu.append(tampon, static_cast<std::size_t>(n));
        ::close(fd);
    });
    const TExecution e = Executer({"--temps", "10", "--trace", p.Chemin("tube"), f});
    // lu is filled without a lock, so it may be looked at only after the join.
    lecteur.join();
    EXPECT_EQ(e.code, 0) << e.erreurs;
    std::ifstream png(p.Chemin("trace.png"), std::ios::binary);
    EXPECT_EQ(lu, std::string(std::istreambuf_iterator<char>(png), {}));
    EXPECT_EQ(EtatDossier(p.dossier), avant);
}

// On request, each start slot gets its own par: slot 5 stands 20 pixels further back.
TEST(LigneDeCommande, ParDeChaqueDepart) {
    TPisteVerifiee p;
    const std::string f = p.Ecrire();
    const TExecution e = Executer({"--temps", "10", "--tous-departs", f});
    EXPECT_EQ(e.code, 0) << e.erreurs;
    // Pairs of line and expected moves for slots 2, 4, 5 and 8. Slots 2 and 4 need 10 + 20 + 30
    // pixels to cover the 50 to the bar. Slots 5 and 8 need a fourth move: from 70 pixels away,
    // three moves cover 60 and the next adds up to 40.
    for (const auto& [ligne, coups] : {std::pair{10, 3}, {12, 3}, {13, 4}, {16, 4}}) {
        const std::string attendu =
            f + ":" + std::to_string(ligne) + ": note: départ " + std::to_string(ligne - 8) +
            " : par : " + std::to_string(coups) + " coups (optimal, prouvé en ";
        EXPECT_NE(e.sortie.find(attendu), std::string::npos) << attendu << '\n' << e.sortie;
    }
    // Without the option, player 1's par only.
    EXPECT_EQ(Executer({"--temps", "10", f}).sortie.find("départ 2 :"), std::string::npos);
}

// The committed example of docs/pistes.md stays broken in the same ways.
TEST(LigneDeCommande, ExempleCasse) {
    // Compares extracts of messages without line numbers, so lines may move in the example but
    // each of these mistakes must stay in it. Status 1 means that it has errors yet can be read.
    const TExecution e =
        Executer({"--temps", "2", std::string(VIROLAC_FIXTURES_VERIFIER) + "/exemple_casse.pcr"});
    EXPECT_EQ(e.code, 1);
    for (const char* code :
         {"'3 ' n'est pas une valeur entière correcte", "clé «Nom»", "tabulation après la clé",
          "la carte GIF stocke $00CCFF : le Sable dessiné $00CEFF est réduit",
          "Numéro de départ incorrect : 9", "«nb_checkpoints» remplace celui de la ligne"})
        EXPECT_NE(e.sortie.find(code), std::string::npos) << code << "\n" << e.sortie;
}

} // namespace
