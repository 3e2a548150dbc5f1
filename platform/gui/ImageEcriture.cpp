// Windows bitmap and GIF writers, each going through a temporary file renamed into place.
#include "ImageEcriture.h"

#include "Erreurs.h"

#include <gif_lib.h>

#include <array>
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

[[noreturn]] void EchecCreation(const std::string& chemin) {
    throw EFCreateError("Impossible de créer le fichier " + chemin);
}

// The process's umask. Reading it means setting it, so it is put back at once; the
// program has a single thread, so nothing can create a file in between.
mode_t MasqueCreation() {
    const mode_t m = ::umask(0);
    ::umask(m);
    return m;
}

// A file created beside the final one. Nothing reaches the final name until Valider()
// has written everything out, synced and renamed it; otherwise the destructor removes it.
class TFichierProvisoire {
  public:
    explicit TFichierProvisoire(const std::string& chemin) : chemin_(chemin) {
        const auto barre = chemin.rfind('/');
        std::string modele =
            (barre == std::string::npos ? std::string() : chemin.substr(0, barre + 1)) +
            ".virolac-XXXXXX";
        fd_ = ::mkstemp(modele.data());
        if (fd_ < 0) EchecCreation(chemin_);
        provisoire_ = modele;
        // mkstemp makes the file private (0600); a saved image is an ordinary file.
        if (::fchmod(fd_, 0666 & ~MasqueCreation()) != 0) EchecCreation(chemin_);
    }
    ~TFichierProvisoire() {
        if (fd_ >= 0) ::close(fd_);
        if (!valide_ && !provisoire_.empty()) ::unlink(provisoire_.c_str());
    }
    TFichierProvisoire(const TFichierProvisoire&) = delete;
    TFichierProvisoire& operator=(const TFichierProvisoire&) = delete;

    int Descripteur() const { return fd_; }
    const std::string& Chemin() const { return chemin_; }

    void Ecrire(const void* donnees, std::size_t taille) {
        auto p = static_cast<const char*>(donnees);
        while (taille > 0) {
            const ssize_t n = ::write(fd_, p, taille);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) EchecCreation(chemin_);
            p += n;
            taille -= static_cast<std::size_t>(n);
        }
    }

    void Valider() {
        if (::fsync(fd_) != 0) EchecCreation(chemin_);
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0) EchecCreation(chemin_);
        if (::rename(provisoire_.c_str(), chemin_.c_str()) != 0) EchecCreation(chemin_);
        valide_ = true;
    }

  private:
    std::string chemin_;
    std::string provisoire_;
    int fd_ = -1;
    bool valide_ = false;
};

void Poser16(std::vector<std::uint8_t>& v, std::size_t pos, std::uint16_t x) {
    v[pos] = x & 0xFF;
    v[pos + 1] = x >> 8;
}

void Poser32(std::vector<std::uint8_t>& v, std::size_t pos, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[pos + i] = (x >> (8 * i)) & 0xFF;
}

// The GIF writer's handle, closed on every path. EGifCloseFile also closes the descriptor
// that it was given, which is why it gets a duplicate of the temporary file's one.
class TGifEcriture {
  public:
    TGifEcriture(int fd, const std::string& chemin) : chemin_(chemin) {
        const int copie = ::dup(fd);
        if (copie < 0) EchecCreation(chemin_);
        int erreur = 0;
        gif_ = EGifOpenFileHandle(copie, &erreur);
        if (!gif_) {
            ::close(copie); // a failed open returns before taking the descriptor over
            EchecCreation(chemin_);
        }
    }
    ~TGifEcriture() {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    TGifEcriture(const TGifEcriture&) = delete;
    TGifEcriture& operator=(const TGifEcriture&) = delete;

    GifFileType* operator->() const { return gif_; }
    GifFileType* Gif() const { return gif_; }

    void Verifier(int resultat) const {
        if (resultat == GIF_ERROR) EchecCreation(chemin_);
    }

    void Fermer() {
        GifFileType* g = gif_;
        gif_ = nullptr; // freed by EGifCloseFile even when it fails
        Verifier(EGifCloseFile(g, nullptr));
    }

  private:
    std::string chemin_;
    GifFileType* gif_ = nullptr;
};

// The palette: the 216-colour cube, then 40 unused black entries to reach the power of
// two that a GIF colour table needs.
struct TPaletteCube {
    std::array<GifColorType, 256> couleurs{};
    TPaletteCube() {
        for (int i = 0; i < 216; ++i) {
            couleurs[i].Red = static_cast<GifByteType>(51 * (i / 36));
            couleurs[i].Green = static_cast<GifByteType>(51 * (i / 6 % 6));
            couleurs[i].Blue = static_cast<GifByteType>(51 * (i % 6));
        }
    }
};

} // namespace

void EnregistrerBMP(const TBitmap& image, const std::string& chemin) {
    const int l = image.Width(), h = image.Height();
    const std::size_t pasLigne = (static_cast<std::size_t>(l) * 3 + 3) & ~std::size_t{3};
    const std::size_t tailleDonnees = pasLigne * static_cast<std::size_t>(h);
    constexpr std::size_t entete = 14 + 40;
    if (tailleDonnees > 0xFFFFFFFFu - entete) EchecCreation(chemin);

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
        std::uint8_t* dst = f.data() + entete + static_cast<std::size_t>(h - 1 - y) * pasLigne;
        for (int x = 0; x < l; ++x) {
            const std::uint32_t c = src[x];
            *dst++ = (c >> 16) & 0xFF; // blue, green, red
            *dst++ = (c >> 8) & 0xFF;
            *dst++ = c & 0xFF;
        }
    }

    TFichierProvisoire fichier(chemin);
    fichier.Ecrire(f.data(), f.size());
    fichier.Valider();
}

void EnregistrerOctets(const std::string& octets, const std::string& chemin) {
    TFichierProvisoire fichier(chemin);
    fichier.Ecrire(octets.data(), octets.size());
    fichier.Valider();
}

void EnregistrerGIF(const TBitmap& image, const std::string& chemin) {
    const int l = image.Width(), h = image.Height();
    if (l > 0xFFFF || h > 0xFFFF) EchecCreation(chemin); // GIF sizes are 16-bit

    static const TPaletteCube palette;
    // One table a channel turns a pixel into its entry with three look-ups.
    static const auto niveaux = [] {
        std::array<std::array<std::uint8_t, 256>, 3> t{};
        for (int v = 0; v < 256; ++v) {
            t[0][v] = static_cast<std::uint8_t>(36 * NiveauCube(v));
            t[1][v] = static_cast<std::uint8_t>(6 * NiveauCube(v));
            t[2][v] = NiveauCube(v);
        }
        return t;
    }();

    TFichierProvisoire fichier(chemin);
    {
        TGifEcriture gif(fichier.Descripteur(), chemin);
        ColorMapObject* carte = GifMakeMapObject(256, palette.couleurs.data());
        if (!carte) EchecCreation(chemin);
        const int ecran = EGifPutScreenDesc(gif.Gif(), l, h, 8, 0, carte);
        GifFreeMapObject(carte); // the screen descriptor keeps its own copy
        gif.Verifier(ecran);
        gif.Verifier(EGifPutImageDesc(gif.Gif(), 0, 0, l, h, false, nullptr));
        std::vector<GifPixelType> ligne(static_cast<std::size_t>(l));
        for (int y = 0; y < h; ++y) {
            const std::uint32_t* src = image.Ligne(y);
            for (int x = 0; x < l; ++x) {
                const std::uint32_t c = src[x];
                ligne[x] =
                    static_cast<GifPixelType>(niveaux[0][c & 0xFF] + niveaux[1][(c >> 8) & 0xFF] +
                                              niveaux[2][(c >> 16) & 0xFF]);
            }
            gif.Verifier(EGifPutLine(gif.Gif(), ligne.data(), l));
        }
        gif.Fermer();
    }
    fichier.Valider();
}
