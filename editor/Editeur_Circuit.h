// The editor's drawing, its modes and the routines that the editor window forwards to.
#pragma once

#include "Bitmap.h"
#include "Course_TerrainsCircuit.h"
#include "Editeur_Historique.h"
#include "Point.h"

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// The modes of the "Piste" menu, beside the line and fill modes: drawing checkpoint lines,
// placing start points.
enum class TModePiste { Aucun, Checkpoints, Departs };

// Everything the editor keeps between events; the program has one editor.
struct TEditeurCircuit {
    std::unique_ptr<TBitmap> ImageCircuit; // none until the first "Nouveau" or "Effacer"
    bool ModeTrait = false;                // freehand line mode
    bool ModeZonage = false;               // fill mode
    TPoint DernierPoint{-1, -1};           // last pen point; (-1, -1) for none
    // Whether there is a pen point. Kept apart from DernierPoint because a held drag may
    // pass through (-1, -1) itself, just outside the area, and must not end there.
    bool PointDePlume = false;
    TCouleur CouleurZone = 25500; // fill colour, set whenever fill mode is chosen

    // What a track needs beyond terrains. A track mode turns the line and fill modes off.
    TModePiste ModePiste = TModePiste::Aucun;
    TDepartsPlaces Departs;       // shown over the drawing, never drawn into it
    bool TraceCheckpoint = false; // a checkpoint line is being dragged
    TPoint DebutCheckpoint, FinCheckpoint;
    // Its colour (an index into CouleursCheckpoints), found once at the press rather than
    // at each repaint of the drag; none when every colour is taken.
    std::optional<int> CouleurCheckpoint;
};

constexpr int LargeurCircuit = 640;
constexpr int HauteurCircuit = 480;

enum class TPointeur { Fleche, Croix, Main };

// What the routines may do to the window: show the drawing again, change the pointer.
class TVueEditeur {
  public:
    virtual ~TVueEditeur() = default;
    virtual void Redessiner() = 0;
    virtual void DefinirPointeur(TPointeur p) = 0;
};

// Asks the user for a file name and a format (filter 1: bitmap, 2: GIF); false if cancelled.
class TDialogueEnregistrement {
  public:
    virtual ~TDialogueEnregistrement() = default;
    virtual bool Executer(std::string& nom, int& indexFiltre) = 0;
    // The name and filter offered at the next use (after an image is opened).
    virtual void ProposerNom(const std::string& /*nom*/, int /*indexFiltre*/) {}
};

// Asks the user for a file to open or to write (a full path); false if cancelled. A path
// given in `chemin` is offered: its folder is shown and its name typed.
class TDialogueChemin {
  public:
    virtual ~TDialogueChemin() = default;
    virtual bool Executer(std::string& chemin) = 0;
};

// A new white 640x480 drawing, black 2-pixel pen, no pen point, no start point. Modes are
// kept.
void InitialisationCircuit(TEditeurCircuit& e);
// Makes `image` the drawing as InitialisationCircuit makes a blank one.
void PoserDessin(TEditeurCircuit& e, std::unique_ptr<TBitmap> image);

void ChoisirModeTrait(TEditeurCircuit& e);
// Fill mode with the colour of the named terrain; "Falaise" for any other text.
void ChoisirModeZonage(TEditeurCircuit& e, std::string_view terrain);

// The pointer over the drawing area for the current mode.
TPointeur PointeurMode(const TEditeurCircuit& e);

// A press on the drawing area: starts a stroke, and fills in fill mode. Only counts while
// the left button is held.
void PresserCircuit(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p);
// A move over the drawing area: pointer shape, then a line from the pen point in line mode
// while the left button is held.
void SurvolerCircuit(TEditeurCircuit& e, TVueEditeur& vue, bool gaucheTenu, TPoint p);
// Fills the region around (X, Y), bounded by black, with CouleurZone, and redraws.
void ColorierUneZone(TEditeurCircuit& e, TVueEditeur& vue, int X, int Y);

// Opens a bitmap or GIF file (by its extension, letter case ignored) with the game's readers
// as the new drawing. An image that is not 640x480, or a file of another kind, gets the
// game's error box and leaves the drawing as it was (false). Throws EFOpenError or
// EReadError for a file that cannot be read.
bool OuvrirDessin(TEditeurCircuit& e, const std::string& chemin);
// Which filter saves a file of that name: 2 for a GIF name, 1 otherwise.
int FiltreDuFichier(const std::string& chemin);

// The file that a save writes: the dialog's name with ".BMP" (filter 1) or ".GIF"
// (filter 2) always appended; empty for any other filter.
std::string NomFichierEnregistre(const std::string& nom, int indexFiltre);
// Asks for a name and writes the drawing; nothing without a drawing or when cancelled.
// Throws EFCreateError when the file cannot be written (the drawing is unchanged).
// Returns the file written, empty when none was.
std::string EnregistrerCircuit(const TEditeurCircuit& e, TDialogueEnregistrement& dialogue);
// Writes the image to `chemin` in the format of the filter: a bitmap (1) or a GIF (2).
void EcrireDessin(const TBitmap& image, const std::string& chemin, int indexFiltre);
