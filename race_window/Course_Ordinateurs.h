// The computers of a race and the thread they think on, so that the window never waits.
#pragma once

#include "Course_Classement.h"
#include "Solveur_Pilote.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

// The solver of the race's track and one driver a computer. The solver is built on first
// use, on a thinking thread (its fields take a moment), once whichever thread asks first;
// then it is only read. The drivers are used by the computers' thinking alone, one job at
// a time; the ideal line only reads the solver.
class TEquipeOrdinateurs {
  public:
    TEquipeOrdinateurs(TRenseignementCircuit circuit, TEnteteRejeu entete, std::uint32_t graine);

    // The click of computer `joueur` from its car's state; nothing when no lap can be made
    // from that state (AucunTourPossible): the computer then stops playing.
    std::optional<TPoint> Choisir(int joueur, const TEtatVoiture& etat,
                                  const std::atomic<bool>* arret);
    // The ideal line of a car from its state to the end of its lap (the champion's), empty
    // when none is found; `prouve` tells whether no shorter one exists.
    std::vector<TPoint> LigneIdeale(const TEtatVoiture& etat, const std::atomic<bool>* arret,
                                    bool& prouve);
    // The positions and checkpoints of those clicks.
    TTraceLigne Tracer(const TEtatVoiture& etat, const std::vector<TPoint>& clics);

  private:
    const TSolveur& Solveur();

    TRenseignementCircuit circuit_;
    TEnteteRejeu entete_;
    std::uint32_t graine_;
    std::once_flag construit_;
    std::shared_ptr<const TSolveur> solveur_;
    std::vector<std::unique_ptr<TPilote>> pilotes_;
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

  private:
    std::thread fil_;
    std::atomic<bool> arret_{false};
};
