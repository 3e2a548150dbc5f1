// The editor window: its controls, its title and status bar, and what it asks before closing;
// its menus, drawing tools and track writing are in units of their own.
#include "Course_Editeur.h"

#include "BoiteMessage.h"
#include "ConversionsQt.h"
#include "Editeur_Piste.h"
#include "Editeur_Verification.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <vector>

namespace {

// A small square of a terrain's colour, shown beside its name in the list.
QIcon Echantillon(TCouleur c) {
    // drawRect with a one-pixel pen covers one pixel more than the size given, so 9 x 9 puts the
    // border exactly on the edge of the 10 x 10 square.
    QPixmap pixmap(10, 10);
    pixmap.fill(CouleurQt(c));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 9, 9);
    return QIcon(pixmap);
}

} // namespace

TFormEditeurCourse::TFormEditeurCourse(QWidget* parent)
    : QMainWindow(parent),
      SavePictureDialogCircuit(std::make_unique<TDialogueEnregistrementQt>(this)),
      dialogueOuverture_(
          std::make_unique<TDialogueCheminQt>(this, TDialogueCheminQt::TUsage::OuvrirImage)),
      dialoguePiste_(
          std::make_unique<TDialogueCheminQt>(this, TDialogueCheminQt::TUsage::EnregistrerPiste)) {
    setWindowTitle(QStringLiteral("Editeur de Circuit"));
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    // Closing only hides the editor; it must not end the program on its own.
    setAttribute(Qt::WA_QuitOnClose, false);
    // The rings that mark where a car gets past a checkpoint blink, to be seen at once.
    clignotement_ = new QTimer(this);
    clignotement_->setInterval(400);
    connect(clignotement_, &QTimer::timeout, this, [this] {
        anneauxAllumes_ = !anneauxAllumes_;
        PaintBoxCircuit->update();
    });

    ConstruireMenus();

    auto* fond = new QWidget(this);
    setCentralWidget(fond);

    PaintBoxCircuit = new TPaintBoxCircuit(fond);
    PaintBoxCircuit->setObjectName(QStringLiteral("PaintBoxCircuit"));
    PaintBoxCircuit->setGeometry(120, 8, LargeurCircuit, HauteurCircuit);

    GroupBoxCircuit = new QGroupBox(QStringLiteral("Edition : "), fond);
    GroupBoxCircuit->setObjectName(QStringLiteral("GroupBoxCircuit"));
    GroupBoxCircuit->setGeometry(0, 8, 113, 478);

    ButtonContinu = new QPushButton(QStringLiteral("Trait continu"), GroupBoxCircuit);
    ButtonContinu->setObjectName(QStringLiteral("ButtonContinu"));
    ButtonContinu->setGeometry(16, 24, 75, 25);

    ButtonRemplissageCircuit = new QPushButton(QStringLiteral("Zonage"), GroupBoxCircuit);
    ButtonRemplissageCircuit->setObjectName(QStringLiteral("ButtonRemplissageCircuit"));
    ButtonRemplissageCircuit->setGeometry(16, 64, 75, 25);

    ComboBoxCouleur = new QComboBox(GroupBoxCircuit);
    ComboBoxCouleur->setObjectName(QStringLiteral("ComboBoxCouleur"));
    ComboBoxCouleur->setEditable(false);
    ComboBoxCouleur->setGeometry(8, 88, 97, 21);
    std::vector<TTerrain> terrains(Terrains.begin(), Terrains.end());
    std::sort(terrains.begin(), terrains.end(), [](const TTerrain& a, const TTerrain& b) {
        return QString::compare(TexteQt(a.Nom), TexteQt(b.Nom), Qt::CaseInsensitive) < 0;
    });
    // Each name with a small swatch of its colour.
    for (const TTerrain& t : terrains)
        ComboBoxCouleur->addItem(Echantillon(t.Couleur), TexteQt(t.Nom));
    ComboBoxCouleur->setIconSize(QSize(10, 10));
    ComboBoxCouleur->setCurrentIndex(-1);
    // The list opens below the box, as a drop-down list does, never with the current entry
    // over the box, where a quick click would pick the terrain under the pointer.
    ComboBoxCouleur->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));

    ButtonEffacerCircuit = new QPushButton(QStringLiteral("Effacer"), GroupBoxCircuit);
    ButtonEffacerCircuit->setObjectName(QStringLiteral("ButtonEffacerCircuit"));
    ButtonEffacerCircuit->setGeometry(16, 448, 75, 25);

    setTabOrder(ButtonContinu, ButtonEffacerCircuit);
    setTabOrder(ButtonEffacerCircuit, ButtonRemplissageCircuit);
    setTabOrder(ButtonRemplissageCircuit, ComboBoxCouleur);

    StatusBarCircuit = new QStatusBar(this);
    StatusBarCircuit->setObjectName(QStringLiteral("StatusBarCircuit"));
    StatusBarCircuit->setSizeGripEnabled(true);
    StatusBarCircuit->setFixedHeight(19);
    setStatusBar(StatusBarCircuit);
    EchantillonTerrain = new QLabel(StatusBarCircuit);
    LabelTerrain = new QLabel(StatusBarCircuit);
    StatusBarCircuit->addPermanentWidget(EchantillonTerrain);
    StatusBarCircuit->addPermanentWidget(LabelTerrain);

    // The client area below the menu is 761 x 507, as in the original layout.
    resize(761, menuBar()->sizeHint().height() + 488 + 19);
    move(204, 296);

    connect(ButtonContinu, &QPushButton::clicked, this, [this] { ButtonContinuClick(); });
    connect(ButtonRemplissageCircuit, &QPushButton::clicked, this,
            [this] { ButtonRemplissageCircuitClick(); });
    // Only the user's choices count, as the list's change event only fires for those.
    connect(ComboBoxCouleur, &QComboBox::activated, this, [this] { ComboBoxCouleurChange(); });
    connect(ButtonEffacerCircuit, &QPushButton::clicked, this,
            [this] { ButtonEffacerCircuitClick(); });
    PaintBoxCircuit->SurPresse = [this](QMouseEvent* e) { PaintBoxCircuitMouseDown(e); };
    PaintBoxCircuit->SurMouvement = [this](QMouseEvent* e) { PaintBoxCircuitMouseMove(e); };
    PaintBoxCircuit->SurRelachement = [this](QMouseEvent* e) { PaintBoxCircuitMouseUp(e); };
    PaintBoxCircuit->SurPeinture = [this](QPainter& p) { PaintBoxCircuitPaint(p); };
    fils_.setMaxThreadCount(1);
    MettreAJour();

    FormCreate();
}

TFormEditeurCourse::~TFormEditeurCourse() {
    // The check under way refers to this window: its lap search stops at once.
    ArreterVerification();
    if (verification_) verification_->SurFermeture = nullptr;
    fils_.waitForDone();
}

void TFormEditeurCourse::closeEvent(QCloseEvent* event) {
    // The window closed stays for the next "Editeur"; its check would only hold the cores
    // and the memory of a search nobody reads.
    ArreterVerification();
    if (verification_) verification_->hide();
    QMainWindow::closeEvent(event);
}

// This setter and the two below replace the dialogs, which lets a caller supply answers without a
// real window. Null is accepted: the matching command then does nothing, and a save asked for on
// quitting counts as not done.
void TFormEditeurCourse::DefinirDialogueEnregistrement(std::unique_ptr<TDialogueEnregistrement> d) {
    SavePictureDialogCircuit = std::move(d);
}

void TFormEditeurCourse::DefinirDialogueOuverture(std::unique_ptr<TDialogueChemin> d) {
    dialogueOuverture_ = std::move(d);
}

void TFormEditeurCourse::DefinirDialoguePiste(std::unique_ptr<TDialogueChemin> d) {
    dialoguePiste_ = std::move(d);
}

// Applies to the next check: LancerVerification copies the options, so one already running keeps
// its own. The stop pointer in Recherche is overwritten for each check.
void TFormEditeurCourse::DefinirOptionsVerification(const TOptionsVerification& options) {
    optionsVerification_ = options;
}

// Does nothing when a drawing exists, so it can be called again without losing work. The first
// call creates the drawing, and its TerminerEtape starts the history.
void TFormEditeurCourse::PreparerDessin() {
    ExecuterGarde([this] {
        if (etat_.ImageCircuit) return;
        InitialisationCircuit(etat_);
        Redessiner();
        TerminerEtape();
    });
}

// Compares version numbers, not pixels. Before the history starts there is nothing to lose, so the
// answer is false.
bool TFormEditeurCourse::Modifie() const {
    return historique_.Demarre() && historique_.Version() != versionEnregistree_;
}

// The answer starts as false and turns true on three paths: nothing modified, a save that
// succeeded, or an explicit refusal to save. A cancelled question or save therefore keeps the
// program open.
bool TFormEditeurCourse::AccepterFermeture() {
    bool accepte = false;
    ExecuterGarde([&] {
        // Needed before Modifie: a stroke not yet closed as a step would not show in the version
        // number, and could be lost without a question.
        TerminerEtape();
        if (!Modifie()) {
            accepte = true;
            return;
        }
        const std::string texte =
            fichier_.empty()
                ? std::string("Le dessin de l'éditeur n'est pas enregistré. L'enregistrer avant "
                              "de quitter ?")
                : "Le dessin « " + QFileInfo(TexteQt(fichier_)).fileName().toStdString() +
                      " » a des modifications non enregistrées. Les enregistrer avant de "
                      "quitter ?";
        switch (PoserQuestion(texte)) {
        case TReponseQuestion::Enregistrer:
            accepte = EnregistrerAvantDeQuitter();
            break;
        case TReponseQuestion::NePasEnregistrer:
            accepte = true;
            break;
        case TReponseQuestion::Annuler:
            break;
        }
    });
    return accepte;
}

// Expects a drawing: its caller gets here only when Modifie is true, which requires a started
// history, and TerminerEtape starts one only with a drawing. Returns false if no file was chosen,
// so that quitting is called off.
bool TFormEditeurCourse::EnregistrerAvantDeQuitter() {
    if (!fichier_.empty()) {
        // The file it came from, in its own format.
        EcrireDessin(*etat_.ImageCircuit, fichier_, FiltreDuFichier(fichier_));
        Enregistre(fichier_);
        return true;
    }
    if (!SavePictureDialogCircuit) return false;
    const std::string fichier = EnregistrerCircuit(etat_, *SavePictureDialogCircuit);
    if (fichier.empty()) return false;
    Enregistre(fichier);
    return true;
}

// Notes the current version as saved, so callers close pending changes with TerminerEtape first.
// fichier must be the file that holds this drawing, since a save on quitting writes there without
// asking for a name.
void TFormEditeurCourse::Enregistre(const std::string& fichier) {
    fichier_ = fichier;
    versionEnregistree_ = historique_.Version();
    MettreAJour();
}

// Closes the current change as a step of the history. Handlers call it before a change, to keep it
// apart from what came earlier, and after it, to record it. Without a drawing it only refreshes
// the window.
void TFormEditeurCourse::TerminerEtape() {
    if (etat_.ImageCircuit) {
        if (!historique_.Demarre()) {
            // The first drawing: the start of the history, with nothing to lose yet.
            historique_.Repartir(*etat_.ImageCircuit, etat_.Departs);
            versionEnregistree_ = historique_.Version();
        } else {
            historique_.Valider(*etat_.ImageCircuit, etat_.Departs);
        }
    }
    MettreAJour();
}

// Rebuilds all that the window displays about its state from etat_, historique_ and fichier_. A
// handler changes the state and then calls this, instead of setting titles or marks itself.
void TFormEditeurCourse::MettreAJour() {
    QString titre = QStringLiteral("Editeur de Circuit");
    // With lac.bmp open and changed, the title reads "Editeur de Circuit - lac.bmp *".
    if (!fichier_.empty()) titre += QStringLiteral(" - ") + QFileInfo(TexteQt(fichier_)).fileName();
    if (Modifie()) titre += QStringLiteral(" *");
    setWindowTitle(titre);
    Annuler1->setEnabled(historique_.PeutAnnuler());
    Retablir1->setEnabled(historique_.PeutRetablir());
    Checkpoints1->setChecked(etat_.ModePiste == TModePiste::Checkpoints);
    Departs1->setChecked(etat_.ModePiste == TModePiste::Departs);

    // The status bar: the checkpoints in lap order once there are some or in a track mode,
    // and the start points in start mode.
    std::string etat;
    if (etat_.ImageCircuit) {
        // One pass over the drawing: this runs at every press and release.
        const std::vector<int> presents = CheckpointsPresents(*etat_.ImageCircuit);
        // In a track mode the text appears even with no checkpoint drawn; outside these modes it
        // needs at least one.
        if (etat_.ModePiste != TModePiste::Aucun || !presents.empty())
            etat = TexteCheckpoints(presents);
        if (etat_.ModePiste == TModePiste::Departs) etat += " | " + TexteDeparts(etat_.Departs);
    }
    if (etat.empty())
        StatusBarCircuit->clearMessage();
    else
        StatusBarCircuit->showMessage(TexteQt(etat));

    // The terrain that a click fills with, whenever one does.
    const auto terrain = std::find_if(Terrains.begin(), Terrains.end(), [this](const TTerrain& t) {
        return t.Couleur == etat_.CouleurZone;
    });
    // Fill mode alone is not enough: the fill colour must also be that of a listed terrain. The
    // flag guards the uses of `terrain` below, which may be the end iterator.
    const bool zonage = etat_.ModeZonage && terrain != Terrains.end();
    EchantillonTerrain->setVisible(zonage);
    LabelTerrain->setVisible(zonage);
    if (zonage) {
        EchantillonTerrain->setPixmap(Echantillon(terrain->Couleur).pixmap(10, 10));
        LabelTerrain->setText(QStringLiteral("Terrain : ") + TexteQt(terrain->Nom));
    }
}
