// The rules page: its terrains' swatches, its picture played by the engine, its dialog,
// and the race window's F1 panel that shows it above the keys.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course_Regles.h"

#include "BoiteMessage.h"
#include "Course.h"
#include "Course_Sortie.h"
#include "OutilsFenetre.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestCourseRegles : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;

  private slots:
    void initTestCase() { QVERIFY(EntrerDansLeCouloir(dossier_, dossierInitial_)); }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }

    // The editor's five terrains, each with its own swatch, in the page's order.
    void lesTerrainsEtLeursEchantillons() {
        TPageRegles page;
        QCOMPARE(page.size(), QSize(600, 320));
        const QImage g = Capture(page);
        const struct {
            const char* nom;
            TCouleur couleur;
        } attendus[] = {{"Route", 13553358},
                        {"Herbe", 52736},
                        {"Sable", 52991},
                        {"Huile", 6500608},
                        {"Falaise", 25500}};
        for (int k = 0; k < 5; ++k) {
            QCOMPARE(ReglesTerrains[k].Nom, attendus[k].nom);
            const QRect e = RectEchantillon(k);
            for (const QPoint p : {e.topLeft(), e.center(), e.bottomRight()})
                QCOMPARE(Couleur(g.pixel(p)), attendus[k].couleur);
        }
    }

    // The picture: three moves that the engine took, each car marker where its move ended,
    // three times larger, shown on the page as it was drawn.
    void troisCoupsJouesParLeMoteur() {
        const QImage image = ImageTroisCoups();
        QCOMPARE(image.size(), RectImageTroisCoups().size());
        // A marker's fill a pixel below its centre (the path runs through the centre).
        const QPoint positions[] = {{12, 40}, {20, 37}, {36, 35}, {58, 38}};
        for (const QPoint q : positions) {
            const QPoint ecran((q.x() - 1) * 3 + 1, (q.y() + 1 - 21) * 3 + 1);
            QCOMPARE(Couleur(image.pixel(ecran)), CouleurJoueur(0, 1));
        }
        // The next circle's outline, ten pixels left of its centre (80, 41).
        QCOMPARE(Couleur(image.pixel((70 - 1) * 3 + 1, (41 - 21) * 3 + 1)), CouleurJoueur(0, 3));
        TPageRegles page;
        const QImage g = Capture(page);
        const QRect r = RectImageTroisCoups();
        for (int y = 0; y < r.height(); ++y)
            for (int x = 0; x < r.width(); ++x)
                QCOMPARE(g.pixel(r.left() + x, r.top() + y), image.pixel(x, y));
    }

    // The dialog: the page and a button that closes it.
    void leDialogue() {
        TDialogueRegles d;
        QCOMPARE(d.windowTitle(), QStringLiteral("Règles du jeu"));
        QCOMPARE(d.Page->geometry(), QRect(8, 8, 600, 320));
        QCOMPARE(d.Fermer->text(), QStringLiteral("Fermer"));
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QTest::mouseClick(d.Fermer, Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    // F1 in a race (the original one too: the panel is an aid): the same page at the top
    // of the board, the keys' panel under it; F1 again, the board as it was.
    void laideF1MontreLaPage() {
        TBoiteMessageTemporaire boite;
        auto w = FenetreActive();
        w->DemarrerPartie(2, "couloir.pcr");
        QCoreApplication::processEvents();
        QTest::keyClick(w.get(), Qt::Key_F1);
        QVERIFY(w->Aides().Aide);
        const QImage g = Capture(*w);
        const QImage page = ImageRegles().convertToFormat(QImage::Format_RGB32);
        const QPoint coin(20, 8);
        for (int y = 0; y < HauteurRegles; ++y)
            for (int x = 0; x < LargeurRegles; ++x)
                QCOMPARE(g.pixel(coin.x() + x, coin.y() + y), page.pixel(x, y));
        // The keys' panel: its white frame under the page, from x 20 to 619.
        QCOMPARE(Couleur(g.pixel(20, 8 + 320 + 6)), clBlanc);
        QCOMPARE(Couleur(g.pixel(619, 8 + 320 + 6)), clBlanc);
        QTest::keyClick(w.get(), Qt::Key_F1);
        const QImage sans = Capture(*w);
        const TBitmap& r = *w->Partie()->Rendu;
        for (int y = 0; y < 480; y += 3)
            for (int x = 0; x < 640; x += 3)
                QCOMPARE(Couleur(sans.pixel(x, y)), r.Pixel(x, y));
    }
};

QTEST_MAIN(TestCourseRegles)
#include "test_course_regles.moc"
