// TCanvas::FloodFill: border fill by horizontal spans, 4-connected.
#include "Canvas.h"

#include <cstdint>
#include <vector>

namespace {

struct TGraine {
    int x, y;
};

} // namespace

// 4-connectivity on purpose: a diagonal step would slip between the pixels of a thin
// outline, so an 8-connected fill leaks through most 1-pixel lines. The visited mask
// keeps the fill finite whatever the brush colour, even when it equals the colour that
// is already there.
void TCanvas::FloodFill(int x, int y, TCouleur bordure) {
    const int l = b_.Width(), h = b_.Height();
    if (x < 0 || y < 0 || x >= l || y >= h) return;
    bordure &= 0x00FFFFFFu;
    if (b_.Pixel(x, y) == bordure) return;

    const std::uint32_t remplissage = TBitmap::Stocke(Etat().CouleurPinceau);
    std::vector<std::uint8_t> vu(static_cast<std::size_t>(l) * h, 0);
    auto libre = [&](const std::uint32_t* ligne, const std::uint8_t* marques, int i) {
        return !marques[i] && (ligne[i] & 0x00FFFFFFu) != bordure;
    };

    std::vector<TGraine> pile;
    pile.push_back({x, y});
    while (!pile.empty()) {
        const TGraine g = pile.back();
        pile.pop_back();
        std::uint32_t* ligne = b_.Ligne(g.y);
        std::uint8_t* marques = vu.data() + static_cast<std::size_t>(g.y) * l;
        if (!libre(ligne, marques, g.x)) continue;

        // Widen the seed into the longest free span of its row, then paint it.
        int gauche = g.x, droite = g.x;
        while (gauche > 0 && libre(ligne, marques, gauche - 1))
            --gauche;
        while (droite + 1 < l && libre(ligne, marques, droite + 1))
            ++droite;
        for (int i = gauche; i <= droite; ++i) {
            ligne[i] = remplissage;
            marques[i] = 1;
        }

        // One seed for each free run directly above and below the span.
        for (int voisine : {g.y - 1, g.y + 1}) {
            if (voisine < 0 || voisine >= h) continue;
            const std::uint32_t* lv = b_.Ligne(voisine);
            const std::uint8_t* mv = vu.data() + static_cast<std::size_t>(voisine) * l;
            bool dansSegment = false;
            for (int i = gauche; i <= droite; ++i) {
                const bool f = libre(lv, mv, i);
                if (f && !dansSegment) pile.push_back({i, voisine});
                dansSegment = f;
            }
        }
    }
}
