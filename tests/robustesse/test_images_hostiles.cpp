// Hostile images: giant declared sizes, truncations, corruptions, GIFs without an image
// or with an LZW stream that never ends. Each one is refused with the reader's error or
// read at exactly its declared size, quickly and without a huge allocation.
#include "Bac.h"
#include "FabriqueImages.h"
#include "ImageLecture.h"

#include <fstream>
#include <functional>

// A scratch folder made current, a fresh loader and a recorder for the message boxes.
class Hostile : public Bac {};

namespace {

// Low byte first, the order both formats use: 640 (0x0280) gives the bytes 80 02. Bits above the
// sixteenth are dropped.
std::string U16(unsigned v) {
    return {char(v & 0xFF), char(v >> 8 & 0xFF)};
}
std::string U32(std::uint32_t v) {
    return U16(v & 0xFFFF) + U16(v >> 16);
}

// A GIF screen of the given size with a two-colour global table, then `suite`.
std::string EcranGIF(unsigned largeur, unsigned hauteur, const std::string& suite) {
    // The explicit lengths keep the NUL bytes, at which a bare literal would end. The flag byte
    // 0x80 announces a global table whose zero size bits mean two entries, hence the six colour
    // bytes that follow.
    return "GIF89a" + U16(largeur) + U16(hauteur) + std::string("\x80\x00\x00", 3) +
           std::string("\x00\x00\x00\xFF\xFF\xFF", 6) + suite;
}
// An image descriptor covering the whole screen, LZW code size 2, then `donnees`.
std::string CadreGIF(unsigned largeur, unsigned hauteur, const std::string& donnees) {
    // The zero flag byte means no local colour table and no interlacing, so the pixels would use
    // the screen's two colours.
    return "," + U16(0) + U16(0) + U16(largeur) + U16(hauteur) + std::string("\x00\x02", 2) +
           donnees;
}
// Sub-blocks of 3-bit clear codes (code 4), which yield no pixel at all: `blocs` of them,
// with no terminating empty block.
std::string CodesEffacement(int blocs) {
    // The first byte is the sub-block's length, 255, which the 85 groups of three bytes fill
    // exactly. Read from the low bit up, 24 49 92 is eight times the 3-bit code 4, so a block
    // holds 680 clear codes.
    std::string bloc(1, char(255));
    for (int i = 0; i < 85; ++i)
        bloc += std::string("\x24\x49\x92", 3);
    std::string s;
    for (int i = 0; i < blocs; ++i)
        s += bloc;
    return s;
}
// A Windows bitmap header (40 bytes) declaring the size, 24 bits, and no pixel data.
std::string EnteteBMP(std::int32_t largeur, std::int32_t hauteur) {
    // The pixel offset, 54, is 14 bytes of file header plus 40 of bitmap header, so it points just
    // past the end of the data. A negative height keeps its two's complement bits through the
    // cast.
    return "BM" + U32(54) + U32(0) + U32(54) + U32(40) + U32(static_cast<std::uint32_t>(largeur)) +
           U32(static_cast<std::uint32_t>(hauteur)) + U16(1) + U16(24) + U32(0) + U32(0) + U32(0) +
           U32(0) + U32(0) + U32(0);
}

using TLecteur = std::unique_ptr<TBitmap> (*)(const std::string&);

// The bytes come from a function so that they are built when the case runs, not when the tests are
// registered. The name becomes part of the test's name, so it must be unique and hold only
// letters, digits and underscores.
struct TCasImage {
    const char* nom;
    std::function<std::string()> octets;
    TLecteur lecteur;
    const char* attendu; // the error, or "" for an image read
};

// The expected messages quote these names, so changing one means changing the table below as well.
std::string FichierDe(TLecteur lecteur) {
    return lecteur == &LireGIF ? "i.gif" : "i.bmp";
}

} // namespace

class ImagesHostiles : public Bac, public ::testing::WithParamInterface<TCasImage> {};

// Despite the test's name, a case may also expect success: its expected error is then empty.
TEST_P(ImagesHostiles, SontRefusees) {
    const std::string nom = FichierDe(GetParam().lecteur);
    Fichier(nom, GetParam().octets());
    EXPECT_EQ(Erreur([&] { GetParam().lecteur(nom); }), GetParam().attendu);
}

// The two endless LZW streams differ only in length: 4000 blocks make 1,024,000 bytes, refused as
// too long for 640x480, while 400 make 102,400, which pass that limit and fail as an invalid
// image. For the 32-bit limits, the message must show the height as 2147483648, a magnitude that a
// signed 32-bit integer cannot hold.
INSTANTIATE_TEST_SUITE_P(
    Robustesse, ImagesHostiles,
    ::testing::Values(
        TCasImage{"gif_65535", [] { return EcranGIF(65535, 65535, ";"); }, &LireGIF,
                  "EReadError: L'image i.gif est trop grande (65535x65535)"},
        TCasImage{"gif_65535_cadre",
                  [] { return EcranGIF(65535, 65535, CadreGIF(65535, 65535, CodesEffacement(4))); },
                  &LireGIF, "EReadError: L'image i.gif est trop grande (65535x65535)"},
        TCasImage{"bmp_65535", [] { return EnteteBMP(65535, 65535); }, &LireBMP,
                  "EReadError: L'image i.bmp est trop grande (65535x65535)"},
        TCasImage{"bmp_65535_haut_en_bas", [] { return EnteteBMP(65535, -65535); }, &LireBMP,
                  "EReadError: L'image i.bmp est trop grande (65535x65535)"},
        TCasImage{"bmp_limites_32_bits", [] { return EnteteBMP(2147483647, -2147483647 - 1); },
                  &LireBMP, "EReadError: L'image i.bmp est trop grande (2147483647x2147483648)"},
        TCasImage{"bmp_os2_65535",
                  [] {
                      // The older 12-byte header stores its sizes on 16 bits, so 65535 is the
                      // largest it can declare; the pixel offset is 14 + 12 = 26.
                      return "BM" + U32(26) + U32(0) + U32(26) + U32(12) + U16(65535) + U16(65535) +
                             U16(1) + U16(24);
                  },
                  &LireBMP, "EReadError: L'image i.bmp est trop grande (65535x65535)"},
        TCasImage{"bmp_vide", [] { return std::string(); }, &LireBMP,
                  "EReadError: Le fichier i.bmp n'est pas une image BMP valide"},
        TCasImage{"gif_vide", [] { return std::string(); }, &LireGIF,
                  "EReadError: Le fichier i.gif n'est pas une image GIF valide"},
        TCasImage{"gif_sans_image", [] { return EcranGIF(640, 480, ";"); }, &LireGIF,
                  "EReadError: Le fichier i.gif n'est pas une image GIF valide (aucune image)"},
        TCasImage{"gif_sans_fin", [] { return EcranGIF(640, 480, ""); }, &LireGIF,
                  "EReadError: Le fichier i.gif n'est pas une image GIF valide"},
        TCasImage{"lzw_sans_fin",
                  [] { return EcranGIF(640, 480, CadreGIF(640, 480, CodesEffacement(4000))); },
                  &LireGIF,
                  "EReadError: Le fichier i.gif est trop long pour une image GIF de 640x480"},
        TCasImage{"lzw_sans_fin_court",
                  [] { return EcranGIF(640, 480, CadreGIF(640, 480, CodesEffacement(400))); },
                  &LireGIF, "EReadError: Le fichier i.gif n'est pas une image GIF valide"},
        TCasImage{
            "lzw_bloc_vide_trop_tot",
            [] { return EcranGIF(640, 480, CadreGIF(640, 480, CodesEffacement(2) + '\0' + ';')); },
            &LireGIF, "EReadError: Le fichier i.gif n'est pas une image GIF valide"},
        TCasImage{"bmp_tronque",
                  [] {
                      // Only the last byte is missing: the header stays intact and the fault shows
                      // at the very end of the pixels.
                      const std::string b = OctetsBMP24(TBitmap(640, 480, 0x00CEFF));
                      return b.substr(0, b.size() - 1);
                  },
                  &LireBMP, "EReadError: Le fichier i.bmp n'est pas une image BMP valide"},
        TCasImage{"gif_640x480", [] { return OctetsGIFDe(TBitmap(640, 480, 0x00CEFF)); }, &LireGIF,
                  ""}),
    [](const auto& info) { return std::string(info.param.nom); });

// Every prefix and every single-byte corruption of small real images: the reader refuses
// it with one of its errors or gives the size that the header declares, nothing else.
namespace {

// The 13x7 image sits at (1, 1) inside a 16x9 screen, so a reader that returned the image's size
// instead of the screen's would be caught.
std::string GifEntrelace() {
    TGifTest g;
    g.largeurEcran = 16, g.hauteurEcran = 9;
    g.tableGlobale = {0x000000, 0xFFFFFF, 0x00CEFF, 0xFF0000};
    g.gauche = 1, g.haut = 1, g.largeur = 13, g.hauteur = 7, g.entrelace = true;
    // One index per pixel, 91 in all; as 13 is not a multiple of 4, each row starts one colour
    // further than the row before.
    for (int i = 0; i < 13 * 7; ++i)
        g.indices.push_back(static_cast<std::uint8_t>(i % 4));
    g.secondeImage = true;
    return OctetsGIF(g);
}

// Passes when the reader throws an Exception or returns the given size. A null result ends only
// this call, so the caller's loop goes on to its next case.
void VerifierLecture(TLecteur lecteur, const std::string& octets, int largeur, int hauteur,
                     const std::string& cas) {
    const std::string nom = FichierDe(lecteur);
    {
        // The inner block closes the stream, and so flushes it, before the reader opens the file.
        std::ofstream f(nom, std::ios::binary | std::ios::trunc);
        f.write(octets.data(), static_cast<std::streamsize>(octets.size()));
    }
    try {
        const auto b = lecteur(nom);
        ASSERT_NE(b, nullptr) << cas;
        EXPECT_EQ(b->Width(), largeur) << cas;
        EXPECT_EQ(b->Height(), hauteur) << cas;
    } catch (const Exception&) {
    }
}

// The casts matter where char is signed: 0xFF would otherwise become -1 and set all the upper
// bits. The caller ensures that i + 1 is inside the string.
int Dimension(const std::string& d, std::size_t i) {
    return static_cast<unsigned char>(d[i]) | static_cast<unsigned char>(d[i + 1]) << 8;
}

} // namespace

TEST_F(Hostile, ToutPrefixeDUneImageEstRefuseOuLuASaTaille) {
    const std::string bmp = OctetsBMP24(TBitmap(16, 9, 0x00CEFF));
    // The BMP must fail at every length short of the whole, the empty file included; the GIF below
    // may also be read, provided its size is 16x9.
    for (std::size_t n = 0; n < bmp.size(); ++n)
        EXPECT_NE(Erreur([&] {
                      Fichier("i.bmp", bmp.substr(0, n));
                      LireBMP("i.bmp");
                  }),
                  "")
            << "BMP tronqué à " << n;
    const std::string gif = GifEntrelace();
    for (std::size_t n = 0; n < gif.size(); ++n)
        VerifierLecture(&LireGIF, gif.substr(0, n), 16, 9, "GIF tronqué à " + std::to_string(n));
}

TEST_F(Hostile, ToutOctetCorrompuDonneUneErreurOuLaTailleDeclaree) {
    // At 5 pixels wide, a 24-bit row takes 15 bytes and is padded to 16, so the corruption reaches
    // padding bytes too.
    for (const auto& [lecteur, octets] :
         {std::pair<TLecteur, std::string>{&LireBMP, OctetsBMP24(TBitmap(5, 3, 0x00CEFF))},
          std::pair<TLecteur, std::string>{&LireGIF, GifEntrelace()}}) {
        for (std::size_t i = 0; i < octets.size(); ++i) {
            // All bits clear, all set, the top bit alone and all but the top bit: the last two sit
            // on either side of a sign change.
            for (const unsigned char v : {0x00, 0xFF, 0x80, 0x7F}) {
                std::string c = octets;
                c[i] = static_cast<char>(v);
                int l = 0, h = 0;
                if (lecteur == &LireGIF) {
                    // The expected size is read from the corrupted copy, since the changed byte
                    // may belong to the size itself.
                    l = Dimension(c, 6), h = Dimension(c, 8);
                } else {
                    l = static_cast<std::int32_t>(Dimension(c, 18) | Dimension(c, 20) << 16);
                    h = static_cast<std::int32_t>(Dimension(c, 22) | Dimension(c, 24) << 16);
                    // A negative height means rows stored from the top down. With its top byte set
                    // to 0xFF, the height 3 becomes -16777213, so 16777213 is expected. The
                    // negation cannot overflow: one byte changes at a time, so the low byte is
                    // still 3 whenever the top one makes the value negative.
                    h = h < 0 ? -h : h;
                }
                VerifierLecture(lecteur, c, l, h,
                                "octet " + std::to_string(i) + " = " + std::to_string(v));
            }
        }
    }
}

TEST_F(Hostile, LesFichiersNonReguliersSontRefusesParLesLecteurs) {
    // The open error tells a refusal by file type from a failed read: /dev/null, if opened, would
    // look like an empty file and give the invalid image message instead. /dev/zero and
    // /dev/urandom never end, and /dev/stdin could wait for input.
    for (const char* chemin : {"/dev/zero", "/dev/stdin", "/dev/null", "/dev/urandom", "/tmp"}) {
        EXPECT_EQ(Erreur([&] { LireBMP(chemin); }),
                  std::string("EFOpenError: Impossible d'ouvrir le fichier ") + chemin);
        EXPECT_EQ(Erreur([&] { LireGIF(chemin); }),
                  std::string("EFOpenError: Impossible d'ouvrir le fichier ") + chemin);
    }
}
