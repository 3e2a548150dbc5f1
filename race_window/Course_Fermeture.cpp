// A closed race window gives back what its race took: its computers, solver and plans once
// their threads have ended, and the freed memory to the system.
#include "Course.h"

#include "Course_Revoir.h"
#include "Memoire.h"

#include <QTimer>

namespace {

// How often a closed window looks whether its threads have ended.
constexpr int AttenteFinFils = 20; // ms

} // namespace

void TCourseMain::FormClose() {
    // A thinking computer stops at once, without holding the window up; what it was doing
    // is dropped (the window lives on, hidden, until the program ends and waits for it).
    Arreter(false);
    nom_.reset(); // its number goes to the next race of its track
    sens_.Arreter(false);
    revoir_.reset();
    // A close that arrives while a move waits on its lap message must not pull the race
    // from under it: the move's end releases it.
    if (mouvementsEnCours_ > 0)
        fermeturePendante_ = true;
    else
        LibererCourse();
}

void TCourseMain::LibererCourse() {
    partie_.reset();
    deroulement_ = TDeroulementCourse();
    empreinte_.reset();
    // The threads still running hold the computers until they end; the last one lets go.
    equipe_.reset();
    aides_ = TAides{};
    ligne_ = TLigneIdeale{};
    nouvelles_.clear();
    annoncesMontrees_ = 0;
    souris_.reset();
    pointeur_.reset();
    RendreMemoire();
}

void TCourseMain::RendreMemoire() {
    if (partie_) return; // a race started again in the window
    if (Reflechit()) {
        QTimer::singleShot(AttenteFinFils, this,
                           [this] { ExecuterGarde([&] { RendreMemoire(); }); });
        return;
    }
    // Each thread has ended, what it held let go: the joins are at once.
    reflexion_.Arreter();
    calculLigne_.Arreter();
    planification_.Arreter();
    // Handing back hundreds of MB takes tens of milliseconds: not on this thread.
    rendu_.Lancer([](const std::atomic<bool>&) { RendreMemoireLibre(); });
}
