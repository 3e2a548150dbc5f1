// The whole program as a user goes through it: draw and zone a track in the editor, save
// it as GIF, write its track file, start it from the launcher and drive a lap; then the
// same without writing anything by hand, from the editor's track menu to a lap.
#include "BoiteMessage.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "Editeur_Verification.h"
#include "PisteFichiers.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

namespace {

class TDialogueScripte : public TDialogueEnregistrement {
  public:
    bool Executer(std::string& nom, int& indexFiltre) override {
        nom = "anneau";
        indexFiltre = 2; // GIF
        return true;
    }
};

void Glisser(QWidget* w, QPoint de, QPoint a) {
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, de);
    QMouseEvent e(QEvent::MouseMove, QPointF(a), QPointF(w->mapToGlobal(a)), Qt::NoButton,
                  Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, a);
}

TCouleur CouleurFenetre(QWidget* w, int x, int y) {
    const QRgb p = w->grab().toImage().pixel(x, y);
    return static_cast<TCouleur>(qRed(p) | qGreen(p) << 8 | qBlue(p) << 16);
}

} // namespace

class TestProgramme : public QObject {
    Q_OBJECT

  private slots:
    void dessinerEnregistrerDemarrerEtFaireUnTour() {
        QTemporaryDir dossier;
        const QString ancien = QDir::currentPath();
        QDir::setCurrent(dossier.path());
        TBoiteMessageTemporaire boite;

        // The editor: a vertical outline at x = 320, the right half zoned as sand.
        TFormEditeurCourse editeur;
        editeur.DefinirDialogueEnregistrement(std::make_unique<TDialogueScripte>());
        TCourseDemarreur demarreur(&editeur);
        QTest::mouseClick(demarreur.Editeur, Qt::LeftButton);
        QVERIFY(editeur.isVisible());
        editeur.Nouveau1->trigger();
        QTest::mouseClick(editeur.ButtonContinu, Qt::LeftButton);
        Glisser(editeur.PaintBoxCircuit, QPoint(320, 0), QPoint(320, 479));
        const int sable = editeur.ComboBoxCouleur->findText(QStringLiteral("Sable"));
        editeur.ComboBoxCouleur->setCurrentIndex(sable);
        emit editeur.ComboBoxCouleur->activated(sable);
        QTest::mousePress(editeur.PaintBoxCircuit, Qt::LeftButton, {}, QPoint(500, 240));
        QTest::mouseRelease(editeur.PaintBoxCircuit, Qt::LeftButton, {}, QPoint(500, 240));
        editeur.Enregistrersous1->trigger();
        QVERIFY(QFile::exists("anneau.GIF"));

        // Its track file: the sand as saved in a GIF (0x00CCFF) is checkpoint 1 of 1.
        EcrireTexte("anneau.pcr", "nom Anneau\r\nimage anneau.GIF\r\nzones anneau.GIF\r\n"
                                  "effet $00CCFF 4 1 0 0 ; sable\r\nnb_checkpoints 1\r\n"
                                  "depart 1 300 240\r\n");

        // The launcher lists only files there at its creation: a new one is made.
        TCourseDemarreur lanceur(&editeur);
        QCOMPARE(lanceur.Circuits->count(), 1);
        QCOMPARE(lanceur.Circuits->item(0)->text(), QStringLiteral("anneau.pcr"));
        lanceur.NbJoueurs->setValue(1);
        QTest::mouseClick(lanceur.Demarrer, Qt::LeftButton);
        QCOMPARE(lanceur.Courses().size(), std::size_t{1});
        TCourseMain* course = lanceur.Courses()[0];
        QVERIFY(QTest::qWaitForWindowExposed(course));
        QVERIFY(boite->messages.empty());
        QCOMPARE(CouleurFenetre(course, 500, 100), TCouleur{0x00CCFF});

        // Two moves: up to the outline, then across it into the sand.
        QTest::mousePress(course, Qt::LeftButton, {}, QPoint(310, 240));
        QTest::mouseRelease(course, Qt::LeftButton, {}, QPoint(310, 240));
        QVERIFY(boite->messages.empty());
        QTest::mousePress(course, Qt::RightButton, {}, QPoint(330, 240));
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QStringLiteral("Vous avez fait 1 tour(s)."));
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Information);
        // The car's marker is drawn in player 1's red at its new place (its centre row
        // carries the aim line, drawn over it).
        QCOMPARE(CouleurFenetre(course, 329, 239), TCouleur{0x0000FF});
        QCOMPARE(CouleurFenetre(course, 330, 240), TCouleur{0x000080});

        QMouseEvent survol(QEvent::MouseMove, QPointF(500, 100), QPointF(500, 100), Qt::NoButton,
                           Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(course, &survol);
        QCOMPARE(course->windowTitle(), QStringLiteral("Virolac - $00CCFF"));
        QDir::setCurrent(ancien);
    }

    // A ring drawn and zoned, two checkpoint lines, two start points, "Enregistrer la
    // piste...", "Essayer" in the result dialog, and a lap with the mouse.
    void deLEditeurAuTourSansEcrireDeFichier() {
        QTemporaryDir dossier;
        const QString ancien = QDir::currentPath();
        TBoiteMessageTemporaire boite;
        TFormEditeurCourse editeur;
        struct TNomPiste : TDialogueChemin {
            std::string chemin;
            bool Executer(std::string& c) override {
                c = chemin;
                return true;
            }
        };
        auto nom = std::make_unique<TNomPiste>();
        nom->chemin = dossier.filePath("anneau").toStdString();
        editeur.DefinirDialoguePiste(std::move(nom));
        TOptionsVerification options;
        // The solver may spend all of it proving the par; a lap is found within a fraction.
        options.Recherche.Duree = std::chrono::seconds(8);
        editeur.DefinirOptionsVerification(options);
        // The launcher lists the folder where the track is going to be written.
        QDir::setCurrent(dossier.path());
        TCourseDemarreur lanceur(&editeur);
        QCOMPARE(lanceur.Circuits->count(), 0);
        // The launcher's own race is not the trial's: "Essayer" asks for its own.
        lanceur.NbJoueurs->setValue(3);
        lanceur.NbOrdinateurs->setValue(1);

        QTest::mouseClick(lanceur.Editeur, Qt::LeftButton);
        QVERIFY(QTest::qWaitForWindowExposed(&editeur));
        QVERIFY(editeur.Editeur().ImageCircuit); // a blank drawing, ready
        pilote::DessinerAnneau(editeur);
        pilote::PlacerDeparts(editeur);
        editeur.EnregistrerPiste1->trigger();
        TDialogueVerificationPiste* resultat = editeur.DialogueVerification();
        QVERIFY(resultat && resultat->isVisible());
        QTRY_VERIFY_WITH_TIMEOUT(!resultat->EnCours(), 60000);
        QVERIFY2(resultat->LabelResume->text().startsWith("Aucune erreur, par : "),
                 qPrintable(resultat->LabelResume->text()));

        // The track is listed at once, selected.
        QCOMPARE(lanceur.Circuits->currentItem()->text(), QStringLiteral("anneau.pcr"));

        // "Essayer" asks how the trial is made, preset to one person alone; "Démarrer".
        QTest::mouseClick(resultat->ButtonEssayer, Qt::LeftButton);
        TDialogueEssai* essai = lanceur.DialogueEssai();
        QVERIFY(essai && essai->isVisible());
        QVERIFY(lanceur.Courses().empty());
        QCOMPARE(essai->Champs.NbJoueurs->value(), 1);
        QCOMPARE(essai->Champs.NbOrdinateurs->value(), 0);
        QTest::mouseClick(essai->Demarrer, Qt::LeftButton);
        QCOMPARE(lanceur.Courses().size(), std::size_t{1});
        TCourseMain* course = lanceur.Courses()[0];
        QVERIFY(QTest::qWaitForWindowExposed(course));
        QVERIFY(boite->messages.empty());
        QCOMPARE(course->Partie()->NombreJoueurs(), 1);
        QCOMPARE(course->Deroulement().Entete(), EnteteCourse(1, 0, TNiveau::Pilote, 0));
        QCOMPARE(course->Partie()->Circuit.Nom, std::string("anneau"));

        for (int coup = 0; coup < 200 && boite->messages.empty(); ++coup) {
            const TPoint p = pilote::CoupSuivant(*course->Partie(), 0);
            QTest::mousePress(course, Qt::LeftButton, {}, QPoint(p.X, p.Y));
            QTest::mouseRelease(course, Qt::LeftButton, {}, QPoint(p.X, p.Y));
        }
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QStringLiteral("Vous avez fait 1 tour(s)."));
        QDir::setCurrent(ancien);
    }
};

QTEST_MAIN(TestProgramme)
#include "test_programme.moc"
