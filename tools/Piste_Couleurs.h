// Colours and deterministic noise for the pictures of generated tracks.
#pragma once

#include "Bitmap.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

struct TRgb {
    double r = 0, g = 0, b = 0;
};

// t is clamped, so a light value slightly above 1 gives plain b instead of a colour beyond it.
inline TRgb Melanger(TRgb a, TRgb b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}
// The result may leave 0..255; VersCouleur brings it back in range.
inline TRgb Eclaircir(TRgb c, double delta) {
    return {c.r + delta, c.g + delta, c.b + delta};
}
inline TRgb Assombrir(TRgb c, double facteur) {
    return {c.r * facteur, c.g * facteur, c.b * facteur};
}

// Red goes in the low byte, then green, then blue. Each channel is rounded, then clamped: {300,
// 128, -5} gives 255, 128, 0, that is 0x0080FF.
inline TCouleur VersCouleur(TRgb c) {
    const auto canal = [](double v) {
        return static_cast<TCouleur>(std::clamp(static_cast<int>(std::lround(v)), 0, 255));
    };
    return canal(c.r) | canal(c.g) << 8 | canal(c.b) << 16;
}
inline TRgb DepuisCouleur(TCouleur c) {
    return {static_cast<double>(c & 0xFF), static_cast<double>((c >> 8) & 0xFF),
            static_cast<double>((c >> 16) & 0xFF)};
}

// Deterministic noise, so that the generator always writes the same files.
inline std::uint32_t Hacher(int x, int y, unsigned graine) {
    // Unsigned arithmetic wraps around by definition, so negative coordinates hash the same way
    // everywhere.
    std::uint32_t h = static_cast<std::uint32_t>(x) * 374761393u +
                      static_cast<std::uint32_t>(y) * 668265263u + graine * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return h ^ (h >> 16);
}
// From 0 to 1, both ends included.
inline double Bruit(int x, int y, unsigned graine) {
    return (Hacher(x, y, graine) & 0xFFFF) / 65535.0;
}
// Value noise, smooth over cells of `echelle` pixels.
inline double BruitLisse(double x, double y, double echelle, unsigned graine) {
    const double fx = x / echelle, fy = y / echelle;
    // floor, not a plain cast: -0.5 belongs to cell -1 with u = 0.5, so the noise stays continuous
    // across zero.
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double u = fx - ix, v = fy - iy;
    // These weights are flat at both ends of a cell, which hides the grid lines that straight
    // interpolation would show.
    const double su = u * u * (3 - 2 * u), sv = v * v * (3 - 2 * v);
    const double a = Bruit(ix, iy, graine), b = Bruit(ix + 1, iy, graine),
                 c = Bruit(ix, iy + 1, graine), d = Bruit(ix + 1, iy + 1, graine);
    return (a + (b - a) * su) * (1 - sv) + (c + (d - c) * su) * sv;
}

// A simple generator of its own: std::mt19937's distributions differ between libraries.
class TTirage {
  public:
    // The + 1 keeps seed 0 from giving a zero state, which the shifts below could never leave.
    explicit TTirage(unsigned graine) : etat_(graine * 2654435761u + 1u) {}
    // Uses 24 bits of the state. Each call advances it, so adding or reordering draws changes all
    // the later ones.
    double Uniforme(double a, double b) {
        etat_ ^= etat_ << 13;
        etat_ ^= etat_ >> 17;
        etat_ ^= etat_ << 5;
        return a + (b - a) * ((etat_ & 0xFFFFFF) / 16777216.0);
    }

  private:
    std::uint32_t etat_;
};
