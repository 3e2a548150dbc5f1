// The track loader: track description files and their two 640x480 images.
#pragma once

#include "Course_Etat.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The loader's state, which lasts for the whole run: every load updates CircuitCharge line
// by line, and a field that a file does not set keeps the value of the last load that did.
extern TRenseignementCircuit CircuitCharge;
extern std::string RepertoireCircuit; // directory of the last track file, for image names
extern std::int32_t CompteurEffets;   // "effet" lines read so far in the current load

// Reads a track description file and returns a copy of CircuitCharge. Throws EInOutError
// when the file cannot be opened, EConvertError on a malformed number, EFOpenError (or
// EReadError) when an image cannot be read; the state keeps what the lines before did.
TRenseignementCircuit ChargerCircuit(const std::string& nomFichier);
// The lines of a track file's bytes: a CR ends a line (with one LF right after it), a lone
// LF is an ordinary byte, 0x1A ends the file, and a final CR adds no empty line. The
// views point into `contenu`.
std::vector<std::string_view> DecouperLignes(std::string_view contenu);
// The line without its comment (from the first ";") and without one trailing blank.
std::string RetirerCommentaire(const std::string& ligne);
// Applies one prepared line to CircuitCharge.
void AnalyserLigne(const std::string& ligne);

std::string TexteAvant(const std::string& separateur, const std::string& texte);
std::string TexteApres(const std::string& separateur, const std::string& texte);
std::string TexteApresDernier(const std::string& separateur, const std::string& texte);
std::string RepertoireDe(const std::string& separateur, const std::string& chemin);
std::int32_t CompterOccurrences(const std::string& separateur, const std::string& texte);

// Loads a BMP or GIF image named as a track file writes it (resolved against
// RepertoireCircuit). Returns nullptr, after the error box, for a name whose extension is
// neither BMP nor GIF or an image that is not 640x480.
std::shared_ptr<TBitmap> ChargerImage(const std::string& nom);
bool FormatCorrect(const TBitmap* bitmap);
// Reads the image at `chemin` by its extension ("BMP" or "GIF", upper case) and checks its
// size: nullptr, after the error box, for another extension or a size other than 640x480.
// The editor opens images with it too.
std::unique_ptr<TBitmap> LireImageControlee(const std::string& chemin,
                                            const std::string& extension);

// Back to the state at program start (for tests and tools that load many tracks).
void ReinitialiserChargeur();
