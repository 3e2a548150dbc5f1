// A championship: races on several tracks one after the other, points by place, the total
// and the champion, and the small file that keeps one to be taken up later. No widgets.
//
// The file (".vch") is UTF-8 text, one item a line, LF line ends (CR LF is read too):
//
//   VIROLAC-CHAMPIONNAT 1
//   tours 1                          laps of each race, 1 to 99
//   joueurs 2
//   joueur 1 personne Alice          as a replay's lines: the driver, then a name if any
//   joueur 2 ordinateur Champion
//   pistes 2
//   piste dunes.pcr                  bare names of the track folder, in the order raced
//   piste lac.pcr
//   course 1 10 8 soiree-1.vlr       a race run: each player's points, its replay's name
//   fin
//
// The replays lie beside the file. It is outside input: read within TailleMaxChampionnat
// and refused, naming its first bad line, in French.
#pragma once

#include "Course_Classement.h"
#include "Erreurs.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

constexpr const char* SignatureChampionnat = "VIROLAC-CHAMPIONNAT";
constexpr const char* ExtensionChampionnat = ".vch";
constexpr std::size_t TailleMaxChampionnat = 64u << 10;
constexpr int PistesMaxChampionnat = 32;

class EChampionnatRefuse : public Exception {
  public:
    using Exception::Exception;
};

// The points of a place: 10, 8, 6, 5, 4, 3, 2, 1, then none.
int PointsDeLaPlace(int place);
// Each player's points from its place (1 for the leaders; tied players share a place, as
// Classement gives them): players tied share the sum of the points of the places they
// hold, rounded down.
std::vector<int> PointsDesPlaces(const std::vector<int>& places);
// The places of a race's players, by player index, from the standings.
std::vector<int> PlacesDuClassement(const std::vector<TPlace>& classement, int joueurs);

struct TCourseChampionnat {
    std::vector<int> Points; // by player index
    std::string Rejeu;       // the replay's name beside the file; empty before a save
    std::string Octets;      // the replay's bytes, when known
};

struct TChampionnat {
    std::vector<std::string> Pistes;
    TEnteteRejeu Entete; // the players, and the laps of every race
    std::vector<TCourseChampionnat> Courses;

    bool Termine() const { return Courses.size() >= Pistes.size(); }
    std::vector<int> Totaux() const;
};

// "Champion : Alice, 34 points", "Champions ex aequo : Alice et Bruno, 34 points".
std::string TexteChampion(const TChampionnat& championnat);

// The track file's grade: its comment line "; Niveau : facile", empty without one (or
// when the file cannot be read). Read within a bound.
std::string NiveauPiste(const std::string& cheminPiste);
// The first four tracks of that grade, in the order of `pistes`.
std::vector<std::string> PistesDuNiveau(const std::string& dossier,
                                        const std::vector<std::string>& pistes,
                                        const std::string& niveau);

std::string TexteChampionnat(const TChampionnat& championnat);
TChampionnat AnalyserChampionnat(std::string_view contenu);
// Reads the file and the replays it names that are beside it (a replay missing is left
// unknown). EChampionnatRefuse with the reason, in French.
TChampionnat LireChampionnat(const std::string& chemin);
// The file with its replays ("<name>-<k>.vlr" beside it, for the races whose replay is
// known), written as one save; the replays' names are set in `championnat`.
void EcrireChampionnat(const std::string& chemin, TChampionnat& championnat);
// The name with ".vch" appended unless it already ends with it.
std::string AvecExtensionChampionnat(const std::string& nom);
