// The course of a race beyond a single move: who drives each car, the journal of moves,
// take-backs, and the end when a lap target is set. No widgets.
#pragma once

#include "Course_Classement.h"
#include "Course_Journal.h"

#include <memory>
#include <string>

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

    // Plays a click for the player to move, as a press does (CoupValide, then JouerCoup and
    // its lap box), and keeps it in the journal. False when the click is not a move or the
    // race is over.
    bool Jouer(TPartieCourse& partie, TPoint clic);

    // After a move: when it ends the race (the lap target reached and the round complete),
    // the text of the result box, "Victoire : ..." or "Ex aequo : ...", then the standings;
    // empty otherwise. Said once.
    std::string Resultat(const TPartieCourse& partie);

    // Takes the last move back (in a race against computers, every move back to and with
    // the last move of a person, who gets the turn); the fresh race to put in place, or
    // nullptr when there is nothing to take back.
    std::unique_ptr<TPartieCourse> Annuler(const TPartieCourse& partie);

  private:
    TEnteteRejeu entete_;
    TJournalCourse journal_;
    TFinCourse fin_;
    bool annonce_ = false;
};
