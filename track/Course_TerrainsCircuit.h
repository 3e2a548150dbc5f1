// The five terrains a track's zone map is painted with: the editor's fills, and the colours
// the bundled tracks bind to their effects.
#pragma once

#include "Bitmap.h"

#include <array>
#include <string_view>

struct TTerrain {
    std::string_view Nom;
    TCouleur Couleur; // 0x00BBGGRR
};

// The five terrains, in the order the editor's list shows them.
inline constexpr std::array<TTerrain, 5> Terrains{{
    {"Falaise", 25500},
    {"Herbe", 52736},
    {"Huile", 6500608},
    {"Route", 13553358},
    {"Sable", 52991},
}};
