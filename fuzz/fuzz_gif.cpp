// Fuzz target: the GIF reader either refuses a file with one of its errors, or gives a
// bitmap of the expected size when the header declares it, or tells the declared size
// without a bitmap. Small screens are expected at their own size, so that they are
// decoded; large ones at the board's, so that the header alone decides.
#include "Erreurs.h"
#include "Fichiers.h"
#include "ImageLecture.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* donnees, std::size_t taille) {
    // Signature (6 bytes), then the logical screen's width and height, little-endian.
    const bool declaree = taille >= 10;
    const int largeur = declaree ? donnees[6] | donnees[7] << 8 : 0;
    const int hauteur = declaree ? donnees[8] | donnees[9] << 8 : 0;
    const bool petite = static_cast<long long>(largeur) * hauteur <= 2'000'000;
    const TDimensions attendues = petite ? TDimensions{largeur, hauteur} : TDimensions{640, 480};
    const auto chemin = DossierFuzz() / "image.gif";
    EcrireOctets(chemin, donnees, taille);
    try {
        const TImageLue lue = LireGIFAuFormat(chemin.string(), attendues);
        if (!declaree) std::abort();
        if (lue.Declarees != TDimensions{largeur, hauteur}) std::abort();
        if (lue.Bitmap) {
            if (lue.Declarees != attendues) std::abort();
            if (lue.Bitmap->Width() != largeur || lue.Bitmap->Height() != hauteur) std::abort();
        } else if (lue.Declarees == attendues) {
            std::abort();
        }
    } catch (const Exception&) {
        // refused with a clear error: fine
    }
    return 0;
}
