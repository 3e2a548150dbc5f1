// Animated GIF writing with giflib: a shared palette and frames cut to what changed.
#include "Course_Animation.h"

#include "EcritureSure.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

// Turns a series of same-sized bitmaps into one looping GIF. The palette is settled first, from a
// background picture and a list of colours to keep exact: all colours as they are when they fit,
// else the picture's share reduced by median cut. TGifAnime writes that palette in its
// constructor; each Ajouter then compares the new image with precedente_ and writes just the
// changed rectangle through EcrireImage. Terminer must come last, as it closes the encoder and
// delivers the result.
struct TCouleurComptee {
    TCouleur Couleur;
    std::uint64_t Nombre;
};

// Channel 0 is the low byte, red in the GIF palette, then green and blue: 0x00639C gives 0x9C,
// 0x63 and 0.
int Canal(TCouleur c, int canal) {
    return static_cast<int>((c >> (8 * canal)) & 0xFF);
}

// A box of the median cut: a run of the colour list.
struct TBoite {
    // Fin is one past the last colour, so neighbouring boxes share a bound.
    std::size_t Debut, Fin;
    int Canal = 0, Etendue = 0; // the widest channel and its range
};

void Mesurer(TBoite& b, const std::vector<TCouleurComptee>& c) {
    // Starting at -1 lets a box of one colour record a range of 0. On equal ranges the lower
    // channel wins.
    b.Etendue = -1;
    for (int k = 0; k < 3; ++k) {
        int bas = 255, haut = 0;
        for (std::size_t i = b.Debut; i < b.Fin; ++i)
            bas = std::min(bas, Canal(c[i].Couleur, k)),
            haut = std::max(haut, Canal(c[i].Couleur, k));
        if (haut - bas > b.Etendue) b.Etendue = haut - bas, b.Canal = k;
    }
}

// Median cut of the colours into at most `nombre` entries, each the weighted mean of its box.
std::vector<TCouleur> CoupeMediane(std::vector<TCouleurComptee> c, std::size_t nombre) {
    // The list must not be empty, as the means below divide by the box's total. The constructor
    // calls this only when the picture has colours beyond the exact ones.
    std::vector<TBoite> boites{TBoite{0, c.size()}};
    Mesurer(boites[0], c);
    while (boites.size() < nombre) {
        // The box with the widest range splits next.
        auto b =
            std::max_element(boites.begin(), boites.end(), [](const TBoite& x, const TBoite& y) {
                return x.Etendue < y.Etendue;
            });
        // No box has any spread left, so a further split would gain nothing; the palette may then
        // hold fewer than nombre entries.
        if (b->Etendue <= 0) break;
        const int k = b->Canal;
        // Sorting stays within the box's own run, so the bounds of the other boxes remain valid.
        std::sort(c.begin() + static_cast<long>(b->Debut), c.begin() + static_cast<long>(b->Fin),
                  [k](const TCouleurComptee& x, const TCouleurComptee& y) {
                      return Canal(x.Couleur, k) < Canal(y.Couleur, k);
                  });
        std::uint64_t total = 0, cumul = 0;
        for (std::size_t i = b->Debut; i < b->Fin; ++i)
            total += c[i].Nombre;
        std::size_t milieu = b->Debut + 1;
        // The cut falls where half the pixels are passed: counts 5, 1, 1, 1 total 8, and the first
        // colour alone gives 2 * 5 >= 8, so milieu is Debut + 1. Stopping before the last colour
        // leaves the right half at least one, even with counts 1, 1, 9.
        for (std::size_t i = b->Debut; i + 1 < b->Fin; ++i) {
            cumul += c[i].Nombre;
            milieu = i + 1;
            if (2 * cumul >= total) break;
        }
        // Takes the old Fin before the next line shortens the left half.
        TBoite droite{milieu, b->Fin};
        b->Fin = milieu;
        Mesurer(*b, c);
        Mesurer(droite, c);
        // Comes after the last use of b, because growing the vector can invalidate that iterator.
        boites.push_back(droite);
    }
    std::vector<TCouleur> palette;
    for (const TBoite& b : boites) {
        std::uint64_t somme[3] = {0, 0, 0}, total = 0;
        for (std::size_t i = b.Debut; i < b.Fin; ++i) {
            for (int k = 0; k < 3; ++k)
                somme[k] += static_cast<std::uint64_t>(Canal(c[i].Couleur, k)) * c[i].Nombre;
            total += c[i].Nombre;
        }
        TCouleur m = 0;
        // Adding half the total rounds to nearest: 10 seen once and 20 seen three times give (70 +
        // 2) / 4 = 18.
        for (int k = 0; k < 3; ++k)
            m |= static_cast<TCouleur>((somme[k] + total / 2) / total) << (8 * k);
        palette.push_back(m);
    }
    return palette;
}

} // namespace

TPaletteGif::TPaletteGif(const TBitmap* fond, const std::vector<TCouleur>& ajoutees) {
    std::unordered_map<TCouleur, std::uint64_t> histogramme;
    if (fond != nullptr)
        for (int y = 0; y < fond->Height(); ++y)
            for (int x = 0; x < fond->Width(); ++x)
                ++histogramme[fond->Pixel(x, y)];
    // White is the board of a race without a picture.
    std::set<TCouleur> exactes(ajoutees.begin(), ajoutees.end());
    exactes.insert(clBlanc);
    std::set<TCouleur> toutes = exactes;
    // Collecting stops one colour past the limit, which is enough to know that the exact palette
    // is out of reach.
    for (const auto& [couleur, nombre] : histogramme)
        if (toutes.size() <= CouleursExactesMax) toutes.insert(couleur);
    exacte_ = toutes.size() <= CouleursExactesMax;
    couleurs_.assign(exacte_ ? toutes.begin() : exactes.begin(),
                     exacte_ ? toutes.end() : exactes.end());
    // Indices are single bytes, so entries from 256 on get none.
    for (std::size_t i = 0; i < couleurs_.size() && i < 256; ++i)
        index_.emplace(couleurs_[i], static_cast<std::uint8_t>(i));
    // The announced colours keep their places at the front; the median cut fills just the room
    // left after them.
    if (!exacte_ && couleurs_.size() < CouleursExactesMax && !histogramme.empty()) {
        std::vector<TCouleurComptee> image;
        for (const auto& [couleur, nombre] : histogramme)
            if (!exactes.count(couleur)) image.push_back({couleur, nombre});
        // A hash map has no fixed order; sorting makes the cut start from the same list for the
        // same picture.
        std::sort(image.begin(), image.end(),
                  [](const auto& a, const auto& b) { return a.Couleur < b.Couleur; });
        for (const TCouleur c :
             CoupeMediane(std::move(image), CouleursExactesMax - couleurs_.size()))
            couleurs_.push_back(c);
        // Picture colours are matched now, so Index finds them without a search. The nearest entry
        // may be an announced colour as well as a mean.
        for (const auto& [couleur, nombre] : histogramme)
            if (!index_.count(couleur)) index_.emplace(couleur, Proche(couleur));
    }
    couleurs_.resize(std::min<std::size_t>(couleurs_.size(), 256));
    // Transparency needs a spare entry; with all 256 taken, frames are written with every pixel
    // opaque.
    if (couleurs_.size() < 256) {
        transparent_ = static_cast<int>(couleurs_.size());
        couleurs_.push_back(clNoir); // never drawn: pixels of this index are left unchanged
    }
}

std::uint8_t TPaletteGif::Proche(TCouleur c) const {
    std::uint8_t meilleur = 0;
    long long distance = -1;
    // The transparent entry is last and left out of the search, otherwise black could match it and
    // vanish from the frame.
    const std::size_t n =
        transparent_ >= 0 ? static_cast<std::size_t>(transparent_) : couleurs_.size();
    for (std::size_t i = 0; i < n; ++i) {
        long long d = 0;
        for (int k = 0; k < 3; ++k) {
            const long long e = Canal(c, k) - Canal(couleurs_[i], k);
            d += e * e;
        }
        // The strict comparison keeps the lowest index among equally near entries.
        if (distance < 0 || d < distance) meilleur = static_cast<std::uint8_t>(i), distance = d;
    }
    return meilleur;
}

std::uint8_t TPaletteGif::Index(TCouleur c) const {
    // The top byte carries no channel; dropping it makes equal colours share one key.
    c &= 0x00FFFFFFu;
    const auto it = index_.find(c);
    if (it != index_.end()) return it->second;
    // A colour that nothing announced: the nearest entry, so the film still shows it.
    const std::uint8_t i = Proche(c);
    // Remembered, so the search runs once per unknown colour. This const method therefore changes
    // index_, and two threads must not share a palette without a lock.
    index_.emplace(c, i);
    return i;
}

TGifAnime::TGifAnime(const std::string& chemin, int largeur, int hauteur, TPaletteGif palette)
    : TGifAnime(
          [&] {
              TSortieCommande fichier;
              fichier.Chemin = chemin;
              return fichier;
          }(),
          largeur, hauteur, std::move(palette)) {}

TGifAnime::TGifAnime(const TSortieCommande& sortie, int largeur, int hauteur, TPaletteGif palette)
    : sortie_(sortie), chemin_(sortie.Chemin), largeur_(largeur), hauteur_(hauteur),
      palette_(std::move(palette)) {
    const std::string& chemin = chemin_;
    // GIF stores sizes in 16 bits. The check comes before any output file is made.
    if (largeur <= 0 || hauteur <= 0 || largeur > 0xFFFF || hauteur > 0xFFFF) EchecCreation(chemin);
    // A stream is encoded in memory and sent by Terminer; a file goes through a provisional one
    // that Terminer validates.
    if (sortie_.Genre == TGenreSortie::Flux) {
        gif_ = std::make_unique<TGifEcriture>(octets_, chemin);
    } else {
        fichier_ = std::make_unique<TFichierProvisoire>(chemin);
        gif_ = std::make_unique<TGifEcriture>(fichier_->Descripteur(), chemin);
    }
    GifFileType* g = gif_->Gif();

    std::array<GifColorType, 256> entrees{};
    const auto& couleurs = palette_.Couleurs();
    for (std::size_t i = 0; i < couleurs.size(); ++i)
        entrees[i] = GifColorType{static_cast<GifByteType>(couleurs[i] & 0xFF),
                                  static_cast<GifByteType>((couleurs[i] >> 8) & 0xFF),
                                  static_cast<GifByteType>((couleurs[i] >> 16) & 0xFF)};
    // giflib accepts only power-of-two map sizes, hence the full 256 entries, with unused ones
    // left black.
    ColorMapObject* carte = GifMakeMapObject(256, entrees.data());
    if (!carte) EchecCreation(chemin);
    // Must precede the screen descriptor, since giflib writes the version header with it.
    EGifSetGifVersion(g, true); // 89a: frame delays, transparency, looping
    const int ecran = EGifPutScreenDesc(g, largeur, hauteur, 8, 0, carte);
    // giflib has made its own copy by now. Freeing before the result is checked avoids a leak if
    // the check fails.
    GifFreeMapObject(carte);
    gif_->Verifier(ecran);
    // Loop for ever (the application extension that browsers read).
    gif_->Verifier(EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE));
    gif_->Verifier(EGifPutExtensionBlock(g, 11, "NETSCAPE2.0"));
    // The last two bytes are the loop count, low byte first; zero means without end.
    const unsigned char boucle[3] = {1, 0, 0};
    gif_->Verifier(EGifPutExtensionBlock(g, 3, boucle));
    gif_->Verifier(EGifPutExtensionTrailer(g));
}

TGifAnime::~TGifAnime() = default;

void TGifAnime::EcrireImage(int gauche, int haut, int largeur, int hauteur, int centiemes,
                            const TBitmap& image, bool transparence) {
    GifFileType* g = gif_->Gif();
    // Ajouter passes false for the first frame, when precedente_ holds nothing to compare with.
    const int transparent = transparence ? palette_.Transparent() : -1;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT; // each frame lies over the previous ones
    gcb.UserInputFlag = false;
    // The delay field is 16 bits wide, in hundredths of a second.
    gcb.DelayTime = std::clamp(centiemes, 0, 0xFFFF);
    gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t n = EGifGCBToExtension(&gcb, extension);
    gif_->Verifier(EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension));
    // No local colour map: each frame uses the shared palette.
    gif_->Verifier(EGifPutImageDesc(g, gauche, haut, largeur, hauteur, false, nullptr));
    std::vector<GifPixelType> ligne(static_cast<std::size_t>(largeur));
    for (int y = haut; y < haut + hauteur; ++y) {
        const std::uint32_t* src = image.Ligne(y);
        const std::uint32_t* avant = transparent >= 0 ? precedente_.Ligne(y) : nullptr;
        for (int x = 0; x < largeur; ++x) {
            // Columns of ligne count from the rectangle's left edge, those of src and avant from
            // the image's.
            const std::uint32_t c = src[gauche + x];
            // A pixel that did not change lets the one below show: long runs of one index,
            // which LZW packs tightly.
            ligne[x] = avant != nullptr && avant[gauche + x] == c
                           ? static_cast<GifPixelType>(transparent)
                           : palette_.Index(c);
        }
        gif_->Verifier(EGifPutLine(g, ligne.data(), largeur));
    }
}

void TGifAnime::Ajouter(const TBitmap& image, int centiemes) {
    // Also refuses an image added after Terminer, which empties gif_.
    if (!gif_ || image.Width() != largeur_ || image.Height() != hauteur_) EchecCreation(chemin_);
    if (images_ == 0) {
        EcrireImage(0, 0, largeur_, hauteur_, centiemes, image, false);
    } else {
        // The rectangle of the pixels that changed since the previous frame.
        int x0 = largeur_, y0 = hauteur_, x1 = -1, y1 = -1;
        for (int y = 0; y < hauteur_; ++y) {
            const std::uint32_t* a = precedente_.Ligne(y);
            const std::uint32_t* b = image.Ligne(y);
            if (std::equal(a, a + largeur_, b)) continue;
            // Rows are visited downwards, so the latest differing row is the bottom edge.
            y0 = std::min(y0, y), y1 = y;
            int g = 0, d = largeur_ - 1;
            // Neither scan needs a bound, because the row is known to differ somewhere.
            while (a[g] == b[g])
                ++g;
            while (a[d] == b[d])
                --d;
            x0 = std::min(x0, g), x1 = std::max(x1, d);
        }
        if (x1 < 0) // nothing changed: one pixel still makes the frame and its delay
            x0 = y0 = x1 = y1 = 0;
        // Both corners are inclusive: changes at (10, 5) and (12, 7) give a 3 by 3 rectangle at
        // (10, 5).
        EcrireImage(x0, y0, x1 - x0 + 1, y1 - y0 + 1, centiemes, image, true);
    }
    // Copied only after writing, as EcrireImage still compares with the earlier frame.
    precedente_ = image;
    ++images_;
}

void TGifAnime::Terminer() {
    // A second call does nothing.
    if (!gif_) return;
    // The encoder is closed before the file is validated or the bytes are sent, so that neither
    // goes out with the GIF still open.
    gif_->Fermer();
    gif_.reset();
    if (fichier_)
        fichier_->Valider();
    else
        EcrireSortie(sortie_, octets_);
}
