// The editor window: its controls and handlers, each forwarding to Editeur_Circuit.
#include "Course_Editeur.h"

#include "BoiteMessage.h"
#include "CheminsQt.h"
#include "ConversionsQt.h"
#include "EcritureSure.h"
#include "Editeur_Piste.h"
#include "Editeur_Verification.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QStatusBar>

#include <algorithm>
#include <memory>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace {

TPoint PositionSouris(const QMouseEvent* event) {
    const QPoint p = event->position().toPoint();
    return Point(p.x(), p.y());
}

bool GaucheTenu(const QMouseEvent* event) {
    return event->buttons() & Qt::LeftButton;
}

QStringList FiltresImage() {
    return {QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("GIF Image (*.gif)")};
}

// A small square of a terrain's colour, shown beside its name in the list.
QIcon Echantillon(TCouleur c) {
    QPixmap pixmap(10, 10);
    pixmap.fill(CouleurQt(c));
    QPainter p(&pixmap);
    p.setPen(Qt::black);
    p.drawRect(0, 0, 9, 9);
    return QIcon(pixmap);
}

} // namespace

TPaintBoxCircuit::TPaintBoxCircuit(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true); // the pointer shape follows moves with no button held
    setCursor(Qt::ArrowCursor);
}

void TPaintBoxCircuit::mousePressEvent(QMouseEvent* event) {
    if (SurPresse) SurPresse(event);
}

void TPaintBoxCircuit::mouseMoveEvent(QMouseEvent* event) {
    if (SurMouvement) SurMouvement(event);
}

void TPaintBoxCircuit::mouseReleaseEvent(QMouseEvent* event) {
    if (SurRelachement) SurRelachement(event);
}

void TPaintBoxCircuit::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (SurPeinture) SurPeinture(painter);
}

namespace {

// Qt's dialog gives the typed name the extension of a filter chosen after it ("piste.bmp"
// becomes "piste.gif"); here the filter alone decides the format, so the name stays as the
// user typed it. The combo box changes its entry before it reports the choice, which is
// when the dialog rewrites the name.
void GarderNomSaisi(QFileDialog& dialogue) {
    auto* champ = dialogue.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* filtres = dialogue.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
    if (!champ || !filtres) return;
    auto saisi = std::make_shared<QString>();
    QObject::connect(filtres, &QComboBox::currentIndexChanged, champ,
                     [champ, saisi] { *saisi = champ->text(); });
    QObject::connect(filtres, &QComboBox::activated, champ, [champ, saisi] {
        if (champ->text() != *saisi) champ->setText(*saisi);
    });
}

} // namespace

bool TDialogueEnregistrementQt::Executer(std::string& nom, int& indexFiltre) {
    QFileDialog dialogue(parent_);
    // Qt's own dialog, the same on every desktop, in French with the program.
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setAcceptMode(QFileDialog::AcceptSave);
    dialogue.setFileMode(QFileDialog::AnyFile);
    // The filter, not the dialog, decides the extension: the save asks about the file it
    // would replace once the extension is added.
    dialogue.setOption(QFileDialog::DontConfirmOverwrite);
    dialogue.setNameFilters(FiltresImage());
    dialogue.selectNameFilter(FiltresImage().at(dernierFiltre_ - 1));
    dialogue.selectFile(dernierNom_);
    GarderNomSaisi(dialogue);
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return false;
    dernierNom_ = dialogue.selectedFiles().first();
    dernierFiltre_ = std::max<int>(1, FiltresImage().indexOf(dialogue.selectedNameFilter()) + 1);
    nom = OctetsDuChemin(dernierNom_);
    indexFiltre = dernierFiltre_;
    return true;
}

void TDialogueEnregistrementQt::ProposerNom(const std::string& nom, int indexFiltre) {
    dernierNom_ = TexteQt(nom);
    dernierFiltre_ = std::clamp(indexFiltre, 1, 2);
}

bool TDialogueCheminQt::Executer(std::string& chemin) {
    const bool ouvrir = usage_ == TUsage::OuvrirImage;
    QFileDialog dialogue(parent_, ouvrir ? QStringLiteral("Ouvrir une image")
                                         : QStringLiteral("Enregistrer la piste"));
    if (ouvrir) {
        dialogue.setAcceptMode(QFileDialog::AcceptOpen);
        dialogue.setFileMode(QFileDialog::ExistingFile);
        dialogue.setNameFilters({QStringLiteral("Images (*.bmp *.BMP *.gif *.GIF)"),
                                 QStringLiteral("Tous les fichiers (*)")});
    } else {
        dialogue.setAcceptMode(QFileDialog::AcceptSave);
        dialogue.setFileMode(QFileDialog::AnyFile);
        // The save asks about the files it would replace (the picture, the zone map and the
        // track file): the dialog knows only the name typed.
        dialogue.setOption(QFileDialog::DontConfirmOverwrite);
        dialogue.setNameFilters({QStringLiteral("Pistes (*.pcr)")});
    }
    // Labels last: a change of mode puts the platform's own texts back.
    dialogue.setOption(QFileDialog::DontUseNativeDialog); // its labels can be set
    dialogue.setLabelText(QFileDialog::LookIn, QStringLiteral("Dossier :"));
    dialogue.setLabelText(QFileDialog::FileName, ouvrir ? QStringLiteral("Nom du fichier :")
                                                        : QStringLiteral("Nom de la piste :"));
    dialogue.setLabelText(QFileDialog::FileType, QStringLiteral("Type :"));
    dialogue.setLabelText(QFileDialog::Accept,
                          ouvrir ? QStringLiteral("Ouvrir") : QStringLiteral("Enregistrer"));
    dialogue.setLabelText(QFileDialog::Reject, QStringLiteral("Annuler"));
    if (!chemin.empty()) dialogue.selectFile(QFile::decodeName(QByteArray::fromStdString(chemin)));
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty()) return false;
    chemin = OctetsDuChemin(dialogue.selectedFiles().first());
    return true;
}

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
    modesPiste_ = new QActionGroup(this);
    for (QAction* mode : {Checkpoints1, Departs1}) {
        mode->setCheckable(true);
        modesPiste_->addAction(mode);
    }
    Piste1->addSeparator();
    EnregistrerPiste1 = Piste1->addAction(QStringLiteral("Enregistrer la piste..."));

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
    connect(Nouveau1, &QAction::triggered, this, [this] { Nouveau1Click(); });
    connect(Enregistrersous1, &QAction::triggered, this, [this] { Enregistrersous1Click(); });
    connect(Ouvrir1, &QAction::triggered, this, [this] { Ouvrir1Click(); });
    connect(Annuler1, &QAction::triggered, this, [this] { Annuler1Click(); });
    connect(Retablir1, &QAction::triggered, this, [this] { Retablir1Click(); });
    connect(Checkpoints1, &QAction::triggered, this, [this] { Checkpoints1Click(); });
    connect(Departs1, &QAction::triggered, this, [this] { Departs1Click(); });
    connect(EnregistrerPiste1, &QAction::triggered, this, [this] { EnregistrerPiste1Click(); });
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

void TFormEditeurCourse::ArreterVerification() {
    if (arretVerification_) *arretVerification_ = true;
}

void TFormEditeurCourse::closeEvent(QCloseEvent* event) {
    // The window closed stays for the next "Editeur"; its check would only hold the cores
    // and the memory of a search nobody reads.
    ArreterVerification();
    if (verification_) verification_->hide();
    QMainWindow::closeEvent(event);
}

void TFormEditeurCourse::DefinirDialogueEnregistrement(std::unique_ptr<TDialogueEnregistrement> d) {
    SavePictureDialogCircuit = std::move(d);
}

void TFormEditeurCourse::DefinirDialogueOuverture(std::unique_ptr<TDialogueChemin> d) {
    dialogueOuverture_ = std::move(d);
}

void TFormEditeurCourse::DefinirDialoguePiste(std::unique_ptr<TDialogueChemin> d) {
    dialoguePiste_ = std::move(d);
}

void TFormEditeurCourse::DefinirOptionsVerification(const TOptionsVerification& options) {
    optionsVerification_ = options;
}

void TFormEditeurCourse::ButtonContinuClick() {
    ExecuterGarde([this] {
        ChoisirModeTrait(etat_);
        MettreAJour();
    });
}

void TFormEditeurCourse::ButtonRemplissageCircuitClick() {
    ExecuterGarde([this] {
        ChoisirModeZonage(etat_, ComboBoxCouleur->currentText().toStdString());
        MettreAJour();
    });
}

void TFormEditeurCourse::ComboBoxCouleurChange() {
    ButtonRemplissageCircuitClick();
}

void TFormEditeurCourse::NouveauCircuit() {
    ExecuterGarde([this] {
        TerminerEtape();
        InitialisationCircuit(etat_);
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
        if (!fichier.empty()) Enregistre(fichier);
    });
}

void TFormEditeurCourse::Ouvrir1Click() {
    ExecuterGarde([this] {
        std::string chemin;
        if (!dialogueOuverture_ || !dialogueOuverture_->Executer(chemin)) return;
        TerminerEtape();
        if (!OuvrirDessin(etat_, chemin)) return;
        Redessiner();
        TerminerEtape();
        // The save dialog offers the same name again: its filter adds the extension back.
        const QFileInfo info(TexteQt(chemin));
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

void TFormEditeurCourse::Revenir(bool (THistoriqueDessin::*pas)(TDocumentDessin)) {
    TerminerEtape();
    if (etat_.ImageCircuit && (historique_.*pas)({*etat_.ImageCircuit, etat_.Departs})) {
        etat_.PointDePlume = false; // a drag still held goes on only after a new press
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

void TFormEditeurCourse::EnregistrerPiste1Click() {
    ExecuterGarde([this] {
        TerminerEtape();
        if (!etat_.ImageCircuit || !dialoguePiste_) return;
        const auto& places = etat_.Departs.Points;
        if (std::none_of(places.begin(), places.end(),
                         [](const auto& p) { return p.has_value(); })) {
            AfficherErreur("Aucun départ placé : choisissez « Piste > Départs » et cliquez sur la "
                           "route où les voitures partent.");
            return;
        }
        // The last track written is offered again; a name refused is offered back as it was
        // typed, to be corrected in the dialog.
        std::string chemin = dernierePiste_;
        std::string dossier, base;
        for (;;) {
            if (!dialoguePiste_->Executer(chemin)) return;
            const QFileInfo info(TexteQt(chemin));
            QString nom = info.fileName();
            if (nom.endsWith(QStringLiteral(".pcr"), Qt::CaseInsensitive)) nom.chop(4);
            dossier = OctetsDuChemin(info.absolutePath());
            base = QFile::encodeName(nom).toStdString();
            // The name, then its three files, each looked at before anything is written.
            std::string probleme = ProblemeNomPiste(nom.toStdString());
            if (probleme.empty()) probleme = ProblemeFichiersPiste(dossier, base);
            if (probleme.empty()) break;
            AfficherAvertissement(probleme);
        }
        const auto departs = CompleterDeparts(*etat_.ImageCircuit, etat_.Departs);
        if (!departs) {
            AfficherErreur("Pas assez de route autour des départs placés pour y mettre les "
                           "autres : placez les départs sur la route (« Route »).");
            return;
        }
        // The dialog does not ask: the save asks once for the files it would replace.
        const std::optional<TPisteEcrite> ecrite =
            EnregistrerPiste(*etat_.ImageCircuit, *departs, dossier, base);
        if (!ecrite) return;
        const TPisteEcrite& piste = *ecrite;
        Enregistre(piste.Image);
        dernierePiste_ = piste.Dossier + "/" + piste.Fichier;
        if (PisteEcrite) PisteEcrite(piste.Dossier, piste.Fichier);
        LancerVerification(piste.Dossier + "/" + piste.Fichier, piste.Dossier, piste.Fichier);
    });
}

void TFormEditeurCourse::LancerVerification(const std::string& fichier, const std::string& dossier,
                                            const std::string& nomPiste) {
    if (!verification_) {
        verification_ = std::make_unique<TDialogueVerificationPiste>(this);
        verification_->SurLieux = [this] {
            const bool signale = !LieuxSignales().empty();
            anneauxAllumes_ = signale;
            if (signale)
                clignotement_->start();
            else
                clignotement_->stop();
            PaintBoxCircuit->update();
        };
        verification_->SurFermeture = [this] { ArreterVerification(); };
    }
    verification_->SurEssayer = [this, dossier, nomPiste] {
        if (EssayerPiste) EssayerPiste(verification_.get(), dossier, nomPiste);
    };
    verification_->Commencer(fichier, static_cast<bool>(EssayerPiste));
    verification_->show();
    verification_->raise();
    // The lap search may take seconds: it runs on a thread of its own and the window goes
    // on; only the last track written has its result shown.
    const std::uint64_t numero = ++verificationsLancees_;
    // An older check would only delay this one, and its result would not be shown.
    if (arretVerification_) *arretVerification_ = true;
    arretVerification_ = std::make_shared<std::atomic<bool>>(false);
    // The track file as written: the par found is added to it only if it is still that one.
    const auto ecrite = IdentiteFichier(fichier);
    fils_.start([this, fichier, numero, ecrite, options = optionsVerification_,
                 arret = arretVerification_]() mutable {
        options.Recherche.Arret = arret.get();
        auto rapport = std::make_shared<TRapportCircuit>();
        try {
            *rapport = VerifierCircuit(fichier, options);
        } catch (const std::exception& e) {
            rapport->Fichier = fichier;
            rapport->Constats.push_back({0, TGravite::Erreur, "verification", e.what()});
        }
#ifdef __GLIBC__
        // The search's tables are freed: what the allocator kept of them goes back to the
        // system, so that the game's memory after a check is what it was before.
        malloc_trim(0);
#endif
        QMetaObject::invokeMethod(
            this,
            [this, rapport, numero, fichier, ecrite] {
                if (numero != verificationsLancees_ || !verification_) return;
                verification_->Afficher(*rapport);
                const auto par = ParVerifie(*rapport);
                if (par && ecrite)
                    ExecuterGarde([&] { EcrireParDansLaPiste(fichier, *ecrite, *par); });
            },
            Qt::QueuedConnection);
    });
}

void TFormEditeurCourse::PreparerDessin() {
    ExecuterGarde([this] {
        if (etat_.ImageCircuit) return;
        InitialisationCircuit(etat_);
        Redessiner();
        TerminerEtape();
    });
}

bool TFormEditeurCourse::Modifie() const {
    return historique_.Demarre() && historique_.Version() != versionEnregistree_;
}

bool TFormEditeurCourse::AccepterFermeture() {
    bool accepte = false;
    ExecuterGarde([&] {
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

void TFormEditeurCourse::Enregistre(const std::string& fichier) {
    fichier_ = fichier;
    versionEnregistree_ = historique_.Version();
    MettreAJour();
}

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

void TFormEditeurCourse::MettreAJour() {
    QString titre = QStringLiteral("Editeur de Circuit");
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
    const bool zonage = etat_.ModeZonage && terrain != Terrains.end();
    EchantillonTerrain->setVisible(zonage);
    LabelTerrain->setVisible(zonage);
    if (zonage) {
        EchantillonTerrain->setPixmap(Echantillon(terrain->Couleur).pixmap(10, 10));
        LabelTerrain->setText(QStringLiteral("Terrain : ") + TexteQt(terrain->Nom));
    }
}

void TFormEditeurCourse::PaintBoxCircuitMouseDown(QMouseEvent* event) {
    ExecuterGarde([&] {
        TerminerEtape();
        PresserCircuit(etat_, *this, GaucheTenu(event), PositionSouris(event));
        PresserPiste(etat_, *this, GaucheTenu(event), PositionSouris(event));
        // A fill or a start point is a step of its own; a stroke ends at the release.
        TerminerEtape();
    });
}

void TFormEditeurCourse::PaintBoxCircuitMouseMove(QMouseEvent* event) {
    ExecuterGarde([&] {
        SurvolerCircuit(etat_, *this, GaucheTenu(event), PositionSouris(event));
        SurvolerPiste(etat_, *this, GaucheTenu(event), PositionSouris(event));
    });
}

void TFormEditeurCourse::PaintBoxCircuitMouseUp(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    ExecuterGarde([&] {
        RelacherPiste(etat_, *this, PositionSouris(event));
        TerminerEtape();
    });
}

void TFormEditeurCourse::PaintBoxCircuitPaint(QPainter& painter) {
    ExecuterGarde([&] {
        if (!etat_.ImageCircuit) return; // no drawing: the window's background shows
        TBitmap& b = *etat_.ImageCircuit;
        const QImage vue(reinterpret_cast<const uchar*>(b.Ligne(0)), b.Width(), b.Height(),
                         b.Width() * 4, QImage::Format_RGBX8888);
        painter.drawImage(QPoint(0, 0), vue);
        PeindreSurcouche(painter);
    });
}

std::vector<TPoint> TFormEditeurCourse::LieuxSignales() const {
    if (!verification_ || !verification_->isVisible()) return {};
    return verification_->Lieux();
}

void TFormEditeurCourse::PeindreSurcouche(QPainter& painter) {
    if (anneauxAllumes_) {
        painter.setBrush(Qt::NoBrush);
        for (const TPoint& p : LieuxSignales()) {
            const QRect anneau(p.X - 12, p.Y - 12, 25, 25);
            painter.setPen(QPen(Qt::black, 3));
            painter.drawEllipse(anneau);
            painter.setPen(QPen(Qt::white, 1));
            painter.drawEllipse(anneau);
        }
    }
    if (etat_.TraceCheckpoint) {
        const std::optional<int> k = etat_.CouleurCheckpoint;
        const TCouleur c = k ? CouleursCheckpoints[static_cast<std::size_t>(*k)].Couleur : clNoir;
        painter.setPen(QPen(CouleurQt(c), LargeurCheckpoint, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(etat_.DebutCheckpoint.X, etat_.DebutCheckpoint.Y, etat_.FinCheckpoint.X,
                         etat_.FinCheckpoint.Y);
    }
    // Start points: numbered discs over the drawing, never in it.
    QFont police = painter.font();
    police.setPixelSize(9);
    police.setBold(true);
    painter.setFont(police);
    for (std::size_t k = 0; k < etat_.Departs.Points.size(); ++k) {
        const auto& p = etat_.Departs.Points[k];
        if (!p) continue;
        const QRect disque(p->X - 6, p->Y - 6, 13, 13);
        painter.setPen(Qt::black);
        painter.setBrush(Qt::yellow);
        painter.drawEllipse(disque);
        painter.drawText(disque, Qt::AlignCenter, QString::number(k + 1));
    }
}

void TFormEditeurCourse::Redessiner() {
    PaintBoxCircuit->repaint();
}

void TFormEditeurCourse::DefinirPointeur(TPointeur p) {
    switch (p) {
    case TPointeur::Fleche:
        PaintBoxCircuit->setCursor(Qt::ArrowCursor);
        break;
    case TPointeur::Croix:
        PaintBoxCircuit->setCursor(Qt::CrossCursor);
        break;
    case TPointeur::Main:
        PaintBoxCircuit->setCursor(Qt::PointingHandCursor);
        break;
    }
}
