// A replay file watched in a race window: its moves shown one by one, played or stepped
// through, until a player takes the race over from the move shown.
#pragma once

#include "Course_Rejeu.h"

#include <QTimer>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

class TCourseMain;

// The window's moves come from the replay: a step forward plays the recorded click
// through the same path as a press, a step back rebuilds the race as a take-back does.
// The window takes no press nor race key while a replay is watched (the aids' keys
// work); Ctrl+Enter hands the race to its players (TCourseMain::Reprendre).
class TRevoirCourse {
  public:
    // The replay as checked by the replay library; the window is set at its start.
    TRevoirCourse(TCourseMain& fenetre, TRejeuVerifie rejeu);

    // "Virolac - Rejeu - " and the track's name (its file's name when it has none).
    const std::string& Titre() const { return titre_; }
    const TRejeu& Rejeu() const { return rejeu_; }
    const TRenseignementCircuit& Circuit() const { return circuit_; }
    // The moves shown (0 at the start), out of NombreCoups.
    std::size_t Coup() const { return coup_; }
    std::size_t NombreCoups() const { return coups_.size(); }
    bool EnLecture() const { return minuteur_.isActive(); }
    // The time between two moves played (0.4 s unless changed by + and -).
    std::chrono::milliseconds Intervalle() const { return Intervalles[vitesse_]; }

    // The race after that many moves (beyond the last: the last).
    void Aller(std::size_t coups);
    // The next recorded move, played as a press plays it (its news shown); false at the end.
    bool Avancer();
    void Reculer();
    // Space: plays from the move shown (from the start once at the end), or pauses.
    void BasculerLecture();
    void PlusVite();
    void MoinsVite();

    // The keys of a replay: Space, Right, Left, Home, End, + and -, handled here; true for
    // those and for the race's keys that a replay does not take. Ctrl+Enter is the
    // window's, and so are the aids' keys (F1, Tab, T, G, the zoom's Ctrl and + - 0).
    bool Touche(int touche, Qt::KeyboardModifiers modificateurs, bool repetition);
    // The line that says where the replay stands, over the copy of the board.
    void Dessiner(TBitmap& copie) const;
    std::string TexteEtat() const;

    static constexpr std::chrono::milliseconds Intervalles[] = {
        std::chrono::milliseconds(50),  std::chrono::milliseconds(100),
        std::chrono::milliseconds(200), std::chrono::milliseconds(400),
        std::chrono::milliseconds(800), std::chrono::milliseconds(1600)};
    static constexpr std::size_t VitesseInitiale = 3; // 0.4 s

  private:
    // The players that the replay had stop after that many moves, in turn.
    void Sortir(std::size_t apres);
    // After the race changed: the board, the news, the ideal line, a repaint.
    void Montrer();

    TCourseMain& f_;
    TRejeu rejeu_;
    TRenseignementCircuit circuit_;
    std::vector<TCoupJoue> coups_;
    std::vector<TSortie> sorties_;
    std::string titre_;
    std::size_t coup_ = 0;
    std::size_t vitesse_ = VitesseInitiale;
    QTimer minuteur_;
};
