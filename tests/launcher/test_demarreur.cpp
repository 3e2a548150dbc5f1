// The launcher: the track list, "Demarrer" and its messages, the player count.
#include "BoiteMessage.h"
#include "CentrageFenetre.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Editeur.h"
#include "Demarreur.h"
#include "ImageEcriture.h"
#include "PisteFichiers.h"
#include "Traductions.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolTip>
#include <QtTest>

#include <QTranslator>

#include <cstdio>
#include <memory>

// Drives the launcher window through its own controls with simulated clicks and keys, then checks
// the fields, the recorded messages and the races it started. The track list is filled when
// TCourseDemarreur is built, so a test writes its tracks into the current folder first and creates
// the launcher afterwards. Tests that expect a message, or expect none, put a
// TBoiteMessageTemporaire in place before the action and read its record. Started races are
// reached through Courses(), in starting order. Functions ending in _data supply the rows for the
// test of the same name.
class TestDemarreur : public QObject {
    Q_OBJECT

    std::unique_ptr<TDossierCourant> dossier_;

    QDir Dossier() const { return dossier_->Dossier(); }
    // Reads the texts in displayed order, so that one comparison checks both the content of the
    // list and its sorting.
    static QStringList Liste(const TCourseDemarreur& d) {
        QStringList noms;
        for (int i = 0; i < d.Circuits->count(); ++i)
            noms << d.Circuits->item(i)->text();
        return noms;
    }

  private slots:
    // Qt Test calls this before each test function and before each row of a data-driven one, so no
    // row sees files left by an earlier row.
    void init() { dossier_ = std::make_unique<TDossierCourant>(); }
    // Ends the folder's life here and not in the next init(): an assignment there would build the
    // new folder while the old one still existed.
    void cleanup() { dossier_.reset(); }

    // The window is not shown: texts, geometry and ranges must already be set by the constructor,
    // even in a folder without tracks.
    void fenetreEtControles() {
        TCourseDemarreur d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Virolac"));
        QCOMPARE(d.size(), QSize(165, 504));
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
        // Checks just the first link of the tab order; the next test walks the whole chain.
        QCOMPARE(d.Demarrer->nextInFocusChain(), static_cast<QWidget*>(d.Circuits));
        QVERIFY(!(d.windowFlags() & Qt::WindowMaximizeButtonHint));
    }

    // Below the original controls: computers, their level, the laps that win, the help key;
    // tabbing goes through them after the original ones.
    void controlesDesOrdinateursEtDesTours() {
        TCourseDemarreur d;
        QCOMPARE(d.LabelOrdinateurs->text(), QStringLiteral("Ordinateur(s) :"));
        QCOMPARE(d.LabelOrdinateurs->pos(), QPoint(8, 268));
        QCOMPARE(d.NbOrdinateurs->geometry(), QRect(8, 284, 89, 22));
        QCOMPARE(d.NbOrdinateurs->minimum(), 0);
        QCOMPARE(d.NbOrdinateurs->maximum(), 8);
        QCOMPARE(d.NbOrdinateurs->value(), 0);
        QCOMPARE(d.Niveau->geometry(), QRect(8, 314, 145, 21));
        QVERIFY(!d.Niveau->isEditable());
        QCOMPARE(d.Niveau->count(), 3);
        QCOMPARE(d.Niveau->itemText(0), QStringLiteral("Débutant"));
        QCOMPARE(d.Niveau->itemText(1), QStringLiteral("Pilote"));
        QCOMPARE(d.Niveau->itemText(2), QStringLiteral("Champion"));
        // The preselected level is the middle entry, not the first one a combo box would fall back
        // to.
        QCOMPARE(d.Niveau->currentText(), QStringLiteral("Pilote"));
        QCOMPARE(d.LabelTours->text(), QStringLiteral("Tours à faire (0 : sans fin) :"));
        QCOMPARE(d.LabelTours->pos(), QPoint(8, 344));
        QCOMPARE(d.NbTours->geometry(), QRect(8, 360, 89, 22));
        QCOMPARE(d.NbTours->minimum(), 0);
        QCOMPARE(d.NbTours->maximum(), 99);
        QCOMPARE(d.NbTours->value(), 0);
        QCOMPARE(d.LabelAide->text(), QStringLiteral("F1 dans une course : aide"));
        QCOMPARE(d.LabelAide->pos(), QPoint(8, 484));
        // The width of a text depends on the font, so the labels are held to their own size hint
        // and not to pixel values; a smaller label would cut its text.
        for (QLabel* l : {d.LabelOrdinateurs, d.LabelTours, d.LabelAide})
            QCOMPARE(l->size(), l->sizeHint());
        // Tab from "Demarrer" goes through every control in this order, and back.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // QApplication::focusWidget() is null while no window of the program is active, and the
        // keys below are sent to the widget it returns.
        d.activateWindow();
        // "Demarrer" stands at both ends: ten Tab presses visit the ten controls, and the last
        // press proves that the chain closes.
        const QList<QWidget*> ordre{d.Demarrer,      d.Circuits,    d.Editeur, d.NbJoueurs,
                                    d.NbOrdinateurs, d.Niveau,      d.NbTours, d.Joueurs,
                                    d.Revoir,        d.Championnat, d.Demarrer};
        d.Demarrer->setFocus();
        for (int k = 1; k < ordre.size(); ++k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* f = QApplication::focusWidget();
            // The focus may sit on an inner widget, so the search climbs the parents until it
            // meets a listed control. If none is found, f ends null and the comparison fails.
            while (f && !ordre.contains(f))
                f = f->parentWidget(); // a spin box's text field
            QCOMPARE(f, ordre[k]);
        }
    }

    // The computer count follows the player count's rules: any text is allowed, a text that
    // is not a number counts as 0, a number beyond the range goes to the nearer bound; the
    // lap target likewise within 0..99.
    void champsDesOrdinateursEtDesTours_data() {
        QTest::addColumn<QString>("ordinateurs");
        QTest::addColumn<QString>("tours");
        QTest::addColumn<int>("nbOrdinateurs");
        QTest::addColumn<int>("nbTours");
        QTest::newRow("vides") << ""
                               << "" << 0 << 0;
        QTest::newRow("textes") << "deux"
                                << "trois" << 0 << 0;
        // Both values are past the upper bound: 12 computers become 8, and 150 laps become 99.
        QTest::newRow("au-dela") << "12"
                                 << "150" << 8 << 99;
        QTest::newRow("negatifs") << "-1"
                                  << "-5" << 0 << 0;
        QTest::newRow("dans les bornes") << "1"
                                         << "3" << 1 << 3;
    }
    void champsDesOrdinateursEtDesTours() {
        QFETCH(QString, ordinateurs);
        QFETCH(QString, tours);
        QFETCH(int, nbOrdinateurs);
        QFETCH(int, nbTours);
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        // The texts are typed key by key, because setValue() would bring a number into range
        // itself and could not enter a word at all.
        for (auto [champ, texte] :
             {std::pair{d.NbOrdinateurs, ordinateurs}, std::pair{d.NbTours, tours}}) {
            champ->setFocus();
            champ->selectAll();
            // With the whole text selected, Delete leaves the field empty. The "vides" row types
            // nothing more, so it tests exactly that state.
            QTest::keyClick(champ, Qt::Key_Delete);
            QTest::keyClicks(champ, texte);
        }
        // Index 2 is "Champion", different from the preset "Pilote", so the level found in the
        // race header must come from this choice.
        d.Niveau->setCurrentIndex(2);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        // Read after the click: starting a race also puts the corrected number back in the field.
        QCOMPARE(d.NbOrdinateurs->value(), nbOrdinateurs);
        QCOMPARE(d.NbTours->value(), nbTours);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        // A reference into the race's own data, so its last use comes before the window is closed
        // at the end of the test.
        const TEnteteRejeu& e = d.Courses()[0]->Deroulement().Entete();
        QCOMPARE(e.ToursAFaire, nbTours);
        // The player count was not touched and keeps its initial value, 2.
        QCOMPARE(static_cast<int>(e.Joueurs.size()), 2);
        // Computers are the last players; more computers than players: every one.
        for (int k = 0; k < 2; ++k) {
            // With 1 computer, k >= 1 holds for the second player alone; with 8, k >= -6 holds for
            // both; with 0, k >= 2 holds for neither.
            QCOMPARE(e.Joueurs[static_cast<std::size_t>(k)].Ordinateur, k >= 2 - nbOrdinateurs);
            if (e.Joueurs[static_cast<std::size_t>(k)].Ordinateur)
                QCOMPARE(e.Joueurs[static_cast<std::size_t>(k)].Niveau, TNiveau::Champion);
        }
        d.Courses()[0]->close();
    }

    void dossierSansCircuitAChaqueClic() {
        TBoiteMessageTemporaire boite;
        // The folder is not empty, but its one file does not have a track's extension, so the list
        // stays empty.
        EcrireTexte(Dossier().filePath("notes.txt"), "rien");
        TCourseDemarreur d;
        QCOMPARE(d.Circuits->count(), 0);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        // One message per click: the second failure is reported like the first, not silenced.
        QCOMPARE(boite->messages.size(), std::size_t{2});
        for (const auto& m : boite->messages) {
            QCOMPARE(m.genre, TGenreMessage::Erreur);
            QCOMPARE(QString::fromStdString(m.texte), QStringLiteral("Aucune course disponible."));
        }
        QVERIFY(d.Courses().empty());
    }

    // Both extensions count in either case, and hidden files are listed. A folder named like a
    // track, a file called just "pcr" and a name that goes on after ".pcr" are left out.
    void listeTrieeSansEgardALaCasse() {
        EcrirePiste(Dossier(), "b.pcr", "B");
        EcrirePiste(Dossier(), "a.cir", "A");
        EcrirePiste(Dossier(), "C.PCR", "C");
        EcrirePiste(Dossier(), ".cachee.pcr", "cachee");
        QVERIFY(Dossier().mkdir("x.pcr"));
        EcrireTexte(Dossier().filePath("pcr"), "");
        EcrireTexte(Dossier().filePath("d.pcr.txt"), "");
        TCourseDemarreur d;
        // A plain byte comparison would put "C.PCR" before "a.cir", since capitals come before
        // small letters in ASCII.
        QCOMPARE(Liste(d), (QStringList{".cachee.pcr", "a.cir", "b.pcr", "C.PCR"}));
        // Nothing is preselected at the start, which is why "Demarrer" needs a rule for an empty
        // selection.
        QCOMPARE(d.Circuits->selectedItems().size(), 0);
    }

    // Covers both ways of choosing: the first entry of the sorted list when nothing is selected,
    // otherwise the selected one.
    void sansSelectionLaPremiereEntreeDemarre() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "b.pcr", "Bravo");
        EcrirePiste(Dossier(), "a.cir", "Alpha");
        TCourseDemarreur d;
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        TCourseMain* course = d.Courses()[0];
        QVERIFY(course->isVisible());
        // Being a child of the launcher, the race window is destroyed with it under Qt's ownership
        // rule.
        QCOMPARE(course->parent(), static_cast<QObject*>(&d));
        // a.cir is first in the sorted list although b.pcr was written before it, so the order of
        // creation plays no part.
        QCOMPARE(course->Partie()->Circuit.Nom, std::string("Alpha"));
        QCOMPARE(course->Partie()->NombreJoueurs(), 2);

        // Selects the entry without setting a current row, so the start has to follow the
        // selection.
        d.Circuits->item(1)->setSelected(true);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{2});
        // A new race goes to the end of Courses(), and the first one stays at index 0.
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
        // The list of positions starts with one entry, as the second race still shows below. The
        // accepted move adds another and passes the turn from player 0 to player 1.
        QCOMPARE(p1->Joueur(0).Positions.size(), std::size_t{2});
        QCOMPARE(p1->JoueurCourant, 1);
        QCOMPARE(p2->Joueur(0).Positions.size(), std::size_t{1});
        QCOMPARE(p2->JoueurCourant, 0);
    }

    // File names are bytes: one in Latin-1 is listed (shown as the system shows it, with a
    // replacement mark) and a race starts on that very file.
    void nomEnLatin1() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "a.pcr", "A");
        // "Été.pcr" in Latin-1, in the current folder (the test's own)
        QCOMPARE(std::rename("a.pcr", "\xC9t\xE9.pcr"), 0);
        TCourseDemarreur d;
        // The bytes C9 and E9 are not valid UTF-8 here, so each is shown as U+FFFD, while the "t"
        // between them is kept.
        QCOMPARE(Liste(d), QStringList{QString::fromUtf8("\uFFFDt\uFFFD.pcr")});
        // The shown text can no longer be turned back into the file name, so the start has to use
        // the original bytes and not the list entry's text.
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QVERIFY(boite->messages.empty());
        QCOMPARE(d.Courses().size(), std::size_t{1});
        QCOMPARE(d.Courses()[0]->Partie()->Circuit.Nom, std::string("A"));
        QCOMPARE(d.Courses()[0]->Partie()->NombreJoueurs(), 2);
        QVERIFY(d.Courses()[0]->Partie()->Circuit.Zones);
        // The temporary folder's clean-up goes through Qt, which cannot name this file.
        QCOMPARE(std::remove("\xC9t\xE9.pcr"), 0);
    }

    void traductionsDeQtEnFrancais() {
        // The result is kept in a variable to the end of the test, so that whatever it owns
        // outlives both lookups.
        const auto traductions = InstallerTraductionsQt();
        // The French texts come from a package of the system, so their absence skips the test and
        // does not fail it.
        if (!traductions) QSKIP("traductions de Qt absentes (paquet qt6-translations-l10n)");
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"),
                 QStringLiteral("Annuler"));
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Save"),
                 QStringLiteral("Enregistrer"));
    }

    void centrageParLeCadre() {
        // A 167 x 287 frame (one-pixel borders, a 20-pixel title bar) on a 1280 x 1024 zone.
        QCOMPARE(PositionCentree(QRect(0, 0, 1280, 1024), QSize(167, 287)), QPoint(556, 368));
        // The zone does not start at 0,0, so its corner is added: 100 + (1180 - 640) / 2 = 370 and
        // 30 + (994 - 480) / 2 = 287.
        QCOMPARE(PositionCentree(QRect(100, 30, 1180, 994), QSize(640, 480)), QPoint(370, 287));
    }

    void circuitSupprimeApresLeDemarrage() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        // Removed once the launcher has read the folder: the entry is still listed, and the
        // failure appears when the race is started.
        QVERIFY(QFile::remove(Dossier().filePath("a.pcr")));
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QStringLiteral("Course introuvable."));
        // A track that cannot be found leaves no race behind, unlike a malformed one, whose window
        // stays open.
        QVERIFY(d.Courses().empty());
    }

    // The allowed range is 1 to 8. Text that is not a number counts as 0 and so is raised to 1,
    // and 12 is lowered to 8. The third column is the text the field must show after the click.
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
        // The field has to accept letters and out-of-range numbers while typing; the correction
        // comes with the click on "Demarrer".
        QTest::keyClicks(d.NbJoueurs, saisie);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        QCOMPARE(d.Courses()[0]->Partie()->NombreJoueurs(), joueurs);
        // Compares the text and not the value, because the user must see the number that was
        // really used: after typing "abc" the field reads "1".
        QCOMPARE(d.NbJoueurs->text(), affiche);
    }

    void nombreMalformeLaisseLaFenetreOuverte() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "a.pcr", "A");
        // Writes over the track file just made: the name is readable, but "deux" stands where a
        // whole number is expected.
        EcrireTexte(Dossier().filePath("a.pcr"), "nom A\r\nnb_checkpoints deux\r\n");
        TCourseDemarreur d;
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        // A conversion error has its own message kind, distinct from the Erreur used for a missing
        // track.
        QCOMPARE(boite->messages[0].genre, TGenreMessage::ErreurNonTraitee);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QStringLiteral("'deux' n'est pas une valeur entière correcte"));
        // The race is registered and visible although its loading stopped halfway; it has no
        // players, as the check below shows.
        QCOMPARE(d.Courses().size(), std::size_t{1});
        TCourseMain* course = d.Courses()[0];
        QVERIFY(course->isVisible());
        QCOMPARE(course->Partie()->NombreJoueurs(), 0);
        // Harmless: presses play nothing, movements keep the caption.
        QTest::mousePress(course, Qt::LeftButton, {}, QPoint(100, 40));
        QTest::mouseMove(course, QPoint(50, 50));
        // Forces an immediate paint, so that drawing a half-loaded race is exercised here and not
        // left to a later event.
        course->repaint();
        QCOMPARE(course->windowTitle(), QStringLiteral("Virolac"));
        // Still the one message from the start: the press, the movement and the paint added none.
        QCOMPARE(boite->messages.size(), std::size_t{1});
    }

    void editeurMontreLaMemeFenetre() {
        // Declared before the launcher, which is given its address, so it is destroyed after it. A
        // plain QWidget is enough, since this test needs nothing more than showing a window.
        QWidget editeur;
        TCourseDemarreur d(&editeur);
        QVERIFY(!editeur.isVisible());
        QTest::mouseClick(d.Editeur, Qt::LeftButton);
        QVERIFY(editeur.isVisible());
        // A second click must leave the window open; the button shows it and does not toggle it.
        QTest::mouseClick(d.Editeur, Qt::LeftButton);
        QVERIFY(editeur.isVisible());
    }

    // The first "Editeur" shows a blank drawing; closing the launcher asks before the
    // editor's unsaved drawing is lost, and stays open on "Annuler".
    void fermerDemandeAvantDePerdreLeDessin() {
        // Declared first so that it outlives the launcher, which asks it about unsaved work when
        // closing.
        TFormEditeurCourse editeur;
        TCourseDemarreur d(&editeur);
        d.show();
        // There is no picture until the editor is opened from the launcher; the click below
        // creates the blank one.
        QVERIFY(!editeur.Editeur().ImageCircuit);
        QTest::mouseClick(d.Editeur, Qt::LeftButton);
        QVERIFY(editeur.Editeur().ImageCircuit);
        TBoiteMessageTemporaire boite;
        // From here to the release a stroke is drawn from (10, 10) to (100, 10), which leaves the
        // drawing with unsaved changes.
        editeur.ButtonContinu->click();
        QTest::mousePress(editeur.PaintBoxCircuit, Qt::LeftButton, {}, QPoint(10, 10));
        // Built by hand so that the event carries the left button as held down. As in any move
        // event, the button that caused it is NoButton, and the held state is in the argument
        // after it.
        QMouseEvent e(QEvent::MouseMove, QPointF(100, 10), QPointF(100, 10), Qt::NoButton,
                      Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(editeur.PaintBoxCircuit, &e);
        QTest::mouseRelease(editeur.PaintBoxCircuit, Qt::LeftButton, {}, QPoint(100, 10));

        // The answer must be set before close(), because the question is asked and answered inside
        // that call.
        boite->Reponse = TReponseQuestion::Annuler;
        // QWidget::close() returns false when the window refuses to close.
        QVERIFY(!d.close());
        QVERIFY(d.isVisible());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Question);
        boite->Reponse = TReponseQuestion::NePasEnregistrer;
        QVERIFY(d.close());
        // The question comes again at the second attempt: an earlier "Annuler" is not remembered
        // as an answer.
        QCOMPARE(boite->messages.size(), std::size_t{2});
    }

    // A track written by the editor joins the list at its place, selected; one written
    // elsewhere leaves the list and its selection alone; other new files wait for the next
    // start, as always.
    void pisteEcriteListeeEtChoisie() {
        EcrirePiste(Dossier(), "b.pcr", "B");
        EcrirePiste(Dossier(), "d.pcr", "D");
        TCourseDemarreur d;
        d.Circuits->setCurrentRow(1); // the user's choice: d.pcr
        // Both C.pcr and e.pcr appear after the list was read, but CircuitEcrit() is told of C.pcr
        // alone, so e.pcr must stay absent.
        EcrirePiste(Dossier(), "C.pcr", "C");
        EcrirePiste(Dossier(), "e.pcr", "E");
        // The "/." ending names the same folder with a different text, so comparing the two paths
        // as plain strings would not recognise it.
        d.CircuitEcrit(Dossier().path().toStdString() + "/.", "C.pcr");
        QCOMPARE(Liste(d), (QStringList{"b.pcr", "C.pcr", "d.pcr"}));
        // The new entry takes over the selection from d.pcr; two selected entries would make the
        // next start ambiguous.
        QCOMPARE(d.Circuits->selectedItems().size(), 1);
        QCOMPARE(d.Circuits->currentItem()->text(), QStringLiteral("C.pcr"));

        QTemporaryDir ailleurs;
        EcrirePiste(QDir(ailleurs.path()), "a.pcr", "A");
        // If the folder were not checked, "a.pcr" would wrongly appear at the top of the list.
        d.CircuitEcrit(ailleurs.path().toStdString(), "a.pcr");
        QCOMPARE(Liste(d), (QStringList{"b.pcr", "C.pcr", "d.pcr"}));
        QCOMPARE(d.Circuits->currentItem()->text(), QStringLiteral("C.pcr"));

        // The name is already listed: no second entry is added, and the selection moves to the
        // existing one.
        d.CircuitEcrit(Dossier().path().toStdString(), "b.pcr"); // written again
        QCOMPARE(Liste(d), (QStringList{"b.pcr", "C.pcr", "d.pcr"}));
        QCOMPARE(d.Circuits->selectedItems().size(), 1);
        QCOMPARE(d.Circuits->currentItem()->text(), QStringLiteral("b.pcr"));
        // The race started is the one just written, which shows that the new selection counts for
        // "Demarrer" and not just for display.
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        QCOMPARE(d.Courses()[0]->Partie()->Circuit.Nom, std::string("B"));
    }

    void infobulleDUnePiste_data() {
        QTest::addColumn<QByteArray>("lignes"); // the track file's lines after "zones"
        QTest::addColumn<QString>("titre");     // what the tooltip starts with
        QTest::addColumn<bool>("image");
        QTest::newRow("nom et image")
            << QByteArray("nom Circuit du lac\r\nimage fond.bmp")
            << "<b>Circuit du lac</b><br><img src=\"data:image/png;base64," << true;
        // Four rules in one row: the last "nom" line wins, bytes C9 and E9 are read as É and é,
        // the characters special to HTML are escaped, and FOND.BMP finds fond.bmp while the text
        // after ";" is ignored.
        QTest::newRow("le dernier nom, en page de code 1252")
            << QByteArray("nom Premier\r\nnom \xC9t\xE9 & <co>\r\nimage FOND.BMP ; la casse")
            << QString::fromUtf8("<b>Été &amp; &lt;co&gt;</b><br><img") << true;
        QTest::newRow("image en GIF")
            << QByteArray("nom G\r\nimage fond.gif") << "<b>G</b><br><img" << true;
        QTest::newRow("sans nom") << QByteArray("image fond.bmp") << "<i>Piste sans nom</i><br><img"
                                  << true;
        QTest::newRow("image absente")
            << QByteArray("nom A\r\nimage absente.bmp") << "<b>A</b><br>Image illisible" << false;
        // petite.bmp is a valid picture of 320 x 240, but the board is 640 x 480, so it is refused
        // like a missing one.
        QTest::newRow("image d'une autre taille")
            << QByteArray("nom A\r\nimage petite.bmp") << "<b>A</b><br>Image illisible" << false;
    }
    // Resting on a track shows its name and a quarter-size picture of its board.
    void infobulleDUnePiste() {
        QFETCH(QByteArray, lignes);
        QFETCH(QString, titre);
        QFETCH(bool, image);
        EcrirePiste(Dossier(), "p.pcr", "P");
        EcrireTexte(Dossier().filePath("p.pcr"),
                    "zones zones.bmp\r\n" + lignes.toStdString() + "\r\n");
        // The picture, in a colour that a GIF keeps as it is.
        const TBitmap fond(640, 480, 0xCC6600);
        EnregistrerBMP(fond, Dossier().filePath("fond.bmp").toStdString());
        EnregistrerGIF(fond, Dossier().filePath("fond.gif").toStdString());
        EnregistrerBMP(TBitmap(320, 240, 0xCC6600), Dossier().filePath("petite.bmp").toStdString());
        TCourseDemarreur d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QListWidgetItem* entree = d.Circuits->item(0);
        // visualItemRect() gives viewport coordinates, so the help event goes to the viewport and
        // not to the list itself.
        const QPoint centre = d.Circuits->visualItemRect(entree).center();
        QHelpEvent aide(QEvent::ToolTip, centre, d.Circuits->viewport()->mapToGlobal(centre));
        d.Infobulles().Delai = std::chrono::minutes(1); // however loaded the machine
        QApplication::sendEvent(d.Circuits->viewport(), &aide);
        // The entry shows "…" while its tooltip is being prepared, so a change of text marks the
        // end of the wait, which lasts a minute at most.
        QTRY_VERIFY_WITH_TIMEOUT(entree->toolTip() != QStringLiteral("…"), 60000);
        const QString texte = entree->toolTip();
        // On failure just the first 120 characters are printed, since the embedded picture makes
        // the text very long.
        QVERIFY2(texte.startsWith(titre), qPrintable(texte.left(120)));
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), texte);
        // Rows without a picture end here, so the check on a deleted file below runs for the rows
        // with one.
        if (!image) return;
        // "base64," is 7 characters long: the picture's data starts right after it and ends at the
        // next quotation mark.
        const qsizetype debut = texte.indexOf("base64,") + 7;
        const QImage apercu = QImage::fromData(
            QByteArray::fromBase64(texte.mid(debut, texte.indexOf('"', debut) - debut).toLatin1()));
        // A quarter of each side: 640 / 4 = 160 and 480 / 4 = 120.
        QCOMPARE(apercu.size(), QSize(160, 120));
        // The low byte of a TBitmap colour is red: 0xCC6600 gives red 0x00 = 0, green 0x66 = 102
        // and blue 0xCC = 204. Swapped channels would show here.
        QCOMPARE(apercu.pixelColor(80, 60), QColor(0, 102, 204));
        // A file gone since the listing.
        QVERIFY(QFile::remove(Dossier().filePath("p.pcr")));
        QCOMPARE(d.InfobulleCircuit("p.pcr"), QStringLiteral("Piste illisible"));
    }

    // The editor's "Essayer" asks how the trial is made, with the launcher's controls,
    // preset to one person alone whatever the launcher holds.
    void essaiPreregleAUnePersonne_data() {
        QTest::addColumn<int>("joueurs");
        QTest::addColumn<int>("ordinateurs");
        QTest::addColumn<int>("niveau");
        QTest::addColumn<int>("tours");
        QTest::addColumn<bool>("annule");
        // -1 means that the dialog's fields are left as they open, so the race must come from the
        // presets.
        QTest::newRow("réglages d'origine") << -1 << -1 << -1 << -1 << false;
        QTest::newRow("annulé") << -1 << -1 << -1 << -1 << true;
        QTest::newRow("deux, dont un ordinateur champion, trois tours")
            << 2 << 1 << 2 << 3 << false;
    }
    void essaiPreregleAUnePersonne() {
        QFETCH(int, joueurs);
        QFETCH(int, ordinateurs);
        QFETCH(int, niveau);
        QFETCH(int, tours);
        QFETCH(bool, annule);
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        // 4 players and 2 computers differ from the dialog's presets of 1 and 0, so values copied
        // from the launcher would be noticed.
        d.NbJoueurs->setValue(4);
        d.NbOrdinateurs->setValue(2);
        d.show();
        QWidget demandeur;
        demandeur.show();
        d.EssayerCircuit(&demandeur, Dossier().path().toStdString(), "a.pcr");
        TDialogueEssai* e = d.DialogueEssai();
        QVERIFY(e && e->isVisible());
        QCOMPARE(e->parentWidget(), &demandeur);
        QCOMPARE(e->windowTitle(), QStringLiteral("Essayer la piste"));
        // A reference into the dialog: like e, it must not be used once the dialog has gone.
        const TChampsCourse& c = e->Champs;
        QCOMPARE(c.Label2->text(), d.Label2->text());
        QCOMPARE(c.LabelOrdinateurs->text(), d.LabelOrdinateurs->text());
        QCOMPARE(c.LabelTours->text(), d.LabelTours->text());
        QCOMPARE(e->LabelNiveau->text(), QStringLiteral("Niveau :"));
        for (auto [champ, lanceur] : {std::pair{c.NbJoueurs, d.NbJoueurs},
                                      {c.NbOrdinateurs, d.NbOrdinateurs},
                                      {c.NbTours, d.NbTours}}) {
            QCOMPARE(champ->minimum(), lanceur->minimum());
            QCOMPARE(champ->maximum(), lanceur->maximum());
        }
        QCOMPARE(c.Niveau->count(), 3);
        QCOMPARE(c.Niveau->itemText(0), QStringLiteral("Débutant"));
        QCOMPARE(c.NbJoueurs->value(), 1);
        QCOMPARE(c.NbOrdinateurs->value(), 0);
        QCOMPARE(c.Niveau->currentText(), QStringLiteral("Pilote"));
        QCOMPARE(c.NbTours->value(), 0);
        QCOMPARE(e->Demarrer->text(), QStringLiteral("Démarrer"));
        QVERIFY(e->Demarrer->isDefault());
        // Opening the dialog starts nothing; a race needs its "Démarrer" button.
        QVERIFY(d.Courses().empty());
        if (joueurs >= 0) {
            c.NbJoueurs->setValue(joueurs);
            c.NbOrdinateurs->setValue(ordinateurs);
            c.Niveau->setCurrentIndex(niveau);
            c.NbTours->setValue(tours);
        }
        QTest::mouseClick(annule ? e->Annuler : e->Demarrer, Qt::LeftButton);
        // The dialog may disappear some time after the click, so the check is repeated while
        // events are processed.
        QTRY_VERIFY(!d.DialogueEssai());
        if (annule) {
            QVERIFY(d.Courses().empty());
            return;
        }
        QCOMPARE(d.Courses().size(), std::size_t{1});
        // The expected header is built from the same four settings, and its comparison covers
        // players, computers, level and laps at once. Without any change in the dialog they are 1,
        // 0, Pilote and 0.
        const TEnteteRejeu attendu =
            joueurs < 0 ? EnteteCourse(1, 0, TNiveau::Pilote, 0)
                        : EnteteCourse(joueurs, ordinateurs, static_cast<TNiveau>(niveau), tours);
        QCOMPARE(d.Courses()[0]->Deroulement().Entete(), attendu);
        QCOMPARE(d.Courses()[0]->Partie()->Circuit.Nom, std::string("A"));
        // The launcher's own fields are as they were.
        QCOMPARE(d.NbJoueurs->value(), 4);
        QCOMPARE(d.NbOrdinateurs->value(), 2);
    }

    // Calls the launcher's helper functions directly, without a window, for cases that are awkward
    // to reach by clicking.
    void routinesDuDemarreur() {
        // -1 stands for no selection: it gives the first name if there is one, and no value for an
        // empty list.
        QCOMPARE(CircuitChoisi({}, -1), std::optional<std::string>{});
        QCOMPARE(CircuitChoisi({"a", "b"}, -1), std::optional<std::string>{"a"});
        QCOMPARE(CircuitChoisi({"a", "b"}, 1), std::optional<std::string>{"b"});
        QCOMPARE(NombreJoueurs(" 7 "), 7);
        QCOMPARE(NombreJoueurs("0003"), 3);
        // This number does not fit in 64 bits. It must still go to the upper bound and not be
        // taken for text, which would give 1.
        QCOMPARE(NombreJoueurs("99999999999999999999"), 8);
        QCOMPARE(NombreJoueurs("+4"), 4);
        // Digits followed by a letter are not a number: the text counts as 0, raised to 1, and the
        // leading 4 is not kept.
        QCOMPARE(NombreJoueurs("4x"), 1);
        QCOMPARE(NombreDansBornes("0", 0, 8), 0);
        QCOMPARE(NombreDansBornes("-0", 0, 99), 0);
        // Surrounding spaces are ignored and a leading zero does not mean octal, which would give
        // 34.
        QCOMPARE(NombreDansBornes(" 042 ", 0, 99), 42);
        QCOMPARE(NombreDansBornes("1234567890123", 0, 99), 99);
    }
};

// Creates the QApplication that the widgets need and runs the test slots. The .moc file is
// included after it because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestDemarreur)
#include "test_demarreur.moc"
