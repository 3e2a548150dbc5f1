// Drawing a generated track: its picture, its zone map, its start grid and its track file.
#pragma once

#include "Bitmap.h"
#include "Course_FichePiste.h"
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
// Zones of the generator's own, beside the editor's terrains: colours of the cube, so that
// a GIF keeps them. Gravel slows the car; a low wall is an obstacle of a colour of its own.
constexpr TCouleur CouleurGravier = 0x99CCCC;
constexpr TCouleur CouleurMuret = 0x336699;
// Checkpoint colours, in lap order; every channel a multiple of 51 so that a GIF keeps them.
constexpr std::array<TCouleur, 8> CouleursCheckpoints{0x0000FF, 0xFF0000, 0xFF00FF, 0xFFFF00,
                                                      0x00FFFF, 0x990099, 0x0099FF, 0xFF9900};

// Ground a zone of the track is made of, off the road.
enum class TSol { Herbe, Sable, Gravier };

// A trap beside the road: centred on the verge point nearest `ancre`, on the side of the
// road where `ancre` lies, `demiLongueur` pixels of arc either way, reaching `profondeur`
// pixels past the usual verge at its middle. Sand by default, or gravel.
struct TBacSable {
    TVecteur ancre;
    double demiLongueur = 40.0;
    double profondeur = 20.0;
    TSol sol = TSol::Sable;
};

// Open ground off the road, without barriers: every pixel within `rayon` of the segment
// from a to b that is not road is `sol`, and a barrier closes it where it meets the
// ground outside. It can join two stretches of the road: a short cut across the infield.
struct TTerrainLibre {
    TVecteur a, b;
    double rayon = 20.0;
    TSol sol = TSol::Herbe;
};

// Concrete walls across the road and its verges, over `demiLongueur` pixels of arc either
// way of the point nearest `ancre`, leaving a passage `demiPassage` pixels either side of
// the lateral offset `decalage` (positive on the driver's right).
struct TGoulet {
    TVecteur ancre;
    double demiLongueur = 30.0;
    double demiPassage = 8.0;
    double decalage = 0.0;
};

// Where the loop crosses itself: the stretch nearest `ancre` (a point of it near the
// crossing, not at it) is drawn as a bridge over the other one, `demiLongueur` pixels of
// arc either way of the crossing. In the zone map both roads are one.
struct TPont {
    TVecteur ancre;
    double demiLongueur = 70.0;
};

// A low stone wall along a polyline, an obstacle of its own colour (CouleurMuret).
struct TMuret {
    std::vector<TVecteur> points;
    double demiEpaisseur = 2.0;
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

// Buildings on the ground outside the barriers: picture only.
enum class TGenreBatiment { Hangar, Citerne, Grange, Chalet, Tour };
struct TBatiment {
    TGenreBatiment genre = TGenreBatiment::Hangar;
    int x = 0, y = 0, largeur = 0, hauteur = 0; // a tank is the disc inscribed in its box
};

// What grows or lies on the ground outside, and its colours: picture only.
enum class TDecor {
    Prairie,
    Foret,
    Desert,
    Neige,
    Aerodrome,
    Industrie,
    Carriere,
    Campagne,
    Vignes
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
    std::string niveau;                // "facile", "moyen" or "difficile"
    TParPiste par;                     // the checker's, from start slot 1
    std::vector<TVecteur> controles;   // centre line, in driving order
    double demiLargeur = 40.0;         // half the road's width
    double verge = 22.0;               // grass between the road and the barrier
    bool zonesGif = true;              // zone map as GIF (reduced colours) or BMP
    TVecteur arrivee;                  // the finish line crosses the road nearest this point
    std::vector<TVecteur> checkpoints; // the others, in driving order
    std::vector<TBacSable> bacs;
    std::vector<TTerrainLibre> terrainsLibres;
    std::vector<TGoulet> goulets;
    std::vector<TPont> ponts;
    std::vector<TMuret> murets;
    std::vector<TVecteur> bornes; // bollards, obstacles of the barriers' colour
    std::vector<TFlaqueHuile> flaques;
    std::vector<TEllipse> lacs;
    std::vector<TTribune> tribunes;
    std::vector<TBatiment> batiments;
    // Dashed centre line along the road from the point nearest the first to the point
    // nearest the second: the runway of an airfield.
    std::vector<std::array<TVecteur, 2>> axes;
    TDecor decor = TDecor::Prairie;
    int arbres = 40;
    unsigned graine = 1;
    TAdherence herbe{2, 50};
    TAdherence sable{3, 30};
    TGlissade huile{4, -3, 120};
    TGlissade gravier{0, 0, 50};
};

struct TPisteDessinee {
    TBitmap image;
    TBitmap zones;
    std::array<TPoint, 8> departs{};
    TCouleursTerrain terrains{};
};

TPisteDessinee DessinerPiste(const TDescriptionPiste& piste);
// The track description file, lines ended by CR LF as the reader expects; one "effet"
// line for each colour of the zone map but the road.
std::string TexteFichierPiste(const TDescriptionPiste& piste, const TPisteDessinee& dessin);
std::string NomImage(const TDescriptionPiste& piste);
std::string NomZones(const TDescriptionPiste& piste);
