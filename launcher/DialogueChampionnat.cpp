// The championship's dialog, its table of points and its races, forwarding to the plain
// routines of Championnat.
#include "DialogueChampionnat.h"

#include "BoiteMessage.h"
#include "CheminsQt.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Rejeu.h"
#include "Demarreur.h"

#include <QComboBox>
#include <QFile>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// Builds a championship and runs it: the dialog gathers tracks, laps and players into a
// TChampionnat, TChampionnatEnCours opens one race window after another, and TTableauChampionnat
// shows the points between races. Each finished race appends its result to Courses, and the length
// of Courses is what picks the next track. List entries carry a track's name twice, as text to
// show and as raw bytes in Qt::UserRole, and the code reads back the bytes. Windows are held
// through QPointer, so one that has been deleted reads as null.
QListWidgetItem* Entree(const std::string& nom) {
    auto* e = new QListWidgetItem(QFile::decodeName(QByteArray::fromStdString(nom)));
    e->setData(Qt::UserRole, QByteArray::fromStdString(nom));
    return e;
}

// Reads the stored bytes rather than the label: a file name that does not decode cleanly to a
// QString would not survive the trip back from text.
std::string NomDe(const QListWidgetItem* e) {
    return e->data(Qt::UserRole).toByteArray().toStdString();
}

const QString FiltreChampionnat = QStringLiteral("Championnats Virolac (*.vch)");

} // namespace

TChoixFichier ChoixOuvrirChampionnat() {
    return [](QWidget* parent) -> std::optional<std::string> {
        const QString nom = QFileDialog::getOpenFileName(
            parent, QStringLiteral("Reprendre un championnat"), QString(), FiltreChampionnat);
        if (nom.isEmpty()) return std::nullopt;
        return OctetsDuChemin(nom);
    };
}

TChoixFichier ChoixEnregistrerChampionnat() {
    return [](QWidget* parent) -> std::optional<std::string> {
        // Qt's own overwrite question is turned off because Enregistrer may still add the
        // extension; it asks about the final path itself, through AccepterRemplacement.
        const QString nom = QFileDialog::getSaveFileName(
            parent, QStringLiteral("Enregistrer le championnat"), QStringLiteral("championnat.vch"),
            FiltreChampionnat, nullptr, QFileDialog::DontConfirmOverwrite);
        if (nom.isEmpty()) return std::nullopt;
        return OctetsDuChemin(nom);
    };
}

TDialogueChampionnat::TDialogueChampionnat(QWidget* parent, const std::string& dossier,
                                           const std::vector<std::string>& pistes,
                                           const TReglageJoueurs& reglage, int nbJoueurs)
    : QDialog(parent), dossier_(dossier), reglage_(reglage) {
    setWindowTitle(QStringLiteral("Championnat"));
    Niveau = new QComboBox(this);
    Disponibles = new QListWidget(this);
    Choisies = new QListWidget(this);
    for (QListWidget* l : {Disponibles, Choisies})
        l->setSelectionMode(QAbstractItemView::SingleSelection);
    std::vector<std::string> niveaux;
    for (const std::string& p : pistes) {
        Disponibles->addItem(Entree(p));
        const std::string n = NiveauPiste(dossier + "/" + p);
        // A grade is kept once, at its first appearance, and tracks without a grade add nothing to
        // the list, though they stay in Disponibles.
        if (!n.empty() && std::find(niveaux.begin(), niveaux.end(), n) == niveaux.end())
            niveaux.push_back(n);
    }
    // Moves "facile" to the front and leaves the others in the order found: b, facile, a becomes
    // facile, b, a.
    std::stable_partition(niveaux.begin(), niveaux.end(),
                          [](const std::string& n) { return n == "facile"; });
    for (const std::string& n : niveaux)
        Niveau->addItem(QString::fromStdString(n));
    Ajouter = new QPushButton(QStringLiteral("Ajouter →"), this);
    Retirer = new QPushButton(QStringLiteral("← Retirer"), this);
    Monter = new QPushButton(QStringLiteral("Monter"), this);
    Descendre = new QPushButton(QStringLiteral("Descendre"), this);
    Tours = new QSpinBox(this);
    Tours->setRange(1, ToursAFaireMax);
    Tours->setValue(1);
    NbJoueurs = new QSpinBox(this);
    NbJoueurs->setRange(1, TDeparts::Nombre);
    // The count comes from the caller, so it is brought into the same range as the field before
    // use.
    NbJoueurs->setValue(std::clamp(nbJoueurs, 1, static_cast<int>(TDeparts::Nombre)));
    Joueurs = new QPushButton(QStringLiteral("Joueurs…"), this);
    Commencer = new QPushButton(QStringLiteral("Commencer"), this);
    Commencer->setDefault(true);
    Reprendre = new QPushButton(QStringLiteral("Reprendre un championnat…"), this);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);

    auto* grille = new QGridLayout;
    grille->addWidget(new QLabel(QStringLiteral("Niveau :"), this), 0, 0);
    grille->addWidget(Niveau, 0, 1);
    grille->addWidget(new QLabel(QStringLiteral("Pistes du dossier :"), this), 1, 0);
    grille->addWidget(new QLabel(QStringLiteral("Pistes du championnat, dans l'ordre :"), this), 1,
                      2);
    grille->addWidget(Disponibles, 2, 0, 4, 1);
    grille->addWidget(Ajouter, 2, 1);
    grille->addWidget(Retirer, 3, 1);
    grille->addWidget(Monter, 4, 1);
    grille->addWidget(Descendre, 5, 1);
    grille->addWidget(Choisies, 2, 2, 4, 1);
    grille->addWidget(new QLabel(QStringLiteral("Tours par course :"), this), 6, 0);
    grille->addWidget(Tours, 6, 1);
    grille->addWidget(new QLabel(QStringLiteral("Joueur(s) :"), this), 7, 0);
    grille->addWidget(NbJoueurs, 7, 1);
    grille->addWidget(Joueurs, 7, 2);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Reprendre);
    boutons->addStretch();
    boutons->addWidget(Commencer);
    boutons->addWidget(Annuler);
    auto* colonne = new QVBoxLayout(this);
    colonne->addLayout(grille);
    colonne->addLayout(boutons);

    // Connected only after the grades have been added, so filling the list does not trigger
    // ChoisirNiveau; the last line of the constructor makes that first choice explicitly.
    connect(Niveau, &QComboBox::currentTextChanged, this,
            [this](const QString& n) { ChoisirNiveau(n.toStdString()); });
    // A new entry is made from the name, because a QListWidgetItem belongs to one list at a time.
    // The track stays available, so it can be added more than once and raced again.
    connect(Ajouter, &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* e = Disponibles->currentItem()) Choisies->addItem(Entree(NomDe(e)));
    });
    // takeItem hands ownership to the caller, hence the delete. With no row selected it returns
    // null, and deleting null does nothing.
    connect(Retirer, &QPushButton::clicked, this,
            [this] { delete Choisies->takeItem(Choisies->currentRow()); });
    // One handler serves both buttons, with pas as the step. In a list of three, row 0 with -1
    // gives -1 and row 2 with +1 gives 3: both fall outside and are ignored. Otherwise the entry
    // is taken out, put back one place away and selected again, so that repeated clicks keep
    // moving the same track.
    for (const auto& [bouton, pas] : {std::pair{Monter, -1}, std::pair{Descendre, 1}})
        connect(bouton, &QPushButton::clicked, this, [this, pas = pas] {
            const int r = Choisies->currentRow();
            if (r < 0 || r + pas < 0 || r + pas >= Choisies->count()) return;
            QListWidgetItem* e = Choisies->takeItem(r);
            Choisies->insertItem(r + pas, e);
            Choisies->setCurrentRow(r + pas);
        });
    connect(Joueurs, &QPushButton::clicked, this, [this] {
        // The dialog deletes itself on closing, which resets joueurs_ to null; while it is open, a
        // second click only brings it forward.
        if (joueurs_) return joueurs_->raise();
        joueurs_ = new TDialogueJoueurs(this, reglage_, NbJoueurs->value());
        joueurs_->setAttribute(Qt::WA_DeleteOnClose);
        TDialogueJoueurs* d = joueurs_;
        // The rows are read while the dialog still exists, and only on acceptance: a cancelled
        // dialog leaves reglage_ as it was.
        connect(d, &QDialog::accepted, this, [this, d] { reglage_ = d->Reglage(); });
        d->open();
    });
    connect(NbJoueurs, &QSpinBox::valueChanged, this, [this](int n) {
        if (joueurs_) joueurs_->ActiverLignes(n);
    });
    connect(Commencer, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    if (Niveau->count() > 0) ChoisirNiveau(Niveau->currentText().toStdString());
}

std::vector<std::string> TDialogueChampionnat::PistesChoisies() const {
    std::vector<std::string> noms;
    for (int i = 0; i < Choisies->count(); ++i)
        noms.push_back(NomDe(Choisies->item(i)));
    return noms;
}

// Replaces the whole selection, including tracks added or reordered by hand. The candidates are
// read back from Disponibles, so PistesDuNiveau receives them in the folder list's order.
void TDialogueChampionnat::ChoisirNiveau(const std::string& niveau) {
    std::vector<std::string> toutes;
    for (int i = 0; i < Disponibles->count(); ++i)
        toutes.push_back(NomDe(Disponibles->item(i)));
    Choisies->clear();
    for (const std::string& p : PistesDuNiveau(dossier_, toutes, niveau))
        Choisies->addItem(Entree(p));
}

// Courses is left empty, so TChampionnatEnCours starts at the first track. The player count cuts
// the set-up down only here, through EnteteDesLignes; reglage_ itself keeps all its rows.
TChampionnat TDialogueChampionnat::Championnat() const {
    TChampionnat c;
    c.Pistes = PistesChoisies();
    c.Entete = EnteteDesLignes(reglage_, NbJoueurs->value(), Tours->value());
    return c;
}

TTableauChampionnat::TTableauChampionnat(QWidget* parent, const TChampionnat& c) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Virolac - Championnat"));
    const std::size_t k = c.Courses.size();
    // k races have been run, so the last one is at k - 1. The test on k > 0 matters because k is
    // unsigned: 0 - 1 would wrap round to a huge index.
    const std::string piste = k > 0 && k <= c.Pistes.size() ? c.Pistes[k - 1] : std::string();
    Titre = new QLabel(QStringLiteral("Après la course %1 sur %2 : %3")
                           .arg(k)
                           .arg(c.Pistes.size())
                           .arg(QFile::decodeName(QByteArray::fromStdString(piste))),
                       this);
    const std::vector<int> totaux = c.Totaux();
    // Player numbers are sorted instead of the totals, so each row can still find its name and
    // points. With totals 5, 9, 5 the order is 1, 0, 2: the stable sort keeps tied players in
    // their starting order.
    std::vector<int> ordre(totaux.size());
    std::iota(ordre.begin(), ordre.end(), 0);
    std::stable_sort(ordre.begin(), ordre.end(),
                     [&](int a, int b) { return totaux[a] > totaux[b]; });
    Table = new QTableWidget(static_cast<int>(ordre.size()), 3, this);
    Table->setHorizontalHeaderLabels(
        {QStringLiteral("Joueur"), QStringLiteral("Course %1").arg(k), QStringLiteral("Total")});
    Table->verticalHeader()->setVisible(false);
    Table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Table->setSelectionMode(QAbstractItemView::NoSelection);
    for (std::size_t r = 0; r < ordre.size(); ++r) {
        const int j = ordre[r];
        // A player for whom the last race holds no points entry is shown with 0 instead of being
        // read past the end.
        const int points = k > 0 && static_cast<std::size_t>(j) < c.Courses[k - 1].Points.size()
                               ? c.Courses[k - 1].Points[static_cast<std::size_t>(j)]
                               : 0;
        const QString cellules[] = {QString::fromStdString(NomJoueur(c.Entete, j)),
                                    QString::number(points), QString::number(totaux[j])};
        for (int col = 0; col < 3; ++col) {
            auto* cellule = new QTableWidgetItem(cellules[col]);
            if (col > 0) cellule->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Table->setItem(static_cast<int>(r), col, cellule);
        }
    }
    Table->resizeColumnsToContents();
    Table->horizontalHeader()->setStretchLastSection(true);
    Table->setMinimumWidth(320);
    // As tall as its rows: no empty space under the last player.
    int hauteur = Table->horizontalHeader()->sizeHint().height() + 2 * Table->frameWidth();
    for (int r = 0; r < Table->rowCount(); ++r)
        hauteur += Table->rowHeight(r);
    // Measured after the columns, headers and cells are in place, since these set the sizes. A
    // header of 25, a frame of 1 and three rows of 30 give 25 + 2 + 90 = 117.
    Table->setFixedHeight(hauteur);
    Champion = new QLabel(c.Termine() ? QString::fromStdString(TexteChampion(c)) : QString(), this);
    QFont gras = Champion->font();
    gras.setBold(true);
    Champion->setFont(gras);
    Suivante = new QPushButton(QStringLiteral("Course suivante"), this);
    Suivante->setVisible(!c.Termine());
    Suivante->setDefault(true);
    Enregistrer = new QPushButton(QStringLiteral("Enregistrer…"), this);
    Fermer = new QPushButton(QStringLiteral("Fermer"), this);
    auto* boutons = new QHBoxLayout;
    boutons->addWidget(Enregistrer);
    boutons->addStretch();
    boutons->addWidget(Suivante);
    boutons->addWidget(Fermer);
    auto* colonne = new QVBoxLayout(this);
    colonne->addWidget(Titre);
    colonne->addWidget(Table);
    colonne->addWidget(Champion);
    colonne->addLayout(boutons);
    connect(Fermer, &QPushButton::clicked, this, &QDialog::close);
}

TChampionnatEnCours::TChampionnatEnCours(TCourseDemarreur& lanceur, std::string dossier,
                                         TChampionnat championnat, std::chrono::milliseconds pause)
    : lanceur_(lanceur), dossier_(std::move(dossier)), championnat_(std::move(championnat)),
      pause_(pause) {}

// The race window can outlive this object, and its callback captures this; clearing it first keeps
// a later end of race from calling into a destroyed object.
TChampionnatEnCours::~TChampionnatEnCours() {
    if (course_) course_->SurFinCourse = nullptr;
    if (tableau_) tableau_->close();
}

TCourseMain* TChampionnatEnCours::Course() const {
    return course_;
}

// Opens the track whose index equals the number of results: with two races recorded, Pistes[2],
// the third. A race closed before its end has added no result, so the same track is opened again.
// The index relies on Termine() being true once every track has its result.
void TChampionnatEnCours::CourseSuivante() {
    if (championnat_.Termine()) return;
    if (tableau_) tableau_->close();
    if (course_) {
        // Detached before closing, so that nothing the old window does on its way out can record
        // another result.
        course_->SurFinCourse = nullptr;
        course_->close(); // the race before: its result is in the table
    }
    const std::string& piste = championnat_.Pistes[championnat_.Courses.size()];
    // Courses is untouched on this path, so a later call tries the same track again.
    if (!CircuitExiste(dossier_, piste)) {
        AfficherErreur("La piste « " + piste + " » du championnat est introuvable.");
        return;
    }
    course_ = lanceur_.PreparerCourse(dossier_, pause_);
    // Set before the race starts, so that its end cannot come before there is someone to hear it.
    course_->SurFinCourse = [this] { SurFin(); };
    course_->DemarrerCourse(championnat_.Entete, piste);
}

// Turns the finished race into a result: classification, then each player's place, then points,
// for as many players as the header lists. The guard covers a window already gone or one that
// holds no game.
void TChampionnatEnCours::SurFin() {
    if (!course_ || !course_->Partie()) return;
    const TCourseMain& c = *course_;
    TCourseChampionnat resultat;
    resultat.Points = PointsDesPlaces(PlacesDuClassement(
        Classement(*c.Partie()), static_cast<int>(championnat_.Entete.Joueurs.size())));
    // The replay text needs the imprint; without one the points still count and Octets stays
    // empty.
    if (c.Empreinte())
        resultat.Octets =
            TexteRejeu(*c.Empreinte(), c.Deroulement().Entete(), c.Deroulement().Journal().Coups());
    // This append is what moves the championship on: Termine(), the totals and the next track all
    // depend on Courses. It must come before the table is built, which is why that is put off to
    // the event loop.
    championnat_.Courses.push_back(std::move(resultat));
    // After the result box, from the event loop: the race's handler ends first.
    QTimer::singleShot(0, this, [this] { ExecuterGarde([this] { MontrerTableau(); }); });
}

// Builds a fresh table each time, because TTableauChampionnat takes its figures once, in its
// constructor. The launcher is its parent, yet the connections use this as context, so Qt drops
// them when the championship is destroyed.
void TChampionnatEnCours::MontrerTableau() {
    if (tableau_) tableau_->close();
    tableau_ = new TTableauChampionnat(&lanceur_, championnat_);
    tableau_->setAttribute(Qt::WA_DeleteOnClose);
    connect(tableau_->Suivante, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { CourseSuivante(); }); });
    connect(tableau_->Enregistrer, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { Enregistrer(); }); });
    tableau_->show();
}

void TChampionnatEnCours::Enregistrer() {
    if (!ChoixEnregistrer) return;
    // An empty optional means the user cancelled, and nothing is written.
    const std::optional<std::string> nom = ChoixEnregistrer(tableau_);
    if (!nom) return;
    // The extension is settled before the overwrite question, so the question concerns the file
    // that will really be written.
    const std::string chemin = AvecExtensionChampionnat(*nom);
    // A failed write is reported and leaves championnat_ as it was, so saving can be tried again
    // under another name.
    try {
        if (!AccepterRemplacement({chemin})) return;
        EcrireChampionnat(chemin, championnat_);
    } catch (const std::exception& e) {
        AfficherErreur(std::string("Impossible d'enregistrer le championnat : ") + e.what());
    }
}
