// TDialogueJoueurs: the launcher's "Joueurs…", one row a car (its name and its driver),
// and the computers' pace.
#pragma once

#include "JoueursCourse.h"

#include <QDialog>
#include <QPointer>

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
    QPushButton* Regles; // "Règles…": the rules page, modal to this dialog
    QPushButton* OK;
    QPushButton* Annuler;
    QLabel* LabelPause;
    QDoubleSpinBox* Pause;

    // The rules page of the last "Règles…", while it is open.
    QDialog* DialogueRegles() const { return regles_; }

  private:
    // An empty name field shows the name the car will have.
    void MontrerNomParDefaut(int ligne);

    TReglageJoueurs reglage_; // what the dialog does not show is kept as it was
    QPointer<QDialog> regles_;
};
