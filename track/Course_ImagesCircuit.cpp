// The track's two images: name resolution, extension rule and the 640x480 check.
#include "Course_ChargementCircuit.h"

#include "BoiteMessage.h"
#include "ImageLecture.h"

namespace {

constexpr int LargeurPlateau = 640;
constexpr int HauteurPlateau = 480;

// The text after the first "." of the name as written, ASCII letters upper-cased: so
// "fond.v2.bmp" gives "V2.BMP" and "..\x.bmp" gives ".\X.BMP", neither of them accepted.
std::string Extension(const std::string& nom) {
    std::string ext = TexteApres(".", nom);
    for (char& c : ext)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return ext;
}

} // namespace

bool FormatCorrect(const TBitmap* bitmap) {
    return bitmap != nullptr && bitmap->Height() == HauteurPlateau &&
           bitmap->Width() == LargeurPlateau;
}

std::unique_ptr<TBitmap> LireImageControlee(const std::string& chemin,
                                            const std::string& extension) {
    std::unique_ptr<TBitmap> bitmap;
    if (extension == "BMP")
        bitmap = LireBMP(chemin);
    else if (extension == "GIF")
        bitmap = LireGIF(chemin);
    if (FormatCorrect(bitmap.get())) return bitmap;
    AfficherErreur("Erreur de chargement : l'image (" + chemin +
                   ") n'a pas le format correct (640x480).");
    return nullptr;
}

std::shared_ptr<TBitmap> ChargerImage(const std::string& nom) {
    // The path as the user is shown it; the readers turn "\" into the local separator.
    const std::string chemin = RepertoireCircuit.empty() ? nom : RepertoireCircuit + "\\" + nom;
    return LireImageControlee(chemin, Extension(nom));
}
