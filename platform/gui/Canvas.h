// TCanvas: drawing on a TBitmap with the classic raster rules (no antialiasing).
#pragma once

#include "Bitmap.h"

#include <functional>

// A short-lived view of a bitmap for drawing. The pen, brush and pen position live in
// the bitmap (TBitmap::Canvas), so they persist from one drawing to the next.
class TCanvas {
  public:
    explicit TCanvas(TBitmap& cible) : b_(cible) {}

    TEtatCanvas& Etat() { return b_.Canvas; }
    TBitmap& Bitmap() { return b_; }

    void MoveTo(int x, int y);
    // A line from the pen position to (x, y), then the pen moves there.
    // Width 1: the classic rule, start pixel drawn, end pixel not, one pixel per step of
    // the major axis with minor = floor((2*d*i + n - 1) / (2n)) offsets.
    // Width above 1: a round-capped thick line (as the editor's 2-pixel pen draws).
    void LineTo(int x, int y);
    // An ellipse inside [l, r) x [t, b): the right column and bottom row excluded, a
    // 1-pixel outline with the pen, the inside filled with the brush (solid: opaque;
    // diagonal cross-hatch: only the hatch lines, gaps left as they were; clear: nothing).
    void Ellipse(int l, int t, int r, int b);
    // Copies the source with its top-left corner at (x, y), clipped to this bitmap.
    void Draw(int x, int y, const TBitmap& source);
    // Border flood fill: from (x, y), every 4-connected pixel whose colour is not
    // `bordure` takes the brush colour. Nothing happens when (x, y) is outside or on the
    // border colour.
    void FloodFill(int x, int y, TCouleur bordure);
    TCouleur Pixel(int x, int y) const { return b_.Pixel(x, y); }

  private:
    TBitmap& b_;
};

// The pixels that LineTo with a 1-pixel pen draws from (x0, y0) to (x1, y1) on a bitmap of
// that size, in order, each given once to `pixel`: for drawings kept apart from any bitmap.
void PixelsLigneFine(int largeur, int hauteur, int x0, int y0, int x1, int y1,
                     const std::function<void(int x, int y)>& pixel);
