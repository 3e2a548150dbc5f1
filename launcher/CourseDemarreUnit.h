// TCourseDemarreur: the launcher, the program's main window.
#pragma once

#include <QSpinBox>
#include <QWidget>

#include <cstdint>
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

    void FormCreate();
    void ListerCircuits();
    void DemarrerClick();
    void EditeurClick();
    // Opens a race window on the track file `fichier` (a bare name) of `dossier`, with the
    // player count of the field: what "Demarrer" does once it has found its file, and what
    // the editor's "Essayer" asks for.
    void OuvrirCourse(const std::string& dossier, const std::string& fichier);

    // The folder the tracks were listed from; names are resolved against it.
    const std::string& Dossier() const { return dossier_; }
    // The race windows opened so far, oldest first (owned by this window).
    const std::vector<TCourseMain*>& Courses() const { return courses_; }

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    QWidget* editeur_;
    std::string dossier_;
    std::vector<TCourseMain*> courses_;
};
