// The computers of a race and the threads they think on, so that the window never waits.
#pragma once

#include "Course_Classement.h"
#include "Solveur_ParProuve.h"
#include "Solveur_Pilote.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The solver of the race's track and one driver a computer. With computers, the solver
// and the drivers are made from the race's opening on a thread of their own (the solver's
// fields take a moment); else on first use, by the thread that asks. Then the solver is
// only read. Each driver keeps
// a plan that one thread betters ahead of the cars from the race's opening on (Planifier), while
// the turns only read it (Choisir): a computer's turn takes no longer than its pause.
class TEquipeOrdinateurs {
  public:
    // `pause`: the shortest time between two moves (the window shows each computer's circle
    // that long).
    // `par`: where the track's proved par may be (CheminParProuve), read with the solver and
    // taken when it holds for the track of `empreinte` (LireParProuve); none when empty.
    TEquipeOrdinateurs(TRenseignementCircuit circuit, TEnteteRejeu entete, std::uint32_t graine,
                       std::chrono::duration<double> pause = std::chrono::milliseconds(500),
                       std::string par = {}, TEmpreintePreuve empreinte = {});
    ~TEquipeOrdinateurs();

    // Whether a car of the race is a computer's.
    bool AvecOrdinateurs() const;
    // The click of computer `joueur` from its car's state: from its plan when the plan holds
    // the state, else from a short thought that ends DelaiChoix after the call; nothing when
    // no lap can be made from that state (AucunTourPossible): the computer then stops playing.
    std::optional<TPoint> Choisir(int joueur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret);
    // Thinks ahead for every computer until `arret` is set (at once when the race has
    // none): run on a thread of its own from the race's opening.
    void Planifier(const std::atomic<bool>& arret);
    // Whether the thinking ahead has nothing to do until a computer moves again.
    bool AuRepos() const;

    // The ideal line of a car from its state to the end of its lap (the champion's, or the
    // proved par's from start slot 1), empty when none is found; `prouve` tells whether no
    // shorter one exists.
    std::vector<TPoint> LigneIdeale(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                                    bool& prouve);
    // The positions and checkpoints of those clicks.
    TTraceLigne Tracer(const TEtatVoiture& etat, const std::vector<TPoint>& clics);
    // The solver once its fields are built: built here unless another thread builds them,
    // then waited for; nullptr when `arret` is set first. It lives as long as the team.
    const TSolveur* SolveurConstruit(const std::atomic<bool>& arret) {
        return Solveur(std::nullopt, &arret);
    }

    // The solver once built (its drivers hold it too), for a look that does not keep it.
    std::weak_ptr<const TSolveur> SolveurConstruit() const;

    // The longest a turn's own thought lasts when the plan does not hold the car's state
    // (the solver's fields included, at the first turn), well within a second after the pause.
    static constexpr std::chrono::milliseconds DelaiChoix{1000};

  private:
    // The solver, built here unless another thread is building it; then waited for, until
    // `echeance` when one is given or `arret` is set (nullptr if it is not ready by then).
    const TSolveur* Solveur(std::optional<THorlogePilote::time_point> echeance = std::nullopt,
                            const std::atomic<bool>* arret = nullptr);
    // How often a thread that waits for the solver's fields looks at its stop flag.
    static constexpr std::chrono::milliseconds AttenteConstruction{20};
    void Construire();

    TRenseignementCircuit circuit_;
    TEnteteRejeu entete_;
    std::uint32_t graine_;
    std::chrono::duration<double> pause_;
    std::string par_;
    TEmpreintePreuve empreinte_;
    mutable std::mutex verrouSolveur_; // the four below
    std::condition_variable construit_;
    bool enConstruction_ = false;
    std::shared_ptr<const TSolveur> solveur_;
    std::vector<TPoint> tourProuve_; // the proved par's lap from start slot 1, if any
    std::vector<std::unique_ptr<TPilote>> pilotes_; // a computer's player index: its driver
    mutable std::mutex verrou_;                     // the two flags below
    std::condition_variable reveil_;
    bool nouveau_ = false; // a computer has moved since the thinking ahead last looked
    bool repos_ = false;
    std::future<void> construction_; // the fields' thread, last: it uses all of the above
};

// One job at a time off the user-interface thread. Starting a job stops the one before
// and waits for its end; jobs watch the stop flag, so it comes soon (building a solver's
// fields, a fraction of a second, is not cut short).
class TTravailFond {
  public:
    ~TTravailFond() { Arreter(); }
    void Lancer(std::function<void(const std::atomic<bool>& arret)> travail);
    // Tells the job to stop and, unless told otherwise, waits for its end. A window being
    // closed does not wait: the job ends on its own and reports nothing.
    void Arreter(bool attendre = true);
    // Whether a job still runs, told to stop or not.
    bool Actif() const { return fil_.joinable() && !fini_; }
    // Whether a job runs that has not been told to stop.
    bool EnCours() const { return Actif() && !arret_; }

  private:
    std::thread fil_;
    std::atomic<bool> arret_{false}, fini_{false};
};
