// Players named by the players, in the real race window: the banner, the caption, the lap
// news and the result box name them; and the computers' pause, which a held Space cuts.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "OutilsFenetre.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <memory>

using namespace std::chrono_literals;

class TestCourseNoms : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QTemporaryDir donnees_; // the user's data: the records start empty
    QString dossierInitial_;
    std::unique_ptr<TCourseMain> fenetre_;

    TCourseMain& Ouvrir(const TEnteteRejeu& entete,
                        std::chrono::milliseconds pause = std::chrono::milliseconds(500)) {
        fenetre_ = FenetreActive();
        fenetre_->DefinirPauseOrdinateurs(pause);
        fenetre_->DemarrerCourse(entete, "couloir.pcr");
        QCoreApplication::processEvents();
        return *fenetre_;
    }
    void Presser(int x, int y) {
        QTest::mouseClick(fenetre_->windowHandle(), Qt::LeftButton, {}, QPoint(x, y));
    }
    std::size_t Coups() const { return fenetre_->Deroulement().Journal().Taille(); }
    static TEnteteRejeu AliceEtBob(int tours) {
        TEnteteRejeu e = EnteteCourse(2, 0, TNiveau::Pilote, tours);
        e.Joueurs[0].Nom = "Alice";
        e.Joueurs[1].Nom = "Bob";
        return e;
    }

  private slots:
    void initTestCase() {
        QVERIFY(EntrerDansLeDossier(dossier_, dossierInitial_));
        QVERIFY(DonneesDans(donnees_));
        QVERIFY(ZonesCouloir().save("zones.bmp"));
        QVERIFY(EcrireTexte("couloir.pcr", TexteCouloir()));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() { fenetre_.reset(); }

    // Alice and Bob, one lap to do: Alice crosses the bar at her fourth move, Bob stops
    // short of it at his; every text names them, and the result is the only box.
    void lesNomsDansChaqueTexte() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(AliceEtBob(1));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - Alice (rouge)"));
        QCOMPARE(w.Suivi().Bandeau->Texte, std::string("À Alice (rouge) · tour 1/1 · coup 1"));
        // Alice on row y 180, Bob on row y 200, both from x 130, ten pixels a move.
        for (const int x : {140, 150, 160}) {
            Presser(x, 180);
            QVERIFY(w.windowTitle().startsWith(QStringLiteral("Virolac - Bob (bleu) - $")));
            Presser(x, 200);
        }
        QCOMPARE(w.Suivi().Bandeau->Texte, std::string("À Alice (rouge) · tour 1/1 · coup 4"));
        Presser(170, 180);
        const std::vector<TLigneAnnonce> nouvelles = {{0, "Alice (rouge) : tour 1 sur 1"}};
        QVERIFY(w.Suivi().Nouvelles == nouvelles);
        QVERIFY(boite->messages.empty());
        Presser(165, 200);
        QVERIFY(w.Deroulement().Terminee());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte, std::string("Victoire : Alice (rouge) en 4 coups.\n\n"
                                                       "1. Alice (rouge) : 1 tour, 4 coups\n"
                                                       "2. Bob (bleu) : 0 tour, 4 coups\n"
                                                       "\nNouveau record de la piste : 4 coups "
                                                       "(Alice)."));
        QCOMPARE(w.Suivi().Bandeau->Texte, std::string("Victoire : Alice (rouge) en 4 coups."));
    }

    // Names alone make a race of additions: the banner names the player to move and a lap
    // is news, not the original box. Default names keep the original game.
    void desNomsSansAutreAjout() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(AliceEtBob(0));
        QVERIFY(w.Deroulement().Etendue());
        QCOMPARE(w.Suivi().Bandeau->Texte, std::string("À Alice (rouge) · tour 1 · coup 1"));
        for (const int x : {140, 150, 160, 170}) {
            Presser(x, 180);
            Presser(x, 200);
        }
        QCOMPARE(w.Partie()->Joueur(0).Tours, std::uint8_t{1});
        QVERIFY(boite->messages.empty());
        QCOMPARE(w.Deroulement().Annonces().size(), std::size_t{2});
        QCOMPARE(w.Deroulement().Annonces()[1].Texte, std::string("Bob (bleu) : tour 1"));

        TBoiteMessageTemporaire original;
        TCourseMain& o = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        QVERIFY(!o.Deroulement().Etendue());
        QCOMPARE(o.windowTitle(), QStringLiteral("Virolac"));
        for (const int x : {140, 150, 160, 170}) {
            Presser(x, 180);
            Presser(x, 200);
        }
        QCOMPARE(original->messages.size(), std::size_t{2});
        QCOMPARE(original->messages[0].texte, std::string("Vous avez fait 1 tour(s)."));
    }

    // The standings (Tab held) name the players; a name of 24 wide letters is cut short
    // of the laps' column, which shows as with a short name.
    void leClassementNommeSansDeborder() {
        TBoiteMessageTemporaire boite;
        const auto tableau = [&](const std::string& nom) {
            TEnteteRejeu e = AliceEtBob(1);
            e.Joueurs[0].Nom = nom;
            TCourseMain& w = Ouvrir(e);
            QTest::keyPress(&w, Qt::Key_Tab);
            const QImage g = Capture(w);
            QTest::keyRelease(&w, Qt::Key_Tab);
            return g;
        };
        const QImage court = tableau("Al"), long_ = tableau(std::string(24, 'W')),
                     aucun = tableau("");
        // The first line of the table (y 35 to 43 inside the panel at (8, 8)): the name's
        // column differs, the laps' column from x 190 on does not.
        bool nomDessine = false;
        for (int y = 32; y < 46; ++y) {
            for (int x = 76; x < 180; ++x)
                nomDessine |= court.pixel(x, y) != long_.pixel(x, y);
            for (int x = 190; x < 400; ++x)
                QVERIFY2(court.pixel(x, y) == long_.pixel(x, y) &&
                             court.pixel(x, y) == aucun.pixel(x, y),
                         qPrintable(QString("%1, %2").arg(x).arg(y)));
        }
        QVERIFY(nomDessine);
        QVERIFY(boite->messages.empty());
    }

    // The pause set for the window holds each computer back (an hour here: it never ends
    // within the test); Space during a computer's turn ends it. Held down, the key repeats:
    // each repeat ends the pause of the computer then to move. A person's turn takes no
    // repeat as a move.
    void lEspaceAbregeLaPause() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(3, 2, TNiveau::Debutant, 0), 1h);
        QCOMPARE(w.PauseOrdinateurs(), std::chrono::milliseconds(1h));
        Presser(140, 180);
        QVERIFY(w.OrdinateurAuVolant());
        QTest::qWait(200);
        QCOMPARE(Coups(), std::size_t{1});
        QTest::keyClick(&w, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(Coups(), std::size_t{2}, 30000);
        QTest::qWait(200);
        QCOMPARE(Coups(), std::size_t{2}); // the second computer waits
        QVERIFY(w.OrdinateurAuVolant());

        // Held: the first press, then the key's repeats.
        QTest::keyPress(&w, Qt::Key_Space);
        QTRY_COMPARE_WITH_TIMEOUT(Coups(), std::size_t{3}, 30000);
        Presser(150, 180);
        QCOMPARE(Coups(), std::size_t{4});
        const auto repeter = [&] {
            QKeyEvent repetition(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier,
                                 QStringLiteral(" "), true);
            QApplication::sendEvent(&w, &repetition);
        };
        for (std::size_t attendus : {5, 6}) {
            QTest::qWait(100);
            QVERIFY(w.OrdinateurAuVolant());
            repeter();
            QTRY_COMPARE_WITH_TIMEOUT(Coups(), attendus, 30000);
        }
        QVERIFY(!w.OrdinateurAuVolant());
        repeter();
        QCOMPARE(Coups(), std::size_t{6});
        QTest::keyRelease(&w, Qt::Key_Space);
        QVERIFY(boite->messages.empty());
    }
};

QTEST_MAIN(TestCourseNoms)
#include "test_course_noms.moc"
