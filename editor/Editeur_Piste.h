// What turns a drawing into a track: checkpoint lines, start points and the track file.
#pragma once

#include "Editeur_Circuit.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

struct TCouleurCheckpoint {
    TCouleur Couleur; // 0x00BBGGRR
    std::string_view Nom;
};

// The colours of checkpoint lines, the k-th line drawn in the k-th colour. Each channel is
// a multiple of 51, so a GIF keeps them exactly, and none is black, white or a terrain
// colour, drawn or as a GIF stores it.
inline constexpr std::array<TCouleurCheckpoint, 12> CouleursCheckpoints{{
    {0x0000FF, "rouge"},
    {0xFF0000, "bleu"},
    {0xFF00FF, "magenta"},
    {0xFFFF00, "cyan"},
    {0x00FFFF, "jaune"},
    {0x0066FF, "orange"},
    {0xCC0099, "violet"},
    {0x336600, "vert foncé"},
    {0x000066, "bordeaux"},
    {0x660000, "marine"},
    {0xCC99FF, "rose"},
    {0x999900, "bleu canard"},
}};

constexpr int LargeurCheckpoint = 4;

// The effect lines that the track file gives each terrain: those of the bundled tracks, and
// none for "Route".
struct TEffetTerrain {
    std::string_view Terrain;
    std::string_view Effet; // kind and three values, as the track file writes them
};
inline constexpr std::array<TEffetTerrain, 4> EffetsTerrains{{
    {"Falaise", "1 0 0 0"},
    {"Herbe", "2 2 50 0"},
    {"Huile", "3 -4 3 120"},
    {"Sable", "2 3 30 0"},
}};

// The checkpoint colours found in the drawing, as indices into CouleursCheckpoints, in
// order: the order of the lap, the last one being the finish line.
std::vector<int> CheckpointsPresents(const TBitmap& dessin);
// The index of the colour of the next line drawn (one after the highest present), or none
// when every colour is taken.
std::optional<int> ProchainCheckpoint(const TBitmap& dessin);
// "Checkpoints : 1 rouge, 2 bleu (arrivée)": the status bar's list, of the drawing or of
// the colours CheckpointsPresents found in it.
std::string TexteCheckpoints(const TBitmap& dessin);
std::string TexteCheckpoints(const std::vector<int>& presents);

// A straight line 4 pixels wide from a to b in colour `couleur`, its ends carried on to the
// walls of its road (ProlongerCheckpoint), over every pixel of that road that it covers but
// the black outlines, which stay closed for later fills (PeindreCheckpoint).
void TracerCheckpoint(TBitmap& dessin, TPoint a, TPoint b, TCouleur couleur);

// Mode changes and pointer events of the track modes (after PresserCircuit and
// SurvolerCircuit have done theirs).
void ChoisirModePiste(TEditeurCircuit& e, TModePiste mode);
void PresserPiste(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p);
void SurvolerPiste(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p);
// The release of the left button: ends a checkpoint line, drawn in the next colour.
// Throws Exception when every checkpoint colour is taken.
void RelacherPiste(TEditeurCircuit& e, TVueEditeur& vue, TPoint p);
// Places the next start point and moves on to the next slot (after 8, back to 1).
void PlacerDepart(TDepartsPlaces& departs, TPoint p);

// Whether a pixel is road: "Route" as drawn or as a GIF stores it.
bool EstRoute(TCouleur c);
// The eight start points of the track: the placed ones, and for each slot left, a road
// pixel as near the placed ones as the road allows (found by spreading over the road from
// them), kept apart from the other start points. None when no start is placed or the road
// around them is too small.
std::optional<std::array<TPoint, 8>> CompleterDeparts(const TBitmap& dessin,
                                                      const TDepartsPlaces& departs);

// What makes a name unusable for a track, in French; empty when it is fine. The name is used
// as is in the track file's lines, which the game cuts at ";", and after the first "." of an
// image name, so these cannot be in it.
std::string ProblemeNomPiste(const std::string& nom);

// The track file of a drawing saved as `image`, with `carteZones` its zone map (`zones`,
// CarteDesZones of the drawing): CR LF lines, a comment, "nom", "image", "zones", one
// "effet" line per terrain and checkpoint colour in the zone map, "nb_checkpoints" and
// eight "depart" lines.
std::string TextePiste(const TBitmap& zones, const std::string& nom, const std::string& image,
                       const std::string& carteZones, const std::array<TPoint, 8>& departs);

struct TPisteEcrite {
    std::string Dossier;
    std::string Fichier; // the track file's bare name, "anneau.pcr"
    std::string Image;   // the full path of the picture written, the drawing as it is
    std::string Zones;   // the full path of its zone map
};
// The paths of the files that EcrirePiste writes, in the order it puts them in place.
std::vector<std::string> FichiersDePiste(const std::string& dossier, const std::string& nom);
// Why the files of the track `nom` cannot be written in `dossier`, in French: the first of
// them that no save may write ("La piste anneau ne peut pas être enregistrée : « …/anneau.pcr »
// est un tube. Aucun de ses fichiers n'a été modifié."); empty when all can be.
std::string ProblemeFichiersPiste(const std::string& dossier, const std::string& nom);
// The one question asked before a save replaces files of the track, naming those there:
// "La piste anneau existe déjà (anneau.pcr, anneau.bmp, anneau_zones.bmp). La remplacer ?";
// empty when none is there.
std::string QuestionRemplacementPiste(const std::string& dossier, const std::string& nom);
// Writes `nom`.bmp, `nom`_zones.bmp and `nom`.pcr into `dossier` as one save: all three or
// none (EcrireEnsemble). Only the files named in `remplacables` may be replaced; another
// found there throws EFichierExistant. Throws EFCreateError, saying why, when a file cannot
// be written.
TPisteEcrite EcrirePiste(const TBitmap& dessin, const std::array<TPoint, 8>& departs,
                         const std::string& dossier, const std::string& nom,
                         const std::vector<std::string>& remplacables = {});
// The save as the user makes it: QuestionRemplacementPiste asked when files are there
// ("Non" keeps them all), then EcrirePiste; a failure is told in a box (one "OK"). None
// when nothing was written.
std::optional<TPisteEcrite> EnregistrerPiste(const TBitmap& dessin,
                                             const std::array<TPoint, 8>& departs,
                                             const std::string& dossier, const std::string& nom);

// "Départs placés : 1, 2 ; prochain clic : départ 3": the status bar in start mode.
std::string TexteDeparts(const TDepartsPlaces& departs);
