// The track's two images: name resolution, extension rule and the 640x480 check.
#include "Course_ChargementCircuit.h"

#include "BoiteMessage.h"
#include "ImageLecture.h"
#include "Texte.h"

namespace {

constexpr int LargeurPlateau = 640;
constexpr int HauteurPlateau = 480;

// The text after the first "." of the name as written, ASCII letters upper-cased: so
// "fond.v2.bmp" gives "V2.BMP" and "..\x.bmp" gives ".\X.BMP", neither of them accepted.
std::string Extension(const std::string& nom) {
    return MajusculesAscii(TexteApres(".", nom));
}

// The reader of the load in progress, if any: a track that names one image on thousands
// of lines decodes it once.
TLecteurImages* LecteurDuChargement = nullptr;

} // namespace

TChargementImages::TChargementImages(TLecteurImages& lecteur) : precedent_(LecteurDuChargement) {
    LecteurDuChargement = &lecteur;
}

TChargementImages::~TChargementImages() {
    LecteurDuChargement = precedent_;
}

TImageCircuit TLecteurImages::Lire(const std::string& chemin, bool gif) {
    auto [resolu, nouveau] = chemins_.try_emplace(chemin);
    if (nouveau) {
        const std::string natif = CheminNatif(chemin);
        const auto trouve = CheminSansCasse(natif);
        // Not found: the readers report the name as written.
        resolu->second = trouve && *trouve != natif ? *trouve : chemin;
    }
    const std::string& fichier = resolu->second;
    const auto identite = IdentiteFichier(CheminNatif(fichier));
    if (identite) {
        const auto deja = lues_.find({gif, *identite});
        if (deja != lues_.end()) return deja->second;
    }
    const TDimensions plateau{LargeurPlateau, HauteurPlateau};
    TImageLue lue = gif ? LireGIFAuFormat(fichier, plateau) : LireBMPAuFormat(fichier, plateau);
    TImageCircuit image{std::shared_ptr<TBitmap>(std::move(lue.Bitmap)), lue.Declarees.Largeur,
                        lue.Declarees.Hauteur, fichier};
    if (identite) lues_.emplace(std::pair{gif, *identite}, image);
    return image;
}

bool FormatCorrect(const TBitmap* bitmap) {
    return bitmap != nullptr && bitmap->Height() == HauteurPlateau &&
           bitmap->Width() == LargeurPlateau;
}

std::shared_ptr<TBitmap> LireImageControlee(const std::string& chemin,
                                            const std::string& extension) {
    std::shared_ptr<TBitmap> bitmap;
    if (extension == "BMP" || extension == "GIF") {
        TLecteurImages seul;
        TLecteurImages& lecteur = LecteurDuChargement ? *LecteurDuChargement : seul;
        bitmap = lecteur.Lire(chemin, extension == "GIF").Bitmap;
    }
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
