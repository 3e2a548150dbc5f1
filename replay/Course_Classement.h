// Who races and how they stand: player names and colours, computer levels, standings, and
// the end of a race with a lap target.
#pragma once

#include "Course_Etat.h"
#include "Solveur_Pilote.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The level of a computer (the drivers' own type), by its name.
const char* NomNiveau(TNiveau niveau); // "Débutant", "Pilote", "Champion"
std::optional<TNiveau> NiveauDeNom(std::string_view nom);

struct TJoueurCourse {
    bool Ordinateur = false;
    TNiveau Niveau = TNiveau::Pilote; // read only for a computer (a person keeps this one)
    std::string Nom;                  // as the players typed it; empty: "Joueur k", "Ordinateur k"
    friend bool operator==(const TJoueurCourse&, const TJoueurCourse&) = default;
};

// What a race is beyond its track: who drives each car and how many laps win.
struct TEnteteRejeu {
    std::vector<TJoueurCourse> Joueurs; // in turn order, 1 to 8
    int ToursAFaire = 0;                // laps that win the race; 0: the race has no end
    friend bool operator==(const TEnteteRejeu&, const TEnteteRejeu&) = default;
};

constexpr int ToursAFaireMax = 99;

// nbJoueurs cars of which the last nbOrdinateurs are computers of that level (every car
// when there are more computers than cars).
TEnteteRejeu EnteteCourse(int nbJoueurs, int nbOrdinateurs, TNiveau niveau, int toursAFaire);

// "Joueur 2" or "Ordinateur 2": the player's number (index + 1), the name of a player
// that has none of its own.
std::string NomJoueur(int joueur, bool ordinateur);
// The name of the player by index: its own, else "Joueur 2" or "Ordinateur 2"; a player
// that the header does not list is a person. Every text that names a player uses it.
std::string NomJoueur(const TEnteteRejeu& entete, int joueur);

// A player's own name: at most this many characters.
constexpr std::size_t LongueurNomMax = 24;
// Whether the text can be a player's own name: UTF-8, 1 to LongueurNomMax characters, no
// control character, no space at either end.
bool NomJoueurValide(std::string_view nom);
// The name the players typed, as the race keeps it: spaces at the ends and control
// characters dropped, cut to LongueurNomMax characters; empty (the default name) when
// nothing is left or it is the default name itself.
std::string NomSaisi(std::string_view saisie, int joueur, bool ordinateur);
// Whether a player of the race has a name of its own.
bool AvecNoms(const TEnteteRejeu& entete);
// The colour of the player's cars by index: "rouge", "bleu", "vert", "jaune", "magenta",
// "vert foncé", "cyan", "orange" ("blanc" beyond the eighth).
const char* NomCouleur(int joueur);
// "Joueur 2 (bleu)", "Alice (rouge)": the name and the colour.
std::string NomComplet(const TEnteteRejeu& entete, int joueur);

// One line of the standings.
struct TPlace {
    int Joueur = 0;             // index
    int Tours = 0;              // laps completed
    int ProchainCheckpoint = 1; // the checkpoint expected next (CheckpointsPasses + 1)
    int Coups = 0;              // moves played
    int Place = 1;              // 1 for the leaders; equal players share a place
    friend bool operator==(const TPlace&, const TPlace&) = default;
};

// The players by place: more laps first, then more checkpoints passed in the lap; equal
// players share a place (1, 1, 3) and keep their turn order.
std::vector<TPlace> Classement(const TPartieCourse& partie);

// The end of a race with a lap target: the first player to complete that many laps wins,
// but the round goes on until every player still playing has had as many moves; all who
// have the laps then share the win, and the race takes no more moves. A race also ends,
// with or without a lap target, once no player can play any more (every one has stopped,
// `horsJeu`, one flag a player; none stopped when empty).
struct TFinCourse {
    bool Terminee = false;
    bool PlusPersonne = false; // ended because nobody can play any more
    std::vector<int> Gagnants; // indexes, in turn order
    int Coups = 0;             // moves the winners have played
};
TFinCourse CourseTerminee(const TPartieCourse& partie, int toursAFaire,
                          const std::vector<bool>& horsJeu = {});

// "Victoire : Joueur 2 (bleu) en 37 coups." or "Ex aequo : Joueur 1 (rouge) et Ordinateur 3
// (vert), en 41 coups."; when nobody can play any more and nobody has won, "Course
// terminée : plus aucune voiture ne peut faire de tour."; empty while the race goes on.
std::string TexteResultat(const TEnteteRejeu& entete, const TFinCourse& fin);
// One line a player, by place: "1. Joueur 2 (bleu) : 3 tours, 37 coups".
std::string TexteClassement(const TPartieCourse& partie, const TEnteteRejeu& entete);
