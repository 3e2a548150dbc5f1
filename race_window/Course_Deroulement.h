// The course of a race beyond a single move: who drives each car, the journal of moves,
// take-backs, the end when a lap target is set, computers that stop playing, and what the
// race tells its players. No widgets.
#pragma once

#include "Course_Classement.h"
#include "Course_Journal.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// News of the race, shown over the board for a moment: a lap made, a computer that stops.
struct TAnnonce {
    int Joueur = 0; // the player it is about, shown in its colour
    std::string Texte;
    friend bool operator==(const TAnnonce&, const TAnnonce&) = default;
};

class TDeroulementCourse {
  public:
    explicit TDeroulementCourse(TEnteteRejeu entete = {}) : entete_(std::move(entete)) {}

    const TEnteteRejeu& Entete() const { return entete_; }
    const TJournalCourse& Journal() const { return journal_; }

    bool Ordinateur(int joueur) const;
    // Whether the player to move is a computer (and the race still takes moves).
    bool AuTourDUnOrdinateur(const TPartieCourse& partie) const;
    bool Terminee() const { return fin_.Terminee; }
    const TFinCourse& Fin() const { return fin_; }

    // A race with a computer, a lap target or a player named by the players. Its laps are told over
    // the board instead of in a box, and the player to move is named; the result box is the only
    // one it waits on. A race with neither is the original game, its lap box included.
    bool Etendue() const;

    // Plays a click for the player to move, as a press does (CoupValide, then JouerCoup),
    // and keeps it in the journal; the lap box shows only in a race that is not Etendue,
    // else the lap is announced. False when the click is not a move or the race is over.
    bool Jouer(TPartieCourse& partie, TPoint clic);

    // The computer to move can no longer make a lap: it stops playing (its turns are
    // skipped from now on) and the race says so. A race where nobody can play any more
    // is over.
    void SortirOrdinateur(TPartieCourse& partie);

    // Every announcement made, in order: "Ordinateur 2 (bleu) : tour 1 sur 3" ("Joueur 1
    // (rouge) : tour 2" without a lap target), "Ordinateur 2 ne peut plus faire de tour sur
    // cette piste.".
    const std::vector<TAnnonce>& Annonces() const { return annonces_; }

    // The name of the player to move in a race that is Etendue ("Joueur 1 (rouge)"), for
    // the caption; empty otherwise and when nobody is to move.
    std::string NomAuTrait(const TPartieCourse& partie) const;
    // The player to move with its lap and its move ("À Joueur 1 (rouge) · tour 1/3 · coup
    // 14"); empty when nobody is to move (no player, race over).
    std::string TexteAuTrait(const TPartieCourse& partie) const;

    // After a move: when it ends the race (the lap target reached and the round complete,
    // or nobody able to play any more), the text of the result box, "Victoire : ...",
    // "Ex aequo : ..." or "Course terminée : ...", then the standings; empty otherwise.
    // Said once.
    std::string Resultat(const TPartieCourse& partie);

    // Takes the last move back (in a race against computers, every move back to and with
    // the last move of a person, who gets the turn); the fresh race to put in place, or
    // nullptr when there is nothing to take back.
    std::unique_ptr<TPartieCourse> Annuler(const TPartieCourse& partie);
    // The player whose move Annuler would take back (the first of those it takes back), or
    // -1 when there is nothing to take back.
    int JoueurRepris() const;

  private:
    void Juger(const TPartieCourse& partie);
    // The moves of the journal that a take-back keeps; none when there is nothing to take
    // back.
    std::optional<std::size_t> CoupsGardes() const;

    TEnteteRejeu entete_;
    TJournalCourse journal_;
    TFinCourse fin_;
    bool annonce_ = false;
    std::vector<TAnnonce> annonces_;
};
