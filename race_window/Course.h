// TCourseMain: the race window, whose whole client area is the 640x480 board.
#pragma once

#include "Course_Entree.h"

#include <QWidget>

#include <cstdint>
#include <memory>
#include <string>

class TCourseMain : public QWidget, public TFenetrePlateau {
    Q_OBJECT
  public:
    // A top-level window owned by `proprietaire` (the launcher), hidden until shown.
    explicit TCourseMain(QWidget* proprietaire = nullptr);
    ~TCourseMain() override;

    // Creates the race, loads the track file (relative to the current directory), places
    // nbJoueurs players (1 to 8) at the track's start points and draws the board. A load
    // error goes on to the caller and leaves the window with a race without players.
    void DemarrerPartie(std::uint8_t nbJoueurs, const std::string& fichier);

    // The race shown, or nullptr before DemarrerPartie and after the window is closed.
    TPartieCourse* Partie() const { return partie_.get(); }

    void FormPaint(TSurfaceAffichage& surface);
    void FormMouseDown(std::int32_t X, std::int32_t Y);
    void FormMouseMove(std::int32_t X, std::int32_t Y);
    void FormClose();

    // What the board routines may touch of the window.
    void CopierImage(const TBitmap& image) override;
    void DefinirCurseur(TCurseur curseur) override;
    void DefinirTitre(const std::string& titre) override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The second press of a double click comes as a double-click event, which QWidget
    // passes to mousePressEvent: a double click is two presses.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    std::unique_ptr<TPartieCourse> partie_;
    const TBitmap* aCopier_ = nullptr; // set while CopierImage has the window repainted
    int mouvementsEnCours_ = 0;        // a move can be under way while a lap box is up
    bool fermeturePendante_ = false;   // closed during a move: release once it ends
};
