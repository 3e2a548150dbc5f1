// The records of the tracks: per track file (its SHA-256) and per lap target, the fewest
// moves in which a person completed the race, and apart the computers' best, each with its
// name, its date and the race's replay. No widgets.
//
// The file, $XDG_DATA_HOME/virolac/records.txt, is UTF-8 text, one record a line, fields
// separated by a tab:
//
//   <SHA-256 of the track file> <laps> <moves> <date, ISO 8601> <replay file name> <name>
//
// A computer's record is the same line after a first field "ordinateur". The replays are
// in the folder "records" beside the file. The file is outside input: it is read within
// TailleMaxRecords and LignesMaxRecords; a line that cannot be read is kept as it is and
// ignored, and every rewrite (a safe save) keeps it where it was.
#pragma once

#include "Course_Classement.h"
#include "Course_Journal.h"
#include "Course_Rejeu.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr std::size_t TailleMaxRecords = 1u << 20;
constexpr std::size_t LignesMaxRecords = 20000;
constexpr const char* MarqueOrdinateur = "ordinateur";

// A records file that cannot be read or is beyond its bounds; the text says why, in French.
class ERecordsIllisibles : public Exception {
  public:
    using Exception::Exception;
};

struct TRecord {
    bool Ordinateur = false;
    std::string Sha256; // of the track file
    int Tours = 0;
    int Coups = 0;
    std::string Date;  // ISO 8601
    std::string Rejeu; // a bare file name of the folder "records"
    std::string Nom;   // the player's name as the race said it
    friend bool operator==(const TRecord&, const TRecord&) = default;
};

// One line of the file: a record, or a line kept as it was read.
struct TLigneRecords {
    std::string Texte; // as read (without its line end)
    std::optional<TRecord> Record;
};

// The line of a record, without its line end.
std::string LigneRecord(const TRecord& record);
// The record of a line, none when the line is not exactly one.
std::optional<TRecord> AnalyserLigneRecord(std::string_view ligne);

class TRecords {
  public:
    // The file's bytes: ERecordsIllisibles beyond the bounds; each line read on its own.
    static TRecords Analyser(std::string_view contenu);
    // The file: none there gives no record; ERecordsIllisibles when it cannot be read.
    static TRecords Lire(const std::string& chemin);

    const std::vector<TLigneRecords>& Lignes() const { return lignes_; }
    // The record of that track and lap target (a person's, or the computers'), none yet.
    std::optional<TRecord> Meilleur(const std::string& sha256, int tours, bool ordinateur) const;
    // Puts the record in place of the one of its track, lap target and kind (appended when
    // there is none); the lines not understood stay where they are.
    void Remplacer(const TRecord& record);
    std::string Texte() const;

  private:
    std::vector<TLigneRecords> lignes_;
};

// $XDG_DATA_HOME/virolac/records.txt and its folder of replays; empty when there is no
// data folder.
std::string CheminRecords();
std::string DossierRejeuxRecords();

// What the end of a race did to the records.
struct TIssueRecords {
    std::vector<std::string> Textes; // for the result box, one line each
};

// After a race with a lap target that ended with winners: for the persons among them and
// for the computers among them, a record is kept when it has fewer moves than the one
// there (or when there is none); its replay written in the folder "records", the file
// rewritten through the safe save. The texts say each record that falls ("Nouveau record
// de la piste : 33 coups (Alice), le précédent : 35 (Bruno).") and any failure, in
// French. `maintenant` is the date written (ISO 8601).
TIssueRecords GarderRecords(const TEmpreintePiste& piste, const TEnteteRejeu& entete,
                            const TJournalCourse& journal, const TFinCourse& fin,
                            const std::string& maintenant);
// The date and time now, UTC, ISO 8601.
std::string MaintenantIso();

// The tooltip's text of a track file's record for that lap target: "record 33 coups,
// Alice"; empty when there is none or nothing can be read.
std::string TexteRecordPiste(const std::string& cheminPiste, int tours);
