// Fuzz target: the GIF reader either refuses a file with one of its errors or gives a
// bitmap of exactly the logical screen size that the header declares.
#include "Erreurs.h"
#include "Fichiers.h"
#include "ImageLecture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    // A screen of millions of pixels is a legitimate, bounded allocation (the reader refuses
    // more than PixelsMaxImage before allocating), but filling it for every input would
    // slow the search a hundredfold: such inputs are left to the hostile-input tests.
    if (taille >= 10) {
        const long long aire =
            static_cast<long long>(donnees[6] | donnees[7] << 8) * (donnees[8] | donnees[9] << 8);
        if (aire > 4'000'000 && aire <= PixelsMaxImage) return 0;
    }
    const auto chemin = DossierFuzz() / "image.gif";
    EcrireOctets(chemin, donnees, taille);
    try {
        const auto bitmap = LireGIF(chemin.string());
        // Signature (6 bytes), then the logical screen's width and height, little-endian.
        if (!bitmap || taille < 10) std::abort();
        const int largeur = donnees[6] | donnees[7] << 8;
        const int hauteur = donnees[8] | donnees[9] << 8;
        if (bitmap->Width() != largeur || bitmap->Height() != hauteur) std::abort();
    } catch (const Exception&) {
        // refused with a clear error: fine
    }
    return 0;
}
