// BMP and GIF readers: exact colours in every stored form, and clear errors on bad files.
#include "DossierDeTest.h"
#include "Erreurs.h"
#include "FabriqueImages.h"
#include "ImageLecture.h"
#include "LectureTube.h"

#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>

namespace fs = std::filesystem;

namespace {

// A TCouleur holds red in its low byte, then green, then blue: #FFCE00 has red FF, green CE and
// blue 00, which gives 0x00CEFF.
constexpr TCouleur Jaune = 0x00CEFF; // #FFCE00 as ImageMagick was told
constexpr TCouleur Brun = 0x00639C;  // #9C6300
constexpr TCouleur Bleu = 0x633100;  // #003163

const std::string Fixtures = VIROLAC_FIXTURES;

// Overwrites two bytes in place, low byte first as BMP stores its numbers: 0x1234 becomes 34 12.
// Both bytes must already exist in the string, and bits above the sixteenth are dropped.
void Poser16(std::string& s, std::size_t i, std::uint32_t v) {
    s[i] = static_cast<char>(v & 0xFF);
    s[i + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Poser32(std::string& s, std::size_t i, std::uint32_t v) {
    // The low half comes first, so the four bytes are little-endian too.
    Poser16(s, i, v & 0xFFFF);
    Poser16(s, i + 2, v >> 16);
}
std::uint32_t Lu32Test(const std::string& s, std::size_t i) {
    std::uint32_t v = 0;
    // Goes from the last byte to the first, so each shift makes room for a lower one: 36 00 00 00
    // in hexadecimal gives 54. The cast to unsigned char keeps bytes of 0x80 and more from being
    // extended with their sign.
    for (int k = 3; k >= 0; --k)
        v = v << 8 | static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
    return v;
}

// The picture that the committed fixtures hold (the 8-bit one has a grey ramp on row 0).
TBitmap ImageAttendue(int largeur, int hauteur, int finCarre) {
    // The brown square runs from 10 to finCarre, both included: 30 gives 21 x 21 pixels. The
    // single blue pixel in the bottom right corner reveals a picture that is flipped, shifted or
    // cut by a row or column.
    TBitmap b(largeur, hauteur, Jaune);
    for (int y = 10; y <= finCarre; ++y)
        for (int x = 10; x <= finCarre; ++x)
            b.SetPixel(x, y, Brun);
    b.SetPixel(largeur - 1, hauteur - 1, Bleu);
    return b;
}

class Dossier : public ::testing::Test {
  protected:
    void SetUp() override { dossier_ = NouveauDossierDeTest("virolac-images"); }
    void TearDown() override { fs::remove_all(dossier_); }
    // Writes into the test's own folder and returns the full path, so the call can stand directly
    // as a reader's argument. The same name used again within a test replaces the earlier file.
    std::string Ecrire(const std::string& nom, const std::string& octets) {
        const std::string chemin = (dossier_ / nom).string();
        EcrireFichier(chemin, octets);
        return chemin;
    }
    fs::path dossier_;
};

// ---- Windows bitmaps ----

struct CasFixture {
    const char* fichier;
    // finCarre is the last row and column of the brown square, passed as it is to ImageAttendue.
    int largeur, hauteur, finCarre;
};

class FixtureBMP : public ::testing::TestWithParam<CasFixture> {};

TEST_P(FixtureBMP, EveryPixelHasTheStoredColour) {
    const CasFixture c = GetParam();
    const auto b = LireBMP(Fixtures + "/" + c.fichier);
    ASSERT_EQ(b->Width(), c.largeur);
    ASSERT_EQ(b->Height(), c.hauteur);
    const TBitmap attendu = ImageAttendue(c.largeur, c.hauteur, c.finCarre);
    // Row 0 of f8.bmp is skipped because its grey ramp is not part of ImageAttendue;
    // EightBitPaletteKeepsItsGreyRamp checks points of it.
    const int premiereLigne = std::string(c.fichier) == "f8.bmp" ? 1 : 0;
    for (int y = premiereLigne; y < c.hauteur; ++y)
        for (int x = 0; x < c.largeur; ++x)
            ASSERT_EQ(b->Pixel(x, y), attendu.Pixel(x, y)) << c.fichier << " " << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(ImageMagick, FixtureBMP,
                         ::testing::Values(CasFixture{"f4.bmp", 64, 48, 30},
                                           CasFixture{"f8.bmp", 64, 48, 30},
                                           CasFixture{"f24.bmp", 64, 48, 30},
                                           CasFixture{"f32bf.bmp", 64, 48, 30},
                                           CasFixture{"frle8.bmp", 640, 480, 100}));

// The uncompressed forms are decoded by our own code: it must agree with Qt's reader.
TEST(LireBMP, AgreesWithQtOnEveryFixture) {
    for (const char* nom : {"f1.bmp", "f4.bmp", "f8.bmp", "f24.bmp", "f32bf.bmp", "frle8.bmp"}) {
        const std::string chemin = Fixtures + "/" + nom;
        // Converting to RGB32 gives one pixel form to compare with, whether the file has a palette
        // or not.
        const QImage qt =
            QImage(QString::fromStdString(chemin)).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(qt.isNull()) << nom;
        const auto b = LireBMP(chemin);
        // The sizes are asserted before the loops, which use Qt's size to index our bitmap.
        ASSERT_EQ(b->Width(), qt.width());
        ASSERT_EQ(b->Height(), qt.height());
        for (int y = 0; y < qt.height(); ++y)
            for (int x = 0; x < qt.width(); ++x) {
                const QRgb p = qt.pixel(x, y);
                // Qt keeps red in the high byte of its colour and TCouleur in the low one, so the
                // three channels are packed again before the comparison.
                ASSERT_EQ(b->Pixel(x, y),
                          static_cast<TCouleur>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16))
                    << nom << " " << x << "," << y;
            }
    }
}

TEST(LireBMP, OneBitPaletteGivesBothColours) {
    const auto b = LireBMP(Fixtures + "/f1.bmp");
    // The points lie on both sides of an edge: 30 is the last black column and 31 is white again.
    // Swapped palette entries or bits read in the wrong order would show here.
    EXPECT_EQ(b->Pixel(0, 0), clBlanc);
    EXPECT_EQ(b->Pixel(10, 10), clNoir);
    EXPECT_EQ(b->Pixel(30, 30), clNoir);
    EXPECT_EQ(b->Pixel(31, 30), clBlanc);
}

TEST_F(Dossier, ThirtyTwoBitPixelsIgnoreTheirFourthByte) {
    // 3x2, bottom-up, B G R X with X set: Windows ignores X.
    std::string s = OctetsBMP24(TBitmap(3, 2));
    // Keeps only the 14-byte file header and the 40-byte information header; the 32-bit pixels are
    // appended by hand below.
    s.resize(54);
    // The new total size: 54 bytes of headers and 3 x 2 pixels of 4 bytes. Rows of 12 bytes are
    // already a multiple of four, so they need no padding.
    Poser32(s, 2, 54 + 24);
    Poser16(s, 28, 32);
    const TCouleur couleurs[6] = {0x010203, 0x040506, 0x070809, 0x0A0B0C, 0x0D0E0F, 0x102030};
    for (int r = 0; r < 2; ++r)
        for (int x = 0; x < 3; ++x) {
            // The colours are listed from the top row down but stored from the bottom up: the
            // first stored row, r = 0, takes entries 3 to 5, which must come back as y = 1.
            const TCouleur c = couleurs[(1 - r) * 3 + x];
            // Blue sits in bits 16 to 23 of a TCouleur and comes first in the file, then green and
            // red.
            s += static_cast<char>(c >> 16);
            s += static_cast<char>(c >> 8);
            s += static_cast<char>(c);
            s += '\x7F';
        }
    const auto b = LireBMP(Ecrire("x.bmp", s));
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(b->Pixel(x, y), couleurs[y * 3 + x]);
}

TEST(LireBMP, EightBitPaletteKeepsItsGreyRamp) {
    const auto b = LireBMP(Fixtures + "/f8.bmp");
    // The three grey points follow 8 x column: 15 gives 120, or 0x78, and 31 gives 248, or 0xF8.
    // Column 32 is the first after the ramp.
    EXPECT_EQ(b->Pixel(0, 0), 0x000000u);
    EXPECT_EQ(b->Pixel(15, 0), 0x787878u);
    EXPECT_EQ(b->Pixel(31, 0), 0xF8F8F8u);
    EXPECT_EQ(b->Pixel(32, 0), Jaune);
}

TEST_F(Dossier, TopDownAndBottomUpBitmapsGiveTheSamePixels) {
    // Five 24-bit pixels take 15 bytes, so each stored row needs one byte of padding; a reader
    // that forgot it would drift from row to row.
    TBitmap image(5, 3, 0);
    // Every pixel gets its own colour, from 0x102030 at the first to 0x1E3C5A at the last, with no
    // carry between channels. Swapped rows, columns or channels all become visible.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.SetPixel(x, y, 0x010203u * (y * 5 + x) + 0x00102030u);
    for (bool hautEnBas : {false, true}) {
        const auto b = LireBMP(Ecrire("i.bmp", OctetsBMP24(image, hautEnBas)));
        EXPECT_TRUE(b->MemesPixels(image)) << (hautEnBas ? "top-down" : "bottom-up");
    }
}

TEST_F(Dossier, BackslashesInThePathAreSeparators) {
    fs::create_directories(dossier_ / "pistes");
    Ecrire("pistes/f.bmp", OctetsBMP24(TBitmap(2, 2, Brun)));
    // The path mixes the system's own separators with backslashes, and the part after the folder
    // must still be found.
    const auto b = LireBMP(dossier_.string() + "\\pistes\\f.bmp");
    EXPECT_EQ(b->Pixel(1, 1), Brun);
    try {
        LireBMP(dossier_.string() + "\\pistes\\absent.bmp");
        FAIL();
    } catch (const EFOpenError& e) {
        // The error quotes the path as the caller wrote it, backslashes included, not the
        // converted one.
        EXPECT_EQ(std::string(e.what()),
                  "Impossible d'ouvrir le fichier " + dossier_.string() + "\\pistes\\absent.bmp");
    }
}

struct CasBMPAbime {
    const char* nom;
    // A function rather than a string: the bytes are made when the test runs, not when the table
    // of cases is registered.
    std::function<std::string()> octets;
    const char* suite; // what follows the path in the message
};

std::string Petit() {
    // 54 bytes of headers and four rows of 24 bytes make 150 bytes, with no padding. Cutting a
    // single byte therefore removes part of a pixel.
    return OctetsBMP24(TBitmap(8, 4, Jaune));
}
// Each call starts from a fresh valid file, so a case differs from it only by what f changes.
std::string Modifie(std::function<void(std::string&)> f) {
    std::string s = Petit();
    f(s);
    return s;
}

const char* const NonValide = " n'est pas une image BMP valide";

// Dossier already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BMPAbime : public Dossier, public ::testing::WithParamInterface<CasBMPAbime> {};

TEST_P(BMPAbime, RaisesAReadErrorNamingTheFile) {
    const std::string chemin = Ecrire("x.bmp", GetParam().octets());
    const std::string suite = GetParam().suite;
    // rfind with position 0 can match only at the start, so this asks whether the suffix begins
    // with these words. The size errors open with "L'image", the others with "Le fichier".
    const bool tropGrande = suite.rfind(" est trop grande", 0) == 0;
    try {
        LireBMP(chemin);
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (tropGrande ? "L'image " : "Le fichier ") + chemin + suite);
    }
}

// The offsets changed below are fields of the BMP headers: 10 the start of the pixels, 14 the
// header's size, 18 the width, 22 the height, 26 the planes, 28 the bits per pixel, 30 the
// compression and 34 the data size. A negative height means rows stored from the top; 0x80000000
// is the one whose opposite, 2147483648, does not fit in an int. The 20000x4 case has fewer pixels
// than the 640x480 fixture, which is read, so the area alone does not decide what is too large.
INSTANTIATE_TEST_SUITE_P(
    Fichiers, BMPAbime,
    ::testing::Values(
        CasBMPAbime{"vide", [] { return std::string(); }, NonValide},
        CasBMPAbime{"gif", [] { return std::string("GIF89a\x01\x00\x01\x00\x00\x00\x00;"); },
                    NonValide},
        CasBMPAbime{"entete_seul", [] { return Petit().substr(0, 30); }, NonValide},
        CasBMPAbime{"tronque_d_un_octet", [] { return Petit().substr(0, Petit().size() - 1); },
                    NonValide},
        CasBMPAbime{"rle8_tronque",
                    [] { return LireFichier(Fixtures + "/frle8.bmp").substr(0, 3000); }, NonValide},
        CasBMPAbime{"rle8_sans_fin",
                    [] {
                        std::string s = LireFichier(Fixtures + "/frle8.bmp");
                        Poser32(s, 34, 0); // no declared size: the stream itself must end
                        // The first 3000 bytes keep the headers and the start of the stream, but
                        // not its end marker.
                        return s.substr(0, 3000);
                    },
                    NonValide},
        CasBMPAbime{"entete_0", [] { return Modifie([](std::string& s) { Poser32(s, 14, 0); }); },
                    NonValide},
        CasBMPAbime{"bits_7", [] { return Modifie([](std::string& s) { Poser16(s, 28, 7); }); },
                    NonValide},
        CasBMPAbime{"plans_0", [] { return Modifie([](std::string& s) { Poser16(s, 26, 0); }); },
                    NonValide},
        CasBMPAbime{"largeur_0", [] { return Modifie([](std::string& s) { Poser32(s, 18, 0); }); },
                    NonValide},
        CasBMPAbime{"hauteur_0", [] { return Modifie([](std::string& s) { Poser32(s, 22, 0); }); },
                    NonValide},
        CasBMPAbime{"decalage_hors_fichier",
                    [] { return Modifie([](std::string& s) { Poser32(s, 10, 100000); }); },
                    NonValide},
        CasBMPAbime{"decalage_dans_l_entete",
                    [] { return Modifie([](std::string& s) { Poser32(s, 10, 20); }); }, NonValide},
        CasBMPAbime{"rle8_en_24_bits",
                    [] { return Modifie([](std::string& s) { Poser32(s, 30, 1); }); }, NonValide},
        CasBMPAbime{"compression_inconnue",
                    [] { return Modifie([](std::string& s) { Poser32(s, 30, 9); }); }, NonValide},
        CasBMPAbime{"immense",
                    [] {
                        return Modifie([](std::string& s) {
                            // Only the declared size changes, the file stays 150 bytes long: the
                            // size must be reported as too large, not the file as too short.
                            Poser32(s, 18, 65535);
                            Poser32(s, 22, 65535);
                        });
                    },
                    " est trop grande (65535x65535)"},
        CasBMPAbime{"immense_haut_en_bas",
                    [] { return Modifie([](std::string& s) { Poser32(s, 22, 0x80000000u); }); },
                    " est trop grande (8x2147483648)"},
        CasBMPAbime{"trop_large",
                    [] { return Modifie([](std::string& s) { Poser32(s, 18, 20000); }); },
                    " est trop grande (20000x4)"}),
    [](const auto& info) { return std::string(info.param.nom); });

// 16- and 32-bit pixels under bit-field masks, whatever header holds the masks: the
// 40-byte one (masks after it), the 52- and 56-byte ones (masks in them) and the V4 one.
std::string BMPChamps(const TBitmap& image, std::uint32_t taille, int bits,
                      std::array<std::uint32_t, 3> masques, bool champs) {
    const int l = image.Width(), h = image.Height();
    // A row is rounded up to a multiple of four bytes: 7 pixels of 16 bits are 112 bits, (112 +
    // 31) / 32 gives 4 words, so 16 bytes for 14 of data.
    const std::uint32_t pas = (static_cast<std::uint32_t>(l) * bits + 31) / 32 * 4;
    // Only the 40-byte header needs 12 more bytes for its masks, and only with bit fields. Its
    // pixels then start at 66, as they do with the 52-byte header.
    const std::uint32_t decalage = 14 + taille + (taille == 40 && champs ? 12 : 0);
    std::string s(decalage, '\0');
    s[0] = 'B', s[1] = 'M';
    Poser32(s, 2, decalage + pas * h);
    Poser32(s, 10, decalage);
    Poser32(s, 14, taille);
    Poser32(s, 18, static_cast<std::uint32_t>(l));
    Poser32(s, 22, static_cast<std::uint32_t>(h));
    Poser16(s, 26, 1);
    Poser16(s, 28, static_cast<std::uint32_t>(bits));
    // Compression 3 announces bit fields and 0 plain pixels, for which 16 bits mean five bits a
    // channel.
    Poser32(s, 30, champs ? 3 : 0);
    Poser32(s, 34, pas * h);
    // The masks sit at offset 54 in both layouts, just after the 40-byte header or inside a longer
    // one. A 40-byte header without bit fields ends at 54 and has no room for them.
    if (champs || taille > 40)
        for (int k = 0; k < 3; ++k)
            Poser32(s, 54 + 4 * static_cast<std::size_t>(k), masques[static_cast<std::size_t>(k)]);
    // Each channel keeps the high bits that its mask has room for.
    const auto champ = [](std::uint32_t canal, std::uint32_t masque) {
        // An empty mask has no lowest bit to find, so the first loop below would never stop on
        // one.
        if (masque == 0) return 0u;
        // d becomes the position of the mask's lowest bit and n the length of its run of ones. For
        // 0x07E0 they are 5 and 6, and a channel of 255 becomes 63 << 5, which fills the mask.
        int d = 0, n = 0;
        while (!(masque >> d & 1))
            ++d;
        while (masque >> (d + n) & 1)
            ++n;
        return (n >= 8 ? canal << (n - 8) : canal >> (8 - n)) << d;
    };
    // The height is written as a positive number, which means that the bottom row comes first.
    for (int y = h - 1; y >= 0; --y) {
        // The row starts as zeros over its full padded length, so the padding needs no step of its
        // own.
        std::string ligne(pas, '\0');
        for (int x = 0; x < l; ++x) {
            const TCouleur c = image.Pixel(x, y);
            // The masks are in the order red, green, blue, and the shifts take the channels out of
            // the TCouleur in that same order.
            const std::uint32_t v = champ(c & 0xFF, masques[0]) | champ(c >> 8 & 0xFF, masques[1]) |
                                    champ(c >> 16 & 0xFF, masques[2]);
            // The pixel is stored low byte first, over two or four bytes.
            for (int k = 0; k < bits / 8; ++k)
                ligne[static_cast<std::size_t>(x * bits / 8 + k)] = static_cast<char>(v >> (8 * k));
        }
        s += ligne;
    }
    return s;
}

TBitmap Degrade() {
    // A width of 7 makes the 16-bit rows end with two bytes of padding.
    TBitmap b(7, 5);
    // Blue grows with x up to 222, green with y up to 204, and red falls from 255 to 81. No
    // channel leaves its byte, and the three move differently, so a mixed-up mask changes the
    // picture.
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            b.SetPixel(x, y, 0x010000u * (37 * x) + 0x000100u * (51 * y) + (255 - 29 * x));
    return b;
}

struct TCasChamps {
    const char* nom;
    int bits;
    // Red, green, blue, the order in which BMPChamps writes and applies them.
    std::array<std::uint32_t, 3> masques;
    bool champs; // BI_BITFIELDS, else the 16-bit default of five bits a channel
};

class ChampsDeBits : public Dossier, public ::testing::WithParamInterface<TCasChamps> {};

TEST_P(ChampsDeBits, EveryHeaderGivesWhatQtReadsInTheFortyByteOne) {
    const TCasChamps& c = GetParam();
    const std::string quarante =
        Ecrire("40.bmp", BMPChamps(Degrade(), 40, c.bits, c.masques, c.champs));
    // Qt's reading of the 40-byte form is the reference for all the sizes below, and it also fixes
    // how short channels are widened to eight bits.
    const QImage qt =
        QImage(QString::fromStdString(quarante)).convertToFormat(QImage::Format_RGB32);
    ASSERT_FALSE(qt.isNull());
    // 40 is in the list too, so our reader is compared with Qt on the very same bytes before the
    // longer headers count.
    for (const std::uint32_t taille : {40u, 52u, 56u, 108u}) {
        const auto b =
            LireBMP(Ecrire("t.bmp", BMPChamps(Degrade(), taille, c.bits, c.masques, c.champs)));
        ASSERT_EQ(b->Width(), 7);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) {
                const QRgb p = qt.pixel(x, y);
                ASSERT_EQ(b->Pixel(x, y),
                          static_cast<TCouleur>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16))
                    << taille << " " << x << "," << y;
            }
    }
}

// rgb555 declares no bit fields: its masks only tell BMPChamps where to put the bits, and the
// reader must reach the same layout by default. champs32_bgr has red in the lowest byte, so a
// reader that assumed one fixed order would swap red and blue.
INSTANTIATE_TEST_SUITE_P(
    Formes, ChampsDeBits,
    ::testing::Values(TCasChamps{"rgb555", 16, {0x7C00, 0x03E0, 0x001F}, false},
                      TCasChamps{"champs555", 16, {0x7C00, 0x03E0, 0x001F}, true},
                      TCasChamps{"champs565", 16, {0xF800, 0x07E0, 0x001F}, true},
                      TCasChamps{"champs32", 32, {0x00FF0000, 0x0000FF00, 0x000000FF}, true},
                      TCasChamps{"champs32_bgr", 32, {0x000000FF, 0x0000FF00, 0x00FF0000}, true}),
    [](const auto& info) { return std::string(info.param.nom); });

TEST_F(Dossier, SixteenBitChannelsAreShiftedUp) {
    // White fills all five bits of each channel, the case where a plain shift (248) and a stretch
    // to the full range (255) differ.
    TBitmap blanc(1, 1, clBlanc);
    const auto b =
        LireBMP(Ecrire("b.bmp", BMPChamps(blanc, 52, 16, {0x7C00, 0x03E0, 0x001F}, false)));
    EXPECT_EQ(b->Pixel(0, 0), 0xF8F8F8u); // five bits 11111 give 248, as Qt and Windows give
}

// Qt knows no 52- or 56-byte header: an RLE bitmap with one reads as with the 40-byte one.
TEST_F(Dossier, RleUnderALongerHeaderReadsLikeTheFixture) {
    const std::string rle = LireFichier(Fixtures + "/frle8.bmp");
    // The insertion below relies on a 40-byte header, whose end is at offset 14 + 40 = 54.
    ASSERT_EQ(Lu32Test(rle, 14), 40u);
    for (const std::uint32_t taille : {52u, 56u}) {
        std::string s = rle;
        // The header grows by 12 or 16 zero bytes, which moves the palette and the stream by as
        // much; the pixel offset and the file size have to follow. The inserted masks are zero and
        // must not count, since the compression is RLE.
        s.insert(54, std::string(taille - 40, '\0'));
        Poser32(s, 14, taille);
        Poser32(s, 10, Lu32Test(rle, 10) + (taille - 40));
        Poser32(s, 2, static_cast<std::uint32_t>(s.size()));
        const auto b = LireBMP(Ecrire("r.bmp", s));
        EXPECT_TRUE(b->MemesPixels(*LireBMP(Fixtures + "/frle8.bmp"))) << taille;
    }
}

// ---- GIF ----

TGifTest GifSimple() {
    TGifTest g;
    g.largeurEcran = g.largeur = 4;
    g.hauteurEcran = g.hauteur = 2;
    g.tableGlobale = {0x0000FF, 0x00FF00, 0xFF0000, Jaune};
    // The eight indices use all four entries, and the second row mirrors the first, so swapped
    // rows or colours are seen.
    g.indices = {0, 1, 2, 3, 3, 2, 1, 0};
    return g;
}

// Compares the frame only, at its place on the screen; the screen around it is left to the caller.
// The table is passed apart from g so that a test says which of the two tables must have been
// used. A failed ASSERT here leaves this function, not the test that called it.
void VerifierIndices(const TBitmap& b, const TGifTest& g, const std::vector<TCouleur>& table) {
    ASSERT_EQ(b.Width(), g.largeurEcran);
    ASSERT_EQ(b.Height(), g.hauteurEcran);
    for (int y = 0; y < g.hauteur; ++y)
        for (int x = 0; x < g.largeur; ++x)
            ASSERT_EQ(b.Pixel(g.gauche + x, g.haut + y),
                      table[g.indices[static_cast<std::size_t>(y * g.largeur + x)]])
                << x << "," << y;
}

TEST_F(Dossier, GifGlobalTableGivesExactColours) {
    const TGifTest g = GifSimple();
    VerifierIndices(*LireGIF(Ecrire("g.gif", OctetsGIF(g))), g, g.tableGlobale);
}

TEST_F(Dossier, GifLocalTableWinsOverTheGlobalOne) {
    TGifTest g = GifSimple();
    // Two global entries that are absent from the local table, while the indices go up to 3: using
    // the wrong table cannot pass.
    g.tableGlobale = {0x000000, 0xFFFFFF};
    g.tableLocale = {Jaune, Brun, Bleu, 0x123456};
    VerifierIndices(*LireGIF(Ecrire("g.gif", OctetsGIF(g))), g, g.tableLocale);
}

TEST_F(Dossier, GifInterlacedRowsLandInPlace) {
    TGifTest g;
    g.largeurEcran = g.largeur = 3;
    // With 21 rows the passes take rows 0, 8, 16, then 4, 12, 20, then 2, 6, 10, 14, 18, then the
    // odd ones; the last group holds only rows 16 to 20.
    g.hauteurEcran = g.hauteur = 21; // every pass, and a partial last group of 8
    // 32 different colours are enough for y + x, which reaches 22 at most.
    for (int i = 0; i < 32; ++i)
        g.tableGlobale.push_back(0x010000u * i + 0x000100u * (31 - i) + 7);
    // The indices stay in display order, as VerifierIndices reads them row by row. Neighbouring
    // rows differ by one index, so a row put in another's place is found.
    for (int y = 0; y < g.hauteur; ++y)
        for (int x = 0; x < 3; ++x)
            g.indices.push_back(static_cast<std::uint8_t>(y + x));
    g.entrelace = true;
    VerifierIndices(*LireGIF(Ecrire("g.gif", OctetsGIF(g))), g, g.tableGlobale);
}

TEST_F(Dossier, GifScreenOutsideTheFrameTakesTheBackgroundEntry) {
    TGifTest g;
    // The 3 x 2 frame placed at (1, 2) covers columns 1 to 3 and rows 2 and 3 of a 6 x 5 screen.
    g.largeurEcran = 6;
    g.hauteurEcran = 5;
    g.tableGlobale = {0x0000FF, 0x00FF00, Brun, Jaune};
    g.fond = 2;
    g.gauche = 1;
    g.haut = 2;
    g.largeur = 3;
    g.hauteur = 2;
    // Index 2, the background entry, is not used by the frame, so a brown pixel can come only from
    // the background.
    g.indices = {0, 1, 3, 3, 1, 0};
    const auto b = LireGIF(Ecrire("g.gif", OctetsGIF(g)));
    VerifierIndices(*b, g, g.tableGlobale);
    // The three points lie above the frame, below and to the right of it, and just left of its
    // first row.
    EXPECT_EQ(b->Pixel(0, 0), Brun);
    EXPECT_EQ(b->Pixel(5, 4), Brun);
    EXPECT_EQ(b->Pixel(0, 2), Brun);

    g.tableLocale = g.tableGlobale; // without a global table the background is black
    g.tableGlobale.clear();
    // The background index is still 2 and the local table has brown there: black shows that this
    // table does not serve for the background.
    const auto n = LireGIF(Ecrire("n.gif", OctetsGIF(g)));
    VerifierIndices(*n, g, g.tableLocale);
    EXPECT_EQ(n->Pixel(0, 0), clNoir);
}

TEST_F(Dossier, GifTransparencyAndLaterFramesAreIgnored) {
    TGifTest g = GifSimple();
    // With both options on, the expected pixels are still those of the plain file: each index of
    // the first frame in its table colour.
    g.transparence = true;
    g.secondeImage = true;
    VerifierIndices(*LireGIF(Ecrire("g.gif", OctetsGIF(g))), g, g.tableGlobale);
}

TEST_F(Dossier, GifOfABitmapReadsBackTheSamePixels) {
    // A full-size picture gives a much longer compressed stream than the small hand-made frames,
    // and the black pixel adds a fourth colour in the middle of a plain area.
    TBitmap image = ImageAttendue(640, 480, 100);
    image.SetPixel(320, 240, 0x000000);
    const auto b = LireGIF(Ecrire("g.gif", OctetsGIFDe(image)));
    EXPECT_TRUE(b->MemesPixels(image));
}

std::string EnteteGif(std::uint32_t largeur, std::uint32_t hauteur) {
    std::string s = "GIF89a";
    // The screen's width and height are two bytes each, low byte first, so both must be at most
    // 65535.
    s += static_cast<char>(largeur & 0xFF);
    s += static_cast<char>(largeur >> 8);
    s += static_cast<char>(hauteur & 0xFF);
    s += static_cast<char>(hauteur >> 8);
    // The lengths are given because these literals contain zero bytes, at which a string built
    // without a length would stop.
    s += std::string("\x80\x00\x00", 3);             // global table of 2 entries
    s += std::string("\x00\x00\x00\xFF\xFF\xFF", 6); // black, white
    return s;
}

struct CasGIFAbime {
    const char* nom;
    std::function<std::string()> octets;
    const char* suite;
};

class GIFAbime : public Dossier, public ::testing::WithParamInterface<CasGIFAbime> {};

TEST_P(GIFAbime, RaisesAReadErrorNamingTheFile) {
    const std::string chemin = Ecrire("x.gif", GetParam().octets());
    const std::string suite = GetParam().suite;
    const bool tropGrande = suite.rfind(" est trop grande", 0) == 0;
    try {
        LireGIF(chemin);
        FAIL() << "accepted";
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  (tropGrande ? "L'image " : "Le fichier ") + chemin + suite);
    }
}

const char* const GifNonValide = " n'est pas une image GIF valide";

// EnteteGif supplies a valid start of 19 bytes, so each case built on it fails only through what
// follows or through its screen size. A ";" closes the file: with it the reader can say that there
// is no image, without it the file just stops. The 65535x65535 frame is followed by no pixel data,
// yet the expected error is about its place on the 640x480 screen.
INSTANTIATE_TEST_SUITE_P(
    Fichiers, GIFAbime,
    ::testing::Values(
        CasGIFAbime{"vide", [] { return std::string(); }, GifNonValide},
        CasGIFAbime{"bmp", [] { return Petit(); }, GifNonValide},
        CasGIFAbime{"sans_image", [] { return EnteteGif(4, 4) + ";"; },
                    " n'est pas une image GIF valide (aucune image)"},
        CasGIFAbime{"fin_brutale", [] { return EnteteGif(4, 4); }, GifNonValide},
        CasGIFAbime{"tronque",
                    [] {
                        // Half of a valid file ends inside the compressed pixels, after headers
                        // that are still whole.
                        const std::string s = OctetsGIFDe(ImageAttendue(64, 48, 30));
                        return s.substr(0, s.size() / 2);
                    },
                    GifNonValide},
        CasGIFAbime{"indice_hors_table",
                    [] {
                        TGifTest g = GifSimple();
                        g.tableGlobale = {0x000000, 0xFFFFFF}; // 2 entries, index 3 used
                        return OctetsGIF(g);
                    },
                    " n'est pas une image GIF valide (couleur hors de la table)"},
        CasGIFAbime{"image_hors_ecran",
                    [] {
                        TGifTest g = GifSimple();
                        // The frame remains 4 pixels wide at column 0, so its last column falls
                        // outside the 3-pixel screen.
                        g.largeurEcran = 3;
                        return OctetsGIF(g);
                    },
                    " n'est pas une image GIF valide (image hors de l'écran logique)"},
        CasGIFAbime{"image_immense_sur_petit_ecran",
                    [] {
                        // Image descriptor 65535x65535 at (0,0), no local table.
                        return EnteteGif(640, 480) +
                               std::string(",\x00\x00\x00\x00\xFF\xFF\xFF\xFF\x00\x02", 11);
                    },
                    " n'est pas une image GIF valide (image hors de l'écran logique)"},
        CasGIFAbime{"ecran_vide", [] { return EnteteGif(0, 0) + ";"; }, GifNonValide},
        CasGIFAbime{"ecran_immense", [] { return EnteteGif(65535, 65535) + ";"; },
                    " est trop grande (65535x65535)"}),
    [](const auto& info) { return std::string(info.param.nom); });

// ---- An expected size ----

TEST_F(Dossier, AnotherDeclaredSizeIsToldWithoutDecoding) {
    const TDimensions plateau{640, 480};
    // An RLE stream that ends at once: a kilobyte that declares 8192 x 8192.
    std::string rle = LireFichier(Fixtures + "/frle8.bmp");
    const std::uint32_t decalage = Lu32Test(rle, 10);
    // Keeps everything before the pixels, palette included; the two bytes 00 01 added next are the
    // RLE mark for the end of the bitmap.
    rle.resize(decalage);
    rle += std::string("\x00\x01", 2);
    Poser32(rle, 18, 8192);
    Poser32(rle, 22, 8192);
    // The declared data size has to match the two bytes left, or the file could be refused for
    // that instead.
    Poser32(rle, 34, 2);
    const auto r = LireBMPAuFormat(Ecrire("r.bmp", rle), plateau);
    // Another size is an answer, not an error: no bitmap comes back, only the declared dimensions,
    // from which the caller can word its own message.
    EXPECT_EQ(r.Bitmap, nullptr);
    EXPECT_EQ(r.Declarees, (TDimensions{8192, 8192}));

    // LireBMP refuses a width of 20000 as too large; when a size is expected, the same width is
    // simply reported.
    const auto bande = LireBMPAuFormat(Ecrire("b.bmp", OctetsBMP24(TBitmap(20000, 2))), plateau);
    EXPECT_EQ(bande.Bitmap, nullptr);
    EXPECT_EQ(bande.Declarees, (TDimensions{20000, 2}));

    TGifTest g = GifSimple();
    // The frame is still 4 x 2: the size that counts for a GIF is that of its logical screen.
    g.largeurEcran = 8192;
    g.hauteurEcran = 8192;
    const auto gif = LireGIFAuFormat(Ecrire("g.gif", OctetsGIF(g)), plateau);
    EXPECT_EQ(gif.Bitmap, nullptr);
    EXPECT_EQ(gif.Declarees, (TDimensions{8192, 8192}));

    // The expected size itself is decoded, and the pixels are the stored ones.
    const auto juste =
        LireBMPAuFormat(Ecrire("j.bmp", OctetsBMP24(ImageAttendue(640, 480, 20))), plateau);
    ASSERT_NE(juste.Bitmap, nullptr);
    EXPECT_TRUE(juste.Bitmap->MemesPixels(ImageAttendue(640, 480, 20)));
}

TEST_F(Dossier, AHeaderThatNoFileCouldBackIsStillAnError) {
    const TDimensions plateau{640, 480};
    std::string seul = OctetsBMP24(TBitmap(8, 4));
    // Only the headers remain, and they then declare 65535 x 65535 pixels that the 54 bytes cannot
    // hold.
    seul.resize(54);
    Poser32(seul, 18, 65535);
    Poser32(seul, 22, 65535);
    const std::string chemin = Ecrire("e.bmp", seul);
    EXPECT_THROW(LireBMPAuFormat(chemin, plateau), EReadError);
    // The same header over a file long enough for its pixels (sparse, not written).
    fs::resize_file(chemin, 54 + std::uintmax_t{65535 * 3 + 3} * 65535);
    // A row of 65535 pixels takes 196605 bytes, padded to 196608, hence the + 3 above; uintmax_t
    // keeps the product with 65535 rows from overflowing an int. Now that the length fits the
    // header, the size is reported instead of raising an error.
    EXPECT_EQ(LireBMPAuFormat(chemin, plateau).Declarees, (TDimensions{65535, 65535}));
    // A screen with no width is an error even when only the size is being compared.
    EXPECT_THROW(LireGIFAuFormat(Ecrire("v.gif", EnteteGif(0, 480) + ";"), plateau), EReadError);
}

TEST_F(Dossier, AFileLongerThanItsImageCanNeedIsRefused) {
    const TDimensions plateau{640, 480};
    const std::string chemin = Ecrire("l.bmp", OctetsBMP24(TBitmap(640, 480, Jaune)));
    // Growing the file adds zero bytes after the pixels. The bound itself is accepted, and one
    // byte more is refused.
    fs::resize_file(chemin, TailleMaxBMP(plateau));
    EXPECT_NE(LireBMPAuFormat(chemin, plateau).Bitmap, nullptr); // trailing bytes up to the bound
    fs::resize_file(chemin, TailleMaxBMP(plateau) + 1);
    try {
        LireBMPAuFormat(chemin, plateau);
        FAIL();
    } catch (const EReadError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Le fichier " + chemin + " est trop long pour une image BMP de 640x480");
    }
    // A GIF is read up to the end of its first image: later frames, however long, are not.
    TGifTest g = GifSimple();
    g.secondeImage = true;
    const std::string gif = Ecrire("g.gif", OctetsGIF(g));
    // The file grows to one gibibyte after its valid content, without a bound like the BMP one
    // being applied to it.
    fs::resize_file(gif, std::uintmax_t{1} << 30);
    EXPECT_NE(LireGIF(gif), nullptr);
}

// ---- Both ----

TEST_F(Dossier, AFileThatCannotBeOpenedIsAFileOpenError) {
    // Folders bearing image names: they exist, but must give the same error as a name that is
    // absent.
    fs::create_directories(dossier_ / "rep.bmp");
    fs::create_directories(dossier_ / "rep.gif");
    for (const std::string nom : {"absent.bmp", "rep.bmp", "absent.gif", "rep.gif"}) {
        const std::string chemin = (dossier_ / nom).string();
        const bool gif = nom.ends_with(".gif");
        try {
            gif ? LireGIF(chemin) : LireBMP(chemin);
            FAIL() << nom;
        } catch (const EFOpenError& e) {
            EXPECT_EQ(std::string(e.what()), "Impossible d'ouvrir le fichier " + chemin);
        }
    }
}

// A pipe or a device named as an image, directly or through a link, is looked at and refused
// without ever being opened: opening a device may act on it, and a pipe's open belongs to
// its writer. The system tells every open of them (inotify); the reading runs in a child,
// which an alarm ends should it wait on a pipe. A link to a regular file is read as that file.
TEST_F(Dossier, APipeOrADeviceIsRefusedWithoutBeingOpened) {
    std::vector<std::string> nonReguliers = {"tube.bmp", "tube.gif"};
    for (const std::string& nom : nonReguliers)
        ASSERT_EQ(::mkfifo((dossier_ / nom).c_str(), 0644), 0);
    // Only root may make a device node: the null device's numbers.
    if (::geteuid() == 0) {
        // The device nodes are added to the list only when they could be made, so an ordinary user
        // runs the test with the pipes alone.
        for (const char* nom : {"nul.bmp", "nul.gif"})
            ASSERT_EQ(::mknod((dossier_ / nom).c_str(), S_IFCHR | 0666, ::makedev(1, 3)), 0);
        nonReguliers.insert(nonReguliers.end(), {"nul.bmp", "nul.gif"});
    }
    fs::create_symlink("tube.gif", dossier_ / "lien_tube.gif");
    Ecrire("vraie.bmp", LireFichier(Fixtures + "/f24.bmp"));
    fs::create_symlink("vraie.bmp", dossier_ / "lien.bmp");
    // Non-blocking, so that the read at the end returns -1 at once when no event is waiting,
    // instead of hanging the test.
    const int veille = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(veille, 0);
    // The watches are set before the fork, so no open by the child can be missed. vraie.bmp has
    // none, since it is meant to be opened.
    for (const std::string& nom : nonReguliers)
        ASSERT_GE(::inotify_add_watch(veille, (dossier_ / nom).c_str(), IN_OPEN), 0);
    std::vector<std::string> noms = nonReguliers;
    // The link needs no watch of its own: opening it would open tube.gif, which has one.
    noms.push_back("lien_tube.gif");

    int tube[2];
    ASSERT_EQ(::pipe(tube), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(tube[0]);
        ::alarm(20);
        // One line per name, sent to the parent as a whole: the parent compares text, so a single
        // failure shows which name went wrong and how.
        std::string rapport;
        for (const std::string& nom : noms) {
            const std::string chemin = (dossier_ / nom).string();
            try {
                nom.ends_with(".gif") ? LireGIF(chemin) : LireBMP(chemin);
                rapport += nom + " : lu\n";
            } catch (const Exception& e) {
                rapport += nom + " : " + e.what() + "\n";
            }
            std::string octets;
            // The general file reader must refuse the same names. It adds a line only when it does
            // not, which breaks the comparison with the expected report.
            if (LireFichierBinaire(chemin, octets, 1024) != TResultatLecture::Refuse)
                rapport += nom + " : pas refusé en lecture\n";
        }
        rapport += "lien.bmp : ";
        rapport +=
            LireBMP((dossier_ / "lien.bmp").string())->MemesPixels(*LireBMP(Fixtures + "/f24.bmp"))
                ? "lu\n"
                : "autre\n";
        const bool ecrit = ::write(tube[1], rapport.data(), rapport.size()) ==
                           static_cast<ssize_t>(rapport.size());
        ::_exit(ecrit ? 0 : 3);
    }
    ::close(tube[1]);
    // The pipe is read before the child is waited for; in the other order, a report too long for
    // the pipe would leave both processes waiting on each other.
    std::string lu = LireTube(tube[0]);
    int statut = 0;
    ASSERT_EQ(::waitpid(pid, &statut, 0), pid);
    // If the alarm ended the child, it did not exit by itself, and the message names the signal.
    ASSERT_TRUE(WIFEXITED(statut)) << "la lecture a attendu : " << strsignal(WTERMSIG(statut));
    std::string attendu;
    // Follows the order of noms, as the child does, and expects the link under its own path, not
    // its target's.
    for (const std::string& nom : noms)
        attendu += nom + " : Impossible d'ouvrir le fichier " + (dossier_ / nom).string() + "\n";
    attendu += "lien.bmp : lu\n";
    EXPECT_EQ(lu, attendu);
    char evenements[4096];
    // -1 means that the queue is empty: none of the watched pipes and devices was opened, even
    // briefly.
    EXPECT_EQ(::read(veille, evenements, sizeof evenements), -1) << "un fichier a été ouvert";
    ::close(veille);
}

// Damaged copies of valid files: each is either read or refused with EReadError.
TEST_F(Dossier, MutatedFilesNeverCrash) {
    // The flag says whether the bytes are a GIF, and so which reader gets them.
    const std::vector<std::pair<std::string, bool>> bases = {
        {OctetsGIFDe(ImageAttendue(32, 24, 20)), true},
        {LireFichier(Fixtures + "/f8.bmp"), false},
        {LireFichier(Fixtures + "/f4.bmp"), false},
        {LireFichier(Fixtures + "/frle8.bmp"), false}};
    // The fixed seed makes each run damage the same bytes, so a failure can be repeated.
    std::mt19937 alea(12345);
    int lus = 0, refuses = 0;
    for (const auto& [base, gif] : bases)
        for (int essai = 0; essai < 200; ++essai) {
            std::string s = base;
            // One to four bytes are replaced; a replacement may happen to equal the old byte,
            // which leaves a valid file.
            const int changements = 1 + static_cast<int>(alea() % 4);
            for (int k = 0; k < changements; ++k) {
                // Mostly the headers and tables, where sizes and offsets live.
                const std::size_t i =
                    alea() % 2 ? alea() % std::min<std::size_t>(s.size(), 1100) : alea() % s.size();
                s[i] = static_cast<char>(alea());
            }
            // About one copy in eight is also cut, to any length from zero to one byte less than
            // the whole.
            if (alea() % 8 == 0) s.resize(alea() % s.size());
            const std::string chemin = Ecrire(gif ? "m.gif" : "m.bmp", s);
            try {
                gif ? LireGIF(chemin) : LireBMP(chemin);
                ++lus;
            } catch (const EReadError&) {
                ++refuses;
            }
        }
    // Over the 800 copies both outcomes must occur; otherwise the damage would be too slight or
    // too heavy to exercise both paths.
    EXPECT_GT(refuses, 0);
    EXPECT_GT(lus, 0);
}

} // namespace
