// Animated GIF writing with giflib: a shared palette and frames cut to what changed.
#include "Course_Animation.h"

#include "EcritureSure.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <set>

namespace {

constexpr int TailleCube = 216;

std::uint8_t NiveauProche(std::uint32_t v) { return static_cast<std::uint8_t>((v + 25) / 51); }

TCouleur CouleurCubeIndex(int i) {
    const auto r = static_cast<TCouleur>(51 * (i / 36)), g = static_cast<TCouleur>(51 * (i / 6 % 6)),
               b = static_cast<TCouleur>(51 * (i % 6));
    return r | g << 8 | b << 16;
}

} // namespace

std::uint8_t IndexCubeProche(TCouleur c) {
    return static_cast<std::uint8_t>(36 * NiveauProche(c & 0xFF) +
                                     6 * NiveauProche((c >> 8) & 0xFF) +
                                     NiveauProche((c >> 16) & 0xFF));
}

TPaletteGif::TPaletteGif(const TBitmap* fond, const std::vector<TCouleur>& ajoutees) {
    // White is the board of a race without a picture.
    std::set<TCouleur> toutes(ajoutees.begin(), ajoutees.end());
    toutes.insert(clBlanc);
    if (fond != nullptr) {
        for (int y = 0; y < fond->Height() && toutes.size() <= CouleursExactesMax; ++y)
            for (int x = 0; x < fond->Width(); ++x)
                toutes.insert(fond->Pixel(x, y));
    }
    exacte_ = toutes.size() <= CouleursExactesMax;
    if (exacte_) {
        couleurs_.assign(toutes.begin(), toutes.end());
    } else {
        for (int i = 0; i < TailleCube; ++i)
            couleurs_.push_back(CouleurCubeIndex(i));
        // The drawn colours stay exact: a player's colour must not change in the film.
        const std::set<TCouleur> dessinees(ajoutees.begin(), ajoutees.end());
        for (const TCouleur c : dessinees)
            if (CouleurCubeIndex(IndexCubeProche(c)) != c && couleurs_.size() < 256)
                couleurs_.push_back(c);
    }
    for (std::size_t i = 0; i < couleurs_.size(); ++i)
        exactes_.emplace(couleurs_[i], static_cast<std::uint8_t>(i));
    if (couleurs_.size() < 256) {
        transparent_ = static_cast<int>(couleurs_.size());
        couleurs_.push_back(clNoir); // never drawn: pixels of this index are left unchanged
    }
}

std::uint8_t TPaletteGif::Index(TCouleur c) const {
    const auto it = exactes_.find(c & 0x00FFFFFFu);
    if (it != exactes_.end()) return it->second;
    if (!exacte_) return IndexCubeProche(c);
    // A colour that nothing announced: the nearest entry, so the film still shows it.
    std::uint8_t meilleur = 0;
    long long distance = -1;
    for (const auto& [couleur, index] : exactes_) {
        long long d = 0;
        for (int s = 0; s < 24; s += 8) {
            const long long e = static_cast<long long>((c >> s) & 0xFF) - ((couleur >> s) & 0xFF);
            d += e * e;
        }
        if (distance < 0 || d < distance || (d == distance && index < meilleur))
            meilleur = index, distance = d;
    }
    return meilleur;
}

TGifAnime::TGifAnime(const std::string& chemin, int largeur, int hauteur, TPaletteGif palette)
    : chemin_(chemin), largeur_(largeur), hauteur_(hauteur), palette_(std::move(palette)) {
    if (largeur <= 0 || hauteur <= 0 || largeur > 0xFFFF || hauteur > 0xFFFF)
        EchecCreation(chemin);
    fichier_ = std::make_unique<TFichierProvisoire>(chemin);
    gif_ = std::make_unique<TGifEcriture>(fichier_->Descripteur(), chemin);
    GifFileType* g = gif_->Gif();

    std::array<GifColorType, 256> entrees{};
    const auto& couleurs = palette_.Couleurs();
    for (std::size_t i = 0; i < couleurs.size(); ++i)
        entrees[i] = GifColorType{static_cast<GifByteType>(couleurs[i] & 0xFF),
                                  static_cast<GifByteType>((couleurs[i] >> 8) & 0xFF),
                                  static_cast<GifByteType>((couleurs[i] >> 16) & 0xFF)};
    ColorMapObject* carte = GifMakeMapObject(256, entrees.data());
    if (!carte) EchecCreation(chemin);
    EGifSetGifVersion(g, true); // 89a: frame delays, transparency, looping
    const int ecran = EGifPutScreenDesc(g, largeur, hauteur, 8, 0, carte);
    GifFreeMapObject(carte);
    gif_->Verifier(ecran);
    // Loop for ever (the application extension that browsers read).
    gif_->Verifier(EGifPutExtensionLeader(g, APPLICATION_EXT_FUNC_CODE));
    gif_->Verifier(EGifPutExtensionBlock(g, 11, "NETSCAPE2.0"));
    const unsigned char boucle[3] = {1, 0, 0};
    gif_->Verifier(EGifPutExtensionBlock(g, 3, boucle));
    gif_->Verifier(EGifPutExtensionTrailer(g));
}

TGifAnime::~TGifAnime() = default;

void TGifAnime::EcrireImage(int gauche, int haut, int largeur, int hauteur, int centiemes,
                            const TBitmap& image, bool transparence) {
    GifFileType* g = gif_->Gif();
    const int transparent = transparence ? palette_.Transparent() : -1;
    GraphicsControlBlock gcb{};
    gcb.DisposalMode = DISPOSE_DO_NOT; // each frame lies over the previous ones
    gcb.UserInputFlag = false;
    gcb.DelayTime = std::clamp(centiemes, 0, 0xFFFF);
    gcb.TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t n = EGifGCBToExtension(&gcb, extension);
    gif_->Verifier(EGifPutExtension(g, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(n), extension));
    gif_->Verifier(EGifPutImageDesc(g, gauche, haut, largeur, hauteur, false, nullptr));
    std::vector<GifPixelType> ligne(static_cast<std::size_t>(largeur));
    for (int y = haut; y < haut + hauteur; ++y) {
        const std::uint32_t* src = image.Ligne(y);
        const std::uint32_t* avant = transparent >= 0 ? precedente_.Ligne(y) : nullptr;
        for (int x = 0; x < largeur; ++x) {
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
            y0 = std::min(y0, y), y1 = y;
            int g = 0, d = largeur_ - 1;
            while (a[g] == b[g]) ++g;
            while (a[d] == b[d]) --d;
            x0 = std::min(x0, g), x1 = std::max(x1, d);
        }
        if (x1 < 0) // nothing changed: one pixel still makes the frame and its delay
            x0 = y0 = x1 = y1 = 0;
        EcrireImage(x0, y0, x1 - x0 + 1, y1 - y0 + 1, centiemes, image, true);
    }
    precedente_ = image;
    ++images_;
}

void TGifAnime::Terminer() {
    if (!gif_) return;
    gif_->Fermer();
    gif_.reset();
    fichier_->Valider();
}
