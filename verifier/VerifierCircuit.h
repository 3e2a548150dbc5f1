// The track checker: every mistake of a track file and its images, reported like a compiler.
#pragma once

#include "Course_Etat.h"
#include "Verifier_Recherche.h"

#include <optional>
#include <string>
#include <vector>

enum class TGravite { Erreur, Avertissement, Note };

// One finding. Ligne is the line of the track file, counted as an editor counts them (CR
// LF, CR or LF alone end a line), or 0 for the file as a whole.
struct TConstat {
    int Ligne = 0;
    TGravite Gravite = TGravite::Note;
    std::string Code;    // short stable name of the kind of finding, for tools
    std::string Message; // French, UTF-8
};

// A checkpoint that a car can go around, and where on the board the way past it is (a
// line's open end, else its middle), so that the workshop can point at it.
struct TContournement {
    int Checkpoint = 0;
    std::optional<TPoint> Lieu;
};

struct TOptionsVerification {
    bool Detail = false;      // also one note a zone colour: pixel count and effect
    bool ChercherTour = true; // run the lap search
    bool TousDeparts = false; // and the par of every other start slot, a note each
    TOptionsRecherche Recherche;
};

struct TRapportCircuit {
    std::string Fichier;
    bool Illisible = false; // the file could not be read at all
    std::vector<TConstat> Constats;
    std::optional<int> Par;          // moves of the shortest lap found
    bool ParProuve = false;          // no lap is shorter
    int ParMinimum = 0;              // every lap needs at least this many moves
    std::vector<TPoint> LigneIdeale; // the clicks of that lap, from player 1's start
    TRenseignementCircuit Circuit;   // the record as the checker rebuilt it, line by line
    std::vector<TContournement> Contournements; // one a "checkpoint-contournable" finding
    int Nombre(TGravite g) const;
};

// Checks one track file. Never shows a message box and never touches the game loader's
// state; images are named relative to the track file's directory, as the game finds them
// when it runs in that directory.
TRapportCircuit VerifierCircuit(const std::string& fichier, const TOptionsVerification& options);

// "$" and six hexadecimal digits at least, as the race window and track files write colours.
std::string TexteCouleur(TCouleur couleur);
// A colour as a GIF saved by the editor stores it: each channel to 51 x ((v + 3) / 51).
TCouleur CouleurReduiteGIF(TCouleur couleur);
// Bytes of a track file (the Windows code page 1252) as UTF-8 text, control bytes escaped.
std::string TexteLisible(const std::string& octets);
