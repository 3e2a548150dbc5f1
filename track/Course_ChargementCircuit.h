// The track loader: track description files and their two 640x480 images.
#pragma once

#include "Course_Etat.h"
#include "Fichiers.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The loader's state, which lasts for the whole run: every load updates CircuitCharge line
// by line, and a field that a file does not set keeps the value of the last load that did.
extern TRenseignementCircuit CircuitCharge;
extern std::string RepertoireCircuit; // directory of the last track file, for image names
extern std::int32_t CompteurEffets;   // "effet" lines read so far in the current load

// The most bytes a track file may hold: the bundled ones hold less than a kilobyte.
constexpr std::size_t TailleMaxCircuit = std::size_t{4} << 20;

// Reads a track description file and returns a copy of CircuitCharge. Throws EInOutError
// when the file cannot be opened or holds more than TailleMaxCircuit bytes, EConvertError
// on a malformed number, EFOpenError (or EReadError) when an image cannot be read; the
// state keeps what the lines before did.
TRenseignementCircuit ChargerCircuit(const std::string& nomFichier);
// The message of a track file refused for its size.
std::string MessageCircuitTropGros(const std::string& nomFichier);
// The lines of a track file's bytes, in order: a CR, an LF or a CR LF pair ends a line,
// 0x1A ends the file, and a line end at the very end adds no empty line. The views point
// into `contenu`.
void ParcourirLignes(std::string_view contenu, const std::function<void(std::string_view)>& ligne);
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
// neither BMP nor GIF or an image whose header declares another size than 640x480.
// Within one load (ChargerCircuit), a file already read is not read again: its bitmap is
// shared, its box shown again.
std::shared_ptr<TBitmap> ChargerImage(const std::string& nom);
bool FormatCorrect(const TBitmap* bitmap);
// Reads the image at `chemin` by its extension ("BMP" or "GIF", upper case) and checks its
// size: nullptr, after the error box, for another extension or a size other than 640x480.
// Within a load, the image is shared with the other lines naming the same file; the editor
// opens images with it too, and copies what it is going to draw on.
std::shared_ptr<TBitmap> LireImageControlee(const std::string& chemin,
                                            const std::string& extension);

// An image file as a track names it, read once.
struct TImageCircuit {
    std::shared_ptr<TBitmap> Bitmap; // none when the header declares another size
    int Largeur = 0, Hauteur = 0;    // the size that the header declares
    std::string Chemin;              // the file opened, letter case as on disk
};

// Reads the images of one track: the name as written ("\" separating folders) is looked up
// as it is, else without regard to ASCII letter case in each folder (exactly one match);
// a file already read, the same device, inode, size and modification time, is not read
// again. Throws the readers' errors (EFOpenError, EReadError).
class TLecteurImages {
  public:
    TImageCircuit Lire(const std::string& chemin, bool gif);

  private:
    std::map<std::string, std::string> chemins_;                      // as written -> as found
    std::map<std::pair<bool, TIdentiteFichier>, TImageCircuit> lues_; // by kind and file
};

// ChargerImage reads through `lecteur` while this lives: ChargerCircuit makes one a load.
class TChargementImages {
  public:
    explicit TChargementImages(TLecteurImages& lecteur);
    ~TChargementImages();
    TChargementImages(const TChargementImages&) = delete;
    TChargementImages& operator=(const TChargementImages&) = delete;

  private:
    TLecteurImages* precedent_;
};

// Back to the state at program start (for tests and tools that load many tracks).
void ReinitialiserChargeur();
