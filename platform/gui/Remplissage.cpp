// TCanvas::FloodFill: border fill by horizontal spans, 4-connected.
#include "Canvas.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace {

struct TGraine {
    int x, y;
};

} // namespace

// 4-connectivity on purpose: a diagonal step would slip between the pixels of a thin
// outline, so an 8-connected fill leaks through most 1-pixel lines. The fill works on a
// byte map of the pixels still open (not border, not yet filled): that keeps it finite
// whatever the brush colour, even one equal to colours already in the region, and reads
// a quarter of the memory that the pixels take.
void TCanvas::FloodFill(int x, int y, TCouleur bordure) {
    const int l = b_.Width(), h = b_.Height();
    if (x < 0 || y < 0 || x >= l || y >= h) return;
    bordure &= 0x00FFFFFFu;
    if (b_.Pixel(x, y) == bordure) return;

    const std::uint32_t remplissage = TBitmap::Stocke(Etat().CouleurPinceau);
    std::vector<std::uint8_t> ouvert(static_cast<std::size_t>(l) * h);
    for (int j = 0; j < h; ++j) {
        const std::uint32_t* ligne = b_.Ligne(j);
        std::uint8_t* o = ouvert.data() + static_cast<std::size_t>(j) * l;
        for (int i = 0; i < l; ++i)
            o[i] = (ligne[i] & 0x00FFFFFFu) != bordure;
    }

    std::vector<TGraine> pile;
    pile.push_back({x, y});
    while (!pile.empty()) {
        const TGraine g = pile.back();
        pile.pop_back();
        std::uint8_t* o = ouvert.data() + static_cast<std::size_t>(g.y) * l;
        if (!o[g.x]) continue;

        // Widen the seed into the longest open span of its row, then paint it. Runs are
        // found with memchr: the map holds only 0 and 1.
        int gauche = g.x;
        while (gauche > 0 && o[gauche - 1])
            --gauche;
        const void* fin = std::memchr(o + g.x, 0, static_cast<std::size_t>(l - g.x));
        const int droite =
            (fin ? static_cast<int>(static_cast<const std::uint8_t*>(fin) - o) : l) - 1;
        std::fill(b_.Ligne(g.y) + gauche, b_.Ligne(g.y) + droite + 1, remplissage);
        std::memset(o + gauche, 0, static_cast<std::size_t>(droite - gauche + 1));

        // One seed for each open run directly above and below the span.
        for (int voisine : {g.y - 1, g.y + 1}) {
            if (voisine < 0 || voisine >= h) continue;
            const std::uint8_t* ov = ouvert.data() + static_cast<std::size_t>(voisine) * l;
            const std::uint8_t* p = ov + gauche;
            const std::uint8_t* const bout = ov + droite + 1;
            while (p < bout) {
                p = static_cast<const std::uint8_t*>(
                    std::memchr(p, 1, static_cast<std::size_t>(bout - p)));
                if (!p) break;
                pile.push_back({static_cast<int>(p - ov), voisine});
                const void* ferme = std::memchr(p, 0, static_cast<std::size_t>(bout - p));
                p = ferme ? static_cast<const std::uint8_t*>(ferme) : bout;
            }
        }
    }
}
