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
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// No image file of ours comes near this; a larger one is not worth reading into memory.
constexpr std::size_t TailleMaxFichierImage = std::size_t{1} << 30;

[[noreturn]] void ImpossibleOuvrir(const std::string& chemin) {
    throw EFOpenError("Impossible d'ouvrir le fichier " + chemin);
}

std::string LireImage(const std::string& chemin, const char* genre) {
    std::string contenu;
    switch (LireFichierBinaire(CheminNatif(chemin), contenu, TailleMaxFichierImage)) {
    case TResultatLecture::Lu:
        return contenu;
    case TResultatLecture::Introuvable:
    case TResultatLecture::Refuse:
        ImpossibleOuvrir(chemin);
    case TResultatLecture::ErreurLecture:
        break;
    }
    throw EReadError("Le fichier " + chemin + " n'est pas une image " + genre + " valide");
}

void VerifierDimensions(const std::string& chemin, long long largeur, long long hauteur) {
    if (largeur > DimensionMaxImage || hauteur > DimensionMaxImage ||
        largeur * hauteur > PixelsMaxImage)
        throw EReadError("L'image " + chemin + " est trop grande (" + std::to_string(largeur) +
                         "x" + std::to_string(hauteur) + ")");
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

// Checks what QImageReader would let pass silently: a damaged header, a truncated pixel
// array, or a size that would need an unreasonable allocation.
struct TEnteteBMP {
    int largeur = 0, hauteur = 0;
    bool basEnHaut = true;
    std::uint32_t bits = 0, compression = BI_RGB, decalage = 0, tailleEntete = 0,
                  couleursUtilisees = 0;
};

TEnteteBMP VerifierEnteteBMP(const std::string& chemin, const std::string& d) {
    const auto invalide = [&] {
        throw EReadError("Le fichier " + chemin + " n'est pas une image BMP valide");
    };
    if (d.size() < 18 || d[0] != 'B' || d[1] != 'M') invalide();
    const std::uint32_t decalage = Lu32(d, 10);
    const std::uint32_t tailleEntete = Lu32(d, 14);
    long long l = 0, h = 0;
    std::uint32_t plans = 0, bits = 0, compression = BI_RGB, tailleImage = 0, utilisees = 0;
    if (tailleEntete == 12) {
        if (d.size() < 26) invalide();
        l = Lu16(d, 18);
        h = Lu16(d, 20);
        plans = Lu16(d, 22);
        bits = Lu16(d, 24);
    } else if (tailleEntete == 40 || tailleEntete == 52 || tailleEntete == 56 ||
               tailleEntete == 64 || tailleEntete == 108 || tailleEntete == 124) {
        if (d.size() < 14 + std::size_t{tailleEntete}) invalide();
        l = static_cast<std::int32_t>(Lu32(d, 18));
        h = static_cast<std::int32_t>(Lu32(d, 22));
        plans = Lu16(d, 26);
        bits = Lu16(d, 28);
        compression = Lu32(d, 30);
        tailleImage = Lu32(d, 34);
        utilisees = Lu32(d, 46);
    } else {
        invalide();
    }
    const bool basEnHaut = h > 0;
    const long long hAbs = h < 0 ? -h : h;
    if (l <= 0 || hAbs == 0 || plans != 1) invalide();
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) invalide();
    const bool rle = compression == BI_RLE8 || compression == BI_RLE4;
    if (compression == BI_RLE8 && bits != 8) invalide();
    if (compression == BI_RLE4 && bits != 4) invalide();
    if (compression == BI_BITFIELDS && (bits != 16 && bits != 32)) invalide();
    if (compression > BI_BITFIELDS || (compression == BI_BITFIELDS && tailleEntete == 64))
        invalide(); // 3 means Huffman in OS/2 headers; none of the others is a bitmap
    if (rle && !basEnHaut) invalide(); // RLE images are bottom-up only
    VerifierDimensions(chemin, l, hAbs);
    if (decalage < 14 + tailleEntete || decalage > d.size()) invalide();
    if (rle) {
        std::size_t fin = d.size();
        if (tailleImage != 0) {
            if (std::size_t{decalage} + tailleImage > d.size()) invalide();
            fin = std::size_t{decalage} + tailleImage;
        }
        if (!RleComplet(d, decalage, fin, compression == BI_RLE4, hAbs)) invalide();
    } else {
        const unsigned long long pas = (static_cast<unsigned long long>(l) * bits + 31) / 32 * 4;
        if (decalage + pas * static_cast<unsigned long long>(hAbs) > d.size()) invalide();
    }
    return {static_cast<int>(l), static_cast<int>(hAbs),
            basEnHaut,           bits,
            compression,         decalage,
            tailleEntete,        utilisees};
}

// The common uncompressed forms (palette of 1, 4 or 8 bits, 24 and 32 bits), decoded here:
// several times faster than the generic reader, and the padding byte of 32-bit pixels is
// ignored as Windows does.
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
    auto bitmap = std::make_unique<TBitmap>(e.largeur, e.hauteur);
    const std::size_t pas = (static_cast<std::size_t>(e.largeur) * e.bits + 31) / 32 * 4;
    for (int r = 0; r < e.hauteur; ++r) {
        const auto* p =
            reinterpret_cast<const unsigned char*>(d.data() + e.decalage + pas * std::size_t(r));
        std::uint32_t* cible = bitmap->Ligne(e.basEnHaut ? e.hauteur - 1 - r : r);
        switch (e.bits) {
        case 32:
            for (int x = 0; x < e.largeur; ++x, p += 4)
                cible[x] = TBitmap::Stocke(p[2] | p[1] << 8 | static_cast<TCouleur>(p[0]) << 16);
            break;
        case 24:
            for (int x = 0; x < e.largeur; ++x, p += 3)
                cible[x] = TBitmap::Stocke(p[2] | p[1] << 8 | static_cast<TCouleur>(p[0]) << 16);
            break;
        case 8:
            for (int x = 0; x < e.largeur; ++x)
                cible[x] = palette[p[x]];
            break;
        default: { // 4 or 1 bits, most significant first
            const int parOctet = 8 / static_cast<int>(e.bits);
            const unsigned masque = (1u << e.bits) - 1;
            for (int x = 0; x < e.largeur; ++x) {
                const int decalageBits = 8 - static_cast<int>(e.bits) * (x % parOctet + 1);
                cible[x] = palette[(p[x / parOctet] >> decalageBits) & masque];
            }
        }
        }
    }
    return bitmap;
}

std::uint32_t VersBGR(QRgb p) {
    return ((p & 0xFF) << 16) | (p & 0xFF00) | ((p >> 16) & 0xFF);
}

// ---- GIF ----

struct TSourceMemoire {
    const std::string* donnees;
    std::size_t position;
};

int LireMemoire(GifFileType* gif, GifByteType* tampon, int longueur) {
    auto* source = static_cast<TSourceMemoire*>(gif->UserData);
    const std::size_t reste = source->donnees->size() - source->position;
    const std::size_t n = std::min(reste, static_cast<std::size_t>(std::max(longueur, 0)));
    std::memcpy(tampon, source->donnees->data() + source->position, n);
    source->position += n;
    return static_cast<int>(n);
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

} // namespace

std::string CheminNatif(const std::string& chemin) {
    std::string natif = chemin;
    std::replace(natif.begin(), natif.end(), '\\', '/');
    return natif;
}

TResultatLecture LireFichierBinaire(const std::string& chemin, std::string& contenu,
                                    std::size_t limite) {
    // A NUL byte would silently cut the path short and open some other file.
    if (chemin.empty() || chemin.find('\0') != std::string::npos)
        return TResultatLecture::Introuvable;
    // Non-blocking, so that a FIFO cannot hang the open; only regular files are read.
    const int fd = ::open(chemin.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return errno == ENOENT || errno == ENOTDIR ? TResultatLecture::Introuvable
                                                   : TResultatLecture::Refuse;
    struct Fermeture {
        int fd;
        ~Fermeture() { ::close(fd); }
    } fermeture{fd};
    struct stat etat {};
    if (::fstat(fd, &etat) != 0 || !S_ISREG(etat.st_mode)) return TResultatLecture::Refuse;
    const int drapeaux = ::fcntl(fd, F_GETFL);
    if (drapeaux >= 0) ::fcntl(fd, F_SETFL, drapeaux & ~O_NONBLOCK);
    if (static_cast<unsigned long long>(etat.st_size) > limite)
        return TResultatLecture::ErreurLecture;
    contenu.clear();
    contenu.reserve(static_cast<std::size_t>(etat.st_size));
    std::vector<char> bloc(1 << 16);
    while (true) {
        const ssize_t n = ::read(fd, bloc.data(), bloc.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return TResultatLecture::ErreurLecture;
        }
        if (n == 0) break;
        // The file may have grown since fstat: the limit holds for what is really read.
        if (contenu.size() + static_cast<std::size_t>(n) > limite)
            return TResultatLecture::ErreurLecture;
        contenu.append(bloc.data(), static_cast<std::size_t>(n));
    }
    return TResultatLecture::Lu;
}

std::unique_ptr<TBitmap> LireBMP(const std::string& chemin) {
    const std::string d = LireImage(chemin, "BMP");
    const TEnteteBMP entete = VerifierEnteteBMP(chemin, d);
    if (DecodageDirect(entete)) return DecoderDirect(d, entete);
    const int largeur = entete.largeur, hauteur = entete.hauteur;

    QByteArray octets = QByteArray::fromRawData(d.data(), static_cast<qsizetype>(d.size()));
    QBuffer tampon(&octets);
    tampon.open(QIODevice::ReadOnly);
    QImageReader lecteur(&tampon, "bmp");
    lecteur.setAllocationLimit(512); // MB: the checked size limit, at 4 bytes a pixel
    QImage image = lecteur.read();
    if (image.isNull() || image.width() != largeur || image.height() != hauteur)
        throw EReadError("Le fichier " + chemin + " n'est pas une image BMP valide");
    // Colours as stored: alpha, when the file has any, is dropped rather than blended.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_ARGB32);

    auto bitmap = std::make_unique<TBitmap>(largeur, hauteur);
    for (int y = 0; y < hauteur; ++y) {
        const auto* source = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        std::uint32_t* cible = bitmap->Ligne(y);
        for (int x = 0; x < largeur; ++x)
            cible[x] = TBitmap::Stocke(VersBGR(source[x]));
    }
    return bitmap;
}

std::unique_ptr<TBitmap> LireGIF(const std::string& chemin) {
    const std::string d = LireImage(chemin, "GIF");
    const auto invalide = [&](const std::string& detail) {
        throw EReadError("Le fichier " + chemin + " n'est pas une image GIF valide" + detail);
    };

    TSourceMemoire source{&d, 0};
    int erreur = 0;
    std::unique_ptr<GifFileType, TFermerGif> gif(DGifOpen(&source, LireMemoire, &erreur));
    if (!gif) invalide("");
    const long long largeur = gif->SWidth, hauteur = gif->SHeight;
    if (largeur <= 0 || hauteur <= 0) invalide("");
    VerifierDimensions(chemin, largeur, hauteur);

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
    if (cadre.Width == 0 || cadre.Height == 0) return bitmap;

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
    return bitmap;
}
