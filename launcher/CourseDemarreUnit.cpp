// The launcher window: thin handlers over the routines of Demarreur.
#include "CourseDemarreUnit.h"

#include "BoiteMessage.h"
#include "CentrageFenetre.h"
#include "Course.h"
#include "Course_Editeur.h"
#include "Demarreur.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

TSpinEditNombre::TSpinEditNombre(QWidget* parent) : QSpinBox(parent) {}

QValidator::State TSpinEditNombre::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void TSpinEditNombre::fixup(QString&) const {}

int TSpinEditNombre::valueFromText(const QString& texte) const {
    return NombreDansBornes(texte.toStdString(), minimum(), maximum());
}

TCourseDemarreur::TCourseDemarreur(QWidget* editeur)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      editeur_(editeur), dossier_(DossierCourant()) {
    setWindowTitle(QStringLiteral("Virolac"));
    setFixedSize(165, 410);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setAutoFillBackground(true);

    Demarrer = new QPushButton(QStringLiteral("Demarrer"), this);
    Demarrer->setGeometry(8, 8, 145, 25);
    NbJoueurs = new TSpinEditNombre(this);
    NbJoueurs->setGeometry(8, 40, 89, 22);
    NbJoueurs->setRange(1, 8);
    NbJoueurs->setSingleStep(1);
    NbJoueurs->setValue(2);
    Label2 = new QLabel(QStringLiteral("Joueur(s)"), this);
    Label2->setGeometry(112, 48, 43, 13);
    Label2->adjustSize(); // sized to its text, which the platform's font may make wider
    Label1 = new QLabel(QStringLiteral("Course:"), this);
    Label1->setGeometry(8, 72, 36, 13);
    Label1->adjustSize();
    Circuits = new QListWidget(this);
    Circuits->setGeometry(8, 96, 145, 121);
    Circuits->setSelectionMode(QAbstractItemView::SingleSelection);
    Editeur = new QPushButton(QStringLiteral("Editeur"), this);
    Editeur->setGeometry(8, 232, 145, 25);

    LabelOrdinateurs = new QLabel(QStringLiteral("Ordinateur(s) :"), this);
    LabelOrdinateurs->move(8, 268);
    LabelOrdinateurs->adjustSize();
    NbOrdinateurs = new TSpinEditNombre(this);
    NbOrdinateurs->setGeometry(8, 284, 89, 22);
    NbOrdinateurs->setRange(0, 8);
    NbOrdinateurs->setValue(0);
    Niveau = new QComboBox(this);
    Niveau->setGeometry(8, 314, 145, 21);
    Niveau->addItems(
        {QStringLiteral("Débutant"), QStringLiteral("Pilote"), QStringLiteral("Champion")});
    Niveau->setCurrentIndex(1);
    LabelTours = new QLabel(QStringLiteral("Tours à faire (0 : sans fin) :"), this);
    LabelTours->move(8, 344);
    LabelTours->adjustSize();
    NbTours = new TSpinEditNombre(this);
    NbTours->setGeometry(8, 360, 89, 22);
    NbTours->setRange(0, 99);
    NbTours->setValue(0);
    LabelAide = new QLabel(QStringLiteral("F1 dans une course : aide"), this);
    LabelAide->move(8, 390);
    LabelAide->adjustSize();

    setTabOrder(Demarrer, Circuits);
    setTabOrder(Circuits, Editeur);
    setTabOrder(Editeur, NbJoueurs);
    setTabOrder(NbJoueurs, NbOrdinateurs);
    setTabOrder(NbOrdinateurs, Niveau);
    setTabOrder(Niveau, NbTours);

    connect(Demarrer, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { DemarrerClick(); }); });
    connect(Editeur, &QPushButton::clicked, this,
            [this] { ExecuterGarde([this] { EditeurClick(); }); });

    // The editor's "Essayer" opens its track as "Demarrer" does.
    if (auto* formEditeur = qobject_cast<TFormEditeurCourse*>(editeur))
        formEditeur->OuvrirCourse = [lanceur = QPointer<TCourseDemarreur>(this)](
                                        const std::string& dossier, const std::string& fichier) {
            if (lanceur) lanceur->OuvrirCourse(dossier, fichier);
        };

    CentrerFenetre(*this, QGuiApplication::primaryScreen());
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
        entree->setData(Qt::UserRole, QByteArray::fromStdString(nom));
        Circuits->addItem(entree);
    }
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
    const auto choisi = CircuitChoisi(noms, selection);
    if (!choisi) {
        AfficherErreur("Aucune course disponible.");
        return;
    }
    if (!CircuitExiste(dossier_, *choisi)) {
        AfficherErreur("Course introuvable.");
        return;
    }
    OuvrirCourse(dossier_, *choisi);
}

void TCourseDemarreur::OuvrirCourse(const std::string& dossier, const std::string& fichier) {
    NbJoueurs->interpretText();
    // Track names are bare names of the listed folder, which stays the one they are read from.
    RevenirAuDossier(dossier);
    auto* course = new TCourseMain(this);
    courses_.push_back(course);
    course->show();
    NbOrdinateurs->interpretText();
    NbTours->interpretText();
    course->DemarrerCourse(EnteteCourse(NbJoueurs->value(), NbOrdinateurs->value(),
                                        static_cast<TNiveau>(Niveau->currentIndex()),
                                        NbTours->value()),
                           fichier);
}

void TCourseDemarreur::EditeurClick() {
    if (!editeur_) return;
    if (auto* formEditeur = qobject_cast<TFormEditeurCourse*>(editeur_))
        formEditeur->PreparerDessin();
    editeur_->show();
    editeur_->raise();
    editeur_->activateWindow();
}

void TCourseDemarreur::closeEvent(QCloseEvent* event) {
    // The main window: closing it ends the program and every window with it, once the
    // editor's unsaved drawing is saved or given up.
    if (auto* formEditeur = qobject_cast<TFormEditeurCourse*>(editeur_);
        formEditeur && !formEditeur->AccepterFermeture()) {
        event->ignore();
        return;
    }
    event->accept();
    QApplication::quit();
}
