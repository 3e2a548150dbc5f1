// Drives the real launcher and editor through the track workshop with mouse events and stops
// at one stage, so that scripts/captures.sh can photograph the real windows for the docs.
// usage: virolac-captures-editeur ETAPE DOSSIER
//   ETAPE: "lanceur" (the launcher alone), "joueurs" (the players' dialog, three players
//   named and driven), "fiche" (the tooltip of the first track of DOSSIER), "terrains" (the ring
//   being zoned, the terrain list open), "dessin" (the ring drawn, zoned, its checkpoints and
//   starts), "contournement" (a checkpoint a car can go around, its finding and the ring on the
//   drawing), "verification" (the track saved in DOSSIER and its check shown once over), "essai"
//   (the trial race's dialog of "Essayer"), "course" (the race it opens, a few moves played),
//   "infobulle" (the launcher's tooltip on the new track). The windows' places go to
//   DOSSIER/fenetres.txt as "name x y w h".
#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Editeur.h"
#include "DialogueJoueurs.h"
#include "EcritureSure.h"
#include "EditeurPilote.h"
#include "Editeur_Verification.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QTextStream>
#include <QTimer>

#include <cstdio>
#include <memory>

namespace {

struct TNomFixe : TDialogueChemin {
    std::string chemin;
    bool Executer(std::string& c) override {
        c = chemin;
        return true;
    }
};

void Noter(const QString& dossier, const QString& nom, const QWidget& w) {
    QFile f(dossier + "/fenetres.txt");
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    const QRect r = w.frameGeometry();
    QTextStream(&f) << nom << ' ' << r.x() << ' ' << r.y() << ' ' << r.width() << ' ' << r.height()
                    << '\n';
}

} // namespace

// The tooltip of a listed track, once the launcher is the active window (a tooltip closes at
// any change of the active window or of the focus) and its text is read: its place, with the
// launcher's, goes to fenetres.txt as "infobulle".
void Survoler(TCourseDemarreur& lanceur, QListWidgetItem* piste, const QString& dossier) {
    lanceur.raise();
    lanceur.activateWindow();
    QTest::qWait(500);
    const QPoint centre = lanceur.Circuits->visualItemRect(piste).center();
    QTest::mouseMove(lanceur.Circuits->viewport(), centre);
    QHelpEvent aide(QEvent::ToolTip, centre, lanceur.Circuits->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(lanceur.Circuits->viewport(), &aide);
    // "…" first, then the text read off the window's thread.
    QTest::qWait(1500);
    QApplication::sendEvent(lanceur.Circuits->viewport(), &aide);
    QTest::qWait(500);
    for (QWidget* w : QApplication::allWidgets())
        if (w->inherits("QTipLabel") && w->isVisible()) {
            const QRect r = lanceur.frameGeometry().united(w->frameGeometry());
            QFile f(dossier + "/fenetres.txt");
            if (f.open(QIODevice::Append | QIODevice::Text))
                QTextStream(&f) << "infobulle " << r.x() << ' ' << r.y() << ' ' << r.width() << ' '
                                << r.height() << '\n';
        }
}

int main(int argc, char** argv) {
    PreparerSignauxEcriture();
    qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fputs("usage : virolac-captures-editeur "
                   "lanceur|joueurs|fiche|terrains|dessin|contournement|verification|essai|course|"
                   "infobulle "
                   "DOSSIER\n",
                   stderr);
        return 2;
    }
    const QString etape = QString::fromLocal8Bit(argv[1]);
    const QString dossier = QString::fromLocal8Bit(argv[2]);
    QApplication::setQuitOnLastWindowClosed(false);
    DefinirBoiteMessage(std::make_shared<TBoiteMessageQt>());

    TFormEditeurCourse editeur;
    auto nom = std::make_unique<TNomFixe>();
    nom->chemin = (dossier + "/anneau").toStdString();
    editeur.DefinirDialoguePiste(std::move(nom));
    // The launcher lists the folder where the track is written.
    QDir::setCurrent(dossier);
    TCourseDemarreur lanceur(&editeur);
    lanceur.show();

    QTimer::singleShot(300, [&] {
        if (etape == "lanceur") {
            Noter(dossier, "lanceur", lanceur);
            return;
        }
        if (etape == "fiche") {
            // A bundled track that scripts/captures.sh put in the folder: its grade and par.
            Survoler(lanceur, lanceur.Circuits->item(0), dossier);
            return;
        }
        if (etape == "joueurs") {
            // Three players: a person named, a champion, a beginner named.
            lanceur.NbJoueurs->setValue(3);
            lanceur.JoueursClick();
            TDialogueJoueurs* joueurs = lanceur.DialogueJoueurs();
            joueurs->Noms[0]->setText(QStringLiteral("Alice"));
            joueurs->Pilotes[1]->setCurrentIndex(3);
            joueurs->Pilotes[2]->setCurrentIndex(1);
            joueurs->Noms[2]->setText(QStringLiteral("Bob"));
            Noter(dossier, "joueurs", *joueurs);
            return;
        }
        QTest::mouseClick(lanceur.Editeur, Qt::LeftButton);
        if (etape == "contournement") {
            // Checkpoint 1 stops short of the outer wall: the check says where a car passes
            // it, and a ring blinks there on the drawing.
            pilote::DessinerAnneauSansLignes(editeur);
            pilote::Glisser(editeur.PaintBoxCircuit,
                            {pilote::Centre + QPoint(0, 100), pilote::Centre + QPoint(0, 150)});
            pilote::Glisser(editeur.PaintBoxCircuit,
                            {pilote::Centre + QPoint(0, -210), pilote::Centre + QPoint(0, -100)});
            pilote::PlacerDeparts(editeur);
            editeur.EnregistrerPiste1->trigger();
            TDialogueVerificationPiste* resultat = editeur.DialogueVerification();
            resultat->move(editeur.x() + 330, editeur.y() + 300);
            while (resultat->EnCours())
                QTest::qWait(50);
            const QRect r = editeur.frameGeometry().united(resultat->frameGeometry());
            QFile f(dossier + "/fenetres.txt");
            if (f.open(QIODevice::Append | QIODevice::Text))
                QTextStream(&f) << "contournement " << r.x() << ' ' << r.y() << ' ' << r.width()
                                << ' ' << r.height() << '\n';
            return;
        }
        if (etape == "terrains") {
            pilote::DessinerAnneauSansLignes(editeur);
            pilote::Choisir(editeur, "Route");
            editeur.ButtonRemplissageCircuit->click();
            editeur.ComboBoxCouleur->showPopup();
            Noter(dossier, "editeur", editeur);
            return;
        }
        pilote::DessinerAnneau(editeur);
        pilote::PlacerDeparts(editeur);
        Noter(dossier, "editeur", editeur);
        if (etape == "dessin") return;
        editeur.EnregistrerPiste1->trigger();
        TDialogueVerificationPiste* resultat = editeur.DialogueVerification();
        resultat->move(editeur.x() + 150, editeur.y() + 140);
        while (resultat->EnCours())
            QTest::qWait(50);
        Noter(dossier, "verification", *resultat);
        if (etape == "verification") return;
        if (etape == "infobulle") {
            Survoler(lanceur, lanceur.Circuits->currentItem(), dossier);
            return;
        }
        QTest::mouseClick(resultat->ButtonEssayer, Qt::LeftButton);
        TDialogueEssai* essai = lanceur.DialogueEssai();
        Noter(dossier, "essai", *essai);
        if (etape == "essai") return;
        QTest::mouseClick(essai->Demarrer, Qt::LeftButton);
        TCourseMain* course = lanceur.Courses().back();
        course->move(120, 60);
        course->raise();
        for (int coup = 0; coup < 14; ++coup) {
            const TPoint p = pilote::CoupSuivant(*course->Partie(), 0);
            QTest::mouseClick(course, Qt::LeftButton, {}, QPoint(p.X, p.Y));
        }
        QTest::mouseMove(course, QPoint(500, 300));
        Noter(dossier, "course", *course);
    });
    return QApplication::exec();
}
