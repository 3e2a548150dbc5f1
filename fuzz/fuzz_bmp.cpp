// Fuzz target: the BMP reader either refuses a file with one of its errors, or gives a
// bitmap of the expected size when the header declares it, or tells the declared size
// without a bitmap. Small images are expected at their own size, so that they are decoded;
// large ones at the board's, so that the header alone decides.
#include "Erreurs.h"
#include "Fichiers.h"
#include "ImageLecture.h"

#include <cstdlib>

namespace {

long long Lu(const std::uint8_t* d, std::size_t i, int octets) {
    long long v = 0;
    for (int k = octets - 1; k >= 0; --k)
        v = v << 8 | d[i + static_cast<std::size_t>(k)];
    return v;
}

// Width and height as the header writes them (height without its top-down sign), or
// false when the header is too short to declare any.
bool TailleDeclaree(const std::uint8_t* d, std::size_t n, long long& l, long long& h) {
    if (n < 18) return false;
    const long long entete = Lu(d, 14, 4);
    if (entete == 12) {
        if (n < 26) return false;
        l = Lu(d, 18, 2);
        h = Lu(d, 20, 2);
        return true;
    }
    if (n < 26) return false;
    l = static_cast<std::int32_t>(Lu(d, 18, 4));
    h = static_cast<std::int32_t>(Lu(d, 22, 4));
    if (h < 0) h = -h;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    long long l = 0, h = 0;
    const bool declaree = TailleDeclaree(donnees, taille, l, h);
    const bool petite = l > 0 && h > 0 && l * h <= 2'000'000;
    const TDimensions attendues =
        petite ? TDimensions{static_cast<int>(l), static_cast<int>(h)} : TDimensions{640, 480};
    const auto chemin = DossierFuzz() / "image.bmp";
    EcrireOctets(chemin, donnees, taille);
    try {
        const TImageLue lue = LireBMPAuFormat(chemin.string(), attendues);
        if (!declaree) std::abort();
        if (lue.Declarees.Largeur != l || lue.Declarees.Hauteur != h) std::abort();
        if (lue.Bitmap) {
            if (lue.Declarees != attendues) std::abort();
            if (lue.Bitmap->Width() != l || lue.Bitmap->Height() != h) std::abort();
        } else if (lue.Declarees == attendues) {
            std::abort();
        }
    } catch (const Exception&) {
        // refused with a clear error: fine
    }
    return 0;
}
