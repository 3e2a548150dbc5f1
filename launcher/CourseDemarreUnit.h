// TCourseDemarreur: the launcher, the program's main window.
#pragma once

#include "Course_Classement.h"
#include "DialogueChampionnat.h"
#include "DialogueJoueurs.h"
#include "DialogueRevoir.h"
#include "InfobullesPistes.h"
#include "JoueursCourse.h"

#include <QDialog>
#include <QPointer>
#include <QSettings>
#include <QSpinBox>
#include <QWidget>

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class TCourseMain;

// A count field (players, computers, laps): any text is allowed while typing; a text that
// is not a whole number counts as the minimum, and a number outside the range goes to the
// nearer bound when the field is left.
class TSpinEditNombre : public QSpinBox {
    Q_OBJECT
  public:
    explicit TSpinEditNombre(QWidget* parent);

  protected:
    QValidator::State validate(QString& texte, int& position) const override;
    void fixup(QString& texte) const override;
    int valueFromText(const QString& texte) const override;
};

// How a race is made: players, computers among them, their level, the laps that win. The
// launcher shows them, and so does the dialog of the editor's "Essayer".
struct TChampsCourse {
    QLabel* Label2;
    TSpinEditNombre* NbJoueurs;
    QLabel* LabelOrdinateurs;
    TSpinEditNombre* NbOrdinateurs;
    QComboBox* Niveau;
    QLabel* LabelTours;
    TSpinEditNombre* NbTours;
};
// The fields with their texts and ranges, children of `parent`, unplaced: `joueurs` players,
// no computer, level "Pilote", no lap target.
TChampsCourse CreerChampsCourse(QWidget* parent, int joueurs);
// The race that the fields describe; a value being typed counts.
TEnteteRejeu EnteteDesChamps(const TChampsCourse& champs);

// The editor's "Essayer": the trial race's players, computers, level and laps, preset to one
// person alone, then "Démarrer".
class TDialogueEssai : public QDialog {
    Q_OBJECT
  public:
    TDialogueEssai(QWidget* parent, const std::string& fichier);

    TChampsCourse Champs;
    QLabel* LabelNiveau;
    QPushButton* Demarrer;
    QPushButton* Annuler;
};

class TCourseDemarreur : public QWidget {
    Q_OBJECT
  public:
    // `editeur` is the editor window that "Editeur" shows (may be null in tests).
    explicit TCourseDemarreur(QWidget* editeur = nullptr);

    QPushButton* Demarrer;
    TSpinEditNombre* NbJoueurs;
    QLabel* Label2;
    QLabel* Label1;
    QListWidget* Circuits;
    QPushButton* Editeur;
    // Below the original controls: computers, their level, the laps that win, the help key.
    QLabel* LabelOrdinateurs;
    TSpinEditNombre* NbOrdinateurs;
    QComboBox* Niveau;
    QLabel* LabelTours;
    TSpinEditNombre* NbTours;
    QLabel* LabelAide;
    // Under the lap target: each car's name and driver, the computers' pace.
    QPushButton* Joueurs;
    // Under it: a replay file watched in a race window.
    QPushButton* Revoir;
    std::shared_ptr<TDialogueRevoir> DialogueRevoir = DialogueRevoirQt();
    // At (8, 450): a championship of several tracks.
    QPushButton* Championnat;

    void FormCreate();
    void ListerCircuits();
    void DemarrerClick();
    void EditeurClick();
    // Opens a race window on the track file `fichier` (a bare name) of `dossier`: what
    // "Demarrer" does once it has found its file, with the race of the launcher's fields.
    void OuvrirCourse(const std::string& dossier, const std::string& fichier);
    void OuvrirCourse(const std::string& dossier, const std::string& fichier,
                      const TEnteteRejeu& entete);
    // The editor's "Essayer": asks how the trial race is made (TDialogueEssai, over
    // `demandeur`), then opens it.
    void EssayerCircuit(QWidget* demandeur, const std::string& dossier, const std::string& fichier);
    // The dialog of the last "Essayer", while it is open.
    TDialogueEssai* DialogueEssai() const { return essai_; }
    // A track file that the editor has just written: listed, if it is in the launcher's
    // folder and not yet there, and selected. Otherwise the list and its selection stay.
    void CircuitEcrit(const std::string& dossier, const std::string& fichier);
    // The tooltip of a listed track: its name, a small picture of its board, its grade, par
    // and description (rich text), read on the calling thread. Resting on an entry reads
    // it through Infobulles(), off this window's thread.
    QString InfobulleCircuit(const std::string& fichier) const;
    TInfobullesPistes& Infobulles() const { return *infobulles_; }

    // "Joueurs…": the players' dialog (TDialogueJoueurs), modal to the launcher; OK sets
    // the rows, and the shortcuts from them.
    void JoueursClick();
    // The dialog of the last "Joueurs…", while it is open.
    TDialogueJoueurs* DialogueJoueurs() const { return joueurs_; }
    // The players' set-up that "Demarrer" starts races with (its first NbJoueurs rows).
    const TReglageJoueurs& Reglage() const { return reglage_; }
    // From now on the set-up (and the player count) is kept in `reglages`, read at once
    // and written at each change: the game started from the desktop menu remembers it.
    void RetenirReglage(std::unique_ptr<QSettings> reglages);

    // "Championnat…": the championship's dialog, modal to the launcher; "Commencer" runs
    // its first race, "Reprendre un championnat…" takes a saved one up.
    void ChampionnatClick();
    TDialogueChampionnat* DialogueChampionnat() const { return championnat_; }
    // The championship being run, none before.
    TChampionnatEnCours* ChampionnatEnCours() const { return enCours_.get(); }
    // The names of a championship's files, asked of the user (tests answer themselves).
    TChoixFichier ChoixReprendre = ChoixOuvrirChampionnat();
    TChoixFichier ChoixEnregistrer = ChoixEnregistrerChampionnat();
    // A new race window of the launcher, its computers' pause set, shown and not started,
    // with `dossier` the current folder.
    TCourseMain* PreparerCourse(const std::string& dossier, std::chrono::milliseconds pause);

    // "Revoir…": asks for a replay file, then RevoirRejeu.
    void RevoirClick();
    // Opens the replay file in a race window of its own, its track looked for beside it,
    // else in the launcher's folder. A replay that cannot be shown is said in a box (the
    // reason virolac-rejeu gives) and opens nothing: nullptr.
    TCourseMain* RevoirRejeu(const std::string& chemin);
    // Lists the tracks of another folder, which becomes the one names are resolved against.
    void ChangerDossier(const std::string& dossier);

    // The folder the tracks were listed from; names are resolved against it.
    const std::string& Dossier() const { return dossier_; }
    // The race windows opened so far, oldest first (owned by this window).
    const std::vector<TCourseMain*>& Courses() const { return courses_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* objet, QEvent* evenement) override;

  private:
    // The shortcuts "Ordinateur(s) :" and the level were changed: the last rows follow.
    void SurRaccourcis();
    // A new player count: rows set by the shortcuts follow them, rows set one by one stay
    // and the shortcuts show them.
    void SurNombreJoueurs();
    // The shortcuts show the rows, without setting them again.
    void MontrerRaccourcis();
    void Memoriser();

    TReglageJoueurs reglage_;
    std::unique_ptr<QSettings> reglages_;
    QPointer<TDialogueJoueurs> joueurs_;
    QWidget* editeur_;
    QPointer<TDialogueEssai> essai_;
    QPointer<TDialogueChampionnat> championnat_;
    std::unique_ptr<TChampionnatEnCours> enCours_;
    void LancerChampionnat(TChampionnat championnat, double pause);
    std::string dossier_;
    std::vector<TCourseMain*> courses_;
    std::unique_ptr<TInfobullesPistes> infobulles_;
    std::uint64_t infobullesDemandees_ = 0;
    // Makes `texte` the tooltip of the entry of `fichier`, if it is still listed, and shows
    // it at `ou` when `montrer`.
    void MontrerInfobulle(const QByteArray& fichier, const QString& texte, QPoint ou, bool montrer);
};
