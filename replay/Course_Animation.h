// Animated GIF of a race: one shared palette, and after the first frame only the rectangle
// that changed, its unchanged pixels transparent, so that a long race stays small.
#pragma once

#include "Bitmap.h"
#include "SortiesCommande.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// The palette of a board: the exact colours of the picture and of what is drawn over it
// when they fit; else the drawn colours kept exact and the rest of the entries given to
// the picture's colours by a median cut (boxes of its colours split at their weighted
// median along their widest channel until the entries are used), each picture colour
// taking the nearest entry. One entry is left free for transparency.
class TPaletteGif {
  public:
    // `fond`: the picture (may be null); `ajoutees`: the colours drawn over it (markers,
    // aim lines, circles, trails).
    TPaletteGif(const TBitmap* fond, const std::vector<TCouleur>& ajoutees);

    bool Exacte() const { return exacte_; }
    const std::vector<TCouleur>& Couleurs() const { return couleurs_; }
    int Transparent() const { return transparent_; } // -1 when every entry is used
    std::uint8_t Index(TCouleur c) const;
    TCouleur Reduite(TCouleur c) const { return couleurs_[Index(c)]; }

    // Most colours kept exactly, leaving one entry for transparency.
    static constexpr std::size_t CouleursExactesMax = 255;

  private:
    std::uint8_t Proche(TCouleur c) const;

    std::vector<TCouleur> couleurs_;
    // Every colour known: the exact ones, the picture's, and others met since.
    mutable std::unordered_map<TCouleur, std::uint8_t> index_;
    bool exacte_ = false;
    int transparent_ = -1;
};

class TFichierProvisoire;
class TGifEcriture;

// Writes frames as they come. The file appears under its name only once Terminer() has
// written everything; a writer dropped before that, or a program ended by SIGINT, SIGTERM
// or SIGHUP meanwhile, leaves no file. A stream output (a pipe, a terminal) gets the whole
// film at Terminer(), so that it never holds half of one. Throws EFCreateError.
class TGifAnime {
  public:
    TGifAnime(const std::string& chemin, int largeur, int hauteur, TPaletteGif palette);
    TGifAnime(const TSortieCommande& sortie, int largeur, int hauteur, TPaletteGif palette);
    ~TGifAnime();
    TGifAnime(const TGifAnime&) = delete;
    TGifAnime& operator=(const TGifAnime&) = delete;

    // One frame shown for `centiemes` hundredths of a second. The image must have the
    // animation's size.
    void Ajouter(const TBitmap& image, int centiemes);
    void Terminer();
    std::size_t Images() const { return images_; }

  private:
    void EcrireImage(int gauche, int haut, int largeur, int hauteur, int centiemes,
                     const TBitmap& image, bool transparence);

    TSortieCommande sortie_;
    std::string chemin_;
    int largeur_, hauteur_;
    TPaletteGif palette_;
    std::unique_ptr<TFichierProvisoire> fichier_;
    std::string octets_; // the film of a stream output
    std::unique_ptr<TGifEcriture> gif_;
    TBitmap precedente_;
    std::size_t images_ = 0;
};
