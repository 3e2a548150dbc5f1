// The computers' threads: a race of three levels driven through them as the window does;
// told to stop, or their window closed, they end soon, during a champion's thinking ahead
// on a long track.
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"

#include <QDir>
#include <QtTest>

#include <chrono>
#include <memory>
#include <optional>
#include <thread>

class TestCourseOrdinateurs : public QObject {
    Q_OBJECT

    QString dossierInitial_;

  private slots:
    void initTestCase() {
        dossierInitial_ = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QStringLiteral(DOSSIER_PISTES)));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }

    // A beginner, a pilot and a champion race, their thinking ahead on its thread from the
    // opening, each turn asked for on another as the window does: every click is a legal
    // press, and every car completes its lap.
    void uneCourseDeTroisNiveaux() {
        TBoiteMessageTemporaire boite;
        ReinitialiserChargeur();
        const TRenseignementCircuit circuit = ChargerCircuit("ovale.pcr");
        TEnteteRejeu entete = EnteteCourse(3, 3, TNiveau::Debutant, 1);
        entete.Joueurs[1].Niveau = TNiveau::Pilote;
        entete.Joueurs[2].Niveau = TNiveau::Champion;
        auto equipe =
            std::make_shared<TEquipeOrdinateurs>(circuit, entete, 5, std::chrono::milliseconds(20));
        TTravailFond planification, reflexion;
        planification.Lancer(
            [equipe](const std::atomic<bool>& arret) { equipe->Planifier(arret); });
        auto partie = NouvellePartie(circuit, 3);
        const auto fini = [&] {
            for (const auto& j : partie->Joueurs)
                if (j->Tours == 0) return false;
            return true;
        };
        for (int tour = 0; tour < 1500 && !fini(); ++tour) {
            const int k = partie->JoueurCourant;
            const TEtatVoiture etat = TCarteSolveur::EtatJoueur(*partie, k);
            std::atomic<bool> pret{false};
            std::optional<TPoint> clic;
            reflexion.Lancer([&](const std::atomic<bool>& arret) {
                clic = equipe->Choisir(k, etat, &arret);
                pret = true;
            });
            const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (!pret && std::chrono::steady_clock::now() < limite)
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            QVERIFY(pret);
            QVERIFY2(clic && CoupValide(*partie, k, *clic),
                     qPrintable(QString("tour %1").arg(tour)));
            JouerCoup(*partie, k, *clic);
        }
        QVERIFY(fini());
    }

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

    // What a job holds is let go on its thread before the job counts as ended: a closed
    // window that sees its threads over has nothing of its race left to wait for, even
    // what takes long to free.
    void unTravailFiniNeTientPlusRien() {
        std::atomic<bool> libere{false};
        struct TLent {
            std::atomic<bool>& libere;
            ~TLent() {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                libere = true;
            }
        };
        TTravailFond travail;
        travail.Lancer([tenu = std::make_shared<TLent>(libere)](const std::atomic<bool>&) {});
        QTRY_VERIFY_WITH_TIMEOUT(!travail.Actif(), 30000);
        QVERIFY(libere);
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
