// The editor's menus "Fichier", "Edition" and "Piste": their building and their handlers.
#include "Course_Editeur.h"

#include "BoiteMessage.h"
#include "CheminsQt.h"
#include "ConversionsQt.h"
#include "Editeur_Piste.h"

#include <QActionGroup>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>

// Builds the three menus and runs their entries on the document held in etat_. Each entry is wired
// to a handler that works inside ExecuterGarde. Handlers that replace, save or step through the
// drawing call TerminerEtape first, so that pending changes are closed as a step before anything
// else happens. Undo and redo share one path through Revenir, and the two track entries only
// switch the mouse mode.
void TFormEditeurCourse::ConstruireMenus() {
    Fichier1 = menuBar()->addMenu(QStringLiteral("Fichier"));
    Nouveau1 = Fichier1->addAction(QStringLiteral("Nouveau"));
    Ouvrir1 = Fichier1->addAction(QStringLiteral("Ouvrir..."));
    Enregistrersous1 = Fichier1->addAction(QStringLiteral("Enregistrer sous..."));

    Edition1 = menuBar()->addMenu(QStringLiteral("Edition"));
    Annuler1 = Edition1->addAction(QStringLiteral("Annuler"));
    Annuler1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Retablir1 = Edition1->addAction(QStringLiteral("Rétablir"));
    Retablir1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});

    Piste1 = menuBar()->addMenu(QStringLiteral("Piste"));
    Checkpoints1 = Piste1->addAction(QStringLiteral("Checkpoints"));
    Departs1 = Piste1->addAction(QStringLiteral("Départs"));
    // An action group is exclusive by default: with both actions checkable, ticking one unticks
    // the other.
    modesPiste_ = new QActionGroup(this);
    for (QAction* mode : {Checkpoints1, Departs1}) {
        mode->setCheckable(true);
        modesPiste_->addAction(mode);
    }
    Piste1->addSeparator();
    EnregistrerPiste1 = Piste1->addAction(QStringLiteral("Enregistrer la piste..."));

    connect(Nouveau1, &QAction::triggered, this, [this] { Nouveau1Click(); });
    connect(Enregistrersous1, &QAction::triggered, this, [this] { Enregistrersous1Click(); });
    connect(Ouvrir1, &QAction::triggered, this, [this] { Ouvrir1Click(); });
    connect(Annuler1, &QAction::triggered, this, [this] { Annuler1Click(); });
    connect(Retablir1, &QAction::triggered, this, [this] { Retablir1Click(); });
    connect(Checkpoints1, &QAction::triggered, this, [this] { Checkpoints1Click(); });
    connect(Departs1, &QAction::triggered, this, [this] { Departs1Click(); });
    connect(EnregistrerPiste1, &QAction::triggered, this, [this] { EnregistrerPiste1Click(); });
}

void TFormEditeurCourse::NouveauCircuit() {
    ExecuterGarde([this] {
        TerminerEtape();
        InitialisationCircuit(etat_);
        // Cleared only once the new drawing is in place: if the initialisation throws, the old
        // file name stays.
        fichier_.clear();
        Redessiner();
        TerminerEtape();
    });
}

void TFormEditeurCourse::ButtonEffacerCircuitClick() {
    NouveauCircuit();
}

void TFormEditeurCourse::Nouveau1Click() {
    NouveauCircuit();
}

void TFormEditeurCourse::Enregistrersous1Click() {
    ExecuterGarde([this] {
        if (!SavePictureDialogCircuit) return;
        TerminerEtape();
        const std::string fichier = EnregistrerCircuit(etat_, *SavePictureDialogCircuit);
        // An empty name means that nothing was saved, so the drawing is not noted as saved.
        if (!fichier.empty()) Enregistre(fichier);
    });
}

void TFormEditeurCourse::Ouvrir1Click() {
    ExecuterGarde([this] {
        std::string chemin;
        // The path is asked for before the step is closed: a cancelled dialog leaves drawing and
        // history untouched.
        if (!dialogueOuverture_ || !dialogueOuverture_->Executer(chemin)) return;
        TerminerEtape();
        if (!OuvrirDessin(etat_, chemin)) return;
        Redessiner();
        TerminerEtape();
        // The save dialog offers the same name again: its filter adds the extension back.
        const QFileInfo info(TexteQt(chemin));
        // Only the last extension is taken off: "piste.v2.gif" is offered as "piste.v2", with the
        // filter that FiltreDuFichier finds for the opened path.
        if (SavePictureDialogCircuit)
            SavePictureDialogCircuit->ProposerNom(
                OctetsDuChemin(info.dir().filePath(info.completeBaseName())),
                FiltreDuFichier(chemin));
        Enregistre(chemin);
    });
}

void TFormEditeurCourse::Annuler1Click() {
    ExecuterGarde([this] { Revenir(&THistoriqueDessin::Annuler); });
}

void TFormEditeurCourse::Retablir1Click() {
    ExecuterGarde([this] { Revenir(&THistoriqueDessin::Retablir); });
}

// `pas` is Annuler or Retablir of the history. The step in progress must be closed first, or
// changes not yet recorded would be lost. The history gets references to the live drawing and
// start points and changes them in place; without a drawing it is not called.
void TFormEditeurCourse::Revenir(bool (THistoriqueDessin::*pas)(TDocumentDessin)) {
    TerminerEtape();
    if (etat_.ImageCircuit && (historique_.*pas)({*etat_.ImageCircuit, etat_.Departs})) {
        etat_.PointDePlume = false; // a drag still held goes on only after a new press
        // A checkpoint line being dragged is dropped too: RelacherPiste then does nothing at the
        // release.
        etat_.TraceCheckpoint = false;
        Redessiner();
    }
    MettreAJour();
}

void TFormEditeurCourse::Checkpoints1Click() {
    ExecuterGarde([this] {
        ChoisirModePiste(etat_, TModePiste::Checkpoints);
        MettreAJour();
    });
}

void TFormEditeurCourse::Departs1Click() {
    ExecuterGarde([this] {
        ChoisirModePiste(etat_, TModePiste::Departs);
        MettreAJour();
    });
}
