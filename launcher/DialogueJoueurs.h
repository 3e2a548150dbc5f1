// TDialogueJoueurs: the launcher's "Joueurs…", one row a car (its name and its driver),
// and the computers' pace.
#pragma once

#include "JoueursCourse.h"

#include <QDialog>

#include <array>

class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TDialogueJoueurs : public QDialog {
    Q_OBJECT
  public:
    // The rows of `reglage`; those beyond the launcher's player count are disabled.
    TDialogueJoueurs(QWidget* parent, const TReglageJoueurs& reglage, int nbJoueurs);

    // Rows beyond the player count cannot be set.
    void ActiverLignes(int nbJoueurs);
    // The set-up as the dialog shows it now.
    TReglageJoueurs Reglage() const;

    std::array<QLabel*, TDeparts::Nombre> Numeros{};
    std::array<QLineEdit*, TDeparts::Nombre> Noms{};
    std::array<QComboBox*, TDeparts::Nombre> Pilotes{};
    QPushButton* OK;
    QPushButton* Annuler;
    QLabel* LabelPause;
    QDoubleSpinBox* Pause;

  private:
    // An empty name field shows the name the car will have.
    void MontrerNomParDefaut(int ligne);

    TReglageJoueurs reglage_; // what the dialog does not show is kept as it was
};
