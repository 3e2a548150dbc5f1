// The launcher's plain routines: listing the tracks, choosing one, the player count.
#pragma once

#include "Bitmap.h"
#include "Course_FichePiste.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The bare names of the regular files of `dossier` whose extension is .pcr or .cir (letter
// case ignored; hidden files included, directories not), sorted without regard to case.
std::vector<std::string> ListerFichiersCircuits(const std::string& dossier);

// Whether `a` stands before `b` in the track list: without regard to case, then by bytes.
bool AvantDansLaListe(const std::string& a, const std::string& b);
// Where `nom` goes in a list sorted that way.
std::size_t PlaceDansLaListe(const std::vector<std::string>& noms, const std::string& nom);

// What the list shows of a track when the pointer rests on it.
struct TApercuPiste {
    bool Lisible = false;           // the track file could be read
    std::string Nom;                // its last "nom" line's text, as UTF-8, cut (CouperTexte)
    std::shared_ptr<TBitmap> Image; // its picture, none when it cannot be read
    TFichePiste Fiche;              // its description, grade and par
};
// The most characters of a name that a tooltip shows.
constexpr std::size_t LongueurNomApercu = 80;
// Reads the name and the picture of the track file `fichier` of `dossier` as the game reads
// them (the last "nom" and "image" lines, the picture named relative to the track file),
// without a message box and within the game's bounds on files and images: a file that is
// not regular or is larger than the loader takes is not opened. Safe on any thread.
TApercuPiste LireApercuPiste(const std::string& dossier, const std::string& fichier);
// The first `caracteres` characters of UTF-8 text and "…" when there were more.
std::string CouperTexte(std::string_view texte, std::size_t caracteres);
// "Facile · par 33 coups · circuit facile pour débuter": what the fiche holds, as UTF-8;
// empty when it holds nothing.
std::string LigneFiche(const TFichePiste& fiche);

// The name to start: the selected entry if any, else the first; none for an empty list.
std::optional<std::string> CircuitChoisi(const std::vector<std::string>& circuits, int selection);

// A count field's value from its text: a whole number brought into [minimum, maximum], the
// minimum for any other text.
int NombreDansBornes(const std::string& texte, int minimum, int maximum);
// The player count from the field's text: a whole number brought into 1..8, 1 otherwise.
int NombreJoueurs(const std::string& texte);

// Whether `nom` in `dossier` is a regular file (a directory does not count).
bool CircuitExiste(const std::string& dossier, const std::string& nom);

// The process's current folder, and a change back to one, with names as the system's bytes.
std::string DossierCourant();
void RevenirAuDossier(const std::string& dossier);
