// The race window driven for real on the offscreen platform: set-up from track files,
// presses, movements, captions, pointer shapes, the lap message and closing.
#define QTEST_QPA_MOUSE_HANDLING // mouse events go through the window system: grabs, double clicks
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Sortie.h"
#include "Erreurs.h"
#include "OutilsFenetre.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace QTest {
// Lets QCOMPARE print both points when they differ. The specialisation has to come before the
// first comparison of two TPoint values, and the text must come from qstrdup because Qt Test
// releases it with delete[].
template <> char* toString(const TPoint& p) {
    return qstrdup(
        QByteArray("(" + QByteArray::number(p.X) + ", " + QByteArray::number(p.Y) + ")"));
}
} // namespace QTest

// The track files are written once, in a temporary folder, and shared by the tests. Most tests
// open a window through Ouvrir, send it events by way of its QWindow, then read back the race, the
// caption, the pointer shape and the pixels; cleanup destroys that window before the next test
// starts.
class TestCourseFenetre : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    // The working folder found at the start, restored at the end so that the process is no longer
    // inside the temporary folder when that one is removed.
    QString dossierInitial_;
    // Sole owner of the window under test. A reference returned by Ouvrir is valid until the next
    // call to Ouvrir or until cleanup.
    std::unique_ptr<TCourseMain> fenetre_;

    // A shown window with a race of n players on the given track.
    TCourseMain& Ouvrir(int n, const char* piste = "essai.pcr") {
        ReinitialiserChargeur();
        fenetre_ = std::make_unique<TCourseMain>();
        fenetre_->show();
        // QVERIFY leaves its function with a plain return, which does not compile where a
        // reference must be returned; the lambda gives it a void function to leave.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(fenetre_.get())); }();
        fenetre_->DemarrerPartie(static_cast<std::uint8_t>(n), piste);
        // Delivers the paint requests left by the start of the race before the test looks at the
        // window.
        QCoreApplication::processEvents();
        return *fenetre_;
    }
    // The native window exists only once the widget has been shown, so this is called after
    // show(). Events sent to it take the window system's path, which the tests on pointer grabs
    // and double clicks need.
    QWindow* Fenetre() { return fenetre_->windowHandle(); }
    // What the screen shows of the window now, without painting it again.
    static QImage AEcran(QWidget& w) {
        // The fixed 32-bit format makes pixel values comparable whatever the format of the screen.
        return w.screen()->grabWindow(w.winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }

  private slots:
    void initTestCase() {
        // From here on the relative file names, both those written below and those read by the
        // loader, refer to the temporary folder.
        QVERIFY(EntrerDansLeDossier(dossier_, dossierInitial_));
        // Zone map: white, a 00CEFF block, a black block, a checkpoint column at x = 105.
        QImage zones(640, 480, QImage::Format_RGB32);
        // A new QImage holds undefined pixels, so the white must be laid down before the blocks.
        zones.fill(Qt::white);
        for (int y = 100; y < 140; ++y)
            for (int x = 300; x < 340; ++x)
                zones.setPixelColor(x, y, VersQColor(0x00CEFF));
        for (int y = 100; y < 120; ++y)
            for (int x = 400; x < 420; ++x)
                zones.setPixelColor(x, y, Qt::black);
        // The starts are at x = 100 with a radius of 10, so the column cuts their circles: a press
        // at (108, 240) crosses it, one at (100, 232) does not.
        for (int y = 0; y < 480; ++y)
            zones.setPixelColor(105, y, VersQColor(0x0000FF));
        // BMP keeps colours exactly. A lossy format would shift them, and neither the captions nor
        // the effect's colour would match.
        QVERIFY(zones.save("zones.bmp"));
        QImage petite(10, 10, QImage::Format_RGB32);
        petite.fill(Qt::white);
        // At 10 x 10 instead of 640 x 480 this map is refused by the loader, which leaves the race
        // without zones.
        QVERIFY(petite.save("petite.bmp"));

        QByteArray departs;
        for (int k = 1; k <= 8; ++k)
            departs += "depart " + QByteArray::number(k) + " 100 " +
                       QByteArray::number(210 + 30 * k) + "\n";
        const QByteArray entete = "nom Essai\nimage image.bmp\n";
        // The colour is that of the column at x = 105, and one checkpoint is enough for a lap: a
        // single crossing brings up the lap message.
        const QByteArray effets = "effet $0000FF 4 1 0 0 ; ligne d'arrivée\nnb_checkpoints 1\n";
        QVERIFY(EcrireTexte("essai.pcr", entete + "zones zones.bmp\n" + effets + departs));
        // Starts 15 pixels apart make the two circles overlap between y = 245 and y = 250, which
        // gives the double click a point valid for both players.
        QVERIFY(EcrireTexte("proches.pcr", entete + "zones zones.bmp\n" + effets +
                                               "depart 1 100 240\ndepart 2 100 255\n"));
        QVERIFY(EcrireTexte("sanszones.pcr", entete + "zones petite.bmp\n" + effets + departs));
        // Half the board's size in each direction, so the picture is refused while the zone map of
        // the same track stays good.
        QImage moitie(320, 240, QImage::Format_RGB32);
        moitie.fill(Qt::darkGreen);
        QVERIFY(moitie.save("moitie.bmp"));
        QVERIFY(EcrireTexte("sansimage.pcr",
                            "nom Essai\nimage moitie.bmp\nzones zones.bmp\n" + effets + departs));
    }

    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    // Runs after each test, failed ones included, so no window is left to receive the events of
    // the next one.
    void cleanup() { fenetre_.reset(); }

    void reglagesDeLaFenetre() {
        // Declared before the window so that it outlives it; as the parent, it also deletes it at
        // the end of the test.
        QWidget lanceur;
        QPointer<TCourseMain> w = new TCourseMain(&lanceur); // owned by the launcher
        // A widget with a parent is normally drawn inside it; the Qt::Window flag is what makes
        // this one a separate window.
        QVERIFY(w->isWindow());
        QCOMPARE(w->parentWidget(), &lanceur);
        QCOMPARE(w->windowTitle(), QString("Virolac"));
        const Qt::WindowFlags f = w->windowFlags();
        QVERIFY(f.testFlag(Qt::Window));
        QVERIFY(f.testFlag(Qt::WindowMinimizeButtonHint));
        QVERIFY(f.testFlag(Qt::WindowSystemMenuHint));
        QVERIFY(!f.testFlag(Qt::WindowMaximizeButtonHint));
        // Equal minimum and maximum sizes keep the user from resizing the window, so client
        // coordinates remain board coordinates.
        QCOMPARE(w->minimumSize(), QSize(640, 480));
        QCOMPARE(w->maximumSize(), QSize(640, 480));
        // Without tracking, Qt reports movements only while a button is held, and the caption
        // would not follow a free pointer.
        QVERIFY(w->hasMouseTracking());
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w));
        QCOMPARE(w->size(), QSize(640, 480));
        // At a ratio of 1 a captured pixel is a board pixel; the comparisons at exact coordinates
        // depend on it.
        QCOMPARE(w->devicePixelRatio(), 1.0);
        // Centred, give or take the half pixel of an even size.
        const QPoint ecart = w->geometry().center() - w->screen()->availableGeometry().center();
        QVERIFY(ecart.manhattanLength() <= 2);
        // Before any race, the client area is the button-face colour.
        const QImage g = Capture(*w);
        QCOMPARE(g.size(), QSize(640, 480));
        const QRgb fond = w->palette().color(QPalette::Button).rgb();
        QCOMPARE(g.pixel(0, 0), fond);
        QCOMPARE(g.pixel(639, 479), fond);
        // The handlers must cope with a window that has not been given a race yet.
        QTest::mouseMove(w->windowHandle(), QPoint(320, 240));
        QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(320, 240));
        QCOMPARE(w->windowTitle(), QString("Virolac")); // no race: nothing to show
    }

    // Asking for more players than the track has starts is no error: 9 and 255 both give 8. 255 is
    // also the largest count that the std::uint8_t parameter can carry.
    void demarrage_data() {
        QTest::addColumn<int>("joueurs");
        QTest::addColumn<int>("places"); // a track has eight start points, no more
        QTest::newRow("un") << 1 << 1;
        QTest::newRow("deux") << 2 << 2;
        QTest::newRow("huit") << 8 << 8;
        QTest::newRow("neuf") << 9 << 8;
        QTest::newRow("255") << 255 << 8;
    }
    void demarrage() {
        QFETCH(int, joueurs);
        QFETCH(int, places);
        TCourseMain& w = Ouvrir(joueurs);
        TPartieCourse* p = w.Partie();
        QVERIFY(p);
        QCOMPARE(p->NombreJoueurs(), places);
        for (int k = 0; k < places; ++k) {
            // Player k takes the start numbered k + 1, at y = 210 + 30 * (k + 1) = 240 + 30 * k.
            QCOMPARE(p->Joueur(k).DernierePosition(), (TPoint{100, 240 + 30 * k}));
            // Before the first move the target sits on the start itself, so the first press may go
            // in any direction within the radius.
            QCOMPARE(p->Joueur(k).Cible, (TPoint{100, 240 + 30 * k}));
        }
        QCOMPARE(p->JoueurCourant, 0);
        // The window shows the render buffer pixel for pixel.
        const QImage g = Capture(w);
        // One QFAIL at the first difference names the pixel and avoids some 300,000 separate
        // QCOMPARE calls.
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (Couleur(g.pixel(x, y)) != p->Rendu->Pixel(x, y))
                    QFAIL(qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
        // This pixel falls in a gap of the hatch (100 % 8 = 4, 240 % 8 = 0, 340 % 8 = 4), so the
        // marker's fill can be read there although the circle surrounds it.
        QCOMPARE(Couleur(g.pixel(100, 240)), CouleurJoueur(0, 1));
        QCOMPARE(Couleur(g.pixel(90, 240)), CouleurJoueur(0, 3)); // target outline
        if (places == 8) QCOMPARE(Couleur(g.pixel(100, 450)), CouleurJoueur(7, 1)); // entry 8
        QCOMPARE(w.windowTitle(), QString("Virolac"));
    }

    void pressionValideToutBouton_data() {
        QTest::addColumn<Qt::MouseButton>("bouton");
        QTest::newRow("gauche") << Qt::LeftButton;
        QTest::newRow("droit") << Qt::RightButton;
        QTest::newRow("milieu") << Qt::MiddleButton;
    }
    // (100, 232) is 8 above the start, inside the circle, and stays left of x = 105, so the move
    // is legal and raises no message.
    void pressionValideToutBouton() {
        QFETCH(Qt::MouseButton, bouton);
        TCourseMain& w = Ouvrir(2);
        TBoiteMessageTemporaire boite;
        QTest::mouseClick(Fenetre(), bouton, {}, QPoint(100, 232));
        QCOMPARE(w.Partie()->JoueurCourant, 1);
        const QImage g = Capture(w);
        QCOMPARE(Couleur(g.pixel(100, 232)), CouleurJoueur(0, 1)); // the marker moved
        // The old position shows the picture again: the redraw starts from the picture instead of
        // adding to the former board. Neither the new marker nor player 1's circle reaches this
        // pixel.
        QCOMPARE(Couleur(g.pixel(100, 240)), Couleur(CouleurImage(100, 240).rgb())); // gone
        // Player 1's circle is centred on (100, 270), which puts its leftmost column at x = 90.
        QCOMPARE(Couleur(g.pixel(90, 270)), CouleurJoueur(1, 3)); // player 1's circle now
        QVERIFY(boite->messages.empty());
    }

    // (100, 280) lies exactly on player 1's circle but 40 pixels from player 0's start: only the
    // current player's circle counts. (111, 240) misses that one by a single pixel.
    void pressionHorsDuCercle() {
        TCourseMain& w = Ouvrir(2);
        TBoiteMessageTemporaire boite;
        const QImage avant = Capture(w);
        for (QPoint pt : {QPoint(111, 240), QPoint(100, 280), QPoint(0, 0), QPoint(639, 479)})
            QTest::mouseClick(Fenetre(), Qt::LeftButton, {}, pt);
        QCOMPARE(Capture(w), avant);
        QCOMPARE(w.Partie()->JoueurCourant, 0);
        QCOMPARE(w.Partie()->Joueur(0).Positions.size(), size_t{1});
        QVERIFY(boite->messages.empty());
    }

    // The first four points read each colour of the zone map away from the circle; the others test
    // the circle's edge and the last pixel of the board.
    void survol_data() {
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<Qt::CursorShape>("curseur");
        QTest::newRow("00CEFF") << QPoint(310, 110) << "Virolac - $00CEFF" << Qt::ArrowCursor;
        QTest::newRow("noir") << QPoint(410, 110) << "Virolac - $000000" << Qt::ArrowCursor;
        QTest::newRow("blanc") << QPoint(5, 5) << "Virolac - $FFFFFF" << Qt::ArrowCursor;
        QTest::newRow("rouge") << QPoint(105, 5) << "Virolac - $0000FF" << Qt::ArrowCursor;
        QTest::newRow("centre") << QPoint(100, 240) << "Virolac - $FFFFFF"
                                << Qt::PointingHandCursor;
        QTest::newRow("bord") << QPoint(110, 240) << "Virolac - $FFFFFF" << Qt::PointingHandCursor;
        QTest::newRow("dehors") << QPoint(111, 240) << "Virolac - $FFFFFF" << Qt::ArrowCursor;
        QTest::newRow("coin") << QPoint(639, 479) << "Virolac - $FFFFFF" << Qt::ArrowCursor;
    }
    void survol() {
        QFETCH(QPoint, point);
        QFETCH(QString, titre);
        QFETCH(Qt::CursorShape, curseur);
        TCourseMain& w = Ouvrir(2);
        // Starting a race leaves the caption plain; the colour comes only with a movement.
        QCOMPARE(w.windowTitle(), QString("Virolac"));
        QTest::mouseMove(Fenetre(), point);
        QCOMPARE(w.windowTitle(), titre);
        QCOMPARE(w.cursor().shape(), curseur);
    }

    // Qt keeps sending movements to a window that has grabbed the mouse, even outside it. The
    // presses at (200, 200) are far from the circle, so they test the grab without playing a move.
    void horsDeLaFenetreSeulementBoutonGauche() {
        TCourseMain& w = Ouvrir(2);
        QTest::mouseMove(Fenetre(), QPoint(5, 5));
        // Left button held: movements outside still come, read as FFFFFFFF.
        QTest::mousePress(Fenetre(), Qt::LeftButton, {}, QPoint(200, 200));
        QTest::mouseMove(Fenetre(), QPoint(-20, -30));
        QCOMPARE(w.windowTitle(), QString("Virolac - $FFFFFFFF"));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        QTest::mouseMove(Fenetre(), QPoint(700, 240));
        QCOMPARE(w.windowTitle(), QString("Virolac - $FFFFFFFF"));
        // The grab has to be released before the right button is tried, or the first button would
        // still hold the pointer.
        QTest::mouseRelease(Fenetre(), Qt::LeftButton, {}, QPoint(700, 240));
        // Right button held: the window does not hold the pointer.
        QTest::mouseMove(Fenetre(), QPoint(5, 5));
        // Puts a known six-digit caption back, so that a movement wrongly received under the right
        // button would show as eight digits.
        QCOMPARE(w.windowTitle(), QString("Virolac - $FFFFFF"));
        QTest::mousePress(Fenetre(), Qt::RightButton, {}, QPoint(200, 200));
        QTest::mouseMove(Fenetre(), QPoint(-20, -30));
        QCOMPARE(w.windowTitle(), QString("Virolac - $FFFFFF"));
        QTest::mouseRelease(Fenetre(), Qt::RightButton, {}, QPoint(-20, -30));
        // Neither press was a move, so the turn is still player 0's.
        QCOMPARE(w.Partie()->JoueurCourant, 0);
    }

    // Pointer and caption are worked out on movement only. After the move, (100, 232) is 38 pixels
    // from player 1's target, yet the hand stays until the mouse moves again.
    void apresUnCoupTitreEtCurseurAttendentLeMouvement() {
        TCourseMain& w = Ouvrir(2);
        QTest::mouseMove(Fenetre(), QPoint(100, 232));
        QCOMPARE(w.cursor().shape(), Qt::PointingHandCursor);
        const QString titre = w.windowTitle();
        QTest::mouseClick(Fenetre(), Qt::LeftButton, {}, QPoint(100, 232));
        QCOMPARE(w.Partie()->JoueurCourant, 1);
        QCOMPARE(w.cursor().shape(), Qt::PointingHandCursor); // player 1's circle is elsewhere
        QCOMPARE(w.windowTitle(), titre);
        // A single pixel is enough to have the pointer judged again, this time against player 1's
        // circle.
        QTest::mouseMove(Fenetre(), QPoint(100, 233));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // Two pixels from player 1's target at (100, 270), so the hand comes back for the new
        // player.
        QTest::mouseMove(Fenetre(), QPoint(100, 272));
        QCOMPARE(w.cursor().shape(), Qt::PointingHandCursor);
    }

    void messageDeTourAvantLeRedessin() {
        TCourseMain& w = Ouvrir(1);
        TBoiteMessageTemporaire boite;
        const QImage avant = Capture(w);
        QImage pendant;
        boite->SurAffichage = [&](const TBoiteMessageEnregistreuse::TMessage&) {
            // The picture is taken inside the callback, before the press handler has returned.
            pendant = Capture(w); // a paint while the box is up shows the board before the move
        };
        QTest::mouseClick(Fenetre(), Qt::LeftButton, {}, QPoint(108, 240)); // crosses x = 105
        QCOMPARE(boite->messages.size(), size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Information);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QString("Vous avez fait 1 tour(s)."));
        QCOMPARE(pendant, avant);
        const QImage apres = Capture(w);
        // Redrawn: the aim line now starts from the new position.
        QCOMPARE(Couleur(apres.pixel(108, 240)), CouleurJoueur(0, 2));
        QVERIFY(apres != avant);
    }

    // Qt hands a widget the second press of a double click as a double-click event instead of an
    // ordinary press; the window has to treat both alike, or the second move would be lost.
    void doubleClicDeuxJoueursTourATour() {
        TCourseMain& w = Ouvrir(2, "proches.pcr");
        TPartieCourse& p = *w.Partie();
        QCOMPARE(p.Joueur(1).DernierePosition(), (TPoint{100, 255}));
        // (100, 247) lies in both circles: player 0 moves, then player 1.
        QTest::mouseDClick(Fenetre(), Qt::LeftButton, {}, QPoint(100, 247));
        // Player 0 comes 7 pixels down from y = 240 and player 1 comes 8 up from y = 255, both
        // within the radius of 10. Two players may stand on the same point.
        QCOMPARE(p.Joueur(0).DernierePosition(), (TPoint{100, 247}));
        QCOMPARE(p.Joueur(1).DernierePosition(), (TPoint{100, 247}));
        QCOMPARE(p.Joueur(0).Positions.size(), size_t{2});
        QCOMPARE(p.Joueur(1).Positions.size(), size_t{2});
        QCOMPARE(p.JoueurCourant, 0);
    }

    // The second press is judged for player 1, whose circle is 38 pixels away, so it is refused
    // and the turn does not advance again.
    void doubleClicHorsDuCercleDuSuivant() {
        TCourseMain& w = Ouvrir(2);
        TPartieCourse& p = *w.Partie();
        QTest::mouseDClick(Fenetre(), Qt::LeftButton, {}, QPoint(100, 232));
        QCOMPARE(p.Joueur(0).Positions.size(), size_t{2});
        QCOMPARE(p.Joueur(1).Positions.size(), size_t{1});
        QCOMPARE(p.JoueurCourant, 1);
    }

    void fermetureCacheEtLibere() {
        TCourseMain& w = Ouvrir(2);
        QPointer<TCourseMain> garde(&w);
        QVERIFY(w.close());
        // Closing must hide the window without deleting it, since fenetre_ still owns it and will
        // delete it in cleanup.
        QVERIFY(garde);
        QVERIFY(w.isHidden());
        QVERIFY(w.Partie() == nullptr);
        // Late events find no race and do nothing.
        w.repaint();
        // The handlers are called directly because a hidden window no longer receives mouse events
        // from the system.
        w.FormMouseDown(100, 232);
        w.FormMouseMove(100, 232);
        QCOMPARE(w.windowTitle(), QString("Virolac"));
        const QImage g = Capture(w);
        QCOMPARE(g.pixel(100, 232), w.palette().color(QPalette::Button).rgb());
    }

    // The callback closes the window while the press handler is still on the stack, in the middle
    // of the move. The race cannot be freed at that moment, because the rest of the move still
    // uses it.
    void fermeturePendantLeMessageDeTour() {
        TCourseMain& w = Ouvrir(1);
        TBoiteMessageTemporaire boite;
        boite->SurAffichage = [&](const TBoiteMessageEnregistreuse::TMessage&) { w.close(); };
        QTest::mouseClick(Fenetre(), Qt::LeftButton, {}, QPoint(108, 240));
        QCOMPARE(boite->messages.size(), size_t{1});
        QVERIFY(w.isHidden());
        QVERIFY(w.Partie() == nullptr); // released once the move was over
    }

    // A missing file makes DemarrerPartie throw, and the window has to stay usable: it keeps a
    // race with no players, which painting, movements and presses treat as nothing to show or
    // play.
    void chargementEchoue() {
        ReinitialiserChargeur();
        fenetre_ = std::make_unique<TCourseMain>();
        TCourseMain& w = *fenetre_;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QVERIFY_THROWS_EXCEPTION(EInOutError, w.DemarrerPartie(2, "absente.pcr"));
        QVERIFY(w.Partie() != nullptr);
        QCOMPARE(w.Partie()->NombreJoueurs(), 0);
        const QRgb fond = w.palette().color(QPalette::Button).rgb();
        QCOMPARE(Capture(w).pixel(100, 240), fond);
        QTest::mouseMove(Fenetre(), QPoint(100, 240));
        QTest::mouseClick(Fenetre(), Qt::LeftButton, {}, QPoint(100, 240));
        QCOMPARE(w.windowTitle(), QString("Virolac"));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(Capture(w).pixel(100, 240), fond);
    }

    // A picture of the wrong size: its box comes during the load, while the window is
    // already up (and painted, with no board yet); once the box is closed the board drawn
    // without a picture is on screen at once (white, the markers, the circle), before any
    // press.
    void sansImageLePlateauBlancAussitot() {
        ReinitialiserChargeur();
        fenetre_ = std::make_unique<TCourseMain>();
        TCourseMain& w = *fenetre_;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        TBoiteMessageTemporaire boite;
        const QRgb fond = w.palette().color(QPalette::Button).rgb();
        // Zero has no opacity, unlike the palette's colour, so the comparison below fails if the
        // callback did not run.
        QRgb pendant = 0;
        boite->SurAffichage = [&](const TBoiteMessageEnregistreuse::TMessage&) {
            // A box is modal: the window under it is painted meanwhile.
            w.repaint();
            pendant = AEcran(w).pixel(320, 100);
        };
        w.DemarrerPartie(2, "sansimage.pcr");
        QCOMPARE(boite->messages.size(), size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        // (320, 100) is far from the markers and the circle, so it shows the bare background:
        // button-face before the board exists, white afterwards.
        QCOMPARE(pendant, fond);
        QCoreApplication::processEvents();
        // Read from the screen, because a capture that repaints would hide a missing update after
        // the load.
        const QImage e = AEcran(w);
        QCOMPARE(Couleur(e.pixel(320, 100)), clBlanc);
        QCOMPARE(Couleur(e.pixel(5, 5)), clBlanc);
        QCOMPARE(Couleur(e.pixel(100, 240)), CouleurJoueur(0, 1));
        QCOMPARE(Couleur(e.pixel(100, 270)), CouleurJoueur(1, 1));
        QCOMPARE(Couleur(e.pixel(90, 240)), CouleurJoueur(0, 3)); // the target circle
        QCOMPARE(w.Partie()->Joueur(0).Positions.size(), size_t{1});
    }

    void sansCarteDesZones() {
        // The recorder must be in place before Ouvrir, since the error comes up during the load.
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(2, "sanszones.pcr");
        QCOMPARE(boite->messages.size(), size_t{1}); // the loader's image error
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        TPartieCourse& p = *w.Partie();
        QVERIFY(p.Circuit.Zones == nullptr);
        QCOMPARE(p.NombreJoueurs(), 2);
        const QImage avant = Capture(w);
        QCOMPARE(Couleur(avant.pixel(100, 240)), CouleurJoueur(0, 1)); // the board is shown
        // The centre of the circle would give the hand if there were a zone map.
        QTest::mouseMove(Fenetre(), QPoint(100, 240));
        QCOMPARE(w.windowTitle(), QString("Virolac"));
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        // Four pixels from the start, so the press would be a legal move on a track with zones.
        QTest::mouseClick(Fenetre(), Qt::LeftButton, {}, QPoint(100, 236));
        QCOMPARE(p.Joueur(0).Positions.size(), size_t{1});
        QCOMPARE(Capture(w), avant);
    }
};

// Supplies main() and runs the slots in the order of their declaration. The .moc include has to
// follow because the class with Q_OBJECT is defined in this .cpp and not in a header.
QTEST_MAIN(TestCourseFenetre)
#include "test_course_fenetre.moc"
