// The launcher: the track list, "Demarrer" and its messages, the player count.
#include "BoiteMessage.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Editeur.h"
#include "Demarreur.h"
#include "PisteFichiers.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestDemarreur : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dossier_;
    QString ancien_;

    QDir Dossier() const { return QDir(dossier_->path()); }
    static QStringList Liste(const TCourseDemarreur& d) {
        QStringList noms;
        for (int i = 0; i < d.Circuits->count(); ++i)
            noms << d.Circuits->item(i)->text();
        return noms;
    }

  private slots:
    void init() {
        dossier_ = std::make_unique<QTemporaryDir>();
        ancien_ = QDir::currentPath();
        QDir::setCurrent(dossier_->path());
    }
    void cleanup() {
        QDir::setCurrent(ancien_);
        dossier_.reset();
    }

    void fenetreEtControles() {
        TCourseDemarreur d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Virolac"));
        QCOMPARE(d.size(), QSize(165, 266));
        QCOMPARE(d.Demarrer->text(), QStringLiteral("Demarrer"));
        QCOMPARE(d.Demarrer->geometry(), QRect(8, 8, 145, 25));
        QCOMPARE(d.NbJoueurs->geometry(), QRect(8, 40, 89, 22));
        QCOMPARE(d.NbJoueurs->value(), 2);
        QCOMPARE(d.NbJoueurs->minimum(), 1);
        QCOMPARE(d.NbJoueurs->maximum(), 8);
        QCOMPARE(d.Label2->text(), QStringLiteral("Joueur(s)"));
        QCOMPARE(d.Label1->text(), QStringLiteral("Course:"));
        QCOMPARE(d.Circuits->geometry(), QRect(8, 96, 145, 121));
        QCOMPARE(d.Editeur->text(), QStringLiteral("Editeur"));
        QCOMPARE(d.Editeur->geometry(), QRect(8, 232, 145, 25));
        QCOMPARE(d.Demarrer->nextInFocusChain(), static_cast<QWidget*>(d.Circuits));
        QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    void dossierSansCircuitAChaqueClic() {
        TBoiteMessageTemporaire boite;
        EcrireTexte(Dossier().filePath("notes.txt"), "rien");
        TCourseDemarreur d;
        QCOMPARE(d.Circuits->count(), 0);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(boite->messages.size(), std::size_t{2});
        for (const auto& m : boite->messages) {
            QCOMPARE(m.genre, TGenreMessage::Erreur);
            QCOMPARE(QString::fromStdString(m.texte), QStringLiteral("Aucune course disponible."));
        }
        QVERIFY(d.Courses().empty());
    }

    void listeTrieeSansEgardALaCasse() {
        EcrirePiste(Dossier(), "b.pcr", "B");
        EcrirePiste(Dossier(), "a.cir", "A");
        EcrirePiste(Dossier(), "C.PCR", "C");
        EcrirePiste(Dossier(), ".cachee.pcr", "cachee");
        QVERIFY(Dossier().mkdir("x.pcr"));
        EcrireTexte(Dossier().filePath("pcr"), "");
        EcrireTexte(Dossier().filePath("d.pcr.txt"), "");
        TCourseDemarreur d;
        QCOMPARE(Liste(d), (QStringList{".cachee.pcr", "a.cir", "b.pcr", "C.PCR"}));
        QCOMPARE(d.Circuits->selectedItems().size(), 0);
    }

    void sansSelectionLaPremiereEntreeDemarre() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "b.pcr", "Bravo");
        EcrirePiste(Dossier(), "a.cir", "Alpha");
        TCourseDemarreur d;
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        TCourseMain* course = d.Courses()[0];
        QVERIFY(course->isVisible());
        QCOMPARE(course->parent(), static_cast<QObject*>(&d));
        QCOMPARE(course->Partie()->Circuit.Nom, std::string("Alpha"));
        QCOMPARE(course->Partie()->NombreJoueurs(), 2);

        d.Circuits->item(1)->setSelected(true);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{2});
        QCOMPARE(d.Courses()[1]->Partie()->Circuit.Nom, std::string("Bravo"));
        QVERIFY(boite->messages.empty());
    }

    void deuxClicsDeuxCoursesIndependantes() {
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{2});
        TPartieCourse* p1 = d.Courses()[0]->Partie();
        TPartieCourse* p2 = d.Courses()[1]->Partie();
        QVERIFY(p1 != p2);
        // A move in the first window leaves the second race as it was.
        QTest::mousePress(d.Courses()[0], Qt::LeftButton, {}, QPoint(105, 40));
        QCOMPARE(p1->Joueur(0).Positions.size(), std::size_t{2});
        QCOMPARE(p1->JoueurCourant, 1);
        QCOMPARE(p2->Joueur(0).Positions.size(), std::size_t{1});
        QCOMPARE(p2->JoueurCourant, 0);
    }

    void circuitSupprimeApresLeDemarrage() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        QVERIFY(QFile::remove(Dossier().filePath("a.pcr")));
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QStringLiteral("Course introuvable."));
        QVERIFY(d.Courses().empty());
    }

    void nombreDeJoueurs_data() {
        QTest::addColumn<QString>("saisie");
        QTest::addColumn<int>("joueurs");
        QTest::addColumn<QString>("affiche");
        QTest::newRow("vide") << "" << 1 << "1";
        QTest::newRow("texte") << "abc" << 1 << "1";
        QTest::newRow("zero") << "0" << 1 << "1";
        QTest::newRow("douze") << "12" << 8 << "8";
        QTest::newRow("cinq") << "5" << 5 << "5";
        QTest::newRow("negatif") << "-3" << 1 << "1";
    }
    void nombreDeJoueurs() {
        QFETCH(QString, saisie);
        QFETCH(int, joueurs);
        QFETCH(QString, affiche);
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.NbJoueurs->setFocus();
        d.NbJoueurs->selectAll();
        QTest::keyClick(d.NbJoueurs, Qt::Key_Delete);
        QTest::keyClicks(d.NbJoueurs, saisie);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        QCOMPARE(d.Courses()[0]->Partie()->NombreJoueurs(), joueurs);
        QCOMPARE(d.NbJoueurs->text(), affiche);
    }

    void nombreMalformeLaisseLaFenetreOuverte() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "a.pcr", "A");
        EcrireTexte(Dossier().filePath("a.pcr"), "nom A\r\nnb_checkpoints deux\r\n");
        TCourseDemarreur d;
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::ErreurNonTraitee);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QStringLiteral("'deux' n'est pas une valeur entière correcte"));
        QCOMPARE(d.Courses().size(), std::size_t{1});
        TCourseMain* course = d.Courses()[0];
        QVERIFY(course->isVisible());
        QCOMPARE(course->Partie()->NombreJoueurs(), 0);
        // Harmless: presses play nothing, movements keep the caption.
        QTest::mousePress(course, Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseMove(course, QPoint(50, 50));
        course->repaint();
        QCOMPARE(course->windowTitle(), QStringLiteral("Virolac"));
        QCOMPARE(boite->messages.size(), std::size_t{1});
    }

    void editeurMontreLaMemeFenetre() {
        QWidget editeur;
        TCourseDemarreur d(&editeur);
        QVERIFY(!editeur.isVisible());
        QTest::mouseClick(d.Editeur, Qt::LeftButton);
        QVERIFY(editeur.isVisible());
        QTest::mouseClick(d.Editeur, Qt::LeftButton);
        QVERIFY(editeur.isVisible());
    }

    // The first "Editeur" shows a blank drawing; closing the launcher asks before the
    // editor's unsaved drawing is lost, and stays open on "Annuler".
    void fermerDemandeAvantDePerdreLeDessin() {
        TFormEditeurCourse editeur;
        TCourseDemarreur d(&editeur);
        d.show();
        QVERIFY(!editeur.Editeur().ImageCircuit);
        QTest::mouseClick(d.Editeur, Qt::LeftButton);
        QVERIFY(editeur.Editeur().ImageCircuit);
        TBoiteMessageTemporaire boite;
        editeur.ButtonContinu->click();
        QTest::mousePress(editeur.PaintBoxCircuit, Qt::LeftButton, {}, QPoint(10, 10));
        QMouseEvent e(QEvent::MouseMove, QPointF(100, 10), QPointF(100, 10), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editeur.PaintBoxCircuit, &e);
        QTest::mouseRelease(editeur.PaintBoxCircuit, Qt::LeftButton, {}, QPoint(100, 10));

        boite->Reponse = TReponseQuestion::Annuler;
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Question);
        boite->Reponse = TReponseQuestion::NePasEnregistrer;
        QVERIFY(d.close());
        QCOMPARE(boite->messages.size(), std::size_t{2});
    }

    void routinesDuDemarreur() {
        QCOMPARE(CircuitChoisi({}, -1), std::optional<std::string>{});
        QCOMPARE(CircuitChoisi({"a", "b"}, -1), std::optional<std::string>{"a"});
        QCOMPARE(CircuitChoisi({"a", "b"}, 1), std::optional<std::string>{"b"});
        QCOMPARE(NombreJoueurs(" 7 "), 7);
        QCOMPARE(NombreJoueurs("0003"), 3);
        QCOMPARE(NombreJoueurs("99999999999999999999"), 8);
        QCOMPARE(NombreJoueurs("+4"), 4);
        QCOMPARE(NombreJoueurs("4x"), 1);
    }
};

QTEST_MAIN(TestDemarreur)
#include "test_demarreur.moc"
