// TFormEditeurCourse: the track editor window, a thin front for the routines of Editeur_Circuit.
#pragma once

#include "Editeur_Circuit.h"

#include <QMainWindow>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QGroupBox;
class QMenu;
class QPushButton;
class QStatusBar;

// The 640x480 drawing area: hands its events to the form and paints what the form says.
class TPaintBoxCircuit : public QWidget {
    Q_OBJECT
  public:
    explicit TPaintBoxCircuit(QWidget* parent);

    std::function<void(QMouseEvent*)> SurPresse;
    std::function<void(QMouseEvent*)> SurMouvement;
    std::function<void(QPainter&)> SurPeinture;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The platform's save dialog: remembers the last name and filter between uses.
class TDialogueEnregistrementQt : public TDialogueEnregistrement {
  public:
    explicit TDialogueEnregistrementQt(QWidget* parent) : parent_(parent) {}
    bool Executer(std::string& nom, int& indexFiltre) override;

  private:
    QWidget* parent_;
    QString dernierNom_ = QStringLiteral("Sans Titre");
    int dernierFiltre_ = 1;
};

class TFormEditeurCourse : public QMainWindow, private TVueEditeur {
    Q_OBJECT
  public:
    explicit TFormEditeurCourse(QWidget* parent = nullptr);
    ~TFormEditeurCourse() override;

    const TEditeurCircuit& Editeur() const { return etat_; }
    // Replaces the save dialog (tests answer it without a screen).
    void DefinirDialogueEnregistrement(std::unique_ptr<TDialogueEnregistrement> d);

    // Controls, named as the form's designer named them.
    TPaintBoxCircuit* PaintBoxCircuit;
    QStatusBar* StatusBarCircuit;
    QGroupBox* GroupBoxCircuit;
    QPushButton* ButtonContinu;
    QPushButton* ButtonRemplissageCircuit;
    QComboBox* ComboBoxCouleur;
    QPushButton* ButtonEffacerCircuit;
    QMenu* Fichier1;
    QAction* Nouveau1;
    QAction* Enregistrersous1;

    void FormCreate() {}
    void ButtonContinuClick();
    void ButtonRemplissageCircuitClick();
    void ComboBoxCouleurChange();
    void ButtonEffacerCircuitClick();
    void Nouveau1Click();
    void Enregistrersous1Click();
    void PaintBoxCircuitMouseDown(QMouseEvent* event);
    void PaintBoxCircuitMouseMove(QMouseEvent* event);
    void PaintBoxCircuitPaint(QPainter& painter);

  private:
    void Redessiner() override;
    void DefinirPointeur(TPointeur p) override;
    void NouveauCircuit();

    TEditeurCircuit etat_;
    std::unique_ptr<TDialogueEnregistrement> SavePictureDialogCircuit;
};
