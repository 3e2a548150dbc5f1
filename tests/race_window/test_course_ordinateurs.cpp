// The computers' threads: told to stop, or their window closed, they end soon, during a
// champion's thinking ahead on a long track.
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"

#include <QDir>
#include <QtTest>

#include <memory>

class TestCourseOrdinateurs : public QObject {
    Q_OBJECT

    QString dossierInitial_;

  private slots:
    void initTestCase() {
        dossierInitial_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(DOSSIER_PISTES)));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }

    // Two champions think ahead from the race's opening; told to stop, the thread ends,
    // its searches cut short.
    void laReflexionDUneEquipeSArrete() {
        TBoiteMessageTemporaire boite;
        ReinitialiserChargeur();
        const TRenseignementCircuit circuit = ChargerCircuit("virages.pcr");
        auto equipe = std::make_shared<TEquipeOrdinateurs>(
            circuit, EnteteCourse(2, 2, TNiveau::Champion, 0), 7);
        TTravailFond travail;
        travail.Lancer([equipe](const std::atomic<bool>& arret) { equipe->Planifier(arret); });
        QTest::qWait(1500); // the solver built, searches under way
        QVERIFY(travail.EnCours());
        travail.Arreter(false);
        QVERIFY(!travail.EnCours());
        QTRY_VERIFY_WITH_TIMEOUT(!travail.Actif(), 30000);
    }

    // A race window closed while its champion plans: nothing of its thinking runs on.
    void fermerLaFenetreArreteLesOrdinateurs() {
        TBoiteMessageTemporaire boite;
        ReinitialiserChargeur();
        TCourseMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.DemarrerCourse(EnteteCourse(2, 1, TNiveau::Champion, 0), "virages.pcr");
        QTest::qWait(1500);
        QVERIFY(w.Reflechit());
        w.close();
        QTRY_VERIFY_WITH_TIMEOUT(!w.Reflechit(), 30000);
        QVERIFY(boite->messages.empty());
    }
};

QTEST_MAIN(TestCourseOrdinateurs)
#include "test_course_ordinateurs.moc"
