// TBitmap: resizing and filling of the pixel buffer.
#include "Bitmap.h"

#include <algorithm>

// Keeps the pixels as packed rows of opaque words, so a change of width or height means a new
// vector and a row-by-row copy of the shared top-left part.
TBitmap::TBitmap(int largeur, int hauteur, TCouleur fond) {
    SetSize(largeur, hauteur);
    Remplir(fond);
}

void TBitmap::SetSize(int largeur, int hauteur) {
    largeur = std::max(largeur, 0);
    hauteur = std::max(hauteur, 0);
    if (largeur == largeur_ && hauteur == hauteur_) return;
    std::vector<std::uint32_t> nouveaux(static_cast<std::size_t>(largeur) * hauteur,
                                        Stocke(clBlanc));
    // From 4x3 to 2x5, l is 2 and h is 3: two pixels of three rows are copied.
    const int l = std::min(largeur, largeur_), h = std::min(hauteur, hauteur_);
    for (int y = 0; y < h; ++y)
        std::copy_n(Ligne(y), l, nouveaux.data() + static_cast<std::size_t>(y) * largeur);
    pixels_ = std::move(nouveaux);
    largeur_ = largeur;
    hauteur_ = hauteur;
}

void TBitmap::Remplir(TCouleur c) {
    std::fill(pixels_.begin(), pixels_.end(), Stocke(c));
}
