// Undo steps as changed rectangles: found by comparing with a reference copy, kept compressed.
#include "Editeur_Historique.h"

#include <algorithm>
#include <cstring>

namespace {

// The smallest rectangle holding every pixel that differs; false when none does.
bool RectangleChange(const TBitmap& a, const TBitmap& b, int& x0, int& y0, int& x1, int& y1) {
    // Both images must have the same size, since the bounds come from `a` alone; Valider checks
    // this before it calls.
    const int l = a.Width(), h = a.Height();
    const std::size_t octetsLigne = static_cast<std::size_t>(l) * sizeof(std::uint32_t);
    y0 = 0;
    while (y0 < h && std::memcmp(a.Ligne(y0), b.Ligne(y0), octetsLigne) == 0)
        ++y0;
    if (y0 == h) return false;
    y1 = h - 1;
    // Needs no lower bound: row y0 is known to differ, so the loop stops there at the latest.
    while (std::memcmp(a.Ligne(y1), b.Ligne(y1), octetsLigne) == 0)
        --y1;
    // Starts as an empty range, so each row scans only the columns that could widen it: once a row
    // has given 10 to 20, the next one looks at columns 0 to 9, then from the right edge down to
    // 21.
    x0 = l;
    x1 = -1;
    for (int y = y0; y <= y1; ++y) {
        const std::uint32_t* la = a.Ligne(y);
        const std::uint32_t* lb = b.Ligne(y);
        for (int x = 0; x < x0; ++x)
            if (la[x] != lb[x]) {
                x0 = x;
                break;
            }
        for (int x = l - 1; x > x1; --x)
            if (la[x] != lb[x]) {
                x1 = x;
                break;
            }
    }
    return true;
}

} // namespace

THistoriqueDessin::THistoriqueDessin(std::size_t etapesMin, std::size_t etapesMax,
                                     std::size_t octetsMax)
    : etapesMin_(etapesMin), etapesMax_(std::max(etapesMin, etapesMax)), octetsMax_(octetsMax) {}

// The version counter is not reset, so a number noted before a restart cannot match a state
// recorded after it.
void THistoriqueDessin::Repartir(const TBitmap& image, const TDepartsPlaces& departs) {
    etapes_.clear();
    position_ = 0;
    octets_ = 0;
    reference_ = image;
    referenceDeparts_ = departs;
    versionBase_ = prochaineVersion_++;
}

// Undo and redo only move position_, so coming back to a state gives back its earlier number.
std::uint64_t THistoriqueDessin::Version() const {
    return position_ == 0 ? versionBase_ : etapes_[position_ - 1].version;
}

QByteArray THistoriqueDessin::Extraire(const TBitmap& image, const TEtape& e) {
    QByteArray brut;
    brut.resize(static_cast<qsizetype>(e.largeur) * e.hauteur * 4);
    char* p = brut.data();
    for (int y = 0; y < e.hauteur; ++y) {
        const std::size_t n = static_cast<std::size_t>(e.largeur) * 4;
        std::memcpy(p, image.Ligne(e.y + y) + e.x, n);
        p += n;
    }
    // The fastest level: a drawing of a few flat colours shrinks a hundredfold anyway.
    return qCompress(brut, 1);
}

void THistoriqueDessin::Copier(const TBitmap& source, TBitmap& cible, const TEtape& e) {
    for (int y = 0; y < e.hauteur; ++y)
        std::memcpy(cible.Ligne(e.y + y) + e.x, source.Ligne(e.y + y) + e.x,
                    static_cast<std::size_t>(e.largeur) * 4);
}

// The rows carry no size of their own: `pixels` must have been packed by Extraire for this same
// rectangle.
void THistoriqueDessin::Poser(TBitmap& image, const TEtape& e, const QByteArray& pixels) {
    const QByteArray brut = qUncompress(pixels);
    const char* p = brut.constData();
    for (int y = 0; y < e.hauteur; ++y) {
        const std::size_t n = static_cast<std::size_t>(e.largeur) * 4;
        std::memcpy(image.Ligne(e.y + y) + e.x, p, n);
        p += n;
    }
}

bool THistoriqueDessin::Valider(const TBitmap& image, const TDepartsPlaces& departs) {
    if (!Demarre() || image.Width() != reference_.Width() ||
        image.Height() != reference_.Height()) {
        Repartir(image, departs); // a drawing of another size cannot be diffed: start over
        return false;
    }
    TEtape e;
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    const bool pixels = RectangleChange(image, reference_, x0, y0, x1, y1);
    if (!pixels && departs == referenceDeparts_) return false;
    // When only the start points changed, the rectangle keeps its zero width, which tells Echanger
    // to leave the pixels alone.
    if (pixels) {
        e.x = x0;
        e.y = y0;
        e.largeur = x1 - x0 + 1;
        e.hauteur = y1 - y0 + 1;
        // The old pixels must be taken from the reference before Copier overwrites them with the
        // new ones.
        e.pixels = Extraire(reference_, e);
        Copier(image, reference_, e);
    }
    e.departs = referenceDeparts_;
    referenceDeparts_ = departs;
    e.version = prochaineVersion_++;

    // With 5 steps of which 2 are undone, position_ is 3: steps 3 and 4 leave the byte count
    // before the resize drops them.
    for (std::size_t i = position_; i < etapes_.size(); ++i)
        octets_ -= static_cast<std::size_t>(etapes_[i].pixels.size());
    etapes_.resize(position_);
    octets_ += static_cast<std::size_t>(e.pixels.size());
    etapes_.push_back(std::move(e));
    ++position_;
    Elaguer();
    return true;
}

// Runs just after a step is added, when no redo step is left, so the steps removed from the front
// are applied ones and position_ cannot fall below zero. With the default limits a 201st step
// pushes out the oldest, while too many bytes push out steps until the total fits or 50 remain.
void THistoriqueDessin::Elaguer() {
    std::size_t retirees = 0;
    while (etapes_.size() - retirees > etapesMin_ &&
           (etapes_.size() - retirees > etapesMax_ || octets_ > octetsMax_)) {
        octets_ -= static_cast<std::size_t>(etapes_[retirees].pixels.size());
        // The state after the dropped step becomes the earliest one reachable, so it takes over as
        // the base version.
        versionBase_ = etapes_[retirees].version;
        ++retirees;
    }
    if (retirees == 0) return;
    etapes_.erase(etapes_.begin(), etapes_.begin() + static_cast<std::ptrdiff_t>(retirees));
    position_ -= retirees;
}

void THistoriqueDessin::Echanger(TEtape& e, TDocumentDessin document) {
    if (e.largeur > 0) {
        // Must come before Poser, which overwrites these pixels in the drawing.
        const QByteArray actuels = Extraire(document.Image, e);
        Poser(document.Image, e, e.pixels);
        // The reference follows the drawing, otherwise the next Valider would record the undo
        // itself as a new step.
        Copier(document.Image, reference_, e);
        octets_ = octets_ - static_cast<std::size_t>(e.pixels.size()) +
                  static_cast<std::size_t>(actuels.size());
        e.pixels = actuels;
    }
    std::swap(e.departs, document.Departs);
    referenceDeparts_ = document.Departs;
}

bool THistoriqueDessin::Annuler(TDocumentDessin document) {
    if (!PeutAnnuler()) return false;
    // The last applied step holds the state before it; after the swap it holds the state after it,
    // which is what Retablir finds at position_ once the index has moved down.
    Echanger(etapes_[position_ - 1], document);
    --position_;
    return true;
}

bool THistoriqueDessin::Retablir(TDocumentDessin document) {
    if (!PeutRetablir()) return false;
    Echanger(etapes_[position_], document);
    ++position_;
    return true;
}
