// The plan of a generated track: what lies under each pixel, from which both its zone map
// and its picture are drawn.
#pragma once

#include "Piste_Dessin.h"

#include <array>
#include <cstddef>
#include <vector>

enum class TTerrain {
    Route,
    Huile,
    Herbe,
    Sable,
    Gravier,
    Barriere,
    Exterieur,
    Rive,
    Eau,
    Mur,
    Muret,
    Borne
};

// Where the car may stand: every other terrain is an obstacle.
bool Roulable(TTerrain t);

struct TBacPlace {
    double s, demi, profondeur;
    int cote;
    TSol sol;
};

struct TGouletPlace {
    double s;
    const TGoulet* goulet;
};

struct TPontPlace {
    double debut, fin; // arc lengths of the stretch on the bridge
};

struct TPlan {
    const TDescriptionPiste& piste;
    TLigneCentrale ligne;
    std::vector<TProjection> champ;
    std::vector<double> sCheckpoints; // lap order, the finish line last
    std::vector<TBacPlace> bacs;
    std::vector<TGouletPlace> goulets;
    std::vector<TPontPlace> ponts;
    std::vector<TTerrain> terrain;
    std::vector<int> checkpoint; // 1..N, 0 for none
    std::vector<double> profondeurEau;
    std::vector<double> bordure;      // for a barrier pixel: how far past the ground it closes
    std::array<TVecteur, 8> grille{}; // start slots as (arc length, lateral)
    // The way a lap runs along the centre line: +1 where the arc length grows, -1 where it
    // shrinks (the checkpoints' order decides, not the centre line's).
    int sens = 1;
    std::vector<double> fleches; // arrows painted on the road, pointing the way, at these arcs
};

inline std::size_t Indice(int x, int y) {
    return static_cast<std::size_t>(y) * LargeurPiste + static_cast<std::size_t>(x);
}

// Places the track's elements along its centre line and classes every pixel.
TPlan Planifier(const TDescriptionPiste& piste);
// Outer edge of the verge at (s, lateral): the usual width, pushed out by a trap; the
// trap's ground when the point lies along one.
double BordVerge(const TPlan& plan, double s, double lateral, const TBacPlace** bac);
// How far outside the lake a point lies (negative inside), about in pixels.
double DistanceLac(const TDescriptionPiste& piste, double x, double y);

// The picture of the board.
TBitmap PeindrePiste(const TPlan& plan);
