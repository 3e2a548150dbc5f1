// The players' dialog: fixed rows at fixed places, forwarding to the set-up's routines.
#include "DialogueJoueurs.h"

#include "Course_Regles.h"

#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

// Shows one row for each possible car, with a name and a driver, and gives the edited set-up back
// through Reglage. It works on its own copy, reglage_, which the fields never modify, so
// cancelling needs no undoing. The driver chosen in a row also decides the default name shown in
// its empty name field.
TDialogueJoueurs::TDialogueJoueurs(QWidget* parent, const TReglageJoueurs& reglage, int nbJoueurs)
    : QDialog(parent), reglage_(reglage) {
    setWindowTitle(QStringLiteral("Joueurs de la course"));
    setFixedSize(312, 336);
    QWidget* precedent = nullptr;
    for (int k = 0; k < TDeparts::Nombre; ++k) {
        const auto i = static_cast<std::size_t>(k);
        // Rows are 30 pixels apart: row 0 is at 16, row 3 at 106.
        const int y = 16 + 30 * k;
        const TJoueurCourse& j = reglage.Lignes[i];
        Numeros[i] = new QLabel(QString::number(k + 1), this);
        Numeros[i]->setGeometry(12, y, 18, 22);
        Numeros[i]->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        Noms[i] = new QLineEdit(QString::fromStdString(j.Nom), this);
        Noms[i]->setGeometry(32, y, 150, 22);
        Noms[i]->setMaxLength(static_cast<int>(LongueurNomMax));
        Pilotes[i] = new QComboBox(this);
        Pilotes[i]->setGeometry(190, y, 110, 22);
        for (int p = 0; p < NombrePilotes; ++p)
            Pilotes[i]->addItem(QString::fromUtf8(NomPilote(p)));
        Pilotes[i]->setCurrentIndex(IndexPilote(j));
        // Called by hand once the driver is set, because the signal is connected only afterwards.
        MontrerNomParDefaut(k);
        connect(Pilotes[i], &QComboBox::currentIndexChanged, this,
                [this, k] { MontrerNomParDefaut(k); });
        // Chains the keyboard order row by row: name, driver, then the next row's name.
        if (precedent) setTabOrder(precedent, Noms[i]);
        setTabOrder(Noms[i], Pilotes[i]);
        precedent = Pilotes[i];
    }
    Regles = new QPushButton(QStringLiteral("Règles…"), this);
    Regles->setGeometry(12, 264, 80, 25);
    // Keeps Enter for OK: a push button in a dialog is otherwise auto-default and would take it
    // when focused.
    Regles->setAutoDefault(false);
    OK = new QPushButton(QStringLiteral("OK"), this);
    OK->setGeometry(130, 264, 80, 25);
    OK->setDefault(true);
    Annuler = new QPushButton(QStringLiteral("Annuler"), this);
    Annuler->setGeometry(220, 264, 80, 25);
    LabelPause = new QLabel(QStringLiteral("Pause des ordinateurs (s) :"), this);
    LabelPause->move(12, 300);
    LabelPause->adjustSize();
    Pause = new QDoubleSpinBox(this);
    Pause->setGeometry(190, 296, 110, 22);
    Pause->setDecimals(1);
    Pause->setRange(PauseMin, PauseMax);
    Pause->setSingleStep(PausePas);
    Pause->setValue(reglage.Pause);
    setTabOrder(precedent, Pause);
    setTabOrder(Pause, Regles);
    setTabOrder(Regles, OK);
    setTabOrder(OK, Annuler);

    ActiverLignes(nbJoueurs);

    connect(OK, &QPushButton::clicked, this, &QDialog::accept);
    connect(Annuler, &QPushButton::clicked, this, &QDialog::reject);
    connect(Regles, &QPushButton::clicked, this, [this] {
        if (regles_) {
            regles_->raise();
            return;
        }
        regles_ = new TDialogueRegles(this);
        regles_->setAttribute(Qt::WA_DeleteOnClose);
        regles_->open(); // modal to this dialog, without holding its handler up
    });
}

// With a count of 3, rows 0 to 2 are enabled and the rest greyed. Disabled rows keep their
// contents and Reglage still reads them, so raising the count again brings them back.
void TDialogueJoueurs::ActiverLignes(int nbJoueurs) {
    for (int k = 0; k < TDeparts::Nombre; ++k) {
        const auto i = static_cast<std::size_t>(k);
        for (QWidget* w : {static_cast<QWidget*>(Numeros[i]), static_cast<QWidget*>(Noms[i]),
                           static_cast<QWidget*>(Pilotes[i])})
            w->setEnabled(k < nbJoueurs);
    }
}

// Only the placeholder changes, never typed text. Any driver but the first entry passes true to
// NomJoueur.
void TDialogueJoueurs::MontrerNomParDefaut(int ligne) {
    const auto i = static_cast<std::size_t>(ligne);
    Noms[i]->setPlaceholderText(
        QString::fromStdString(NomJoueur(ligne, Pilotes[i]->currentIndex() > 0)));
}

// Starts from the copy so that fields without a widget pass through unchanged. The driver must be
// set before the name, because NomSaisi is given the Ordinateur flag of the same row.
TReglageJoueurs TDialogueJoueurs::Reglage() const {
    TReglageJoueurs r = reglage_;
    for (std::size_t i = 0; i < r.Lignes.size(); ++i) {
        TJoueurCourse& j = r.Lignes[i];
        DefinirPilote(j, Pilotes[i]->currentIndex());
        j.Nom = NomSaisi(Noms[i]->text().toStdString(), static_cast<int>(i), j.Ordinateur);
    }
    r.Pause = Pause->value();
    return r;
}
