// The dialog that shows the check of a track just written, with the button that tries it.
#pragma once

#include "VerifierCircuit.h"

#include <QDialog>

#include <functional>
#include <string>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;

// "Aucune erreur, par : N coups (optimal, prouvé en 2,1 s)" for a clean track, the par as
// the checker words it; else the counts of errors and warnings.
std::string ResumeVerification(const TRapportCircuit& rapport);
// One line a finding, errors first, then warnings, then notes: "ligne 5, erreur : ...".
std::vector<std::string> LignesVerification(const TRapportCircuit& rapport);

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

    QLabel* LabelPiste;
    QLabel* LabelResume;
    QListWidget* ListeConstats;
    QPushButton* ButtonEssayer;
    QPushButton* ButtonFermer;

    std::function<void()> SurEssayer;

  private:
    bool enCours_ = false;
};
