// BMP and GIF readers: headers checked by hand before any decoding or allocation.
#include "ImageLecture.h"

#include "Erreurs.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// What writers add besides the pixels (comments, colour profiles, padding): generous.
constexpr std::uint64_t MargeFichierImage = std::uint64_t{256} << 10;
// Enough for any bitmap header, its bit-field masks and a 256-entry palette.
constexpr std::size_t TailleEnteteBMP = 2048;

[[noreturn]] void ImpossibleOuvrir(const std::string& chemin) {
    throw EFOpenError("Impossible d'ouvrir le fichier " + chemin);
}

[[noreturn]] void Invalide(const std::string& chemin, const char* genre,
                           const std::string& detail = "") {
    throw EReadError("Le fichier " + chemin + " n'est pas une image " + genre + " valide" + detail);
}

std::string TexteDimensions(long long largeur, long long hauteur) {
    return std::to_string(largeur) + "x" + std::to_string(hauteur);
}

[[noreturn]] void TropLong(const std::string& chemin, const char* genre, TDimensions d) {
    throw EReadError("Le fichier " + chemin + " est trop long pour une image " + genre + " de " +
                     TexteDimensions(d.Largeur, d.Hauteur));
}

// Opens the image file; devices, pipes and missing files are the file-open error.
void Ouvrir(const TFichierLecture& fichier, const std::string& chemin) {
    if (fichier.Ouverture() != TResultatLecture::Lu) ImpossibleOuvrir(chemin);
}

void VerifierDimensions(const std::string& chemin, long long largeur, long long hauteur) {
    if (largeur > DimensionMaxImage || hauteur > DimensionMaxImage ||
        largeur * hauteur > PixelsMaxImage)
        throw EReadError("L'image " + chemin + " est trop grande (" +
                         TexteDimensions(largeur, hauteur) + ")");
}

// ---- Windows bitmap ----

std::uint32_t Lu16(const std::string& d, std::size_t i) {
    return static_cast<unsigned char>(d[i]) | static_cast<unsigned char>(d[i + 1]) << 8;
}
std::uint32_t Lu32(const std::string& d, std::size_t i) {
    return Lu16(d, i) | Lu16(d, i + 2) << 16;
}

constexpr std::uint32_t BI_RGB = 0, BI_RLE8 = 1, BI_RLE4 = 2, BI_BITFIELDS = 3;

// Walks an RLE stream to make sure that it is complete: a truncated one would otherwise
// load with its missing rows black.
bool RleComplet(const std::string& d, std::size_t debut, std::size_t fin, bool rle4,
                long long hauteur) {
    std::size_t i = debut;
    long long y = 0;
    while (i + 1 < fin) {
        const unsigned nombre = static_cast<unsigned char>(d[i]);
        const unsigned valeur = static_cast<unsigned char>(d[i + 1]);
        i += 2;
        if (nombre != 0) continue; // a run of one value
        if (valeur == 0) {
            ++y; // end of line
        } else if (valeur == 1) {
            return true; // end of bitmap
        } else if (valeur == 2) {
            if (i + 2 > fin) return false;
            y += static_cast<unsigned char>(d[i + 1]);
            i += 2;
        } else {
            std::size_t octets = rle4 ? (valeur + 1) / 2 : valeur;
            octets += octets & 1; // absolute runs are padded to a word
            if (i + octets > fin) return false;
            i += octets;
        }
    }
    // No end-of-bitmap mark: complete only if every row was ended.
    return y >= hauteur;
}

// What the header says, checked for what no real bitmap can have.
struct TEnteteBMP {
    long long largeur = 0, hauteur = 0; // the height without its sign
    bool basEnHaut = true;
    std::uint32_t bits = 0, compression = BI_RGB, decalage = 0, tailleEntete = 0,
                  couleursUtilisees = 0, tailleImage = 0;
    std::array<std::uint32_t, 3> masques{}; // red, green, blue, for 16 and 32 bits
    bool Rle() const { return compression == BI_RLE8 || compression == BI_RLE4; }
    // Bytes of a row of uncompressed pixels, padded to four.
    std::uint64_t Pas() const { return (std::uint64_t(largeur) * bits + 31) / 32 * 4; }
};

// `d` holds the beginning of the file (TailleEnteteBMP bytes, or the whole of a shorter one).
TEnteteBMP LireEnteteBMP(const std::string& chemin, const std::string& d) {
    const auto invalide = [&] { Invalide(chemin, "BMP"); };
    if (d.size() < 18 || d[0] != 'B' || d[1] != 'M') invalide();
    TEnteteBMP e;
    e.decalage = Lu32(d, 10);
    e.tailleEntete = Lu32(d, 14);
    long long l = 0, h = 0;
    std::uint32_t plans = 0;
    if (e.tailleEntete == 12) {
        if (d.size() < 26) invalide();
        l = Lu16(d, 18);
        h = Lu16(d, 20);
        plans = Lu16(d, 22);
        e.bits = Lu16(d, 24);
    } else if (e.tailleEntete == 40 || e.tailleEntete == 52 || e.tailleEntete == 56 ||
               e.tailleEntete == 64 || e.tailleEntete == 108 || e.tailleEntete == 124) {
        if (d.size() < 14 + std::size_t{e.tailleEntete}) invalide();
        l = static_cast<std::int32_t>(Lu32(d, 18));
        h = static_cast<std::int32_t>(Lu32(d, 22));
        plans = Lu16(d, 26);
        e.bits = Lu16(d, 28);
        e.compression = Lu32(d, 30);
        e.tailleImage = Lu32(d, 34);
        e.couleursUtilisees = Lu32(d, 46);
    } else {
        invalide();
    }
    e.basEnHaut = h > 0;
    h = h < 0 ? -h : h;
    const std::uint32_t bits = e.bits, compression = e.compression;
    if (l <= 0 || h == 0 || plans != 1) invalide();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) invalide();
    if (compression == BI_RLE8 && bits != 8) invalide();
    if (compression == BI_RLE4 && bits != 4) invalide();
    if (compression == BI_BITFIELDS && (bits != 16 && bits != 32)) invalide();
    if (compression > BI_BITFIELDS || (compression == BI_BITFIELDS && e.tailleEntete == 64))
        invalide(); // 3 means Huffman in OS/2 headers; none of the others is a bitmap
    if (e.Rle() && !e.basEnHaut) invalide(); // RLE images are bottom-up only
    if (e.decalage < 14 + e.tailleEntete) invalide();
    if (compression == BI_BITFIELDS) {
        // After a 40-byte header the masks follow it; the later headers hold them at the
        // same place. Either way they come before the pixels.
        if (e.decalage < 14 + 40 + 12 || d.size() < 66) invalide();
        e.masques = {Lu32(d, 54), Lu32(d, 58), Lu32(d, 62)};
    } else if (bits == 16) {
        e.masques = {0x7C00, 0x03E0, 0x001F}; // 5 bits a channel
    }
    e.largeur = l;
    e.hauteur = h;
    return e;
}

// The bytes that the pixel data needs at least: all of it for an uncompressed bitmap, an
// end mark for an RLE one.
std::uint64_t BesoinBMP(const TEnteteBMP& e) {
    if (e.Rle()) return std::uint64_t{e.decalage} + 2;
    const unsigned __int128 n = static_cast<unsigned __int128>(e.Pas()) * e.hauteur + e.decalage;
    return n > std::numeric_limits<std::uint64_t>::max() ? std::numeric_limits<std::uint64_t>::max()
                                                         : static_cast<std::uint64_t>(n);
}

// What QImageReader would let pass silently: a truncated pixel array or RLE stream.
void VerifierDonneesBMP(const std::string& chemin, const std::string& d, const TEnteteBMP& e) {
    const auto invalide = [&] { Invalide(chemin, "BMP"); };
    if (e.decalage > d.size()) invalide();
    if (e.Rle()) {
        std::size_t fin = d.size();
        if (e.tailleImage != 0) {
            if (std::size_t{e.decalage} + e.tailleImage > d.size()) invalide();
            fin = std::size_t{e.decalage} + e.tailleImage;
        }
        if (!RleComplet(d, e.decalage, fin, e.compression == BI_RLE4, e.hauteur)) invalide();
    } else if (BesoinBMP(e) > d.size()) {
        invalide();
    }
}

// A bitmap of the header's size whose rows are filled from the uncompressed pixel rows of
// the file, bottom-up or top-down: `ligne(pixels of the row in the file, row of the bitmap,
// width)` for each.
template <class FLigne>
std::unique_ptr<TBitmap> DecoderLignes(const std::string& d, const TEnteteBMP& e, FLigne ligne) {
    const int l = static_cast<int>(e.largeur), h = static_cast<int>(e.hauteur);
    auto bitmap = std::make_unique<TBitmap>(l, h);
    const std::size_t pas = e.Pas();
    for (int r = 0; r < h; ++r)
        ligne(reinterpret_cast<const unsigned char*>(d.data() + e.decalage + pas * std::size_t(r)),
              bitmap->Ligne(e.basEnHaut ? h - 1 - r : r), l);
    return bitmap;
}

// The uncompressed palette forms (1, 4 or 8 bits) and 24 and 32 bits, decoded here: several
// times faster than the generic reader, and the padding byte of 32-bit pixels is ignored
// as Windows does.
bool DecodageDirect(const TEnteteBMP& e) {
    return e.compression == BI_RGB && e.bits != 16;
}

std::unique_ptr<TBitmap> DecoderDirect(const std::string& d, const TEnteteBMP& e) {
    std::array<std::uint32_t, 256> palette;
    palette.fill(TBitmap::Stocke(clNoir)); // an index beyond the palette reads black
    if (e.bits <= 8) {
        const std::size_t debut = 14 + std::size_t{e.tailleEntete};
        const std::size_t taille = e.tailleEntete == 12 ? 3 : 4;
        std::size_t nombre = std::size_t{1} << e.bits;
        if (e.couleursUtilisees != 0 && e.couleursUtilisees < nombre) nombre = e.couleursUtilisees;
        nombre = std::min(nombre, (e.decalage - debut) / taille);
        for (std::size_t i = 0; i < nombre; ++i) {
            const auto* p = reinterpret_cast<const unsigned char*>(d.data() + debut + i * taille);
            palette[i] = TBitmap::Stocke(p[2] | p[1] << 8 | static_cast<TCouleur>(p[0]) << 16);
        }
    }
    const int bits = static_cast<int>(e.bits);
    return DecoderLignes(d, e, [&](const unsigned char* p, std::uint32_t* cible, int l) {
        switch (bits) {
        case 32:
            for (int x = 0; x < l; ++x, p += 4)
                cible[x] = TBitmap::Stocke(p[2] | p[1] << 8 | static_cast<TCouleur>(p[0]) << 16);
            break;
        case 24:
            for (int x = 0; x < l; ++x, p += 3)
                cible[x] = TBitmap::Stocke(p[2] | p[1] << 8 | static_cast<TCouleur>(p[0]) << 16);
            break;
        case 8:
            for (int x = 0; x < l; ++x)
                cible[x] = palette[p[x]];
            break;
        default: { // 4 or 1 bits, most significant first
            const int parOctet = 8 / bits;
            const unsigned masque = (1u << bits) - 1;
            for (int x = 0; x < l; ++x) {
                const int decalageBits = 8 - bits * (x % parOctet + 1);
                cible[x] = palette[(p[x / parOctet] >> decalageBits) & masque];
            }
        }
        }
    });
}

// One channel of a 16- or 32-bit pixel under a bit-field mask, as 8 bits: a narrower field
// is scaled up by shifting (five bits 11111 give 248, as Qt's and Windows' readers give),
// a wider one keeps its 8 high bits.
class TCanal {
  public:
    explicit TCanal(std::uint32_t masque) : masque_(masque) {
        if (masque == 0) return;
        while (!(masque >> decalage_ & 1))
            ++decalage_;
        const std::uint64_t plus = (std::uint64_t{masque} >> decalage_) + 1;
        int largeur = 0;
        while ((std::uint64_t{1} << largeur) < plus)
            ++largeur;
        if (largeur > 8)
            reduction_ = largeur - 8;
        else
            facteur_ = static_cast<std::uint32_t>(256 / plus);
    }
    std::uint32_t operator()(std::uint32_t pixel) const {
        return ((((pixel & masque_) >> decalage_) >> reduction_) * facteur_) & 0xFF;
    }

  private:
    std::uint32_t masque_;
    int decalage_ = 0, reduction_ = 0;
    std::uint32_t facteur_ = 1;
};

// 16-bit pixels (5 bits a channel without masks) and bit-field pixels of 16 or 32 bits,
// whatever the header that holds the masks (40-byte and later ones alike).
std::unique_ptr<TBitmap> DecoderMasques(const std::string& d, const TEnteteBMP& e) {
    const TCanal rouge(e.masques[0]), vert(e.masques[1]), bleu(e.masques[2]);
    const bool trenteDeux = e.bits == 32;
    return DecoderLignes(d, e, [&](const unsigned char* p, std::uint32_t* cible, int l) {
        for (int x = 0; x < l; ++x) {
            std::uint32_t v = p[0] | p[1] << 8;
            if (trenteDeux) v |= static_cast<std::uint32_t>(p[2] | p[3] << 8) << 16;
            p += trenteDeux ? 4 : 2;
            cible[x] = TBitmap::Stocke(rouge(v) | vert(v) << 8 | bleu(v) << 16);
        }
    });
}

std::uint32_t VersBGR(QRgb p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// RLE streams go through Qt's reader, which knows only the 40-byte header among the
// Windows ones: a 52- or 56-byte header is handed to it as a 40-byte one (its masks mean
// nothing for RLE), the palette and pixels moved up to follow it.
std::unique_ptr<TBitmap> DecoderRle(const std::string& chemin, std::string d, const TEnteteBMP& e) {
    const int l = static_cast<int>(e.largeur), h = static_cast<int>(e.hauteur);
    if (e.tailleEntete == 52 || e.tailleEntete == 56) {
        const std::uint32_t retrait = e.tailleEntete - 40;
        d.erase(14 + 40, retrait);
        const auto poser32 = [&](std::size_t i, std::uint32_t v) {
            for (int k = 0; k < 4; ++k)
                d[i + static_cast<std::size_t>(k)] = static_cast<char>(v >> (8 * k) & 0xFF);
        };
        poser32(10, e.decalage - retrait);
        poser32(14, 40);
    }
    QByteArray octets = QByteArray::fromRawData(d.data(), static_cast<qsizetype>(d.size()));
    QBuffer tampon(&octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon, "bmp");
    lecteur.setAllocationLimit(512); // MB: the checked size limit, at 4 bytes a pixel
    QImage image = lecteur.read();
    if (image.isNull() || image.width() != l || image.height() != h) Invalide(chemin, "BMP");
    // Colours as stored: alpha, when the file has any, is dropped rather than blended.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);

    auto bitmap = std::make_unique<TBitmap>(l, h);
    for (int y = 0; y < h; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint32_t* cible = bitmap->Ligne(y);
        for (int x = 0; x < l; ++x)
            cible[x] = TBitmap::Stocke(VersBGR(source[x]));
    }
    return bitmap;
}

// With `attendues`, a bitmap only when the header declares that size.
TImageLue LireBMPSelon(const std::string& chemin, const TDimensions* attendues) {
    TFichierLecture fichier(CheminNatif(chemin));
    Ouvrir(fichier, chemin);
    std::string d;
    if (fichier.LireJusque(d, TailleEnteteBMP) == TResultatLecture::ErreurLecture)
        Invalide(chemin, "BMP");
    const TEnteteBMP e = LireEnteteBMP(chemin, d);
    if (!attendues) VerifierDimensions(chemin, e.largeur, e.hauteur);
    // A height of 2^31 is the one that does not fit: no file holds so many rows.
    if (e.hauteur > std::numeric_limits<int>::max()) Invalide(chemin, "BMP");
    const TDimensions declarees{static_cast<int>(e.largeur), static_cast<int>(e.hauteur)};
    if (attendues && declarees != *attendues) {
        if (!fichier.Contient(BesoinBMP(e))) Invalide(chemin, "BMP");
        return {nullptr, declarees};
    }
    switch (fichier.LireJusque(d, static_cast<std::size_t>(TailleMaxBMP(declarees)))) {
    case TResultatLecture::Lu:
        break;
    case TResultatLecture::TropLong:
        TropLong(chemin, "BMP", declarees);
    default:
        Invalide(chemin, "BMP");
    }
    VerifierDonneesBMP(chemin, d, e);
    if (DecodageDirect(e)) return {DecoderDirect(d, e), declarees};
    if (!e.Rle()) return {DecoderMasques(d, e), declarees};
    return {DecoderRle(chemin, std::move(d), e), declarees};
}

// ---- GIF ----

// giflib reads through this: from the open file, never more than the budget allows.
struct TSourceGif {
    TFichierLecture* fichier;
    std::uint64_t reste;  // bytes that may still be read
    bool depasse = false; // the budget ran out with bytes left in the file
};

int LireSourceGif(GifFileType* gif, GifByteType* tampon, int longueur) {
    auto* source = static_cast<TSourceGif*>(gif->UserData);
    if (longueur <= 0) return 0;
    const std::size_t voulu = static_cast<std::size_t>(longueur);
    const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(voulu, source->reste));
    const long lus = source->fichier->Lire(tampon, n);
    if (lus < 0) return 0;
    source->reste -= static_cast<std::uint64_t>(lus);
    if (static_cast<std::size_t>(lus) == n && n < voulu)
        source->depasse = source->fichier->Encore();
    return static_cast<int>(lus);
}

struct TFermerGif {
    void operator()(GifFileType* gif) const {
        int erreur = 0;
        DGifCloseFile(gif, &erreur);
    }
};

TCouleur CouleurGif(const GifColorType& c) {
    return static_cast<TCouleur>(c.Red) | static_cast<TCouleur>(c.Green) << 8 |
           static_cast<TCouleur>(c.Blue) << 16;
}

TImageLue LireGIFSelon(const std::string& chemin, const TDimensions* attendues) {
    TFichierLecture fichier(CheminNatif(chemin));
    Ouvrir(fichier, chemin);
    // The screen descriptor and the global colour table, no more, until the size is known.
    TSourceGif source{&fichier, 13 + 3 * 256};
    std::unique_ptr<GifFileType, TFermerGif> gif;
    TDimensions declarees;
    const auto invalide = [&](const std::string& detail) {
        if (source.depasse) TropLong(chemin, "GIF", declarees);
        Invalide(chemin, "GIF", detail);
    };
    int erreur = 0;
    gif.reset(DGifOpen(&source, LireSourceGif, &erreur));
    if (!gif) invalide("");
    const long long largeur = gif->SWidth, hauteur = gif->SHeight;
    if (largeur <= 0 || hauteur <= 0) invalide("");
    declarees = {static_cast<int>(largeur), static_cast<int>(hauteur)};
    if (attendues && declarees != *attendues) return {nullptr, declarees};
    if (!attendues) VerifierDimensions(chemin, largeur, hauteur);
    source.reste = TailleMaxGIF(declarees);

    GifRecordType genre = UNDEFINED_RECORD_TYPE;
    do {
        if (DGifGetRecordType(gif.get(), &genre) == GIF_ERROR) invalide("");
        if (genre == EXTENSION_RECORD_TYPE) {
            // Comments, application data, transparency: none of it changes the colours.
            int code = 0;
            GifByteType* extension = nullptr;
            if (DGifGetExtension(gif.get(), &code, &extension) == GIF_ERROR) invalide("");
            while (extension != nullptr)
                if (DGifGetExtensionNext(gif.get(), &extension) == GIF_ERROR) invalide("");
        } else if (genre == IMAGE_DESC_RECORD_TYPE) {
            break;
        }
    } while (genre != TERMINATE_RECORD_TYPE);
    if (genre != IMAGE_DESC_RECORD_TYPE) invalide(" (aucune image)");

    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) invalide("");
    const GifImageDesc& cadre = gif->Image;
    if (cadre.Left < 0 || cadre.Top < 0 || cadre.Width < 0 || cadre.Height < 0 ||
        static_cast<long long>(cadre.Left) + cadre.Width > largeur ||
        static_cast<long long>(cadre.Top) + cadre.Height > hauteur)
        invalide(" (image hors de l'écran logique)");
    const ColorMapObject* table = cadre.ColorMap ? cadre.ColorMap : gif->SColorMap;
    if (cadre.Width > 0 && cadre.Height > 0 && (table == nullptr || table->ColorCount <= 0))
        invalide(" (aucune table de couleurs)");

    TCouleur fond = clNoir;
    if (gif->SColorMap && gif->SBackGroundColor >= 0 &&
        gif->SBackGroundColor < gif->SColorMap->ColorCount)
        fond = CouleurGif(gif->SColorMap->Colors[gif->SBackGroundColor]);
    auto bitmap =
        std::make_unique<TBitmap>(static_cast<int>(largeur), static_cast<int>(hauteur), fond);
    if (cadre.Width == 0 || cadre.Height == 0) return {std::move(bitmap), declarees};

    // Entries beyond the table stay 0, which no stored colour is (its top byte is 0xFF):
    // one AND over the row tells whether an index fell outside, without a branch a pixel.
    std::array<std::uint32_t, 256> couleurs{};
    const int nombreCouleurs = std::min(table->ColorCount, 256);
    for (int i = 0; i < nombreCouleurs; ++i)
        couleurs[static_cast<std::size_t>(i)] = TBitmap::Stocke(CouleurGif(table->Colors[i]));

    std::vector<GifPixelType> ligne(static_cast<std::size_t>(cadre.Width));
    const auto lireLigne = [&](int y) {
        if (DGifGetLine(gif.get(), ligne.data(), cadre.Width) == GIF_ERROR) invalide("");
        std::uint32_t* cible = bitmap->Ligne(cadre.Top + y) + cadre.Left;
        std::uint32_t toutes = 0xFFFFFFFFu;
        for (int x = 0; x < cadre.Width; ++x) {
            const std::uint32_t c = couleurs[ligne[static_cast<std::size_t>(x)]];
            cible[x] = c;
            toutes &= c;
        }
        if ((toutes >> 24) != 0xFFu) invalide(" (couleur hors de la table)");
    };
    if (cadre.Interlace) {
        constexpr int passes[4][2] = {{0, 8}, {4, 8}, {2, 4}, {1, 2}};
        for (const auto& passe : passes)
            for (int y = passe[0]; y < cadre.Height; y += passe[1])
                lireLigne(y);
    } else {
        for (int y = 0; y < cadre.Height; ++y)
            lireLigne(y);
    }
    return {std::move(bitmap), declarees};
}

} // namespace

std::uint64_t TailleMaxBMP(TDimensions d) {
    const std::uint64_t pixels = std::uint64_t(d.Largeur) * std::uint64_t(d.Hauteur);
    return TailleEnteteBMP + 4 * pixels + 2 * std::uint64_t(d.Hauteur) + 2 + MargeFichierImage;
}

std::uint64_t TailleMaxGIF(TDimensions d) {
    const std::uint64_t pixels = std::uint64_t(d.Largeur) * std::uint64_t(d.Hauteur);
    return 13 + 2 * 3 * 256 + 2 * pixels + MargeFichierImage;
}

TImageLue LireBMPAuFormat(const std::string& chemin, TDimensions attendues) {
    return LireBMPSelon(chemin, &attendues);
}

TImageLue LireGIFAuFormat(const std::string& chemin, TDimensions attendues) {
    return LireGIFSelon(chemin, &attendues);
}

std::unique_ptr<TBitmap> LireBMP(const std::string& chemin) {
    return LireBMPSelon(chemin, nullptr).Bitmap;
}

std::unique_ptr<TBitmap> LireGIF(const std::string& chemin) {
    return LireGIFSelon(chemin, nullptr).Bitmap;
}
