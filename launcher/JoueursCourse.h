// The players' set-up of the launcher: a name and a driver for each of the eight cars, the
// computers' pace, what the launcher's shortcuts make of them and the race they make.
#pragma once

#include "Course_Classement.h"

#include <array>
#include <optional>
#include <string>

class QSettings;

// The driver list's items, in this order: "Personne", "Débutant", "Pilote", "Champion".
constexpr int NombrePilotes = 4;
const char* NomPilote(int index);
// The item of a player's driver (0 for a person, 1 + the level for a computer), and back.
int IndexPilote(const TJoueurCourse& joueur);
void DefinirPilote(TJoueurCourse& joueur, int index);

// The computers' pause between two moves, in seconds.
constexpr double PauseMin = 0.1, PauseMax = 2.0, PausePas = 0.1, PauseParDefaut = 0.5;

struct TReglageJoueurs {
    // Row k + 1 is car k + 1; names as typed, empty for the default one.
    std::array<TJoueurCourse, TDeparts::Nombre> Lignes{};
    double Pause = PauseParDefaut;
    // The rows were set one by one, in the dialog: a new player count keeps them.
    bool Personnalise = false;
    friend bool operator==(const TReglageJoueurs&, const TReglageJoueurs&) = default;
};

// The shortcuts' rule: of the first nbJoueurs rows, the last nbOrdinateurs are computers of
// that level (every row when there are more computers than rows), the others people. The
// names stay.
void AppliquerRaccourcis(TReglageJoueurs& reglage, int nbJoueurs, int nbOrdinateurs,
                         TNiveau niveau);
// What the shortcuts show of the first nbJoueurs rows: how many are computers, and the
// level of the last of them (none without a computer).
struct TRaccourcis {
    int Ordinateurs = 0;
    std::optional<TNiveau> Niveau;
};
TRaccourcis RaccourcisDesLignes(const TReglageJoueurs& reglage, int nbJoueurs);
// Whether the first nbJoueurs rows are what the shortcuts they show would make.
bool SelonRaccourcis(const TReglageJoueurs& reglage, int nbJoueurs);

// The race of the first nbJoueurs rows (1 to 8): each car's driver and name, in turn order.
TEnteteRejeu EnteteDesLignes(const TReglageJoueurs& reglage, int nbJoueurs, int toursAFaire);

// The pause in whole milliseconds, within its bounds.
int PauseEnMillisecondes(double secondes);

// The set-up kept in the player's own settings, with the player count. Read as outside
// input: an unknown driver is a person, a name is cleaned as if typed, the pause and the
// count are brought within their bounds; nothing stored gives the defaults (2 players).
void EcrireReglage(QSettings& reglages, const TReglageJoueurs& reglage, int nbJoueurs);
TReglageJoueurs LireReglage(QSettings& reglages, int& nbJoueurs);
