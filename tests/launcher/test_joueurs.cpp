// The players' set-up on the real launcher: "Joueurs…" and its dialog, the rows that make
// the race (names and drivers), the shortcuts that agree with them both ways, the replay
// of such a race, the computers' pace and the set-up remembered in the user's settings.
#include "BoiteMessage.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Regles.h"
#include "Course_Rejeu.h"
#include "DialogueFixe.h"
#include "DialogueJoueurs.h"
#include "ExecutionRejeu.h"
#include "PisteFichiers.h"

#include <QApplication>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

TJoueurCourse Personne(std::string nom = {}) {
    TJoueurCourse j;
    j.Nom = std::move(nom);
    return j;
}
TJoueurCourse Ordinateur(TNiveau niveau, std::string nom = {}) {
    return TJoueurCourse{true, niveau, std::move(nom)};
}

// The drivers of the dialog's first n rows, as their lists show them.
QStringList Pilotes(const TDialogueJoueurs& d, int n) {
    QStringList l;
    for (int k = 0; k < n; ++k)
        l << d.Pilotes[static_cast<std::size_t>(k)]->currentText();
    return l;
}

} // namespace

class TestJoueurs : public QObject {
    Q_OBJECT

    std::unique_ptr<TDossierCourant> dossier_;

    QDir Dossier() const { return dossier_->Dossier(); }

    // "Joueurs…" clicked: the dialog, open and modal to the launcher.
    static TDialogueJoueurs* Ouvrir(TCourseDemarreur& d) {
        QTest::mouseClick(d.Joueurs, Qt::LeftButton);
        TDialogueJoueurs* j = d.DialogueJoueurs();
        [&] {
            QVERIFY(j && j->isVisible());
            QCOMPARE(j->parentWidget(), static_cast<QWidget*>(&d));
            QVERIFY(j->isModal());
            QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(j));
        }();
        return j;
    }
    static void Taper(QLineEdit* champ, const QString& texte) {
        champ->setFocus();
        champ->selectAll();
        QTest::keyClick(champ, Qt::Key_Delete);
        QTest::keyClicks(champ, texte);
    }
    static void Valider(TCourseDemarreur& d, TDialogueJoueurs* j) {
        QTest::mouseClick(j->OK, Qt::LeftButton);
        QTRY_VERIFY(!d.DialogueJoueurs());
    }

  private slots:
    void initTestCase() {
        // Whatever a test does, the real user's settings stay untouched.
        QStandardPaths::setTestModeEnabled(true);
    }
    void init() { dossier_ = std::make_unique<TDossierCourant>(); }
    void cleanup() { dossier_.reset(); }

    // The button under the lap target, "Revoir…" and the room kept below them, the help
    // label at the bottom; the dialog's rows, buttons and pace where they belong.
    void boutonEtDialogueALeurPlace() {
        TCourseDemarreur d;
        QCOMPARE(d.Joueurs->text(), QStringLiteral("Joueurs…"));
        QCOMPARE(d.Joueurs->geometry(), QRect(8, 390, 145, 25));
        QCOMPARE(d.childAt(QPoint(80, 432)), static_cast<QWidget*>(d.Revoir));
        QCOMPARE(d.childAt(QPoint(80, 462)), d.Championnat);
        d.NbJoueurs->setValue(3);
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        TDialogueJoueurs* j = Ouvrir(d);
        QCOMPARE(j->windowTitle(), QStringLiteral("Joueurs de la course"));
        QCOMPARE(j->size(), QSize(312, 336));
        for (int k = 1; k <= 8; ++k) {
            const auto i = static_cast<std::size_t>(k - 1);
            const int y = 16 + 30 * (k - 1);
            QCOMPARE(j->Numeros[i]->text(), QString::number(k));
            QCOMPARE(j->Numeros[i]->x(), 12);
            QCOMPARE(j->Numeros[i]->y(), y);
            QCOMPARE(j->Noms[i]->geometry(), QRect(32, y, 150, 22));
            QCOMPARE(j->Noms[i]->maxLength(), 24);
            QCOMPARE(j->Pilotes[i]->geometry(), QRect(190, y, 110, 22));
            QCOMPARE(j->Pilotes[i]->count(), 4);
            QCOMPARE(j->Pilotes[i]->itemText(0), QStringLiteral("Personne"));
            QCOMPARE(j->Pilotes[i]->itemText(1), QStringLiteral("Débutant"));
            QCOMPARE(j->Pilotes[i]->itemText(2), QStringLiteral("Pilote"));
            QCOMPARE(j->Pilotes[i]->itemText(3), QStringLiteral("Champion"));
            // Beyond the launcher's three players, the rows cannot be set.
            QCOMPARE(j->Noms[i]->isEnabled(), k <= 3);
            QCOMPARE(j->Pilotes[i]->isEnabled(), k <= 3);
            QCOMPARE(j->Noms[i]->placeholderText(), QStringLiteral("Joueur %1").arg(k));
        }
        d.NbJoueurs->setValue(4); // while it is open: one more row to set
        QVERIFY(j->Noms[3]->isEnabled() && j->Pilotes[3]->isEnabled());
        QVERIFY(!j->Noms[4]->isEnabled());
        QCOMPARE(j->OK->text(), QStringLiteral("OK"));
        QCOMPARE(j->OK->geometry(), QRect(130, 264, 80, 25));
        QVERIFY(j->OK->isDefault());
        QCOMPARE(j->Annuler->text(), QStringLiteral("Annuler"));
        QCOMPARE(j->Annuler->geometry(), QRect(220, 264, 80, 25));
        QCOMPARE(j->Regles->text(), QStringLiteral("Règles…"));
        QCOMPARE(j->Regles->geometry(), QRect(12, 264, 80, 25));
        QVERIFY(!j->Regles->isDefault());
        QCOMPARE(j->LabelPause->text(), QStringLiteral("Pause des ordinateurs (s) :"));
        QCOMPARE(j->LabelPause->pos(), QPoint(12, 300));
        QCOMPARE(j->Pause->geometry(), QRect(190, 296, 110, 22));
        QCOMPARE(j->Pause->minimum(), 0.1);
        QCOMPARE(j->Pause->maximum(), 2.0);
        QCOMPARE(j->Pause->singleStep(), 0.1);
        QCOMPARE(j->Pause->decimals(), 1);
        QCOMPARE(j->Pause->value(), 0.5);
        // A computer's empty name shows the one it will have.
        j->Pilotes[1]->setCurrentIndex(3);
        QCOMPARE(j->Noms[1]->placeholderText(), QStringLiteral("Ordinateur 2"));
        QTest::mouseClick(j->Annuler, Qt::LeftButton);
        QTRY_VERIFY(!d.DialogueJoueurs());
        QCOMPARE(d.Reglage(), TReglageJoueurs{});
        QCOMPARE(d.NbOrdinateurs->value(), 0);
    }

    // "Règles…" opens the rules page over the dialog, modal to it; closed, the dialog's
    // rows are as they were and it takes input again.
    void reglesDepuisLeDialogue() {
        TCourseDemarreur d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        TDialogueJoueurs* j = Ouvrir(d);
        Taper(j->Noms[0], QStringLiteral("Alice"));
        QVERIFY(!j->DialogueRegles());
        QTest::mouseClick(j->Regles, Qt::LeftButton);
        auto* regles = qobject_cast<TDialogueRegles*>(j->DialogueRegles());
        QVERIFY(regles && regles->isVisible());
        QCOMPARE(regles->parentWidget(), static_cast<QWidget*>(j));
        QCOMPARE(regles->windowTitle(), QStringLiteral("Règles du jeu"));
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(regles));
        QCOMPARE(regles->Page->size(), QSize(LargeurRegles, HauteurRegles));
        // The same page as the race's F1 panel shows.
        QCOMPARE(regles->Page->grab().toImage().convertToFormat(QImage::Format_RGB32),
                 ImageRegles().convertToFormat(QImage::Format_RGB32));
        QTest::mouseClick(regles->Fermer, Qt::LeftButton);
        QTRY_VERIFY(!j->DialogueRegles());
        QCOMPARE(QApplication::activeModalWidget(), static_cast<QWidget*>(j));
        QCOMPARE(j->Noms[0]->text(), QStringLiteral("Alice"));
        Valider(d, j);
        QCOMPARE(d.Reglage().Lignes[0].Nom, std::string("Alice"));
    }

    // Three players: row 1 "Alice" a person, row 2 a champion, row 3 a beginner, the pace
    // at its shortest. The race has those drivers in that order, with those names, in the
    // banner and the caption; its replay keeps them and virolac-rejeu replays it. The same
    // replay without names (an older one) still replays, naming its players as before.
    void lesLignesFontLaCourse() {
        TBoiteMessageTemporaire boite;
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        d.NbJoueurs->setValue(3);
        TDialogueJoueurs* j = Ouvrir(d);
        Taper(j->Noms[0], QStringLiteral("Alice"));
        j->Pilotes[1]->setCurrentIndex(3);
        j->Pilotes[2]->setCurrentIndex(1);
        j->Pause->setValue(0.1);
        Valider(d, j);
        // The shortcuts show the rows: two computers, the last a beginner.
        QCOMPARE(d.NbOrdinateurs->value(), 2);
        QCOMPARE(d.Niveau->currentText(), QStringLiteral("Débutant"));

        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        TCourseMain* course = d.Courses()[0];
        const TEnteteRejeu attendu{
            {Personne("Alice"), Ordinateur(TNiveau::Champion), Ordinateur(TNiveau::Debutant)}, 0};
        QCOMPARE(course->Deroulement().Entete(), attendu);
        QCOMPARE(course->PauseOrdinateurs(), std::chrono::milliseconds(100));
        QCOMPARE(course->windowTitle(), QStringLiteral("Virolac - Alice (rouge)"));
        QCOMPARE(course->Suivi().Bandeau->Texte, std::string("À Alice (rouge) · tour 1 · coup 1"));

        // Alice plays, both computers answer, then the replay is saved.
        QTest::mousePress(course, Qt::LeftButton, {}, QPoint(106, 40));
        QTRY_COMPARE_WITH_TIMEOUT(course->Deroulement().Journal().Taille(), std::size_t{3}, 30000);
        QTRY_VERIFY(!course->OrdinateurAuVolant());
        QCOMPARE(course->Suivi().Bandeau->Texte, std::string("À Alice (rouge) · tour 1 · coup 2"));
        const std::string rejeu = Dossier().filePath("course.vlr").toStdString();
        course->DialogueRejeu = std::make_shared<TDialogueFixe>(rejeu);
        QTest::keyClick(course, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(boite->messages.empty());
        const TRejeu lu = LireRejeu(rejeu);
        QCOMPARE(lu.Entete, attendu);
        QCOMPARE(lu.Coups.size(), std::size_t{3});

        const TResultat r = Executer({rejeu});
        QCOMPARE(r.code, 0);
        QVERIFY2(r.sortie.find("Joueurs : Alice (rouge), Ordinateur 2 (bleu, Champion), "
                               "Ordinateur 3 (vert, Débutant)\n") != std::string::npos,
                 r.sortie.c_str());
        QVERIFY2(r.sortie.find("  1. Alice (rouge) : ") != std::string::npos, r.sortie.c_str());
        QVERIFY2(r.sortie.find("  1. Alice (rouge) : 0 tour") != std::string::npos,
                 r.sortie.c_str());

        // The same race as an older program wrote it: version 1, no names.
        TEnteteRejeu sansNoms = attendu;
        sansNoms.Joueurs[0].Nom.clear();
        std::vector<TCoupJoue> coups(course->Deroulement().Journal().Coups());
        const std::string ancien = Dossier().filePath("ancien.vlr").toStdString();
        {
            QFile f(QString::fromStdString(ancien));
            QVERIFY(f.open(QIODevice::WriteOnly));
            const std::string texte = TexteRejeu(lu.Piste, sansNoms, coups);
            QVERIFY(texte.rfind("VIROLAC-REJEU 1\n", 0) == 0);
            f.write(texte.data(), static_cast<qint64>(texte.size()));
        }
        const TResultat vieux = Executer({ancien});
        QCOMPARE(vieux.code, 0);
        QVERIFY2(vieux.sortie.find("Joueurs : Joueur 1 (rouge), Ordinateur 2 (bleu, Champion), "
                                   "Ordinateur 3 (vert, Débutant)\n") != std::string::npos,
                 vieux.sortie.c_str());
        course->close();
    }

    // The shortcuts set the last rows to computers of their level; the dialog's rows set
    // the shortcuts back (how many computers, the level of the last). Rows set one by one
    // stay through a new player count; rows the shortcuts made follow it, computers last.
    void raccourcisEtLignesSAccordent() {
        TCourseDemarreur d;
        d.show();
        d.NbJoueurs->setValue(4);
        d.NbOrdinateurs->setValue(2);
        d.Niveau->setCurrentIndex(2); // Champion
        TDialogueJoueurs* j = Ouvrir(d);
        QCOMPARE(Pilotes(*j, 4), (QStringList{"Personne", "Personne", "Champion", "Champion"}));
        j->Pilotes[0]->setCurrentIndex(1); // a beginner first
        Valider(d, j);
        QCOMPARE(d.NbOrdinateurs->value(), 3);
        QCOMPARE(d.Niveau->currentText(), QStringLiteral("Champion"));
        QVERIFY(d.Reglage().Personnalise);
        // A fifth player: the rows stay, the new one a person.
        d.NbJoueurs->setValue(5);
        QCOMPARE(d.NbOrdinateurs->value(), 3);
        j = Ouvrir(d);
        QCOMPARE(Pilotes(*j, 5),
                 (QStringList{"Débutant", "Personne", "Champion", "Champion", "Personne"}));
        QTest::mouseClick(j->Annuler, Qt::LeftButton);
        QTRY_VERIFY(!d.DialogueJoueurs());

        // The level list: the shortcuts' rule again, the last three rows its computers.
        d.Niveau->setCurrentIndex(1);
        j = Ouvrir(d);
        QCOMPARE(Pilotes(*j, 5),
                 (QStringList{"Personne", "Personne", "Pilote", "Pilote", "Pilote"}));
        QTest::mouseClick(j->Annuler, Qt::LeftButton);
        QTRY_VERIFY(!d.DialogueJoueurs());
        d.NbOrdinateurs->setValue(1);
        d.NbJoueurs->setValue(3); // made by the shortcuts: the computer stays last
        QCOMPARE(EnteteDesLignes(d.Reglage(), 3, 0), EnteteCourse(3, 1, TNiveau::Pilote, 0));

        // A dialog whose rows are what the shortcuts would make is no set-up of its own.
        j = Ouvrir(d);
        j->Pilotes[2]->setCurrentIndex(3);
        Valider(d, j);
        QCOMPARE(d.Niveau->currentText(), QStringLiteral("Champion"));
        QVERIFY(!d.Reglage().Personnalise);
        d.NbJoueurs->setValue(4);
        QCOMPARE(EnteteDesLignes(d.Reglage(), 4, 0), EnteteCourse(4, 1, TNiveau::Champion, 0));
    }

    // An empty name (or one of blanks, or the default itself) is "Joueur k" for a person
    // and "Ordinateur k" for a computer; a name keeps at most 24 characters.
    void nomVideOuTropLong() {
        EcrirePiste(Dossier(), "a.pcr", "A");
        TCourseDemarreur d;
        d.show();
        d.NbJoueurs->setValue(4);
        TDialogueJoueurs* j = Ouvrir(d);
        Taper(j->Noms[0], QStringLiteral("   "));
        Taper(j->Noms[1], QStringLiteral("Un nom bien trop long pour la course"));
        QCOMPARE(j->Noms[1]->text(), QStringLiteral("Un nom bien trop long po"));
        Taper(j->Noms[2], QStringLiteral(" Joueur 3 "));
        j->Pilotes[3]->setCurrentIndex(2);
        Valider(d, j);
        QTest::mouseClick(d.Demarrer, Qt::LeftButton);
        const TEnteteRejeu& e = d.Courses()[0]->Deroulement().Entete();
        QCOMPARE(e.Joueurs.size(), std::size_t{4});
        QCOMPARE(e.Joueurs[1].Nom, std::string("Un nom bien trop long po"));
        const char* noms[] = {"Joueur 1", "Un nom bien trop long po", "Joueur 3", "Ordinateur 4"};
        for (int k = 0; k < 4; ++k)
            QCOMPARE(NomJoueur(e, k), std::string(noms[k]));
        QCOMPARE(d.Courses()[0]->windowTitle(), QStringLiteral("Virolac - Joueur 1 (rouge)"));
        d.Courses()[0]->close();
    }

    // Kept in the settings given (the menu's start gives the user's own): a new launcher
    // finds the rows, the pace and the player count again. Settings edited by hand are
    // outside input, brought within bounds.
    void leReglageEstRetenu() {
        const QString fichier = Dossier().filePath("virolac.conf");
        {
            TCourseDemarreur d;
            d.RetenirReglage(std::make_unique<QSettings>(fichier, QSettings::IniFormat));
            d.show();
            d.NbJoueurs->setValue(3);
            TDialogueJoueurs* j = Ouvrir(d);
            Taper(j->Noms[0], QStringLiteral("Élodie"));
            j->Pilotes[1]->setCurrentIndex(3);
            j->Pilotes[2]->setCurrentIndex(1);
            j->Pause->setValue(1.3);
            Valider(d, j);
        }
        TCourseDemarreur d;
        QCOMPARE(d.Reglage(), TReglageJoueurs{}); // nothing kept without settings
        d.RetenirReglage(std::make_unique<QSettings>(fichier, QSettings::IniFormat));
        QCOMPARE(d.NbJoueurs->value(), 3);
        QCOMPARE(d.NbOrdinateurs->value(), 2);
        QCOMPARE(d.Niveau->currentText(), QStringLiteral("Débutant"));
        QCOMPARE(d.Reglage().Pause, 1.3);
        QCOMPARE(EnteteDesLignes(d.Reglage(), 3, 0),
                 (TEnteteRejeu{{Personne("Élodie"), Ordinateur(TNiveau::Champion),
                                Ordinateur(TNiveau::Debutant)},
                               0}));
        QVERIFY(d.Reglage().Personnalise);

        {
            QSettings abime(fichier, QSettings::IniFormat);
            abime.setValue("joueurs/nombre", 40);
            abime.setValue("joueurs/pause", -7);
            abime.setValue("joueurs/1/pilote", "Expert");
            abime.setValue("joueurs/2/nom", QString(40, 'x'));
        }
        TCourseDemarreur e;
        e.RetenirReglage(std::make_unique<QSettings>(fichier, QSettings::IniFormat));
        QCOMPARE(e.NbJoueurs->value(), 8);
        QCOMPARE(e.Reglage().Pause, 0.1);
        QVERIFY(!e.Reglage().Lignes[0].Ordinateur);
        QCOMPARE(e.Reglage().Lignes[1].Nom, std::string(24, 'x'));
    }
};

QTEST_MAIN(TestJoueurs)
#include "test_joueurs.moc"
