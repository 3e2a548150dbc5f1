// Replay files (".vlr"): a race written as its track's footprint, its players and its
// clicks, read back as outside input, checked against the track and replayed by the engine.
//
// The file is UTF-8 text, one item a line, LF line ends (CR LF is read too):
//
//   VIROLAC-REJEU 1
//   piste <sha256> lac.pcr          the track file's name and the SHA-256 of its bytes
//   image <sha256> lac.bmp          the picture as the track names it, or "image aucune"
//   zones <sha256> lac_zones.gif    the zone map likewise ("absente" for a file unreadable)
//   joueurs 3
//   joueur 1 personne
//   joueur 2 personne
//   joueur 3 ordinateur Pilote      levels: Débutant, Pilote, Champion
//   joueur 4 ordinateur Champion Bob   version 2: a player's own name after its driver
//   tours 2                         laps that win; 0: no end
//   coup 1 338 411                  one line a move: player number, clicked point
//   ...
//   fin 42                          the number of moves, so that a cut file is refused
//
// Version 2 differs from version 1 only by the names; a race whose players have none is
// written as version 1, which older programs read.
#pragma once

#include "Course_Classement.h"
#include "Course_Journal.h"
#include "Course_PisteLue.h"
#include "EcritureSure.h"
#include "Erreurs.h"
#include "Fichiers.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* SignatureRejeu = "VIROLAC-REJEU";
constexpr int VersionRejeu = 2;         // with the players' names
constexpr int VersionRejeuSansNoms = 1; // without
constexpr const char* ExtensionRejeu = ".vlr";
// Largest replay read: far above any race (a move is about 16 bytes).
constexpr std::size_t TailleMaxRejeu = 4u << 20;

// A replay file that is not one or not a valid one; the message names the first bad line
// ("ligne 7 : ...") when there is one.
class ERejeuRefuse : public Exception {
  public:
    ERejeuRefuse(int ligne, const std::string& message)
        : Exception(ligne > 0 ? "ligne " + std::to_string(ligne) + " : " + message : message),
          Ligne(ligne) {}
    int Ligne;
};
// A replay file that cannot be read at all (missing, a directory, unreadable).
class ERejeuIllisible : public Exception {
  public:
    using Exception::Exception;
};

// One click of a replay, with the line it came from.
struct TClicRejeu {
    std::uint8_t Joueur = 0; // index (the file writes the number, index + 1)
    TPoint Point;
    int Ligne = 0;
    friend bool operator==(const TClicRejeu&, const TClicRejeu&) = default;
};

// A replay as read: nothing in it has been checked against a track yet.
struct TRejeu {
    TEmpreintePiste Piste;
    TEnteteRejeu Entete;
    std::vector<TClicRejeu> Coups;
};
// The lines of the footprint, for messages.
constexpr int LignePiste = 2, LigneImage = 3, LigneZones = 4;

// The text of a replay file.
std::string TexteRejeu(const TEmpreintePiste& piste, const TEnteteRejeu& entete,
                       const std::vector<TCoupJoue>& coups);
// Writes the replay of a race played on that track file (named as the race window loaded
// it): the footprint is taken now. The file is written beside its final name and renamed
// once complete. Throws EFCreateError when it cannot be written, EPisteIllisible when the
// track file cannot be read.
void EcrireRejeu(const std::string& chemin, const std::string& fichierPiste,
                 const TEnteteRejeu& entete, const TJournalCourse& journal);
// The same with the footprint taken when the race loaded its track; with
// TRemplacement::Interdit, EFichierExistant when a file is at that name.
void EcrireRejeu(const std::string& chemin, const TEmpreintePiste& piste,
                 const TEnteteRejeu& entete, const TJournalCourse& journal,
                 TRemplacement remplacement = TRemplacement::Permis);
// The name with ".vlr" appended unless it already ends with it (in any case).
std::string AvecExtensionRejeu(const std::string& nom);

// Reads a replay's bytes. Throws ERejeuRefuse, naming the first bad line, for anything
// that is not exactly the format above.
TRejeu AnalyserRejeu(std::string_view contenu);
// Reads a replay file: ERejeuIllisible when it cannot be read, ERejeuRefuse when it is
// larger than TailleMaxRejeu or not valid.
TRejeu LireRejeu(const std::string& chemin);

// Where the replay's track file is: in `dossierPistes` when one is given, else beside the
// replay. Throws ERejeuRefuse (line of the track) when it is not there.
std::string TrouverPiste(const std::string& cheminRejeu, const std::string& fichierPiste,
                         const std::string& dossierPistes = {});
// Throws ERejeuRefuse, naming the line and the file, when the track file or one of its
// images is not the one recorded.
void VerifierEmpreinte(const TRejeu& rejeu, const TPisteLue& piste);
// Loads the track from the bytes read, with the game's loader as a fresh program would,
// without touching the loader's state (saved and put back). Boxes the loader shows are
// recorded in `messages`, never shown. Throws ERejeuRefuse when the track does not load or
// has no zone map.
TRenseignementCircuit ChargerPisteRejeu(const TPisteLue& piste, std::vector<std::string>& messages);
// The same for the track file at `cheminPiste`, read now.
TRenseignementCircuit ChargerPisteRejeu(const std::string& cheminPiste,
                                        std::vector<std::string>& messages);

// What replaying a race gives.
struct TCourseRejouee {
    std::unique_ptr<TPartieCourse> Partie;  // the race after the last move
    TJournalCourse Journal;                 // every move as played
    std::vector<std::string> MessagesTours; // the lap boxes, in order, recorded not shown
    TFinCourse Fin;
};
// Called after each move with the race, the move and the line it came from; and once with
// the race before the first move (coup nullptr).
using TSuiviRejeu =
    std::function<void(const TPartieCourse& partie, const TCoupJoue* coup, const TClicRejeu* clic)>;

// Sets the race up as the race window does (players at Departs[k]) and plays every click
// through CoupValide and JouerCoup. A computer that can make no lap any more stops playing
// as in the window: a click of a later player skips its turn then, and only then. Throws
// ERejeuRefuse with the click's line for a click of a player whose turn it is not, outside
// the player's target circle, or after the race has ended (lap target reached and round
// complete, or nobody able to play).
TCourseRejouee RejouerCoups(const TRenseignementCircuit& circuit, const TRejeu& rejeu,
                            const TSuiviRejeu& suivi = {});

struct TRejeuVerifie {
    TRejeu Rejeu;
    std::string CheminPiste;
    std::vector<std::string> MessagesChargement;
    TCourseRejouee Course;
};
// All of it: reads the file, finds the track, reads it once, checks it and loads it from
// those bytes, and replays every move.
TRejeuVerifie VerifierRejeu(const std::string& cheminRejeu, const std::string& dossierPistes = {},
                            const TSuiviRejeu& suivi = {});
