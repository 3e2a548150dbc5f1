// The launcher window: thin handlers over the routines of Demarreur (the players' set-up in
// Demarreur_Joueurs, replays and championships in Demarreur_Courses).
#include "CourseDemarreUnit.h"

#include "BoiteMessage.h"
#include "CentrageFenetre.h"
#include "Course.h"
#include "Course_Editeur.h"
#include "Course_Rejeu.h"
#include "Demarreur.h"
#include "DialogueJoueurs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalBlocker>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <system_error>

namespace {

// How the two counts make a race, on both of their fields.
const QString AideJoueursOrdinateurs = QStringLiteral(
    "« Joueur(s) » compte toutes les voitures, ordinateurs compris ;\n"
    "« Ordinateur(s) » dit combien d'entre elles l'ordinateur conduit :\n"
    "ce sont les dernières à jouer.\n"
    "Ainsi, 3 joueurs dont 1 ordinateur : deux personnes et un ordinateur, qui joue en "
    "dernier.");
// The launcher's own, which also sets each car one by one.
const QString AideJoueursDuLanceur =
    AideJoueursOrdinateurs +
    QStringLiteral("\n« Joueurs… » règle chaque voiture une à une : son nom, son conducteur.");

} // namespace

TSpinEditNombre::TSpinEditNombre(QWidget* parent) : QSpinBox(parent) {}

// Any text is accepted while typing, even an empty or out-of-range one; valueFromText brings it
// within the bounds when the field is interpreted.
QValidator::State TSpinEditNombre::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

// Left empty because validate accepts every text, so there is none to repair.
void TSpinEditNombre::fixup(QString&) const {}

// The bounds are the field's own, so setRange is the one place that sets what a typed number may
// become.
int TSpinEditNombre::valueFromText(const QString& texte) const {
    return NombreDansBornes(texte.toStdString(), minimum(), maximum());
}

// Builds the fields that the launcher and the try-out dialog share, with their ranges and start
// values but no position: each caller places them. parent owns the widgets; the returned struct
// just points to them. joueurs is the starting count, 2 for the launcher and 1 for the dialog.
TChampsCourse CreerChampsCourse(QWidget* parent, int joueurs) {
    TChampsCourse c;
    c.NbJoueurs = new TSpinEditNombre(parent);
    c.NbJoueurs->setRange(1, 8);
    c.NbJoueurs->setSingleStep(1);
    // Set after the range, which then holds the starting count within 1 to 8.
    c.NbJoueurs->setValue(joueurs);
    c.Label2 = new QLabel(QStringLiteral("Joueur(s)"), parent);
    c.LabelOrdinateurs = new QLabel(QStringLiteral("Ordinateur(s) :"), parent);
    c.NbOrdinateurs = new TSpinEditNombre(parent);
    // Goes up to 8 like the number of players, so that the computer can drive every car.
    c.NbOrdinateurs->setRange(0, 8);
    c.NbOrdinateurs->setValue(0);
    for (QWidget* champ :
         {static_cast<QWidget*>(c.NbJoueurs), static_cast<QWidget*>(c.Label2),
          static_cast<QWidget*>(c.NbOrdinateurs), static_cast<QWidget*>(c.LabelOrdinateurs)})
        champ->setToolTip(AideJoueursOrdinateurs);
    c.Niveau = new QComboBox(parent);
    // The order of the entries matters: EnteteDesChamps casts the chosen index straight to
    // TNiveau. A level added or moved here must be moved there too.
    c.Niveau->addItems(
        {QStringLiteral("Débutant"), QStringLiteral("Pilote"), QStringLiteral("Champion")});
    c.Niveau->setCurrentIndex(1);
    c.LabelTours = new QLabel(QStringLiteral("Tours à faire (0 : sans fin) :"), parent);
    c.NbTours = new TSpinEditNombre(parent);
    c.NbTours->setRange(0, ToursAFaireMax);
    c.NbTours->setValue(0);
    return c;
}

// interpretText turns a text still being typed into the field's value. Without it, value() could
// return the number from before the typing.
TEnteteRejeu EnteteDesChamps(const TChampsCourse& champs) {
    for (TSpinEditNombre* champ : {champs.NbJoueurs, champs.NbOrdinateurs, champs.NbTours})
        champ->interpretText();
    return EnteteCourse(champs.NbJoueurs->value(), champs.NbOrdinateurs->value(),
                        static_cast<TNiveau>(champs.Niveau->currentIndex()),
                        champs.NbTours->value());
}

// Champs is built in the initializer list with this dialog as parent, so the body just has to lay
// the fields out. The dialog starts nothing itself: EssayerCircuit reads Champs once it is
// accepted.
TDialogueEssai::TDialogueEssai(QWidget* parent, const std::string& fichier)
    : QDialog(parent), Champs(CreerChampsCourse(this, 1)) {
    setWindowTitle(QStringLiteral("Essayer la piste"));
    auto* piste = new QLabel(QFile::decodeName(QByteArray::fromStdString(fichier)), this);
    // Plain text keeps a file name that contains tags from being shown as rich text.
    piste->setTextFormat(Qt::PlainText);
    LabelNiveau = new QLabel(QStringLiteral("Niveau :"), this);
    Demarrer = new QPushButton(QStringLiteral("Démarrer"), this);
    Demarrer->setDefault(true);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);

    auto* champs = new QFormLayout;
    champs->addRow(Champs.Label2, Champs.NbJoueurs);
    champs->addRow(Champs.LabelOrdinateurs, Champs.NbOrdinateurs);
    champs->addRow(LabelNiveau, Champs.Niveau);
    champs->addRow(Champs.LabelTours, Champs.NbTours);
    auto* boutons = new QHBoxLayout;
    boutons->addStretch();
    boutons->addWidget(Demarrer);
    boutons->addWidget(Annuler);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(piste);
    colonne->addLayout(champs);
    colonne->addLayout(boutons);
    // The dialog takes the size its layout asks for and can't be resized.
    colonne->setSizeConstraint(QLayout::SetFixedSize);

    connect(Demarrer, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
}

// The window has no parent, so it stands on its own, and its flags leave out the maximize button
// because the positions below are fixed. editeur may be null: the cast further down then fails and
// EditeurClick does nothing.
TCourseDemarreur::TCourseDemarreur(QWidget* editeur)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      editeur_(editeur), dossier_(DossierCourant()),
      infobulles_(std::make_unique<TInfobullesPistes>()) {
    setWindowTitle(QStringLiteral("Virolac"));
    setFixedSize(165, 504);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setAutoFillBackground(true);

    Demarrer = new QPushButton(QStringLiteral("Demarrer"), this);
    Demarrer->setGeometry(8, 8, 145, 25);
    const TChampsCourse champs = CreerChampsCourse(this, 2);
    NbJoueurs = champs.NbJoueurs;
    NbJoueurs->setGeometry(8, 40, 89, 22);
    Label2 = champs.Label2;
    Label2->setGeometry(112, 48, 43, 13);
    Label2->adjustSize(); // sized to its text, which the platform's font may make wider
    Label1 = new QLabel(QStringLiteral("Course:"), this);
    Label1->setGeometry(8, 72, 36, 13);
    Label1->adjustSize();
    Circuits = new QListWidget(this);
    Circuits->setGeometry(8, 96, 145, 121);
    Circuits->setSelectionMode(QAbstractItemView::SingleSelection);
    // Tooltip events of a list go to its viewport, not to the list itself, so eventFilter has to
    // watch the viewport.
    Circuits->viewport()->installEventFilter(this);
    Editeur = new QPushButton(QStringLiteral("Editeur"), this);
    Editeur->setGeometry(8, 232, 145, 25);

    LabelOrdinateurs = champs.LabelOrdinateurs;
    LabelOrdinateurs->move(8, 268);
    LabelOrdinateurs->adjustSize();
    NbOrdinateurs = champs.NbOrdinateurs;
    NbOrdinateurs->setGeometry(8, 284, 89, 22);
    Niveau = champs.Niveau;
    Niveau->setGeometry(8, 314, 145, 21);
    LabelTours = champs.LabelTours;
    LabelTours->move(8, 344);
    LabelTours->adjustSize();
    NbTours = champs.NbTours;
    NbTours->setGeometry(8, 360, 89, 22);
    Joueurs = new QPushButton(QStringLiteral("Joueurs…"), this);
    Joueurs->setGeometry(8, 390, 145, 25);
    // Replaces the tooltip CreerChampsCourse gave these four widgets, as the "Joueurs…" button it
    // mentions exists in the launcher and not in the try-out dialog.
    for (QWidget* champ :
         {static_cast<QWidget*>(NbJoueurs), static_cast<QWidget*>(Label2),
          static_cast<QWidget*>(NbOrdinateurs), static_cast<QWidget*>(LabelOrdinateurs)})
        champ->setToolTip(AideJoueursDuLanceur);
    Revoir = new QPushButton(QStringLiteral("Revoir…"), this);
    Revoir->setGeometry(8, 420, 145, 25);
    Revoir->setToolTip(
        QStringLiteral("Revoir une course enregistrée (Ctrl+S dans une course) : Espace la "
                       "fait défiler,\nCtrl+Entrée la reprend au coup montré."));
    Championnat = new QPushButton(QStringLiteral("Championnat…"), this);
    Championnat->setGeometry(8, 450, 145, 25);
    LabelAide = new QLabel(QStringLiteral("F1 dans une course : aide"), this);
    LabelAide->move(8, 484);
    LabelAide->adjustSize();

    // Set by hand because Qt otherwise follows the order of creation, in which the number of
    // players comes before the list of tracks.
    setTabOrder(Demarrer, Circuits);
    setTabOrder(Circuits, Editeur);
    setTabOrder(Editeur, NbJoueurs);
    setTabOrder(NbJoueurs, NbOrdinateurs);
    setTabOrder(NbOrdinateurs, Niveau);
    setTabOrder(Niveau, NbTours);
    setTabOrder(NbTours, Joueurs);
    setTabOrder(Joueurs, Revoir);
    setTabOrder(Revoir, Championnat);

    // Each button's handler runs through ExecuterGarde, since Qt does not support an exception
    // leaving a slot. A new button needs the same wrapping.
    connect(Demarrer, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { DemarrerClick(); }); });
    connect(Editeur, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { EditeurClick(); }); });
    connect(Joueurs, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { JoueursClick(); }); });
    connect(Championnat, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { ChampionnatClick(); }); });
    connect(Revoir, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { RevoirClick(); }); });
    // Connected once the fields have their start values, so building the window triggers neither
    // SurRaccourcis nor SurNombreJoueurs.
    connect(NbOrdinateurs, &QSpinBox::valueChanged, this, [this] { SurRaccourcis(); });
    connect(Niveau, &QComboBox::currentIndexChanged, this, [this] { SurRaccourcis(); });
    connect(NbJoueurs, &QSpinBox::valueChanged, this, [this] { SurNombreJoueurs(); });

    // The editor's "Essayer" asks here how to make the race; the tracks it writes into the
    // listed folder are listed at once.
    if (auto* formEditeur = qobject_cast<TFormEditeurCourse*>(editeur)) {
        // The editor keeps these callbacks and may outlive the launcher. The QPointer turns null
        // when the launcher is destroyed, and a late call then does nothing.
        const QPointer<TCourseDemarreur> lanceur(this);
        formEditeur->EssayerPiste = [lanceur](QWidget* demandeur, const std::string& dossier,
                                              const std::string& fichier) {
            if (lanceur) lanceur->EssayerCircuit(demandeur, dossier, fichier);
        };
        formEditeur->PisteEcrite = [lanceur](const std::string& dossier,
                                             const std::string& fichier) {
            if (lanceur) lanceur->CircuitEcrit(dossier, fichier);
        };
    }

    CentrerFenetre(*this, QGuiApplication::primaryScreen());
    // Comes last because listing the tracks fills Circuits, which must exist by then.
    ExecuterGarde([this] { FormCreate(); });
}

void TCourseDemarreur::FormCreate() {
    ListerCircuits();
}

void TCourseDemarreur::ListerCircuits() {
    Circuits->clear();
    // Names are bytes: the entry shows them as the system does (a byte that is not UTF-8
    // as a replacement mark) and keeps them as they are for the file test and the load.
    for (const std::string& nom : ListerFichiersCircuits(dossier_)) {
        auto* entree = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(nom)));
        // These bytes, not the text shown, are what the other methods read back: decoding may lose
        // bytes that aren't UTF-8, and the file would not be found under the decoded name.
        entree->setData(Qt::UserRole, QByteArray::fromStdString(nom));
        Circuits->addItem(entree);
    }
    // Nothing is left selected, so DemarrerClick passes -1 to CircuitChoisi until the user picks a
    // track.
    Circuits->setCurrentRow(-1);
    Circuits->clearSelection();
}

void TCourseDemarreur::DemarrerClick() {
    // A value being typed counts once the field is left, which a click on a button does.
    NbJoueurs->interpretText();
    std::vector<std::string> noms;
    int selection = -1;
    for (int i = 0; i < Circuits->count(); ++i) {
        noms.push_back(Circuits->item(i)->data(Qt::UserRole).toByteArray().toStdString());
        if (Circuits->item(i)->isSelected()) selection = i; // the last selected wins
    }
    // CircuitChoisi decides what a selection of -1 means; an empty result is reported as no track
    // available.
    const auto choisi = CircuitChoisi(noms, selection);
    if (!choisi) {
        AfficherErreur("Aucune course disponible.");
        return;
    }
    // The list may be older than the folder's contents, so the file is looked for again before a
    // race window opens.
    if (!CircuitExiste(dossier_, *choisi)) {
        AfficherErreur("Course introuvable.");
        return;
    }
    OuvrirCourse(dossier_, *choisi);
}

void TCourseDemarreur::OuvrirCourse(const std::string& dossier, const std::string& fichier) {
    // Values being typed count: the rows follow them first.
    for (TSpinEditNombre* champ : {NbJoueurs, NbOrdinateurs, NbTours})
        champ->interpretText();
    // By now interpretText has sent valueChanged for any changed field, and the connected handlers
    // have run, so reglage_ is up to date when the header is made from it.
    OuvrirCourse(dossier, fichier, EnteteDesLignes(reglage_, NbJoueurs->value(), NbTours->value()));
}

// Takes a ready-made header, so a race started from the try-out dialog does not use the launcher's
// player rows. The pause still comes from reglage_. The window is prepared first, as
// DemarrerCourse is called on it.
void TCourseDemarreur::OuvrirCourse(const std::string& dossier, const std::string& fichier,
                                    const TEnteteRejeu& entete) {
    TCourseMain* course =
        PreparerCourse(dossier, std::chrono::milliseconds(PauseEnMillisecondes(reglage_.Pause)));
    course->DemarrerCourse(entete, fichier);
}

TCourseMain* TCourseDemarreur::PreparerCourse(const std::string& dossier,
                                              std::chrono::milliseconds pause) {
    // Track names are bare names of the listed folder, which stays the one they are read from.
    RevenirAuDossier(dossier);
    // The launcher is the race window's parent and so destroys it with itself; courses_ keeps
    // track of the windows opened.
    auto* course = new TCourseMain(this);
    courses_.push_back(course);
    // Set before the window is returned, so the pause is in place when the caller starts a race in
    // it.
    course->DefinirPauseOrdinateurs(pause);
    course->show();
    return course;
}

void TCourseDemarreur::ChangerDossier(const std::string& dossier) {
    RevenirAuDossier(dossier);
    // Read back from DossierCourant, as in the constructor, instead of copied from the argument.
    // If changing folder throws, dossier_ and the list both stay as they were.
    dossier_ = DossierCourant();
    ListerCircuits();
}

void TCourseDemarreur::EssayerCircuit(QWidget* demandeur, const std::string& dossier,
                                      const std::string& fichier) {
    // One try-out dialog at a time: asking again closes the former one, which is not accepted and
    // so starts no race.
    if (essai_) essai_->close();
    essai_ = new TDialogueEssai(demandeur ? demandeur : this, fichier);
    essai_->setAttribute(Qt::WA_DeleteOnClose);
    // The handler keeps its own pointer, because essai_ may designate a later dialog by the time
    // it runs. The folder and file names are captured by copy for a like reason: this method has
    // returned by then.
    TDialogueEssai* dialogue = essai_;
    connect(dialogue, &QDialog::accepted, this, [this, dialogue, dossier, fichier] {
        ExecuterGarde([&] {
            // WA_DeleteOnClose deletes the dialog through the event loop, so its fields can still
            // be read while accepted is being handled.
            const TEnteteRejeu entete = EnteteDesChamps(dialogue->Champs);
            OuvrirCourse(dossier, fichier, entete);
        });
    });
    // Modal to the window that asked, without holding its handler up.
    dialogue->open();
}

void TCourseDemarreur::CircuitEcrit(const std::string& dossier, const std::string& fichier) {
    std::error_code erreur;
    // equivalent compares the folders themselves, not their spelling, so a relative and an
    // absolute path to one folder match. On an error, such as a folder that no longer exists, the
    // list is left alone.
    if (!std::filesystem::equivalent(dossier, dossier_, erreur) || erreur) return;
    std::vector<std::string> noms;
    for (int i = 0; i < Circuits->count(); ++i)
        noms.push_back(Circuits->item(i)->data(Qt::UserRole).toByteArray().toStdString());
    const auto deja = std::find(noms.begin(), noms.end(), fichier);
    // For a file already listed, this is its row: found third, it gives 2. For a new one it equals
    // the row count and is replaced below.
    int ligne = static_cast<int>(deja - noms.begin());
    if (deja == noms.end()) {
        // Only this file joins the list, where its name sorts: the others stay as listed.
        ligne = static_cast<int>(PlaceDansLaListe(noms, fichier));
        auto* entree = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(fichier)));
        entree->setData(Qt::UserRole, QByteArray::fromStdString(fichier));
        Circuits->insertItem(ligne, entree);
    }
    // The track just written becomes the selected one, so "Demarrer" would start it.
    Circuits->setCurrentRow(ligne);
    Circuits->scrollToItem(Circuits->item(ligne));
}

QString TCourseDemarreur::InfobulleCircuit(const std::string& fichier) const {
    return TexteInfobullePiste(dossier_, fichier);
}

// Looks the entry up by its file name because a reply may come after the list was rebuilt, when a
// pointer to the old entry would dangle. If the name is gone, nothing happens. The text is stored
// on the entry even when montrer is false.
void TCourseDemarreur::MontrerInfobulle(const QByteArray& fichier, const QString& texte, QPoint ou,
                                        bool montrer) {
    for (int i = 0; i < Circuits->count(); ++i) {
        QListWidgetItem* entree = Circuits->item(i);
        if (entree->data(Qt::UserRole).toByteArray() != fichier) continue;
        entree->setToolTip(texte);
        // The entry's rectangle makes Qt hide the tooltip as soon as the pointer leaves that row.
        if (montrer)
            QToolTip::showText(ou, texte, Circuits->viewport(), Circuits->visualItemRect(entree));
        return;
    }
}

bool TCourseDemarreur::eventFilter(QObject* objet, QEvent* evenement) {
    // The tooltip is made when it is asked for, from the file as it is then, on a thread of
    // its own: "…" until it is ready, and only the last track asked for is shown.
    if (objet == Circuits->viewport() && evenement->type() == QEvent::ToolTip) {
        const auto* aide = static_cast<QHelpEvent*>(evenement);
        QListWidgetItem* entree = Circuits->itemAt(aide->pos());
        // Over an empty part of the list there is no track to describe, so the event takes its
        // usual course.
        if (!entree) return QWidget::eventFilter(objet, evenement);
        const QByteArray fichier = entree->data(Qt::UserRole).toByteArray();
        // Numbers the requests so that a late reply can be told apart: if track 1 is asked for,
        // then track 2, the reply numbered 1 finds the counter at 2 and is dropped.
        const std::uint64_t numero = ++infobullesDemandees_;
        const QPoint ou = aide->globalPos();
        // Must come before Demander: the reply is shown if the tooltip on screen still reads "…",
        // so that text has to be there first.
        MontrerInfobulle(fichier, InfobulleEnLecture(), ou, true);
        // The callback touches widgets, so it has to run on the GUI thread. It captures the name
        // and the position by value, as the event is gone when the reply comes.
        infobulles_->Demander(
            dossier_, fichier.toStdString(), [this, numero, fichier, ou](const QString& texte) {
                // Shown only while its "…" is: not once the pointer has
                // left it, nor over a later track's.
                if (numero != infobullesDemandees_) return;
                MontrerInfobulle(fichier, texte, ou,
                                 QToolTip::isVisible() && QToolTip::text() == InfobulleEnLecture());
            });
        // The event is consumed here; passed on, it would let the list show its own tooltip over
        // this one.
        return true;
    }
    return QWidget::eventFilter(objet, evenement);
}

void TCourseDemarreur::EditeurClick() {
    if (!editeur_) return;
    // A TFormEditeurCourse gets its drawing prepared before it is shown; another kind of widget is
    // just shown.
    if (auto* formEditeur = qobject_cast<TFormEditeurCourse*>(editeur_))
        formEditeur->PreparerDessin();
    editeur_->show();
    // show() does nothing for an editor already open behind other windows, so it is raised and
    // activated as well.
    editeur_->raise();
    editeur_->activateWindow();
}

void TCourseDemarreur::closeEvent(QCloseEvent* event) {
    // The main window: closing it ends the program and every window with it, once the
    // editor's unsaved drawing is saved or given up.
    if (auto* formEditeur = qobject_cast<TFormEditeurCourse*>(editeur_);
        formEditeur && !formEditeur->AccepterFermeture()) {
        // AccepterFermeture returned false: ignoring the event keeps the launcher open and the
        // program running. With no editor the test is skipped and the window closes.
        event->ignore();
        return;
    }
    event->accept();
    // Called outright because the editor or a race may still be open, and Qt would otherwise keep
    // running until the last window closed.
    QApplication::quit();
}
