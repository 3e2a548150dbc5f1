// TDialogueChampionnat: the launcher's "Championnat…", the tracks of a championship in their
// order, its laps and its players; TTableauChampionnat: the points after each race;
// TChampionnatEnCours: the races run one after the other.
#pragma once

#include "Championnat.h"
#include "Course.h"
#include "DialogueJoueurs.h"
#include "JoueursCourse.h"

#include <QDialog>
#include <QPointer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TCourseDemarreur;

// Asks for a file's name (UTF-8 path): none when cancelled.
using TChoixFichier = std::function<std::optional<std::string>(QWidget* parent)>;
// The real ones: French file dialogs for ".vch" files.
TChoixFichier ChoixOuvrirChampionnat();
TChoixFichier ChoixEnregistrerChampionnat();

class TDialogueChampionnat : public QDialog {
    Q_OBJECT
  public:
    // The tracks of the folder `dossier`, in the list's order; the launcher's players.
    TDialogueChampionnat(QWidget* parent, const std::string& dossier,
                         const std::vector<std::string>& pistes, const TReglageJoueurs& reglage,
                         int nbJoueurs);

    // The grades of the folder's tracks ("facile" first when there is one): a grade chosen
    // puts its first four tracks in the championship.
    QComboBox* Niveau;
    QListWidget* Disponibles; // every track of the folder
    QListWidget* Choisies;    // the championship's, in the order raced
    QPushButton *Ajouter, *Retirer, *Monter, *Descendre;
    QSpinBox* Tours;
    QSpinBox* NbJoueurs;
    QPushButton* Joueurs;
    QPushButton *Commencer, *Reprendre, *Annuler;

    std::vector<std::string> PistesChoisies() const;
    void ChoisirNiveau(const std::string& niveau);
    const TReglageJoueurs& Reglage() const { return reglage_; }
    void DefinirReglage(const TReglageJoueurs& reglage) { reglage_ = reglage; }
    // The championship the fields make, no race run yet.
    TChampionnat Championnat() const;
    // The players' dialog of "Joueurs…", while it is open.
    TDialogueJoueurs* DialogueJoueurs() const { return joueurs_; }

  private:
    std::string dossier_;
    TReglageJoueurs reglage_;
    QPointer<TDialogueJoueurs> joueurs_;
};

// The points of the races run and the total, best first; the champion after the last race.
class TTableauChampionnat : public QDialog {
    Q_OBJECT
  public:
    TTableauChampionnat(QWidget* parent, const TChampionnat& championnat);
    QLabel* Titre;
    QTableWidget* Table; // columns: player, points of the last race, total
    QLabel* Champion;    // empty until the last race
    QPushButton *Suivante, *Enregistrer, *Fermer;
};

class TChampionnatEnCours : public QObject {
    Q_OBJECT
  public:
    TChampionnatEnCours(TCourseDemarreur& lanceur, std::string dossier, TChampionnat championnat,
                        std::chrono::milliseconds pause);
    ~TChampionnatEnCours() override;

    // Opens the next race in a window of its own.
    void CourseSuivante();
    // Saves the championship (its file and the replays beside it), asking for a name.
    void Enregistrer();

    const TChampionnat& Etat() const { return championnat_; }
    TCourseMain* Course() const;
    TTableauChampionnat* Tableau() const { return tableau_; }
    TChoixFichier ChoixEnregistrer = ChoixEnregistrerChampionnat();

    // The table of points as it stands now.
    void MontrerTableau();

  private:
    void SurFin();

    TCourseDemarreur& lanceur_;
    std::string dossier_;
    TChampionnat championnat_;
    std::chrono::milliseconds pause_;
    QPointer<TCourseMain> course_;
    QPointer<TTableauChampionnat> tableau_;
};
