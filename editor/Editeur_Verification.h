// The dialog that shows the check of a track just written, with the button that tries it.
#pragma once

#include "Course_FichePiste.h"
#include "Fichiers.h"
#include "VerifierCircuit.h"

#include <QDialog>

#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// "Aucune erreur, par : N coups (optimal, prouvé en 2,1 s)" for a clean track, the par as
// the checker words it; else the counts of errors and warnings.
std::string ResumeVerification(const TRapportCircuit& rapport);
// One line a finding, errors first, then warnings, then notes: "ligne 5, erreur : ...".
// A checkpoint that a car can go around is told as the author sees the drawing, once: its
// colour, where the way past it is, and what to do.
std::vector<std::string> LignesVerification(const TRapportCircuit& rapport);
// "en bas à gauche": the ninth of the board that holds the point.
std::string NeuviemePlateau(TPoint p);
// Where a car gets past a checkpoint, one point a checkpoint, for the drawing to mark.
std::vector<TPoint> LieuxContournables(const TRapportCircuit& rapport);

// The par that a check found from start slot 1, for a track without errors.
std::optional<TParPiste> ParVerifie(const TRapportCircuit& rapport);
// Writes the par at the end of the track file `chemin`, as its comment line, when the file
// is still the one the check read (`verifie`, its identity then) and states no par yet:
// only that line is added. Whether it was written; throws EFCreateError when the write
// fails.
bool EcrireParDansLaPiste(const std::string& chemin, const TIdentiteFichier& verifie,
                          const TParPiste& par);

class TDialogueVerificationPiste : public QDialog {
    Q_OBJECT
  public:
    explicit TDialogueVerificationPiste(QWidget* parent);

    // A new track written: shows its name and that the check runs. "Essayer" is offered
    // when there is a launcher to open the race.
    void Commencer(const std::string& fichier, bool essaiPossible);
    // The check is over: its summary and findings.
    void Afficher(const TRapportCircuit& rapport);
    bool EnCours() const { return enCours_; }

    // Called when the findings change or the dialog shows or hides: the drawing marks the
    // points where a car gets past a checkpoint while the findings are open.
    std::function<void()> SurLieux;
    const std::vector<TPoint>& Lieux() const { return lieux_; }

    QLabel* LabelPiste;
    QLabel* LabelResume;
    QListWidget* ListeConstats;
    QPushButton* ButtonEssayer;
    QPushButton* ButtonFermer;

    std::function<void()> SurEssayer;
    // The dialog closed by the user (its button, its frame or Escape).
    std::function<void()> SurFermeture;

  protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    bool enCours_ = false;
    std::vector<TPoint> lieux_;
};
