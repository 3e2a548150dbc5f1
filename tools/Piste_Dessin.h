// Drawing a generated track: its picture, its zone map, its start grid and its track file.
#pragma once

#include "Bitmap.h"
#include "Piste_Geometrie.h"
#include "Point.h"

#include <array>
#include <string>
#include <vector>

constexpr int LargeurPiste = 640;
constexpr int HauteurPiste = 480;

// The editor's five terrain colours: as drawn (kept by a BMP) or reduced to the
// 216-colour cube (what a GIF holds).
struct TCouleursTerrain {
    TCouleur falaise, herbe, huile, route, sable;
};
constexpr TCouleursTerrain TerrainsDessines{0x00639C, 0x00CE00, 0x633100, 0xCECECE, 0x00CEFF};
constexpr TCouleursTerrain TerrainsReduits{0x006699, 0x00CC00, 0x663300, 0xCCCCCC, 0x00CCFF};
// Lake water: an obstacle of its own, a colour of the cube so that a GIF keeps it.
constexpr TCouleur CouleurEau = 0x993300;
// Checkpoint colours, in lap order; every channel a multiple of 51 so that a GIF keeps them.
constexpr std::array<TCouleur, 6> CouleursCheckpoints{0x0000FF, 0xFF0000, 0xFF00FF,
                                                      0xFFFF00, 0x00FFFF, 0x990099};

// A sand trap beside the road: centred on the verge point nearest `ancre`, on the side of
// the road where `ancre` lies, `demiLongueur` pixels of arc either way, reaching
// `profondeur` pixels past the usual verge at its middle.
struct TBacSable {
    TVecteur ancre;
    double demiLongueur = 40.0;
    double profondeur = 20.0;
};

// An oil patch on the road: a few overlapping discs around a point.
struct TFlaqueHuile {
    TVecteur centre;
    double rayon = 12.0;
};

struct TEllipse {
    TVecteur centre;
    double rx = 0.0, ry = 0.0;
};

struct TTribune {
    int x = 0, y = 0, largeur = 0, hauteur = 0;
};

// What a grip or a speed zone does, as written in the track file.
struct TAdherence {
    int coups = 2;    // moves that the smaller circle lasts
    int facteur = 50; // radius factor in hundredths
};
struct TGlissade {
    int deriveX = 0, deriveY = 0;
    int facteur = 100; // momentum factor in hundredths
};

struct TDescriptionPiste {
    std::string fichier;               // base name of the files, lower case
    std::string nom;                   // the "nom" line
    std::string commentaire;           // first comment line of the track file
    std::vector<TVecteur> controles;   // centre line, in driving order
    double demiLargeur = 40.0;         // half the road's width
    double verge = 22.0;               // grass between the road and the barrier
    bool zonesGif = true;              // zone map as GIF (reduced colours) or BMP
    TVecteur arrivee;                  // the finish line crosses the road nearest this point
    std::vector<TVecteur> checkpoints; // the others, in driving order
    std::vector<TBacSable> bacs;
    std::vector<TFlaqueHuile> flaques;
    std::vector<TEllipse> lacs;
    std::vector<TTribune> tribunes;
    int arbres = 40;
    unsigned graine = 1;
    TAdherence herbe{2, 50};
    TAdherence sable{3, 30};
    TGlissade huile{4, -3, 120};
};

struct TPisteDessinee {
    TBitmap image;
    TBitmap zones;
    std::array<TPoint, 8> departs{};
    TCouleursTerrain terrains{};
    bool avecLac = false;
};

TPisteDessinee DessinerPiste(const TDescriptionPiste& piste);
// The track description file, lines ended by CR LF as the reader expects.
std::string TexteFichierPiste(const TDescriptionPiste& piste, const TPisteDessinee& dessin);
std::string NomImage(const TDescriptionPiste& piste);
std::string NomZones(const TDescriptionPiste& piste);
