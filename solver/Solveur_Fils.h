// A small team of threads for one search: the calling thread and helpers run the same task
// side by side, then the caller goes on alone.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class TEquipeFils {
  public:
    // `nombre`: threads in all, the caller included (at least 1).
    explicit TEquipeFils(int nombre);
    ~TEquipeFils();
    TEquipeFils(const TEquipeFils&) = delete;
    TEquipeFils& operator=(const TEquipeFils&) = delete;

    int Nombre() const { return static_cast<int>(aides_.size()) + 1; }
    // Runs tache(k) on `fils` threads at once (k from 0, 0 on the caller), and returns when
    // all have returned. `fils` is at most Nombre(). `facultatif`: the task shares its work
    // as it goes, so the caller alone can do it all; a helper that has not begun by the time
    // the caller's own share returns is then not waited for (on a loaded machine a helper
    // can wait long before the system runs it).
    void Executer(int fils, const std::function<void(int)>& tache, bool facultatif = false);

    // The threads to use when asked for `demande` (0: every core).
    static int Choisir(int demande);

    // A team of `nombre` threads kept by the calling thread for its next searches, so that
    // short searches neither start nor join threads (a join waits for the helper to be run).
    static TEquipeFils& DuFil(int nombre);

  private:
    void Attendre(int k);

    std::vector<std::thread> aides_;
    std::mutex verrou_;
    std::condition_variable reveil_, fini_;
    const std::function<void(int)>* tache_ = nullptr;
    int fils_ = 0;
    unsigned long generation_ = 0;
    int enCours_ = 0;
    bool facultatif_ = false, ouvert_ = false;
    bool quitter_ = false;
};
