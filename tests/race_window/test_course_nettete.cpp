// The board on a screen of device pixel ratio 2: each board pixel stays a sharp square, at
// scale 1 and at scale 2, never blended with its neighbours.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "OutilsFenetre.h"

#include <QApplication>
#include <QtTest>

class TestCourseNettete : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;

    // Whether the grab shows every board pixel as a block of n x n device pixels of its
    // colour.
    static bool EnCarres(const QImage& g, const TBitmap& plateau, int n) {
        if (g.size() != QSize(640 * n, 480 * n)) return false;
        for (int y = 0; y < g.height(); ++y)
            for (int x = 0; x < g.width(); ++x)
                if (Couleur(g.pixel(x, y)) != plateau.Pixel(x / n, y / n)) return false;
        return true;
    }

  private slots:
    void initTestCase() { QVERIFY(EntrerDansLeCouloir(dossier_, dossierInitial_)); }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }

    void plateauNet() {
        TBoiteMessageTemporaire boite;
        auto w = FenetreActive();
        w->DemarrerPartie(1, "couloir.pcr");
        QCoreApplication::processEvents();
        QCOMPARE(w->devicePixelRatio(), 2.0);
        const TBitmap plateau = *w->Partie()->Rendu;
        QVERIFY(EnCarres(Capture(*w), plateau, 2));
        QTest::keyClick(w.get(), Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w->size(), QSize(1280, 960));
        QVERIFY(EnCarres(Capture(*w), plateau, 4));
        // A press maps to the board pixel under it.
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(273, 361));
        QCOMPARE(w->Deroulement().Journal().Taille(), std::size_t{1});
        QCOMPARE(w->Deroulement().Journal()[0].Clic, (TPoint{136, 180}));
        w->DefinirEchelle(1);
    }
};

int main(int argc, char** argv) {
    // Before the application: a screen of ratio 2, whatever the test's environment says.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication application(argc, argv);
    TestCourseNettete test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_course_nettete.moc"
