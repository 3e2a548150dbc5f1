// The editor's undo history: each step keeps only the rectangle that it changed, compressed.
#pragma once

#include "Bitmap.h"
#include "Point.h"

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

// The start points placed on the drawing (slot k at index k-1) and the slot that the next
// click places; kept with the drawing and undone with it.
struct TDepartsPlaces {
    std::array<std::optional<TPoint>, 8> Points;
    int Prochain = 1;
    friend bool operator==(const TDepartsPlaces&, const TDepartsPlaces&) = default;
};

// What one undo step restores: the drawing and the start points.
struct TDocumentDessin {
    TBitmap& Image;
    TDepartsPlaces& Departs;
};

// A linear history of steps. The history keeps a copy of the document as of its last step
// (the reference); Valider compares the document with it and records the difference as one
// step: the smallest rectangle holding every changed pixel, stored compressed, plus the start
// points. Undoing a step swaps that rectangle with the drawing, so that the same record then
// redoes it: memory holds one rectangle per step, not two.
class THistoriqueDessin {
  public:
    // At least `etapesMin` steps are always kept; older ones are dropped beyond `etapesMax`
    // steps or `octetsMax` bytes of stored pixels.
    explicit THistoriqueDessin(std::size_t etapesMin = 50, std::size_t etapesMax = 200,
                               std::size_t octetsMax = std::size_t{32} << 20);

    // Forgets every step: the document as it is becomes the start of the history.
    void Repartir(const TBitmap& image, const TDepartsPlaces& departs);
    // Records what changed since the last step as one step; false when nothing changed.
    // The redo steps are dropped once something new is recorded.
    bool Valider(const TBitmap& image, const TDepartsPlaces& departs);
    // Undo and redo of one step; false when there is none. Call Valider first, so that
    // changes not yet recorded are not lost.
    bool Annuler(TDocumentDessin document);
    bool Retablir(TDocumentDessin document);

    bool PeutAnnuler() const { return position_ > 0; }
    bool PeutRetablir() const { return position_ < etapes_.size(); }
    bool Demarre() const { return !reference_.Vide(); }
    // A number that names the document's state in the history: equal numbers, same drawing
    // (used to tell whether there are unsaved changes).
    std::uint64_t Version() const;
    std::size_t Etapes() const { return etapes_.size(); }
    std::size_t Octets() const { return octets_; }

  private:
    struct TEtape {
        int x = 0, y = 0, largeur = 0, hauteur = 0; // the changed rectangle (may be empty)
        QByteArray pixels;                          // the other state's pixels, compressed
        TDepartsPlaces departs;                     // the other state's start points
        std::uint64_t version = 0;                  // the state once the step is applied
    };

    static QByteArray Extraire(const TBitmap& image, const TEtape& e);
    static void Poser(TBitmap& image, const TEtape& e, const QByteArray& pixels);
    static void Copier(const TBitmap& source, TBitmap& cible, const TEtape& e);
    // Swaps the step's stored state with the document's (and the reference's).
    void Echanger(TEtape& e, TDocumentDessin document);
    void Elaguer();

    std::size_t etapesMin_, etapesMax_, octetsMax_;
    std::vector<TEtape> etapes_;
    std::size_t position_ = 0; // steps applied
    std::size_t octets_ = 0;
    TBitmap reference_;
    TDepartsPlaces referenceDeparts_;
    std::uint64_t versionBase_ = 0;
    std::uint64_t prochaineVersion_ = 1;
};
