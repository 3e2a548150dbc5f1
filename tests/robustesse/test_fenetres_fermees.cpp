// Race windows opened and closed all session long: a closed window keeps neither its race
// nor the pixels of its backing store, only the small widget that the launcher owns; its
// computers, their solver and plans are gone once their threads have ended.
#include "BoiteMessage.h"
#include "Course.h"

#include <QBackingStore>
#include <QDir>
#include <QtTest>

#include <memory>

class TestFenetresFermees : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QVERIFY(QDir::setCurrent(VIROLAC_PISTES)); }
    void fermeture_data() {
        QTest::addColumn<QString>("piste");
        QTest::addColumn<int>("joueurs");
        QTest::newRow("lac") << "lac.pcr" << 8;
        QTest::newRow("ovale") << "ovale.pcr" << 1;
        QTest::newRow("virages") << "virages.pcr" << 3;
    }
    void fermeture() {
        QFETCH(QString, piste);
        QFETCH(int, joueurs);
        TBoiteMessageTemporaire boite;
        QWidget demarreur;
        for (int i = 0; i < 20; ++i) {
            auto* course = new TCourseMain(&demarreur);
            course->show();
            course->DemarrerPartie(static_cast<std::uint8_t>(joueurs), piste.toStdString());
            QVERIFY(QTest::qWaitForWindowExposed(course));
            QVERIFY(course->backingStore() != nullptr);
            QVERIFY(course->close());
            QTRY_VERIFY(course->backingStore() == nullptr);
            QVERIFY(!course->isVisible());
            QCOMPARE(course->Partie(), nullptr);
            QCOMPARE(course->parent(), &demarreur);
        }
        QVERIFY(boite->messages.empty());
    }

    // Closed while its computers think (or while their solver is still being built), or
    // after the ideal line of a race without computers: nothing of the race is left.
    void ordinateursLiberes_data() {
        QTest::addColumn<QString>("piste");
        QTest::addColumn<int>("joueurs");
        QTest::addColumn<int>("ordinateurs");
        QTest::addColumn<int>("attente");
        QTest::addColumn<bool>("ligne");
        QTest::newRow("8 champions qui planifient") << "carrieres.pcr" << 8 << 8 << 1500 << false;
        QTest::newRow("fermée aussitôt ouverte") << "carrieres.pcr" << 2 << 1 << 0 << false;
        QTest::newRow("ligne idéale sans ordinateur") << "virages.pcr" << 2 << 0 << 0 << true;
        QTest::newRow("ligne idéale d'un joueur contre un champion")
            << "virages.pcr" << 2 << 1 << 300 << true;
    }
    void ordinateursLiberes() {
        QFETCH(QString, piste);
        QFETCH(int, joueurs);
        QFETCH(int, ordinateurs);
        QFETCH(int, attente);
        QFETCH(bool, ligne);
        TBoiteMessageTemporaire boite;
        QWidget demarreur;
        auto* course = new TCourseMain(&demarreur);
        course->show();
        QVERIFY(QTest::qWaitForWindowExposed(course));
        course->DemarrerCourse(EnteteCourse(joueurs, ordinateurs, TNiveau::Champion, 0),
                               piste.toStdString());
        const std::weak_ptr<const TEquipeOrdinateurs> equipe = course->Equipe();
        QVERIFY(!equipe.expired());
        std::weak_ptr<const TSolveur> solveur;
        if (ligne) {
            QTest::keyClick(course, Qt::Key_G);
            QTRY_VERIFY_WITH_TIMEOUT(course->Ligne().Prete, 60000);
        }
        if (attente > 0) QTest::qWait(attente);
        if (ligne || attente > 0) {
            solveur = equipe.lock()->SolveurConstruit();
            QVERIFY(!solveur.expired());
        }
        QVERIFY(course->close());
        QCOMPARE(course->Partie(), nullptr);
        QCOMPARE(course->Deroulement().Journal().Taille(), std::size_t{0});
        QCOMPARE(course->Ligne().Trace.has_value(), false);
        QTRY_VERIFY_WITH_TIMEOUT(!course->Reflechit(), 30000);
        QVERIFY(equipe.expired());
        QVERIFY(solveur.expired());
        QVERIFY(course->Equipe().expired());
        QVERIFY(boite->messages.empty());
    }
};

QTEST_MAIN(TestFenetresFermees)
#include "test_fenetres_fermees.moc"
