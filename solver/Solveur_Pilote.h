// Computer drivers: the click a computer plays from its car's state, at three levels.
#pragma once

#include "Solveur.h"
#include "Solveur_PilotePlan.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <vector>

// How well a computer drives.
enum class TNiveau : std::uint8_t {
    Debutant, // slow and careful: beatable by a new player, never into a wall on purpose
    Pilote,   // good, careful lines, a little longer than the champion's
    Champion  // the solver's line: its laps take the par
};

using THorlogePilote = std::chrono::steady_clock;

// One computer's driving for a whole race. Cars never meet, so the state of a car after k
// moves of its own plan is known exactly: the plan can be made and bettered ahead of the
// car, on another thread, while other players move (Avancer), and the turn itself then
// only reads it (Choisir). A plan is kept with the state expected before each of its
// clicks; it holds as long as the car is where the plan expects it (a move taken back
// finds its earlier state in the plan again).
class TPilote {
  public:
    // `toursAFaire`: the laps of the race (0: no end); no lap beyond is planned.
    TPilote(std::shared_ptr<const TSolveur> solveur, TNiveau niveau, std::uint32_t graine,
            int toursAFaire = 0);

    // The click to play from this state: inside the circle and on the board whenever the
    // circle has such a point. When the plan does not cover the state, the driver thinks
    // there and then: until `echeance` when one is given (then with what was found by then),
    // else as long as its level asks, whatever the machine (tests and measures of lines).
    // Thinking stops as soon as `arret` is set (the click is then still a valid one).
    TPoint Choisir(const TEtatVoiture& etat, const std::atomic<bool>* arret = nullptr,
                   std::optional<THorlogePilote::time_point> echeance = std::nullopt);

    // One step of thinking ahead of the car, from where it stands (its last state given to
    // Choisir, else its start): a plan where there is none, the next lap's line before the
    // car gets there, a pilot's line with its level's whole time where its first line had
    // less, or, for a champion, a better line from a state the car is still to reach,
    // searched for as long as the car takes to reach it; for a pilot with none of these to
    // do, a step of its unseen champion's. `partage`: how many drivers share this thread
    // (each step takes that much less). False when nothing is worth doing until the car
    // moves again, or when stopped. Safe beside Choisir on another thread.
    bool Avancer(const std::atomic<bool>* arret, int partage = 1);

    // Where the car stands before its first turn (its start), for Avancer.
    void Placer(const TEtatVoiture& etat);
    // The shortest time between two turns of the car (the window's pause); the time between
    // its turns is measured beyond that.
    void DefinirRythme(std::chrono::duration<double> minimum);

    // The shortest lap there is from `depart` (a track's proved par): a champion, and a
    // pilot's unseen one, drive it from there at once instead of searching. Ignored unless
    // the clicks complete a lap from there. Given before the driver plays or thinks.
    void DonnerTourProuve(const TEtatVoiture& depart, const std::vector<TPoint>& clics);

    TNiveau Niveau() const { return niveau_; }

  private:
    using Secondes = std::chrono::duration<double>;
    using TLigne = TLignePilote;
    // What a step of thinking ahead works on, taken from the plan under the lock.
    struct TEtape {
        enum TGenre { Rien, Couvrir, Prolonger, Raffiner } Genre = Rien;
        TEtatVoiture Depart;
        std::vector<TPoint> Connue; // the plan's clicks from Depart to the end of its lap
        // For a pilot: the state the plan's lap started from, and its moves from there to
        // Depart (the lap's length is drawn from there).
        std::optional<TEtatVoiture> DebutTour;
        int Faits = 0;
        // For a pilot: the lap to draw the length from, when its champion has a shorter one.
        std::optional<TReferencePilote> Reference;
        std::uint32_t Graine = 0;
        Secondes Effort{0};
        THorlogePilote::time_point Echeance;
    };
    // When a step is chosen: now, the time since the car's last turn, the drivers sharing
    // the thread.
    struct TMoment {
        THorlogePilote::time_point Maintenant;
        Secondes Ecoule{0};
        int Partage = 1;
    };

    // The line of the driver's level from a state, found before `echeance` if one is given,
    // never longer than `connue`; `auTour`: asked during a turn.
    // `debutTour`, `faits`, `reference`: for a pilot, as in LignePilote.
    TLigne Ligne(const TEtatVoiture& depart, const std::vector<TPoint>& connue,
                 std::uint32_t graine, std::optional<THorlogePilote::time_point> echeance,
                 const std::atomic<bool>* arret, bool auTour = false,
                 const TEtatVoiture* debutTour = nullptr, int faits = 0,
                 std::optional<TReferencePilote> reference = std::nullopt) const;
    // For the champion a pilot measures itself against: its car makes a move of its plan
    // when the pilot's does, and its plan's lap `tour`, once the plan reaches its end.
    void Pousser();
    std::optional<TReferencePilote> Reference(int tour) const;
    // The members below are used with the lock held.
    // The plan's click from the state, the car then expected at the next state.
    std::optional<TPoint> Suivre(const TEtatVoiture& etat);
    // Puts a line into the plan at its start state, when that makes the lap shorter there
    // or the plan does not reach that far; as the whole plan when its start is the car's
    // state and the plan does not hold it. `effort`: the time the line was searched for.
    bool Greffer(const TEtatVoiture& depart, TLigne ligne, Secondes effort);
    TEtape ProchaineEtape(int partage);
    // The time until the car reaches the state k moves ahead, shared with the others.
    Secondes Delai(const TMoment& m, std::size_t k) const;
    // Sets the step: what it starts from, its seed, its time and when that ends.
    void Prevoir(TEtape& e, const TMoment& m, TEtape::TGenre genre, const TEtatVoiture& depart,
                 Secondes duree, std::vector<TPoint> connue = {});
    // The level's own step ahead of the car, the car at the plan's state `j`.
    void EtapePilote(TEtape& e, const TMoment& m, std::size_t j);
    void EtapeChampion(TEtape& e, const TMoment& m, std::size_t j);
    void NoterTour();
    TPoint ChoisirDebutant(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                           std::optional<THorlogePilote::time_point> echeance);
    // The careful move: the best click by lap, freedom, a speed kept below `vitesseMax`, and
    // road left.
    TPoint Prudent(const TEtatVoiture& etat, int vitesseMax) const;

    std::shared_ptr<const TSolveur> solveur_;
    const TNiveau niveau_;
    const int toursAFaire_;
    bool ciblesGeantes_ = false; // a grip of the track makes circles too big to search
    std::optional<TEtatVoiture> departProuve_; // where tourProuve_ starts, when given
    std::vector<TPoint> tourProuve_;

    mutable std::mutex verrou_; // everything below
    std::mt19937 alea_;
    TPlanPilote plan_;
    std::optional<TEtatVoiture> voiture_;
    // The pace of the car's turns, to know how long a state ahead leaves to think.
    Secondes rythmeMin_{0.5}, rythme_{0.5};
    std::optional<THorlogePilote::time_point> dernierTour_;
    // The state whose line is being looked for (by a turn or ahead of it), and until when.
    std::optional<TEtatVoiture> enCouverture_;
    THorlogePilote::time_point finCouverture_;
    std::condition_variable couvert_; // that search has ended
    // A state from which no line was found in the time it was given, and that time.
    std::optional<TEtatVoiture> echec_;
    Secondes effortEchec_{0};
    // The careful driver's watch on its progress in the lap.
    int meilleureDistance_ = 0;
    int toursVus_ = -1;
    int sansProgres_ = 0;
    int vitesseMax_ = 12;
    // A pilot's champion, driving its own car beside the pilot's, unseen, and bettering its
    // plan as a champion does: the pilot's laps are drawn from the champion's as they come.
    std::unique_ptr<TPilote> ombre_;
};

// The champion's line from a state to the end of its lap: a wide beam, then the exact
// search below its line (the checker's way to the par), both bounded by their size so that
// the line does not depend on the machine. Empty when none is found; `prouve`
// tells whether no shorter line exists.
std::vector<TPoint> LigneChampion(const TSolveur& solveur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret, bool* prouve = nullptr);

// The pilot's line from a state to the end of its lap, found before `fin`: a good driver's
// that takes a few moves more than the champion's, how many drawn from `graine`, as a
// careful driver would (a speed limit of its own). `debutTour`: the state the car started
// its lap from, `faits` moves before `etat` (the lap's length is drawn from there, as the
// champion's line is found from there); `etat` itself when not given. `reference`: the lap to
// draw the length from when its moves are given, else set to the one found. Empty when none
// is found.
std::vector<TPoint> LignePilote(const TSolveur& solveur, const TEtatVoiture& etat,
                                std::uint32_t graine, THorlogePilote::time_point fin,
                                const std::atomic<bool>* arret = nullptr,
                                const TEtatVoiture* debutTour = nullptr, int faits = 0,
                                TReferencePilote* reference = nullptr);

// A click inside the circle and on the board, as near its centre as can be; the circle's
// centre itself when no board point lies in it.
TPoint ClicSur(const TEtatVoiture& etat);
