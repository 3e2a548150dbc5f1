// The launcher window: thin handlers over the routines of Demarreur.
#include "CourseDemarreUnit.h"

#include "BoiteMessage.h"
#include "Course.h"
#include "Course_Editeur.h"
#include "Demarreur.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

TSpinEditJoueurs::TSpinEditJoueurs(QWidget* parent) : QSpinBox(parent) {}

QValidator::State TSpinEditJoueurs::validate(QString&, int&) const {
    return QValidator::Acceptable;
}

void TSpinEditJoueurs::fixup(QString&) const {}

int TSpinEditJoueurs::valueFromText(const QString& texte) const {
    return NombreJoueurs(texte.toStdString());
}

TCourseDemarreur::TCourseDemarreur(QWidget* editeur)
    : QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      editeur_(editeur), dossier_(QDir::currentPath().toStdString()) {
    setWindowTitle(QStringLiteral("Virolac"));
    setFixedSize(165, 266);
    setFont(QFont(QStringLiteral("MS Sans Serif"), 8));
    setAutoFillBackground(true);

    Demarrer = new QPushButton(QStringLiteral("Demarrer"), this);
    Demarrer->setGeometry(8, 8, 145, 25);
    NbJoueurs = new TSpinEditJoueurs(this);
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

    setTabOrder(Demarrer, Circuits);
    setTabOrder(Circuits, Editeur);
    setTabOrder(Editeur, NbJoueurs);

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

    if (const QScreen* ecran = QGuiApplication::primaryScreen())
        move(ecran->availableGeometry().center() - rect().center());
    ExecuterGarde([this] { FormCreate(); });
}

void TCourseDemarreur::FormCreate() {
    ListerCircuits();
}

void TCourseDemarreur::ListerCircuits() {
    Circuits->clear();
    for (const std::string& nom : ListerFichiersCircuits(dossier_))
        Circuits->addItem(QString::fromStdString(nom));
    Circuits->setCurrentRow(-1);
    Circuits->clearSelection();
}

void TCourseDemarreur::DemarrerClick() {
    // A value being typed counts once the field is left, which a click on a button does.
    NbJoueurs->interpretText();
    std::vector<std::string> noms;
    int selection = -1;
    for (int i = 0; i < Circuits->count(); ++i) {
        noms.push_back(Circuits->item(i)->text().toStdString());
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
    QDir::setCurrent(QString::fromStdString(dossier));
    auto* course = new TCourseMain(this);
    courses_.push_back(course);
    course->show();
    course->DemarrerPartie(static_cast<std::uint8_t>(NbJoueurs->value()), fichier);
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
