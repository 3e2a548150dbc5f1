// TBitmap: a plain pixel buffer whose reads give the 0x00BBGGRR colour of each pixel.
#pragma once

#include <cstdint>
#include <vector>

// Colour values are 0x00BBGGRR (red in the low byte), as the track files write them.
using TCouleur = std::uint32_t;

constexpr TCouleur clNoir = 0x000000;
constexpr TCouleur clBlanc = 0xFFFFFF;
// What a read outside the bitmap gives; never a pixel colour, whose top byte is 0.
constexpr TCouleur clInvalide = 0xFFFFFFFF;

enum class TBrushStyle { bsSolid, bsClear, bsDiagCross };

// The drawing settings that stay with a bitmap from one drawing to the next, as a
// bitmap's canvas keeps them. TCanvas (platform/gui) draws with them.
struct TEtatCanvas {
    TCouleur CouleurCrayon = clNoir;   // pen colour
    int EpaisseurCrayon = 1;           // pen width in pixels
    TCouleur CouleurPinceau = clBlanc; // brush colour
    TBrushStyle StylePinceau = TBrushStyle::bsSolid;
    int CrayonX = 0, CrayonY = 0; // pen position (MoveTo / LineTo)
};

class TBitmap {
  public:
    TBitmap() = default;
    TBitmap(int largeur, int hauteur, TCouleur fond = clBlanc);

    int Width() const { return largeur_; }
    int Height() const { return hauteur_; }
    bool Vide() const { return largeur_ == 0 || hauteur_ == 0; }

    // Resizes the bitmap; pixels kept where old and new sizes overlap, new ones are white.
    // Sizes below 0 count as 0.
    void SetSize(int largeur, int hauteur);

    // The colour at (x, y), or clInvalide outside the bitmap. Inline: the engine reads
    // pixels in its innermost loop.
    TCouleur Pixel(int x, int y) const {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(largeur_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(hauteur_))
            return clInvalide;
        return pixels_[static_cast<std::size_t>(y) * largeur_ + x] & 0x00FFFFFFu;
    }
    // Writes one pixel; outside the bitmap nothing happens.
    void SetPixel(int x, int y, TCouleur c) {
        if (static_cast<unsigned>(x) >= static_cast<unsigned>(largeur_) ||
            static_cast<unsigned>(y) >= static_cast<unsigned>(hauteur_))
            return;
        pixels_[static_cast<std::size_t>(y) * largeur_ + x] = Stocke(c);
    }
    void Remplir(TCouleur c);

    // Raw storage: one 32-bit word a pixel, rows top to bottom, no padding. Each word is
    // 0xFF000000 | 0x00BBGGRR, which is what QImage::Format_RGBX8888 holds on a
    // little-endian machine, so the canvas can paint into this very buffer.
    std::uint32_t* Ligne(int y) { return pixels_.data() + static_cast<std::size_t>(y) * largeur_; }
    const std::uint32_t* Ligne(int y) const {
        return pixels_.data() + static_cast<std::size_t>(y) * largeur_;
    }
    static constexpr std::uint32_t Stocke(TCouleur c) { return 0xFF000000u | (c & 0x00FFFFFFu); }

    // Same size and same pixel colours (the canvas settings are not compared).
    bool MemesPixels(const TBitmap& autre) const {
        return largeur_ == autre.largeur_ && hauteur_ == autre.hauteur_ && pixels_ == autre.pixels_;
    }

    TEtatCanvas Canvas;

  private:
    int largeur_ = 0;
    int hauteur_ = 0;
    std::vector<std::uint32_t> pixels_;
};
