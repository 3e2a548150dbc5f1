// TCourseMain: the race window, whose whole client area is the 640x480 board (times its
// scale).
#pragma once

#include "BoiteMessage.h"
#include "Course_Aides.h"
#include "Course_Annonces.h"
#include "Course_Deroulement.h"
#include "Course_Entree.h"
#include "Course_Fantome.h"
#include "Course_Nom.h"
#include "Course_Ordinateurs.h"
#include "Course_Rejeu.h"

#include <QPoint>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// Asks where to save a race's replay: the name typed, or nothing when cancelled.
class TDialogueRejeu {
  public:
    virtual ~TDialogueRejeu() = default;
    virtual std::optional<std::string> Nom(QWidget* parent) = 0;
};
// The real one: a French save dialog for ".vlr" files.
std::shared_ptr<TDialogueRejeu> DialogueRejeuQt();

class TRevoirCourse;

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
    // The same for a race with computers (the last players) or a lap target: who drives
    // each car, and the laps that win.
    void DemarrerCourse(const TEnteteRejeu& entete, const std::string& fichier);

    // Shows a replay file, its track looked for beside it or in `dossierPistes`: the race
    // at its start, watched (TRevoirCourse) until Ctrl+Enter takes it over. Throws the
    // replay library's ERejeuRefuse or ERejeuIllisible when it cannot be shown.
    void Revoir(const std::string& cheminRejeu, const std::string& dossierPistes = {});
    // The replay being watched, nullptr in a race.
    TRevoirCourse* RejeuVu() const { return revoir_.get(); }
    // Ctrl+Enter in a replay: the race goes on from the move shown, with the same players
    // and drivers.
    void Reprendre();

    // The computers' pause between moves, for the races started from now on (half a
    // second unless told). A held Space cuts it short.
    void DefinirPauseOrdinateurs(std::chrono::milliseconds pause) { pause_ = pause; }
    std::chrono::milliseconds PauseOrdinateurs() const { return pause_; }

    // The race shown, or nullptr before DemarrerPartie and after the window is closed.
    TPartieCourse* Partie() const { return partie_.get(); }

    void FormPaint(TSurfaceAffichage& surface);
    void FormMouseDown(std::int32_t X, std::int32_t Y);
    void FormMouseMove(std::int32_t X, std::int32_t Y);
    void FormClose();
    // Keys of the race (help, standings, trails, ideal line, take-back, keyboard play, save).
    void FormKeyDown(int touche, Qt::KeyboardModifiers modificateurs, bool repetition);
    void FormKeyUp(int touche, bool repetition);

    const TDeroulementCourse& Deroulement() const { return deroulement_; }
    // What a race with a computer or a lap target shows over the board now: the banner,
    // the news of the last two seconds, the ring of a small target.
    TSuiviCourse Suivi() const;
    const TAides& Aides() const { return aides_; }
    const TLigneIdeale& Ligne() const { return ligne_; }
    // Whether a computer is to play (presses and keys do nothing then).
    bool OrdinateurAuVolant() const;
    // Whether some thinking of the window's still runs on another thread (a computer's turn,
    // the computers' thinking ahead, the ideal line), told to stop or not.
    bool Reflechit() const;
    // The race's computers, for a look that does not keep them: none once the window is
    // closed and its threads have ended.
    std::weak_ptr<const TEquipeOrdinateurs> Equipe() const { return equipe_; }
    // Where the keyboard's pointer stands, once a key has moved it (a board point).
    std::optional<QPoint> Pointeur() const { return pointeur_; }

    // The board's scale, 1 to 3: the window is 640 x 480 times it, each board pixel a square
    // of that side. Ctrl+Plus, Ctrl+Minus and Ctrl+0 set it; a race with a computer or a
    // lap target opens at the scale last set in the run, the original game at 1.
    int Echelle() const { return echelle_; }
    void DefinirEchelle(int echelle);

    // Whether the race shows anything of its own over the original game: a computer, a lap
    // target, an aid shown, a zoom.
    bool AvecAjouts() const;
    // The race's name for its boxes: "Virolac - " and the track's name, " (2)" after it for
    // the second race of that track open at once; "Virolac" before a track is loaded.
    std::string TitreCourse() const;
    // The frame of the boxes this window shows now: titled with the race and modal to this
    // window alone, in a race with additions; the original game's boxes stay as they were.
    TCadreBoite CadreBoites();
    // The flash of a press that is not a move, in a race with additions: 1 and 3 while the
    // circle's outline is lit, 2 between, 0 when none.
    int PhaseClignotement() const { return clignotement_; }
    std::shared_ptr<TDialogueRejeu> DialogueRejeu = DialogueRejeuQt();
    // The track as the race loaded it, none before or when it could not be read.
    const std::optional<TEmpreintePiste>& Empreinte() const { return empreinte_; }
    // Called once the result box of a race that ended is closed (a championship goes on).
    std::function<void()> SurFinCourse;
    // R in a race with additions: whether the record's car is shown, and the one loaded
    // (none when the track and lap target have no record yet).
    bool FantomeMontre() const { return fantomeMontre_; }
    const std::optional<TFantome>& Fantome() const;

    // What the board routines may touch of the window.
    void CopierImage(const TBitmap& image) override;
    void DefinirCurseur(TCurseur curseur) override;
    void DefinirTitre(const std::string& titre) override;

  signals:
    // Each step of the flash, as it shows (PhaseClignotement()).
    void Clignotement(int phase);

  protected:
    void paintEvent(QPaintEvent* event) override;
    // The second press of a double click comes as a double-click event, which QWidget
    // passes to mousePressEvent: a double click is two presses.
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool event(QEvent* event) override; // Tab is a key of the race, not a focus move

  private:
    friend class TRevoirCourse;
    // A move through the same path as a press, then what follows it: the result box when
    // it ends the race, the ideal line, the next computer.
    void Jouer(TPoint point);
    // The computer to move can make no lap any more: it stops, its turns are skipped.
    void SortirOrdinateur();
    // After a move or a skipped turn: the news, the caption, the aids, the result box.
    void ApresTour();
    // The caption (and the pointer, where the mouse is) for the player to move, in a race
    // with a computer or a lap target; the original race waits for the mouse to move.
    void SuivreLeTrait();
    void MontrerAnnonces();
    // A line over the board for a moment, in its player's colour.
    void AjouterNouvelle(TLigneAnnonce ligne);
    // In a race with additions, the solver's fields, built off this thread, and the way
    // the lap leaves the start.
    void PreparerSens();
    // After a move: a car that drives against its lap for two moves running is told so.
    void SignalerContreSens();
    void ProchainTour();
    // The computers think ahead on a thread of their own while the race takes moves.
    void PlanifierOrdinateurs();
    void SurReflexion(std::uint64_t generation, std::optional<TPoint> clic);
    void SurPause(std::uint64_t generation);
    // Space during a computer's turn: its pause ends now. Held down, the key repeats, and
    // each computer's pause ends at the next repeat.
    void PasserPause();
    void Annuler();
    void DemanderLigne();
    void DeplacerPointeur(int dx, int dy);
    void Clignoter();
    // A handler's body in this window's box frame, no error crossing the event loop.
    void Garder(const std::function<void()>& gestionnaire);
    void EnregistrerRejeu();
    // The records that the race's end keeps: the lines added to the result box.
    std::string GarderRecordsCourse();
    void Arreter(bool attendre = true); // stops every thinking thread
    // A closed window lets go of everything its race made; what its threads hold goes
    // with them, then the freed memory goes back to the system (RendreMemoire).
    void LibererCourse();
    void RendreMemoire();

    std::unique_ptr<TPartieCourse> partie_;
    TDeroulementCourse deroulement_;
    std::optional<TEmpreintePiste> empreinte_;   // the track as loaded, for the replay
    std::shared_ptr<TEquipeOrdinateurs> equipe_; // touched only by the thinking jobs
    TTravailFond reflexion_, calculLigne_, planification_;
    TTravailFond rendu_;           // a closed race's freed memory handed back to the system
    std::uint64_t generation_ = 0; // a late thought for an older state is dropped
    std::uint64_t generationLigne_ = 0;
    bool ordinateurPret_ = false, pauseFinie_ = false;
    bool reflexionLongue_ = false; // a computer thinks beyond its pause
    std::chrono::milliseconds pause_{500};
    TPoint clicOrdinateur_;
    TAides aides_;
    TLigneIdeale ligne_;
    std::optional<QPoint> souris_, pointeur_; // board points
    int echelle_ = 1;
    std::unique_ptr<TNomCourse> nom_; // from the track's load to the window's close
    int clignotement_ = 0;
    std::uint64_t generationClignotement_ = 0;
    const TBitmap* aCopier_ = nullptr; // set while CopierImage has the window repainted
    int mouvementsEnCours_ = 0;        // a move can be under way while a lap box is up
    bool fermeturePendante_ = false;   // closed during a move: release once it ends
    // Counts a move under way; at its end, releases the race of a window closed meanwhile.
    struct TMouvement {
        explicit TMouvement(TCourseMain& f);
        ~TMouvement();
        TCourseMain& f;
    };
    struct TNouvelle {
        std::uint64_t Numero;
        TLigneAnnonce Ligne;
    };
    std::vector<TNouvelle> nouvelles_; // shown until their time is up
    std::size_t annoncesMontrees_ = 0; // of the race's announcements
    std::uint64_t numeroNouvelle_ = 0;
    TTravailFond sens_;                     // builds the fields for the two below
    const TSolveur* solveurSens_ = nullptr; // equipe_'s, once built
    std::optional<std::string> depart_;     // "gauche", "droite", "haut" or "bas"
    bool fantomeMontre_ = false;
    mutable std::optional<std::optional<TFantome>> fantome_; // loaded at the first R
    std::unique_ptr<TRevoirCourse> revoir_;
    // A race taken over from a replay: its moves before the takeover were driven in another
    // race, so its result is no record.
    bool depuisRejeu_ = false;
};
