// Windows bitmap, GIF and PNG writers: each file built whole in memory, then put in place
// safely.
#include "ImageEcriture.h"

#include "EcritureSure.h"
#include "Erreurs.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>

#include <gif_lib.h>

#include <array>
#include <vector>

namespace {

// Turns a bitmap into the bytes of a BMP, GIF or PNG file, then passes the complete string to
// EcrireFichierSur, so an encoding failure comes before the destination is touched. BMP headers
// and rows are laid out by hand with the little-endian helpers, GIF goes through giflib with a
// fixed palette, and PNG through Qt. Pixels are 32-bit words with red in the low byte, then green,
// then blue. The path given to the byte builders serves only for reporting errors.
void Poser16(std::vector<std::uint8_t>& v, std::size_t pos, std::uint16_t x) {
    v[pos] = x & 0xFF;
    v[pos + 1] = x >> 8;
}

void Poser32(std::vector<std::uint8_t>& v, std::size_t pos, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[pos + i] = (x >> (8 * i)) & 0xFF;
}

// The palette: the 216-colour cube, then 40 unused black entries to reach the power of
// two that a GIF colour table needs.
struct TPaletteCube {
    std::array<GifColorType, 256> couleurs{};
    TPaletteCube() {
        for (int i = 0; i < 216; ++i) {
            // Entry i is 36 x red + 6 x green + blue in levels of 0 to 5: entry 100 has levels 2,
            // 4, 4, so the colour 102, 204, 204. The index tables in EnregistrerGIF must keep this
            // order.
            couleurs[i].Red = static_cast<GifByteType>(51 * (i / 36));
            couleurs[i].Green = static_cast<GifByteType>(51 * (i / 6 % 6));
            couleurs[i].Blue = static_cast<GifByteType>(51 * (i % 6));
        }
    }
};

} // namespace

void EnregistrerBMP(const TBitmap& image, const std::string& chemin) {
    EcrireFichierSur(chemin, OctetsBMP(image, chemin));
}

std::string OctetsBMP(const TBitmap& image, const std::string& chemin) {
    const int l = image.Width(), h = image.Height();
    // Rows are padded to a multiple of four bytes: a width of 5 gives 15 bytes, rounded up to 16.
    const std::size_t pasLigne = (static_cast<std::size_t>(l) * 3 + 3) & ~std::size_t{3};
    const std::size_t tailleDonnees = pasLigne * static_cast<std::size_t>(h);
    constexpr std::size_t entete = 14 + 40;
    // The header stores the file size in 32 bits, so the 54 header bytes must fit along with the
    // pixels.
    if (tailleDonnees > 0xFFFFFFFFu - entete) EchecCreation(chemin);

    // The zero fill matters: it supplies the row padding and the header fields not set below,
    // including compression, where 0 means uncompressed.
    std::vector<std::uint8_t> f(entete + tailleDonnees, 0);
    f[0] = 'B';
    f[1] = 'M';
    Poser32(f, 2, static_cast<std::uint32_t>(f.size()));
    Poser32(f, 10, entete);
    Poser32(f, 14, 40);
    Poser32(f, 18, static_cast<std::uint32_t>(l));
    Poser32(f, 22, static_cast<std::uint32_t>(h)); // positive height: rows bottom-up
    Poser16(f, 26, 1);
    Poser16(f, 28, 24);
    Poser32(f, 34, static_cast<std::uint32_t>(tailleDonnees));
    Poser32(f, 38, 2835); // 72 dpi
    Poser32(f, 42, 2835);
    for (int y = 0; y < h; ++y) {
        const std::uint32_t* src = image.Ligne(y);
        // Recomputed for each row, which skips the padding and flips the order: with h = 3, row 0
        // lands in the last slot.
        std::uint8_t* dst = f.data() + entete + static_cast<std::size_t>(h - 1 - y) * pasLigne;
        for (int x = 0; x < l; ++x) {
            const std::uint32_t c = src[x];
            *dst++ = (c >> 16) & 0xFF; // blue, green, red
            *dst++ = (c >> 8) & 0xFF;
            *dst++ = c & 0xFF;
        }
    }
    return std::string(f.begin(), f.end());
}

void EnregistrerGIF(const TBitmap& image, const std::string& chemin) {
    const int l = image.Width(), h = image.Height();
    if (l > 0xFFFF || h > 0xFFFF) EchecCreation(chemin); // GIF sizes are 16-bit

    static const TPaletteCube palette;
    // One table a channel turns a pixel into its entry with three look-ups.
    static const auto niveaux = [] {
        std::array<std::array<std::uint8_t, 256>, 3> t{};
        for (int v = 0; v < 256; ++v) {
            // The largest sum of the three tables is 180 + 30 + 5 = 215, so an index fits a byte
            // and stays within the cube.
            t[0][v] = static_cast<std::uint8_t>(36 * NiveauCube(v));
            t[1][v] = static_cast<std::uint8_t>(6 * NiveauCube(v));
            t[2][v] = NiveauCube(v);
        }
        return t;
    }();

    std::string octets;
    {
        TGifEcriture gif(octets, chemin);
        ColorMapObject* carte = GifMakeMapObject(256, palette.couleurs.data());
        if (!carte) EchecCreation(chemin);
        const int ecran = EGifPutScreenDesc(gif.Gif(), l, h, 8, 0, carte);
        // Freed before the result is checked, so a failure reported by Verifier can't leak the
        // map.
        GifFreeMapObject(carte); // the screen descriptor keeps its own copy
        gif.Verifier(ecran);
        // No local colour table, so the image uses the screen's; not interlaced, so rows must be
        // sent from top to bottom.
        gif.Verifier(EGifPutImageDesc(gif.Gif(), 0, 0, l, h, false, nullptr));
        std::vector<GifPixelType> ligne(static_cast<std::size_t>(l));
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* src = image.Ligne(y);
            for (int x = 0; x < l; ++x) {
                const std::uint32_t c = src[x];
                // Red 255, green 128, blue 0 gives 180 + 12 + 0 = 192, the same entry as
                // IndexCube.
                ligne[x] =
                    static_cast<GifPixelType>(niveaux[0][c & 0xFF] + niveaux[1][(c >> 8) & 0xFF] +
                                              niveaux[2][(c >> 16) & 0xFF]);
            }
            gif.Verifier(EGifPutLine(gif.Gif(), ligne.data(), l));
        }
        gif.Fermer();
    }
    EcrireFichierSur(chemin, octets);
}

void EnregistrerPNG(const TBitmap& image, const std::string& chemin) {
    EcrireFichierSur(chemin, OctetsPNG(image, chemin));
}

std::string OctetsPNG(const TBitmap& image, const std::string& chemin) {
    // An empty bitmap has no row 0 to point to. The view below borrows the pixels and steps
    // Width() * 4 bytes a row, so it relies on the bitmap's rows being contiguous.
    if (image.Vide()) EchecCreation(chemin);
    // The bitmap's words are RGBX8888 already: Qt encodes them without a conversion pass.
    const QImage vue(reinterpret_cast<const uchar*>(image.Ligne(0)), image.Width(), image.Height(),
                     image.Width() * 4, QImage::Format_RGBX8888);
    QByteArray octets;
    QBuffer tampon(&octets);
    tampon.open(QIODevice::WriteOnly);
    if (!vue.save(&tampon, "PNG")) EchecCreation(chemin);
    return octets.toStdString();
}
