// TFormEditeurCourse: the track editor window, a thin front for the routines of Editeur_Circuit.
// Its handlers are defined by role: Editeur_Menus, Editeur_Outils, Editeur_EcriturePiste.
#pragma once

#include "Editeur_Circuit.h"
#include "Editeur_Historique.h"
#include "VerifierCircuit.h"

#include <QMainWindow>
#include <QString>
#include <QThreadPool>
#include <QTimer>
#include <QWidget>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class QAction;
class QActionGroup;
class TDialogueVerificationPiste;
class QComboBox;
class QGroupBox;
class QLabel;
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
    std::function<void(QMouseEvent*)> SurRelachement;
    std::function<void(QPainter&)> SurPeinture;

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
};

// The platform's save dialog: remembers the last name and filter between uses.
class TDialogueEnregistrementQt : public TDialogueEnregistrement {
  public:
    explicit TDialogueEnregistrementQt(QWidget* parent) : parent_(parent) {}
    bool Executer(std::string& nom, int& indexFiltre) override;
    void ProposerNom(const std::string& nom, int indexFiltre) override;

  private:
    QWidget* parent_;
    QString dernierNom_ = QStringLiteral("Sans Titre");
    int dernierFiltre_ = 1;
};

// The platform's file dialogs for opening an image and for naming a track, in French.
class TDialogueCheminQt : public TDialogueChemin {
  public:
    enum class TUsage { OuvrirImage, EnregistrerPiste };
    TDialogueCheminQt(QWidget* parent, TUsage usage) : parent_(parent), usage_(usage) {}
    bool Executer(std::string& chemin) override;

  private:
    QWidget* parent_;
    TUsage usage_;
};

class TFormEditeurCourse : public QMainWindow, private TVueEditeur {
    Q_OBJECT
  public:
    explicit TFormEditeurCourse(QWidget* parent = nullptr);
    ~TFormEditeurCourse() override;

    const TEditeurCircuit& Editeur() const { return etat_; }
    // Replaces the save dialog (tests answer it without a screen).
    void DefinirDialogueEnregistrement(std::unique_ptr<TDialogueEnregistrement> d);
    // Replace the dialogs of "Ouvrir..." and "Enregistrer la piste...".
    void DefinirDialogueOuverture(std::unique_ptr<TDialogueChemin> d);
    void DefinirDialoguePiste(std::unique_ptr<TDialogueChemin> d);
    // The checker's settings for the tracks written (tests give the lap search more time).
    void DefinirOptionsVerification(const TOptionsVerification& options);

    // The launcher's trial race, for "Essayer": asked over the window `demandeur`, on the
    // track file `fichier` (a bare name) of `dossier`.
    std::function<void(QWidget* demandeur, const std::string& dossier, const std::string& fichier)>
        EssayerPiste;
    // Told of each track file written: its folder and bare name.
    std::function<void(const std::string& dossier, const std::string& fichier)> PisteEcrite;

    // The first "Editeur": a blank drawing is ready when there is none yet.
    void PreparerDessin();
    // The program is about to end: asks before unsaved changes are lost ("Enregistrer",
    // "Ne pas enregistrer", "Annuler"); false when the user keeps the program open.
    bool AccepterFermeture();
    // Whether the drawing or its start points differ from what was last saved or opened.
    bool Modifie() const;
    // The file the drawing was last opened from or saved to, empty for none.
    const std::string& Fichier() const { return fichier_; }
    const THistoriqueDessin& Historique() const { return historique_; }
    // The dialog of the last track written, or nullptr before the first.
    TDialogueVerificationPiste* DialogueVerification() const { return verification_.get(); }
    // The points of the drawing that blink while the check's findings are open (where a car
    // gets past a checkpoint), and whether their rings are lit now.
    std::vector<TPoint> LieuxSignales() const;
    bool AnneauxAllumes() const { return anneauxAllumes_; }
    // Whether a track's check still runs on its thread.
    bool VerificationEnCours() const { return fils_.activeThreadCount() > 0; }

    // Controls, named as the form's designer named them.
    TPaintBoxCircuit* PaintBoxCircuit;
    QStatusBar* StatusBarCircuit;
    // At the right of the status bar, while filling: the terrain in use, as a swatch of its
    // colour and its name ("Terrain : Route").
    QLabel* EchantillonTerrain;
    QLabel* LabelTerrain;
    QGroupBox* GroupBoxCircuit;
    QPushButton* ButtonContinu;
    QPushButton* ButtonRemplissageCircuit;
    QComboBox* ComboBoxCouleur;
    QPushButton* ButtonEffacerCircuit;
    QMenu* Fichier1;
    QAction* Nouveau1;
    QAction* Ouvrir1;
    QAction* Enregistrersous1;
    QMenu* Edition1;
    QAction* Annuler1;
    QAction* Retablir1;
    QMenu* Piste1;
    QAction* Checkpoints1;
    QAction* Departs1;
    QAction* EnregistrerPiste1;

    void FormCreate() {}
    void ButtonContinuClick();
    void ButtonRemplissageCircuitClick();
    void ComboBoxCouleurChange();
    void ButtonEffacerCircuitClick();
    void Nouveau1Click();
    void Enregistrersous1Click();
    void Ouvrir1Click();
    void Annuler1Click();
    void Retablir1Click();
    void Checkpoints1Click();
    void Departs1Click();
    void EnregistrerPiste1Click();
    void PaintBoxCircuitMouseDown(QMouseEvent* event);
    void PaintBoxCircuitMouseMove(QMouseEvent* event);
    void PaintBoxCircuitMouseUp(QMouseEvent* event);
    void PaintBoxCircuitPaint(QPainter& painter);

  private:
    void Redessiner() override;
    void DefinirPointeur(TPointeur p) override;
    // The menu bar and its handlers' connections (Editeur_Menus).
    void ConstruireMenus();
    void NouveauCircuit();
    // Records what changed since the last step as one undo step, then shows the title,
    // the menu states and the status bar again.
    void TerminerEtape();
    // Undoes or redoes one step (THistoriqueDessin::Annuler or Retablir).
    void Revenir(bool (THistoriqueDessin::*pas)(TDocumentDessin));
    void MettreAJour();
    void Enregistre(const std::string& fichier);
    bool EnregistrerAvantDeQuitter();
    void PeindreSurcouche(QPainter& painter);
    void LancerVerification(const std::string& fichier, const std::string& dossier,
                            const std::string& nomPiste);
    // The check under way is no longer wanted: its search stops at once.
    void ArreterVerification();
    void closeEvent(QCloseEvent* event) override;

    TEditeurCircuit etat_;
    std::unique_ptr<TDialogueEnregistrement> SavePictureDialogCircuit;
    std::unique_ptr<TDialogueChemin> dialogueOuverture_;
    std::unique_ptr<TDialogueChemin> dialoguePiste_;
    QActionGroup* modesPiste_;
    THistoriqueDessin historique_;
    std::string fichier_;
    std::string dernierePiste_; // the track file last written, offered by the next save
    std::uint64_t versionEnregistree_ = 0;
    TOptionsVerification optionsVerification_;
    std::unique_ptr<TDialogueVerificationPiste> verification_;
    std::uint64_t verificationsLancees_ = 0;
    QTimer* clignotement_;
    bool anneauxAllumes_ = false;
    // Set when the last check started is no longer wanted: a newer one, or the window gone.
    std::shared_ptr<std::atomic<bool>> arretVerification_;
    // Last, so that it is destroyed first: its destructor waits for a check under way.
    QThreadPool fils_;
};
