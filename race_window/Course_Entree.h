// Mouse input on the board: a press plays a move, a movement sets pointer and caption.
#pragma once

#include "Course_Etat.h"
#include "Course_Sortie.h"

class TDeroulementCourse;

#include <cstdint>
#include <string>

// What the mouse routines may touch of the race window: its client area, its pointer
// shape and its caption.
class TFenetrePlateau : public TSurfaceAffichage, public TControleCurseur {
  public:
    virtual void DefinirTitre(const std::string& titre) = 0; // UTF-8
};

constexpr const char* TitreFenetre = "Virolac";

// Whether the race can take moves and be hovered: it has a current player and a zone map.
// A window whose set-up failed holds a race without players.
bool PartieJouable(const TPartieCourse& partie);

// Plays the current player's move to (X, Y) if that point is in its target circle, then
// redraws the board and copies it onto the window at once. Otherwise nothing happens.
// With the race's course given, the move is kept in its journal (and a finished race
// takes no move). Returns whether a move was played.
bool CliquerPlateau(TPartieCourse& partie, std::int32_t X, std::int32_t Y, TFenetrePlateau& fenetre,
                    TDeroulementCourse* deroulement = nullptr);
// Pointer shape for (X, Y), and the caption "Virolac - $" with the zone-map colour there
// (FFFFFFFF outside the map). When `auTrait` names the player to move, the caption names
// it before the colour: "Virolac - Joueur 1 (rouge) - $00639C".
void SurvolerPlateau(const TPartieCourse& partie, std::int32_t X, std::int32_t Y,
                     TFenetrePlateau& fenetre, const std::string& auTrait = {});
// The caption for a zone colour: at least six upper-case hexadecimal digits, after the
// name of the player to move when there is one.
std::string TitreSurvol(TCouleur couleur, const std::string& auTrait = {});
// The caption before the pointer has been over the board: "Virolac", or "Virolac - " and
// the name of the player to move.
std::string TitreAuTrait(const std::string& auTrait);
