// Fuzz target: the BMP reader either refuses a file with one of its errors or gives a
// bitmap of exactly the size that the header declares.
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
    // A compressed image of millions of pixels is a legitimate, bounded allocation (the
    // reader refuses more than PixelsMaxImage first), but decoding one for every input
    // would slow the search a hundredfold: such inputs are left to the hostile-input tests.
    if (declaree && l * h > 4'000'000 && l * h <= PixelsMaxImage) return 0;
    const auto chemin = DossierFuzz() / "image.bmp";
    EcrireOctets(chemin, donnees, taille);
    try {
        const auto bitmap = LireBMP(chemin.string());
        if (!bitmap || !declaree) std::abort();
        if (bitmap->Width() != l || bitmap->Height() != h) std::abort();
    } catch (const Exception&) {
        // refused with a clear error: fine
    }
    return 0;
}
