// The helpers sleep between tasks; each task is one generation.
#include "Solveur_Fils.h"

#include <sched.h>

#include <algorithm>
#include <memory>

// Runs one task on the caller and on helper threads that live as long as the team. Executer
// publishes the task under verrou_ and raises generation_; each helper, looping in Attendre,
// compares that number with the last one it saw and runs the task if its index is below fils_. The
// caller does share 0 itself, then waits on fini_ until enCours_ is back to zero.
TEquipeFils::TEquipeFils(int nombre) {
    for (int k = 1; k < nombre; ++k)
        aides_.emplace_back([this, k] { Attendre(k); });
}

TEquipeFils::~TEquipeFils() {
    {
        // Set under the lock, so that a helper between testing its condition and falling asleep
        // cannot miss the notification.
        std::lock_guard<std::mutex> l(verrou_);
        quitter_ = true;
    }
    reveil_.notify_all();
    for (std::thread& t : aides_)
        t.join();
}

int TEquipeFils::Choisir(int demande) {
    if (demande > 0) return demande;
    // The cores this process may run on (a machine shared by `taskset` or a container's
    // cpuset has fewer than it holds).
    cpu_set_t coeurs;
    CPU_ZERO(&coeurs);
    if (sched_getaffinity(0, sizeof coeurs, &coeurs) == 0 && CPU_COUNT(&coeurs) > 0)
        return CPU_COUNT(&coeurs);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

TEquipeFils& TEquipeFils::DuFil(int nombre) {
    thread_local std::unique_ptr<TEquipeFils> equipe;
    if (!equipe || equipe->Nombre() != nombre) {
        // The old team is joined before the new one starts; a reference returned earlier dies when
        // another size is asked for.
        equipe.reset();
        equipe = std::make_unique<TEquipeFils>(nombre);
    }
    return *equipe;
}

void TEquipeFils::Executer(int fils, const std::function<void(int)>& tache, bool facultatif) {
    fils = std::clamp(fils, 1, Nombre());
    if (fils > 1) {
        std::lock_guard<std::mutex> l(verrou_);
        tache_ = &tache;
        fils_ = fils;
        facultatif_ = facultatif;
        ouvert_ = true;
        // Helpers that must run are counted now; optional ones as they begin.
        enCours_ = facultatif ? 0 : fils - 1;
        ++generation_;
    }
    reveil_.notify_all();
    tache(0);
    if (fils > 1) {
        std::unique_lock<std::mutex> l(verrou_);
        // An optional helper that wakes after this finds the task closed and skips it; those
        // already counted are waited for, since tache_ points to the caller's object.
        ouvert_ = false;
        fini_.wait(l, [&] { return enCours_ == 0; });
        tache_ = nullptr;
    }
}

void TEquipeFils::Attendre(int k) {
    unsigned long vue = 0;
    while (true) {
        const std::function<void(int)>* tache;
        {
            std::unique_lock<std::mutex> l(verrou_);
            reveil_.wait(l, [&] { return quitter_ || generation_ != vue; });
            if (quitter_) return;
            vue = generation_;
            if (k >= fils_) continue;
            if (facultatif_) {
                if (!ouvert_) continue;
                ++enCours_;
            }
            tache = tache_;
        }
        (*tache)(k);
        {
            std::lock_guard<std::mutex> l(verrou_);
            --enCours_;
        }
        fini_.notify_one();
    }
}
