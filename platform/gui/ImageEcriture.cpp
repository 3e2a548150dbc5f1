// Windows bitmap and GIF writers: the whole file built in memory, then put in place safely.
#include "ImageEcriture.h"

#include "Erreurs.h"

#include <gif_lib.h>

#include <array>
#include <cerrno>
#include <fcntl.h>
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

// The file that a save replaces: the final name, or the file that its symbolic links lead
// to, so that a link stays a link and its target gets the image.
std::string CibleDesLiens(std::string chemin) {
    for (int sauts = 0; sauts < 40; ++sauts) {
        std::vector<char> lien(4096);
        const ssize_t n = ::readlink(chemin.c_str(), lien.data(), lien.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= lien.size()) return chemin; // not a link
        std::string vers(lien.data(), static_cast<std::size_t>(n));
        const auto barre = chemin.rfind('/');
        if (vers[0] != '/' && barre != std::string::npos) vers = chemin.substr(0, barre + 1) + vers;
        chemin = vers;
    }
    return chemin; // a loop of links: the write below fails on it
}

// An open file written from start to end, synced and closed; closed on every path.
class TEcriture {
  public:
    TEcriture(int fd, const std::string& chemin) : fd_(fd), chemin_(chemin) {}
    ~TEcriture() {
        if (fd_ >= 0) ::close(fd_);
    }
    TEcriture(const TEcriture&) = delete;
    TEcriture& operator=(const TEcriture&) = delete;

    int Descripteur() const { return fd_; }
    void Ecrire(const std::vector<std::uint8_t>& octets) const {
        const auto* p = octets.data();
        std::size_t reste = octets.size();
        while (reste > 0) {
            const ssize_t n = ::write(fd_, p, reste);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) EchecCreation(chemin_);
            p += n;
            reste -= static_cast<std::size_t>(n);
        }
    }
    void Terminer() {
        const bool synchro = ::fsync(fd_) == 0;
        const bool ferme = ::close(fd_) == 0;
        fd_ = -1;
        if (!synchro || !ferme) EchecCreation(chemin_);
    }

  private:
    int fd_;
    std::string chemin_;
};

// Puts the whole file, already built, at `chemin`. It is written beside the file it
// replaces and renamed over it only once complete, so a failed save never damages what
// was there; it keeps that file's permission bits. A folder where no new file can be made
// but whose file is writable still gets its save, written in place.
void Remplacer(const std::string& chemin, const std::vector<std::uint8_t>& octets) {
    const std::string cible = CibleDesLiens(chemin);
    struct stat existant {};
    const bool existe = ::stat(cible.c_str(), &existant) == 0 && S_ISREG(existant.st_mode);
    const auto barre = cible.rfind('/');
    std::string provisoire =
        (barre == std::string::npos ? std::string() : cible.substr(0, barre + 1)) +
        ".virolac-XXXXXX";
    const int fd = ::mkstemp(provisoire.data());
    if (fd < 0) {
        if (!existe) EchecCreation(chemin);
        TEcriture surPlace(::open(cible.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC), chemin);
        if (surPlace.Descripteur() < 0) EchecCreation(chemin);
        surPlace.Ecrire(octets);
        surPlace.Terminer();
        return;
    }
    struct TNettoyage {
        const std::string& chemin;
        bool garder = false;
        ~TNettoyage() {
            if (!garder) ::unlink(chemin.c_str());
        }
    } nettoyage{provisoire};
    TEcriture fichier(fd, chemin);
    // mkstemp makes the file private (0600): a new image is an ordinary file, a replaced
    // one keeps its bits (and its owner and group when the system lets us).
    if (existe) {
        [[maybe_unused]] const int proprietaire = ::fchown(fd, existant.st_uid, existant.st_gid);
        if (::fchmod(fd, existant.st_mode & 07777) != 0) EchecCreation(chemin);
    } else if (::fchmod(fd, 0666 & ~MasqueCreation()) != 0) {
        EchecCreation(chemin);
    }
    fichier.Ecrire(octets);
    fichier.Terminer();
    if (::rename(provisoire.c_str(), cible.c_str()) != 0) EchecCreation(chemin);
    nettoyage.garder = true;
}

void Poser16(std::vector<std::uint8_t>& v, std::size_t pos, std::uint16_t x) {
    v[pos] = x & 0xFF;
    v[pos + 1] = x >> 8;
}

void Poser32(std::vector<std::uint8_t>& v, std::size_t pos, std::uint32_t x) {
    for (int i = 0; i < 4; ++i)
        v[pos + i] = (x >> (8 * i)) & 0xFF;
}

// giflib writes the file through this into memory.
int EcrireMemoire(GifFileType* gif, const GifByteType* donnees, int longueur) {
    auto* octets = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
    octets->insert(octets->end(), donnees, donnees + longueur);
    return longueur;
}

// The GIF writer's handle, closed on every path.
class TGifEcriture {
  public:
    TGifEcriture(std::vector<std::uint8_t>& octets, const std::string& chemin) : chemin_(chemin) {
        int erreur = 0;
        gif_ = EGifOpen(&octets, EcrireMemoire, &erreur);
        if (!gif_) EchecCreation(chemin_);
    }
    ~TGifEcriture() {
        if (gif_) EGifCloseFile(gif_, nullptr);
    }
    TGifEcriture(const TGifEcriture&) = delete;
    TGifEcriture& operator=(const TGifEcriture&) = delete;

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

    Remplacer(chemin, f);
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

    std::vector<std::uint8_t> octets;
    {
        TGifEcriture gif(octets, chemin);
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
    Remplacer(chemin, octets);
}
