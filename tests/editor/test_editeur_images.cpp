// The border fill and the BMP/GIF writers: fill shapes, cube reduction, file bytes, safe saving.
#include "Canvas.h"
#include "DossierDeTest.h"
#include "Erreurs.h"
#include "ImageEcriture.h"
#include "ImageLecture.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// A small picture as text: '#' black, '.' white, 'o' the old fill, 'x' the new fill.
constexpr TCouleur Ancienne = 52736, Nouvelle = 52991;

// The width comes from the first row, so the list must not be empty and no row may be shorter than
// the first. A character other than '#', 'o' or 'x' becomes white, so a typo in a case reads as
// background.
TBitmap DepuisTexte(const std::vector<std::string>& lignes) {
    TBitmap b(static_cast<int>(lignes[0].size()), static_cast<int>(lignes.size()));
    for (int y = 0; y < b.Height(); ++y)
        for (int x = 0; x < b.Width(); ++x) {
            const char c = lignes[y][x];
            b.SetPixel(x, y,
                       c == '#'   ? clNoir
                       : c == 'o' ? Ancienne
                       : c == 'x' ? Nouvelle
                                  : clBlanc);
        }
    return b;
}

// The reverse of DepuisTexte, so that a failed comparison prints as readable rows. A colour
// outside the four comes out as '?', which no expected picture contains, so a wrong colour cannot
// pass for white.
std::vector<std::string> EnTexte(const TBitmap& b) {
    std::vector<std::string> lignes;
    for (int y = 0; y < b.Height(); ++y) {
        std::string l;
        for (int x = 0; x < b.Width(); ++x) {
            const TCouleur c = b.Pixel(x, y);
            l += c == clNoir     ? '#'
                 : c == Ancienne ? 'o'
                 : c == Nouvelle ? 'x'
                 : c == clBlanc  ? '.'
                                 : '?';
        }
        lignes.push_back(l);
    }
    return lignes;
}

// One fill: the picture before, the seed point (x is the column, y the row) and the picture
// expected after. The seed may lie outside the picture, and both pictures must have the same size.
struct CasRemplissage {
    const char* nom;
    std::vector<std::string> avant;
    int x, y;
    std::vector<std::string> apres;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CasRemplissage. Without it a failure would print the raw bytes of the struct.
void PrintTo(const CasRemplissage& c, std::ostream* os) {
    *os << c.nom;
}

class Remplissage : public testing::TestWithParam<CasRemplissage> {};

// The canvas draws into b itself, which is why the result is read back from b. The colour given to
// FloodFill is the border that stops the fill; the colour laid down comes from the brush, which
// must be set first.
TEST_P(Remplissage, RemplitLaZoneBordeeDeNoir) {
    const CasRemplissage& c = GetParam();
    TBitmap b = DepuisTexte(c.avant);
    TCanvas canvas(b);
    canvas.Etat().CouleurPinceau = Nouvelle;
    canvas.FloodFill(c.x, c.y, clNoir);
    EXPECT_EQ(EnTexte(b), c.apres);
}

// The last argument turns nom into part of the test name, so each nom must be unique and hold only
// letters and digits. Seeds on black or outside the picture expect it back unchanged.
INSTANTIATE_TEST_SUITE_P(
    Cas, Remplissage,
    testing::Values(
        CasRemplissage{"ZoneFermee",
                       {"......", ".####.", ".#..#.", ".#..#.", ".####.", "......"},
                       2,
                       2,
                       {"......", ".####.", ".#xx#.", ".#xx#.", ".####.", "......"}},
        CasRemplissage{"ExterieurAutourDUneZone",
                       {"......", ".####.", ".#..#.", ".####.", "......"},
                       0,
                       0,
                       {"xxxxxx", "x####x", "x#..#x", "x####x", "xxxxxx"}},
        // A diagonal step is no passage: 4-connected spreading stays inside.
        CasRemplissage{"DiagonaleNeFuitPas",
                       {"..#...", ".#....", "#.....", "......"},
                       0,
                       0,
                       {"xx#...", "x#....", "#.....", "......"}},
        CasRemplissage{
            "SurLeNoirRien", {"..#..", "..#..", "..#.."}, 2, 1, {"..#..", "..#..", "..#.."}},
        CasRemplissage{"HorsDeLImageRien", {"...", "..."}, 3, 0, {"...", "..."}},
        CasRemplissage{"CoordonneeNegativeRien", {"...", "..."}, -1, 1, {"...", "..."}},
        // Every colour but black is crossed, so an old fill is replaced with its region.
        CasRemplissage{"ReremplitUneAutreCouleur",
                       {"oo#..", "o.#..", "oo#.."},
                       0,
                       0,
                       {"xx#..", "xx#..", "xx#.."}},
        // A concave shape: spans must be seeded again below and above each run.
        CasRemplissage{"FormeEnU",
                       {"#######", "#.#.#.#", "#.#.#.#", "#.....#", "#######"},
                       1,
                       1,
                       {"#######", "#x#x#x#", "#x#x#x#", "#xxxxx#", "#######"}},
        CasRemplissage{"SpiraleEnDetours",
                       {"........", ".######.", ".#....#.", ".#.##.#.", ".#.#..#.", ".#.####.",
                        ".#......", ".#######"},
                       4,
                       4,
                       {"xxxxxxxx", "x######x", "x#xxxx#x", "x#x##x#x", "x#x#xx#x", "x#x####x",
                        "x#xxxxxx", "x#######"}}),
    [](const testing::TestParamInfo<CasRemplissage>& i) { return std::string(i.param.nom); });

// Filling with the colour already there must still end (nothing to tell filled from not).
TEST(RemplissageCouleur, MemeCouleurQueLaZoneTermine) {
    // The result must equal a plain white bitmap, so the test checks both that the fill returns
    // and that it leaves no stray colour behind.
    TBitmap b(640, 480, clBlanc);
    TCanvas canvas(b);
    canvas.Etat().CouleurPinceau = clBlanc;
    canvas.FloodFill(320, 240, clNoir);
    EXPECT_TRUE(b.MemesPixels(TBitmap(640, 480, clBlanc)));
}

// The seed is the last pixel, so the fill has to travel left and up over all 307,200 pixels to
// reach (0, 0). No black stops it, only the edges of the image.
TEST(RemplissageCouleur, ImageVideEntiere) {
    TBitmap b(640, 480, clBlanc);
    TCanvas canvas(b);
    canvas.Etat().CouleurPinceau = 25500;
    canvas.FloodFill(639, 479, clNoir);
    EXPECT_TRUE(b.MemesPixels(TBitmap(640, 480, 25500)));
}

// --- Reduction to the colour cube -------------------------------------------------------

TEST(CubeCouleurs, NiveauxAuxFrontieres) {
    // Each pair holds the last value of one level and the first of the next. The steps fall at 48,
    // 99, 150, 201 and 252, so this is not rounding to the nearest multiple of 51: 47 is closer to
    // 51 than to 0 and still gives level 0.
    const struct {
        int valeur, niveau;
    } cas[] = {{0, 0},   {47, 0},  {48, 1},  {98, 1},  {99, 2},  {149, 2},
               {150, 3}, {200, 3}, {201, 4}, {251, 4}, {252, 5}, {255, 5}};
    for (const auto& c : cas)
        EXPECT_EQ(NiveauCube(c.valeur), c.niveau) << c.valeur;
}

// A TCouleur keeps red in its low byte, then green, then blue: 25500 is 156 + 99 * 256. The levels
// 3, 2 and 0 give the index 36 * 3 + 6 * 2 + 0 = 120, and each level times 51 gives the reduced
// colour 153,102,0.
TEST(CubeCouleurs, TerrainsDansLeFichierGIF) {
    const struct {
        TCouleur dessinee, gif;
        int index;
    } cas[] = {
        {25500, 26265, 36 * 3 + 6 * 2 + 0},       // Falaise 156,99,0 -> 153,102,0
        {52736, 52224, 6 * 4},                    // Herbe
        {6500608, 6697728, 6 * 1 + 2},            // Huile
        {13553358, 13421772, 36 * 4 + 6 * 4 + 4}, // Route
        {52991, 52479, 36 * 5 + 6 * 4},           // Sable
        {clNoir, clNoir, 0},
        {clBlanc, clBlanc, 215},
    };
    for (const auto& c : cas) {
        EXPECT_EQ(CouleurCube(c.dessinee), c.gif) << c.dessinee;
        EXPECT_EQ(IndexCube(c.dessinee), c.index) << c.dessinee;
    }
}

// --- Files ----------------------------------------------------------------------------

class Fichiers : public testing::Test {
  protected:
    // Each test gets its own directory, removed with everything in it afterwards, so Contenu sees
    // only what that test wrote.
    void SetUp() override { dossier_ = NouveauDossierDeTest("virolac-editeur"); }
    void TearDown() override { fs::remove_all(dossier_); }
    // Only joins the names and creates nothing, so it can also give paths whose folder does not
    // exist.
    std::string Chemin(const std::string& nom) const { return (dossier_ / nom).string(); }
    // Directory iteration has no fixed order, hence the sort before comparing. Subfolders are
    // listed by name but not entered, and a leftover temporary file would show up here.
    std::vector<std::string> Contenu() const {
        std::vector<std::string> noms;
        for (const auto& e : fs::directory_iterator(dossier_))
            noms.push_back(e.path().filename());
        std::sort(noms.begin(), noms.end());
        return noms;
    }
    fs::path dossier_;
};

// Binary mode keeps the bytes as stored. A file that cannot be opened reads as an empty string, so
// a missing file shows up as a failed comparison.
std::string LireTout(const std::string& chemin) {
    std::ifstream f(chemin, std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
}

// Replaces any earlier content. The stream is a temporary, closed at the end of the statement, so
// the text is in the file when the function returns.
void EcrireTout(const std::string& chemin, const std::string& texte) {
    std::ofstream(chemin, std::ios::binary) << texte;
}

// Reads four bytes, lowest first, by starting from the last: 36 00 00 00 in hex gives 54. The cast
// to unsigned char prevents sign extension, which would turn a byte 0xFF into 0xFFFFFFFF. The
// caller must make sure that pos + 3 is inside the string.
std::uint32_t Lu32(const std::string& s, std::size_t pos) {
    std::uint32_t v = 0;
    for (int i = 3; i >= 0; --i)
        v = v << 8 | static_cast<unsigned char>(s[pos + i]);
    return v;
}

// Seven colours, a gradient and odd corners: every pixel position and channel matters.
TBitmap ImageEssai(int l = 640, int h = 480) {
    // The top half is tiles 7 wide and 5 high that cycle through the seven colours; the bottom
    // half gives red, green and blue a different gradient each.
    TBitmap b(l, h, clBlanc);
    const TCouleur couleurs[] = {clNoir, clBlanc, 25500, 52736, 6500608, 13553358, 52991};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < l; ++x)
            b.SetPixel(x, y,
                       y < h / 2 ? couleurs[(x / 7 + y / 5) % 7]
                                 : static_cast<TCouleur>(x * 3 % 256 | (y % 256) << 8 |
                                                         ((x + y) % 256) << 16));
    // Set last, over the pattern: pure red at the top left and pure blue at the bottom right, so
    // swapped channels or flipped rows show at once.
    b.SetPixel(0, 0, 0x0000FF);
    b.SetPixel(l - 1, h - 1, 0xFF0000);
    return b;
}

// Row offsets follow from the padded row of 16 bytes: the fifth pixel of the first stored row
// starts at 54 + 4 * 3, and the third stored row starts at 54 + 2 * 16.
TEST_F(Fichiers, BMPEnteteEtLignesDeBasEnHaut) {
    const TBitmap image = ImageEssai(5, 3); // rows of 15 bytes padded to 16
    EnregistrerBMP(image, Chemin("a.BMP"));
    const std::string f = LireTout(Chemin("a.BMP"));
    // Checked with ASSERT because the reads below index into the string. The size is 54 + 48 = 102
    // bytes.
    ASSERT_EQ(f.size(), 54u + 16 * 3);
    EXPECT_EQ(f.substr(0, 2), "BM");
    EXPECT_EQ(Lu32(f, 2), f.size());
    EXPECT_EQ(Lu32(f, 10), 54u);
    EXPECT_EQ(Lu32(f, 14), 40u);
    EXPECT_EQ(Lu32(f, 18), 5u);
    EXPECT_EQ(Lu32(f, 22), 3u); // positive: bottom-up
    // The fields at 26 and 28 are 16 bits wide, so the mask drops the two bytes of the following
    // field that Lu32 also reads.
    EXPECT_EQ(Lu32(f, 26) & 0xFFFF, 1u);
    EXPECT_EQ(Lu32(f, 28) & 0xFFFF, 24u);
    EXPECT_EQ(Lu32(f, 30), 0u); // uncompressed
    // The first stored row is the bottom one; its last pixel is pure blue 0xFF0000 (B,G,R).
    EXPECT_EQ(f.substr(54 + 12, 3), std::string("\xFF\x00\x00", 3));
    // The last stored row is the top one; its first pixel is pure red.
    EXPECT_EQ(f.substr(54 + 32, 3), std::string("\x00\x00\xFF", 3));
}

// Rows here take 640 * 3 = 1920 bytes, already a multiple of 4, so padding is exercised by the
// five-pixel image above and not by this one. The second reader matters because a mistake shared
// by EnregistrerBMP and LireBMP would cancel out.
TEST_F(Fichiers, BMPRelueALIdentique) {
    const TBitmap image = ImageEssai();
    EnregistrerBMP(image, Chemin("a.BMP"));
    auto relue = LireBMP(Chemin("a.BMP"));
    ASSERT_TRUE(relue);
    EXPECT_TRUE(relue->MemesPixels(image));

    // An outside reader agrees.
    QImage q(QString::fromStdString(Chemin("a.BMP")), "BMP");
    ASSERT_EQ(q.size(), QSize(640, 480));
    // Two opposite corners, one point in the tiled half and one in the gradient half.
    for (const auto& [x, y] : {std::pair{0, 0}, {639, 479}, {100, 100}, {333, 401}}) {
        const QRgb p = q.pixel(x, y);
        // QRgb has red above blue while TCouleur has red in the low byte, so the colour is rebuilt
        // channel by channel.
        EXPECT_EQ(static_cast<TCouleur>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16),
                  image.Pixel(x, y));
    }
}

// The GIF read with giflib itself: one image, a 256-entry table holding the cube then black.
TEST_F(Fichiers, GIFStructureEtCouleursReduites) {
    const TBitmap image = ImageEssai();
    EnregistrerGIF(image, Chemin("a.GIF"));
    int erreur = 0;
    GifFileType* gif = DGifOpenFileName(Chemin("a.GIF").c_str(), &erreur);
    ASSERT_NE(gif, nullptr);
    ASSERT_EQ(DGifSlurp(gif), GIF_OK);
    EXPECT_EQ(gif->ImageCount, 1);
    EXPECT_EQ(gif->SWidth, 640);
    EXPECT_EQ(gif->SHeight, 480);
    // A table attached to the image takes precedence over the one for the whole screen; the test
    // accepts either.
    const ColorMapObject* carte = gif->SavedImages[0].ImageDesc.ColorMap
                                      ? gif->SavedImages[0].ImageDesc.ColorMap
                                      : gif->SColorMap;
    ASSERT_NE(carte, nullptr);
    ASSERT_EQ(carte->ColorCount, 256);
    // Undoes the cube index: entry 120 gives 120 / 36 = 3, 120 / 6 % 6 = 2 and 120 % 6 = 0, so
    // 153,102,0. Entries 216 to 255 must be black.
    for (int i = 0; i < 256; ++i) {
        const GifColorType c = carte->Colors[i];
        const int attendu[3] = {i < 216 ? 51 * (i / 36) : 0, i < 216 ? 51 * (i / 6 % 6) : 0,
                                i < 216 ? 51 * (i % 6) : 0};
        // The outer parentheses are needed: the preprocessor would otherwise split the macro
        // arguments at the commas inside the braces.
        EXPECT_EQ((std::array<int, 3>{c.Red, c.Green, c.Blue}),
                  (std::array<int, 3>{attendu[0], attendu[1], attendu[2]}))
            << i;
    }
    const GifByteType* pixels = gif->SavedImages[0].RasterBits;
    // Counts mismatches and checks once, since a check per pixel could print up to 307,200
    // failures.
    int differences = 0;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            differences += pixels[y * 640 + x] != IndexCube(image.Pixel(x, y));
    EXPECT_EQ(differences, 0);
    DGifCloseFile(gif, &erreur);

    auto relue = LireGIF(Chemin("a.GIF"));
    ASSERT_TRUE(relue);
    // Pure red and white lie on the cube and come back exact. The tiles are 7 wide, so x = 14
    // falls in the third colour, 25500, which comes back reduced to 26265.
    EXPECT_EQ(relue->Pixel(0, 0), 0x0000FFu);
    EXPECT_EQ(relue->Pixel(7, 0), clBlanc);
    EXPECT_EQ(relue->Pixel(14, 0), 26265u);
}

TEST_F(Fichiers, DroitsDuFichierSuiventLUmask) {
    // The umask belongs to the whole process, so it is put back before the checks, which may leave
    // the test early. With 027, the usual 0666 for a new file becomes 0640; a file left at 0600
    // would fail.
    const mode_t ancien = ::umask(027);
    EnregistrerGIF(ImageEssai(8, 8), Chemin("g.GIF"));
    EnregistrerBMP(ImageEssai(8, 8), Chemin("b.BMP"));
    ::umask(ancien);
    for (const char* nom : {"g.GIF", "b.BMP"}) {
        struct stat st {};
        ASSERT_EQ(::stat(Chemin(nom).c_str(), &st), 0);
        // The mask keeps the permission bits and drops the file type.
        EXPECT_EQ(st.st_mode & 0777, 0640u) << nom;
    }
}

TEST_F(Fichiers, RemplaceUnFichierExistant) {
    EcrireTout(Chemin("a.BMP"), "ancien contenu");
    EnregistrerBMP(ImageEssai(4, 4), Chemin("a.BMP"));
    auto relue = LireBMP(Chemin("a.BMP"));
    ASSERT_TRUE(relue);
    EXPECT_TRUE(relue->MemesPixels(ImageEssai(4, 4)));
    // The single name shows that replacing the file leaves neither a temporary nor a backup next
    // to it.
    EXPECT_EQ(Contenu(), std::vector<std::string>{"a.BMP"});
}

using Ecrivain = void (*)(const TBitmap&, const std::string&);

// Holds the writer as a function pointer, so every failure test below runs unchanged for each
// format.
struct CasEchec {
    const char* nom;
    Ecrivain ecrire;
};

// Takes WithParamInterface and not TestWithParam, because Fichiers already derives from
// testing::Test and a second copy of that base would be ambiguous.
class EchecsEcriture : public Fichiers, public testing::WithParamInterface<CasEchec> {};

// The message must name the path the caller asked for, so an error that quoted a temporary name
// would fail here. An exception of another type is not caught and is reported by GoogleTest as a
// failure.
void ExigerErreurCreation(Ecrivain ecrire, const std::string& chemin) {
    try {
        ecrire(ImageEssai(), chemin);
        ADD_FAILURE() << "no error for " << chemin;
    } catch (const EFCreateError& e) {
        EXPECT_EQ(std::string(e.what()), "Impossible de créer le fichier " + chemin);
    }
}

// The GIF writer gets a .BMP name here too; the function called sets the format. The empty listing
// shows that the absent folder was not created either.
TEST_P(EchecsEcriture, DossierInexistant) {
    ExigerErreurCreation(GetParam().ecrire, Chemin("absent/carte.BMP"));
    EXPECT_TRUE(Contenu().empty());
}

TEST_P(EchecsEcriture, NomFinalEstUnDossier) {
    // The inner folder keeps the target from being empty, so its survival shows that the save did
    // not clear the directory to make room.
    fs::create_directories(dossier_ / "carte.GIF" / "dedans");
    ExigerErreurCreation(GetParam().ecrire, Chemin("carte.GIF"));
    EXPECT_TRUE(fs::is_directory(dossier_ / "carte.GIF" / "dedans"));
    EXPECT_EQ(Contenu(), std::vector<std::string>{"carte.GIF"}); // no temporary left
}

// A full disk, as the process's file size limit simulates even for root: the write
// fails half-way and the existing file must come out untouched.
TEST_P(EchecsEcriture, DisquePleinLaisseLAncienFichier) {
    EcrireTout(Chemin("carte.BMP"), "ancien contenu");
    rlimit avant{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &avant), 0);
    // By default SIGXFSZ ends the process. Ignored, it lets the write beyond the limit fail with
    // an error that the writer can report, so this must come before the limit is lowered.
    auto signalAvant = std::signal(SIGXFSZ, SIG_IGN);
    rlimit petite = avant;
    // Only the soft limit is lowered; with the hard one unchanged, the process may raise it again
    // afterwards. The 14 bytes of old content fit under 1000, while the BMP needs 921,654.
    petite.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &petite), 0);
    ExigerErreurCreation(GetParam().ecrire, Chemin("carte.BMP"));
    ::setrlimit(RLIMIT_FSIZE, &avant);
    // Put back after the limit, so that no write happens under the small limit with the fatal
    // default action in force.
    std::signal(SIGXFSZ, signalAvant);
    EXPECT_EQ(LireTout(Chemin("carte.BMP")), "ancien contenu");
    EXPECT_EQ(Contenu(), std::vector<std::string>{"carte.BMP"});
}

// Each of the three failure tests runs once per writer, with the format in its name.
INSTANTIATE_TEST_SUITE_P(Formats, EchecsEcriture,
                         testing::Values(CasEchec{"BMP", &EnregistrerBMP},
                                         CasEchec{"GIF", &EnregistrerGIF}),
                         [](const testing::TestParamInfo<CasEchec>& i) {
                             return std::string(i.param.nom);
                         });

} // namespace
