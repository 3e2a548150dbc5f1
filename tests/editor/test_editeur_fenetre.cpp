// The editor window driven with real mouse events: strokes, fills, modes, pointers, saving.
#include "BoiteMessage.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "ImageEcriture.h"
#include "ImageLecture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>

namespace {

// Full colour values as the drawing holds them. Saving as GIF shifts them slightly, so the reread
// test carries its own second set of numbers.
constexpr TCouleur Falaise = 25500, Herbe = 52736, Huile = 6500608, Route = 13553358, Sable = 52991;

// The save dialog, answered by the test.
struct TDialogueFactice : TDialogueEnregistrement {
    // The answer handed back by Executer. It reaches the caller's arguments only when accepte is
    // true; a refusal returns first and leaves them as they were.
    std::string nom;
    int index = 1;
    bool accepte = true;
    // Counts refused calls too, so 0 means the dialog was not asked at all.
    int appels = 0;
    bool Executer(std::string& n, int& i) override {
        ++appels;
        if (!accepte) return false;
        n = nom;
        i = index;
        return true;
    }
};

// Sends a move with an explicit set of held buttons, which lets a test move with the right button
// or none held after a left press. A move is caused by no button, hence Qt::NoButton. sendEvent
// delivers before returning, so the result can be checked on the next line.
void Deplacer(QWidget* w, QPoint p, Qt::MouseButtons boutons) {
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(w->mapToGlobal(p)), Qt::NoButton, boutons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Takes the button that goes down apart from the set held at that moment, so a test can press the
// right button while the left one is already held.
void Presser(QWidget* w, QPoint p, Qt::MouseButton bouton, Qt::MouseButtons boutons) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(w->mapToGlobal(p)), bouton, boutons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Returns cotes + 1 points: the last angle is a full turn past the first, which closes the
// outline. With centre (320, 240), radius 200, 3 sides and no rotation the points are (520, 240),
// (220, 413), (220, 67) and (520, 240) again.
QList<QPoint> Polygone(QPointF centre, double rayon, int cotes, double rotation) {
    QList<QPoint> p;
    for (int i = 0; i <= cotes; ++i) {
        const double a = rotation + 2 * std::numbers::pi * i / cotes;
        p.append(QPoint(static_cast<int>(std::lround(centre.x() + rayon * std::cos(a))),
                        static_cast<int>(std::lround(centre.y() + rayon * std::sin(a)))));
    }
    return p;
}

using pilote::CompterCouleur;
using pilote::CouleurEcran;
using pilote::Glisser;

} // namespace

// Qt Test runs init before and cleanup after each test function and each of its data rows, so
// every case starts with a new window: no drawing, no mode chosen, no terrain selected. A slot
// ending in _data supplies the rows that the slot of the same name fetches.
class TestEditeur : public QObject {
    Q_OBJECT

    std::unique_ptr<TFormEditeurCourse> form;
    // Observes the dialog whose ownership init hands to the form. It is set again with each new
    // form and must not be used once that form is gone.
    TDialogueFactice* dialogue = nullptr;
    // The drawing area, a widget of the form. Mouse positions in the tests are relative to its top
    // left corner.
    QWidget* zone = nullptr;

    // Needs a drawing: ImageCircuit is null until "Nouveau" has been triggered. The reference
    // follows later changes, so a test that compares before and after stores a TBitmap by value.
    const TBitmap& Image() const { return *form->Editeur().ImageCircuit; }
    // Imitates a user's choice in the list. setCurrentIndex does not emit activated, which Qt
    // keeps for user actions, so the signal is emitted by hand, after the index is set so that a
    // handler reading the selection finds the new one.
    void Choisir(const char* terrain) {
        const int i = form->ComboBoxCouleur->findText(QString::fromUtf8(terrain));
        QVERIFY(i >= 0);
        form->ComboBoxCouleur->setCurrentIndex(i);
        emit form->ComboBoxCouleur->activated(i);
    }

  private slots:
    void init() {
        form = std::make_unique<TFormEditeurCourse>();
        auto d = std::make_unique<TDialogueFactice>();
        // The raw pointer is taken before the move, which leaves d empty.
        dialogue = d.get();
        form->DefinirDialogueEnregistrement(std::move(d));
        form->show();
        // The tests grab the area and give focus to the list, so the window has to be on screen
        // first.
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        zone = form->PaintBoxCircuit;
        // At a ratio of 1 a grabbed image has one pixel per widget pixel. At any other ratio the
        // coordinates given to CouleurEcran would point at the wrong place.
        QCOMPARE(zone->devicePixelRatio(), 1.0);
    }
    void cleanup() { form.reset(); }

    void fenetreEtControles() {
        QCOMPARE(form->windowTitle(), QString("Editeur de Circuit"));
        QCOMPARE(form->pos(), QPoint(204, 296));
        QCOMPARE(zone->geometry(), QRect(120, 8, 640, 480));
        // The client area under the menu: 761 x 488 for the controls, then the status bar.
        QCOMPARE(form->centralWidget()->size(), QSize(761, 488));
        // QRect::bottom() is top + height - 1, the last row inside the rectangle, so + 1 gives the
        // first row below the central widget.
        QCOMPARE(form->StatusBarCircuit->geometry().top(),
                 form->centralWidget()->geometry().bottom() + 1);
        QCOMPARE(form->StatusBarCircuit->size(), QSize(761, 19));
        QCOMPARE(zone->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(form->GroupBoxCircuit->title(), QString("Edition : "));
        QCOMPARE(form->GroupBoxCircuit->geometry(), QRect(0, 8, 113, 478));
        const struct {
            QPushButton* bouton;
            const char* texte;
            QRect place;
        } boutons[] = {{form->ButtonContinu, "Trait continu", {16, 24, 75, 25}},
                       {form->ButtonRemplissageCircuit, "Zonage", {16, 64, 75, 25}},
                       {form->ButtonEffacerCircuit, "Effacer", {16, 448, 75, 25}}};
        for (const auto& b : boutons) {
            QCOMPARE(b.bouton->text(), QString::fromUtf8(b.texte));
            QCOMPARE(b.bouton->geometry(), b.place);
        }
        QComboBox* liste = form->ComboBoxCouleur;
        QVERIFY(!liste->isEditable());
        QCOMPARE(liste->geometry(), QRect(8, 88, 97, 21));
        // Nothing is selected at the start. The tests that fill without choosing a terrain rely on
        // this and expect the Falaise colour.
        QCOMPARE(liste->currentIndex(), -1);
        QStringList textes;
        for (int i = 0; i < liste->count(); ++i)
            textes << liste->itemText(i);
        QCOMPARE(textes, QStringList({"Falaise", "Herbe", "Huile", "Route", "Sable"}));
        QCOMPARE(form->Fichier1->title(), QString("Fichier"));
        QCOMPARE(form->Nouveau1->text(), QString("Nouveau"));
        QCOMPARE(form->Enregistrersous1->text(), QString("Enregistrer sous..."));
        QVERIFY(form->StatusBarCircuit->currentMessage().isEmpty());
        // Tab order inside the group.
        QCOMPARE(form->ButtonContinu->nextInFocusChain(), form->ButtonEffacerCircuit);
        QCOMPARE(form->ButtonEffacerCircuit->nextInFocusChain(), form->ButtonRemplissageCircuit);
        QCOMPARE(form->ButtonRemplissageCircuit->nextInFocusChain(), form->ComboBoxCouleur);
    }

    // A mode can be chosen before any drawing exists, but neither a stroke nor a fill may create
    // one, and saving must stop before the dialog is asked.
    void rienAvantNouveau() {
        form->ButtonContinu->click();
        Glisser(zone, {{10, 10}, {200, 200}, {300, 50}});
        QVERIFY(!form->Editeur().ImageCircuit);
        form->ButtonRemplissageCircuit->click();
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        QVERIFY(!form->Editeur().ImageCircuit);
        form->Enregistrersous1->trigger();
        QCOMPARE(dialogue->appels, 0);
        // The area shows the window's background, not a white drawing.
        const QImage ecran = zone->grab().toImage();
        QCOMPARE(ecran.pixelColor(100, 100), form->palette().color(QPalette::Window));
    }

    void nouveauDonneUnDessinBlancAffiche() {
        form->Nouveau1->trigger();
        // Compared with a fresh white bitmap of the full size, so one stray pixel is enough to
        // fail.
        QVERIFY(Image().MemesPixels(TBitmap(640, 480, clBlanc)));
        QCOMPARE(Image().Canvas.EpaisseurCrayon, 2);
        // With no stroke begun the pen point is (-1, -1); after a stroke it stays at the last
        // point reached, as the next test checks.
        QCOMPARE(form->Editeur().DernierPoint, Point(-1, -1));
        const QImage ecran = zone->grab().toImage();
        // Opposite corners: (639, 479) is the last pixel of a 640 x 480 area.
        QCOMPARE(CouleurEcran(ecran, 0, 0), clBlanc);
        QCOMPARE(CouleurEcran(ecran, 639, 479), clBlanc);
    }

    void traitContinuDessineEnNoir() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {200, 100}, {200, 150}});
        // Both black points lie midway along a segment, away from the points of the path, so they
        // show that the positions are joined. (150, 120) lies inside the angle of the L and must
        // stay white.
        QCOMPARE(Image().Pixel(150, 100), clNoir);
        QCOMPARE(Image().Pixel(200, 125), clNoir);
        QCOMPARE(Image().Pixel(150, 120), clBlanc);
        QCOMPARE(form->Editeur().DernierPoint, Point(200, 150));
        // Shown at once, pixel for pixel.
        const QImage ecran = zone->grab().toImage();
        for (const QPoint p : {QPoint(150, 100), QPoint(200, 125), QPoint(150, 120)})
            QCOMPARE(CouleurEcran(ecran, p.x(), p.y()), Image().Pixel(p.x(), p.y()));
        // Only black and white: a 2-pixel pen with no antialiasing.
        QCOMPARE(CompterCouleur(Image(), clNoir) + CompterCouleur(Image(), clBlanc), 640 * 480);
    }

    void deplacementSansBoutonGaucheNeDessinePas() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        // The left press arms a stroke, then the moves report other held buttons. The all-white
        // result also shows that the press alone leaves no dot.
        QTest::mousePress(zone, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        Deplacer(zone, QPoint(150, 50), Qt::RightButton);
        Deplacer(zone, QPoint(150, 150), Qt::NoButton);
        QVERIFY(Image().MemesPixels(TBitmap(640, 480, clBlanc)));
    }

    void traitSortantDeLaZone() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        // The path leaves on the right, goes round above the area and comes back in from the left.
        // Segments with an end outside must still be drawn up to the edge: (639, 100) belongs to
        // the way out and (5, 300) to the way back in.
        Glisser(zone, {{600, 100}, {800, 100}, {800, -50}, {-30, -50}, {-30, 300}, {20, 300}});
        QCOMPARE(Image().Pixel(639, 100), clNoir);
        QCOMPARE(Image().Pixel(5, 300), clNoir);
        // The pen point may be (-1, -1) itself in a held drag without ending the stroke.
        Glisser(zone, {{10, 10}, {-1, -1}, {30, 30}});
        QCOMPARE(Image().Pixel(15, 15), clNoir);
    }

    void zonageGlisserNeDessinePas() {
        form->Nouveau1->trigger();
        form->ButtonRemplissageCircuit->click();
        Glisser(zone, {{100, 100}, {300, 300}, {50, 400}});
        // Only black is counted, because the press itself fills the area with the zone colour and
        // the image is no longer white.
        QCOMPARE(CompterCouleur(Image(), clNoir), 0);
    }

    void traitContinuPresseNeRemplitPas() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        // Press and release at one point: in line mode this gives neither a fill nor a dot.
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        QVERIFY(Image().MemesPixels(TBitmap(640, 480, clBlanc)));
    }

    void remplirSansContourRemplitTout() {
        form->Nouveau1->trigger();
        form->ButtonRemplissageCircuit->click();
        // With no outline to stop it, the fill started in the middle has to reach every pixel, up
        // to the corner checked on screen below.
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(320, 240));
        // No selection: the "Falaise" colour.
        QVERIFY(Image().MemesPixels(TBitmap(640, 480, Falaise)));
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 639, 0), Falaise);
    }

    void choixDuTerrain_data() {
        QTest::addColumn<QString>("terrain");
        // QFETCH must name the same type as the column, hence uint here and the casts in the rows.
        QTest::addColumn<uint>("couleur");
        QTest::newRow("Falaise") << "Falaise" << uint(Falaise);
        QTest::newRow("Herbe") << "Herbe" << uint(Herbe);
        QTest::newRow("Huile") << "Huile" << uint(Huile);
        QTest::newRow("Route") << "Route" << uint(Route);
        QTest::newRow("Sable") << "Sable" << uint(Sable);
    }
    // Choosing in the list switches from line mode to zoning with that colour.
    void choixDuTerrain() {
        QFETCH(QString, terrain);
        QFETCH(uint, couleur);
        // Line mode is set first so that the switch to zoning can be observed. No drawing is
        // needed, as modes and colour live apart from it.
        form->ButtonContinu->click();
        Choisir(terrain.toUtf8().constData());
        QVERIFY(form->Editeur().ModeZonage);
        QVERIFY(!form->Editeur().ModeTrait);
        QCOMPARE(form->Editeur().CouleurZone, couleur);
    }

    void routeAuClavierDansLaListe() {
        form->ButtonContinu->click();
        form->ComboBoxCouleur->setFocus();
        // A letter typed in a closed list picks the next entry starting with it, and "Route" is
        // the only one with R. Unlike Choisir, this goes through the signal that Qt emits itself.
        QTest::keyClick(form->ComboBoxCouleur, Qt::Key_R);
        QCOMPARE(form->ComboBoxCouleur->currentText(), QString("Route"));
        QVERIFY(form->Editeur().ModeZonage);
        QCOMPARE(form->Editeur().CouleurZone, Route);
    }

    // Going through line mode must not lose the terrain: the zoning button takes up the list's
    // selection again, and not the Falaise default.
    void zonageReprendLaSelection() {
        Choisir("Huile");
        form->ButtonContinu->click();
        form->ButtonRemplissageCircuit->click();
        QCOMPARE(form->Editeur().CouleurZone, Huile);
    }

    // A closed square: the press fills its inside and nothing else.
    void remplirUneZoneFermeeEtLaReremplir() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {300, 100}, {300, 250}, {100, 250}, {100, 100}});
        Choisir("Herbe");
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(200, 175));
        // 3 pixels in from two opposite corners of the outline: clear of the 2-pixel pen, yet
        // close enough to show that the fill reaches the corners.
        QCOMPARE(Image().Pixel(103, 103), Herbe);
        QCOMPARE(Image().Pixel(297, 247), Herbe);
        QCOMPARE(Image().Pixel(50, 50), clBlanc);
        QCOMPARE(Image().Pixel(305, 175), clBlanc);
        const int herbe = CompterCouleur(Image(), Herbe);
        // The lines are 200 x 150 apart, 30000 pixels, and the pen covers a little of that. The
        // count must lie above 195 x 145 = 28275 and below 30000.
        QVERIFY(herbe > 195 * 145 && herbe < 200 * 150);
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 200, 175), Herbe);

        Choisir("Sable");
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
        QCOMPARE(CompterCouleur(Image(), Herbe), 0);
        // The same count as before: the second fill recolours the whole zone, no more and no less,
        // and leaves the outline alone.
        QCOMPARE(CompterCouleur(Image(), Sable), herbe);
    }

    void presseSurLeNoirNeRemplitRien() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        Glisser(zone, {{100, 100}, {300, 100}});
        QPoint noir;
        // The 2-pixel pen covers two rows around y = 100, so the test looks for a row that is
        // really black. isNull() is true only for (0, 0), so a point found at x = 200 ends the
        // loop.
        for (int y = 98; y <= 102 && noir.isNull(); ++y)
            if (Image().Pixel(200, y) == clNoir) noir = QPoint(200, y);
        QVERIFY(!noir.isNull());
        form->ButtonRemplissageCircuit->click();
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, noir);
        // No terrain is selected, so a fill would have left the Falaise colour.
        QCOMPARE(CompterCouleur(Image(), Falaise), 0);
    }

    void boutonsDeLaPresse_data() {
        // Buttons travel as plain int and are cast back to the Qt types when the press is sent.
        QTest::addColumn<int>("bouton");
        QTest::addColumn<int>("boutons");
        QTest::addColumn<bool>("remplit");
        QTest::newRow("gauche") << int(Qt::LeftButton) << int(Qt::LeftButton) << true;
        QTest::newRow("droit seul") << int(Qt::RightButton) << int(Qt::RightButton) << false;
        QTest::newRow("milieu seul") << int(Qt::MiddleButton) << int(Qt::MiddleButton) << false;
        QTest::newRow("droit, gauche tenu")
            << int(Qt::RightButton) << int(Qt::LeftButton | Qt::RightButton) << true;
    }
    // Only the held left button counts, whichever button went down.
    void boutonsDeLaPresse() {
        QFETCH(int, bouton);
        QFETCH(int, boutons);
        QFETCH(bool, remplit);
        form->Nouveau1->trigger();
        form->ButtonRemplissageCircuit->click();
        Presser(zone, QPoint(10, 10), Qt::MouseButton(bouton), Qt::MouseButtons(boutons));
        // (600, 400) is far from the press at (10, 10) but on the same white surface, so it
        // changes colour only if the fill ran.
        QCOMPARE(Image().Pixel(600, 400) == Falaise, remplit);
    }

    void effacerPendantUnTraitArreteLeTrait() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        QTest::mousePress(zone, Qt::LeftButton, Qt::NoModifier, QPoint(50, 50));
        Deplacer(zone, QPoint(150, 50), Qt::LeftButton);
        QVERIFY(CompterCouleur(Image(), clNoir) > 0);
        // click() triggers the button without a mouse release on the area, so the left button
        // still counts as held. The moves that follow must not resume the stroke.
        form->ButtonEffacerCircuit->click();
        Deplacer(zone, QPoint(150, 150), Qt::LeftButton);
        Deplacer(zone, QPoint(50, 150), Qt::LeftButton);
        QVERIFY(Image().MemesPixels(TBitmap(640, 480, clBlanc)));
        QCOMPARE(CouleurEcran(zone->grab().toImage(), 100, 50), clBlanc);
        // The next press starts a new stroke.
        QTest::mousePress(zone, Qt::LeftButton, Qt::NoModifier, QPoint(300, 300));
        Deplacer(zone, QPoint(400, 300), Qt::LeftButton);
        // The 2-pixel pen covers two rows, so black on either row next to y = 300 is accepted.
        QCOMPARE(Image().Pixel(350, 300) == clNoir || Image().Pixel(350, 299) == clNoir, true);
        // Modes and fill colour survive "Effacer".
        QVERIFY(form->Editeur().ModeTrait);
    }

    void pointeurSelonLeMode() {
        QTest::mouseMove(zone, QPoint(10, 10));
        QCOMPARE(zone->cursor().shape(), Qt::ArrowCursor);
        form->ButtonContinu->click();
        QCOMPARE(zone->cursor().shape(), Qt::ArrowCursor); // shows at the next move
        // The click changes the mode only; the pointer's shape follows at the next move over the
        // area, with or without a button held.
        Deplacer(zone, QPoint(20, 20), Qt::NoButton);
        QCOMPARE(zone->cursor().shape(), Qt::CrossCursor);
        form->ButtonRemplissageCircuit->click();
        Deplacer(zone, QPoint(30, 30), Qt::NoButton);
        QCOMPARE(zone->cursor().shape(), Qt::PointingHandCursor);
        // Choosing a terrain goes to zoning and the button goes back to line mode before any move,
        // so the pointer must show the last mode set.
        Choisir("Herbe");
        form->ButtonContinu->click();
        Deplacer(zone, QPoint(40, 40), Qt::NoButton);
        QCOMPARE(zone->cursor().shape(), Qt::CrossCursor);
    }

    void contoursFermesSansFuite_data() {
        QTest::addColumn<int>("cotes");
        QTest::addColumn<double>("rayon");
        QTest::addColumn<double>("rotation");
        // Triangles and pentagons: a few long, fast segments at many slopes.
        for (int r = 0; r < 12; ++r) {
            // Steps of 0.261 radian, about 15 degrees, so twelve rows turn the shape from 0 to
            // about 165 degrees.
            const double a = r * 0.261;
            QTest::addRow("triangle %d", r) << 3 << 200.0 << a;
            QTest::addRow("pentagone %d", r) << 5 << 150.0 << a + 0.05;
        }
        QTest::newRow("heptagone") << 7 << 180.0 << 0.3;
        // Circles from many short segments, as a slow hand draws them.
        QTest::newRow("cercle 72") << 72 << 180.0 << 0.0;
        QTest::newRow("cercle 150") << 150 << 100.0 << 0.01;
        QTest::newRow("petit cercle 40") << 40 << 25.0 << 0.0;
    }
    void contoursFermesSansFuite() {
        QFETCH(int, cotes);
        QFETCH(double, rayon);
        QFETCH(double, rotation);
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        const QPointF centre(320, 240);
        Glisser(zone, Polygone(centre, rayon, cotes, rotation));
        Choisir("Route");
        QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
        // Distance from the centre to the middle of a side, less 3 pixels for pen width and
        // rounding. For the triangle: 200 x cos(60°) - 3 = 97.
        const double interieur = rayon * std::cos(std::numbers::pi / cotes) - 3;
        int fuites = 0, manques = 0;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x) {
                const double r = std::hypot(x - centre.x(), y - centre.y());
                const TCouleur c = Image().Pixel(x, y);
                // Beyond the circle through the corners, with 3 pixels to spare, everything must
                // still be white; a gap in the outline would let the Route colour through. Closer
                // than interieur everything must be Route. The ring between holds the outline and
                // is not judged.
                if (r > rayon + 3) fuites += c != clBlanc;
                if (r < interieur) manques += c != Route;
            }
        // Errors are summed and compared once, so a failure reports how many pixels are wrong.
        QCOMPARE(fuites, 0);
        QCOMPARE(manques, 0);
    }

    void fermerCacheSeulement() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        Glisser(zone, {{10, 10}, {100, 10}});
        // Closing hides the window but keeps the form, so the drawing and the mode are there when
        // it is shown again.
        QVERIFY(form->close());
        QVERIFY(form->isHidden());
        form->show();
        QCOMPARE(Image().Pixel(50, 10) == clNoir || Image().Pixel(50, 9) == clNoir, true);
        QVERIFY(form->Editeur().ModeTrait);
    }

    void extensionAjoutee_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("filtre");
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QByteArray>("signature");
        // filtre counts from 1: 1 is bitmap, 2 is GIF. "BM" and "GIF8" are the first bytes of the
        // two formats.
        QTest::newRow("sans extension, bitmap") << "carte" << 1 << "carte.BMP" << QByteArray("BM");
        QTest::newRow("sans extension, GIF") << "carte" << 2 << "carte.GIF" << QByteArray("GIF8");
        // A typed extension is part of the name: the filter's own is added after it, even when
        // they match, and the filter alone decides the format written.
        QTest::newRow("x.gif en GIF") << "x.gif" << 2 << "x.gif.GIF" << QByteArray("GIF8");
        QTest::newRow("x.bmp en GIF") << "x.bmp" << 2 << "x.bmp.GIF" << QByteArray("GIF8");
        QTest::newRow("x.bmp en bitmap") << "x.bmp" << 1 << "x.bmp.BMP" << QByteArray("BM");
    }
    void extensionAjoutee() {
        QFETCH(QString, nom);
        QFETCH(int, filtre);
        QFETCH(QString, fichier);
        QFETCH(QByteArray, signature);
        QTemporaryDir dossier;
        form->Nouveau1->trigger();
        dialogue->nom = dossier.filePath(nom).toStdString();
        dialogue->index = filtre;
        form->Enregistrersous1->trigger();
        QCOMPARE(dialogue->appels, 1);
        // The exact list also shows that nothing was written under the name as typed.
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files), QStringList{fichier});
        QFile f(dossier.filePath(fichier));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.read(signature.size()), signature);
    }

    // The real dialog: filters in order, no overwrite question, and the last name and
    // filter offered again at the next use.
    void dialogueReelSeSouvient() {
        QTemporaryDir dossier;
        TDialogueEnregistrementQt reel(form.get());
        struct Vu {
            QStringList filtres;
            QString filtre, nom;
            bool sansQuestion = false, enregistrer = false;
        };
        // Must be called before Executer, which blocks in the dialog's own event loop; the zero
        // timer fires once that loop runs. vu is held by reference and has to outlive the call. An
        // empty filtre means cancel.
        auto repondre = [](Vu& vu, const QString& filtre, const QString& nom) {
            // Never leave the test blocked on an open dialog.
            QTimer::singleShot(5000, [] {
                if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                    d->reject();
            });
            QTimer::singleShot(0, [&vu, filtre, nom] {
                auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                if (!d) return;
                // Object names inside Qt's own dialog; a platform dialog would have no such child.
                auto* champ = d->findChild<QLineEdit*>("fileNameEdit");
                // Recorded before anything is changed, so vu holds what the dialog offered on
                // opening.
                vu = {d->nameFilters(), d->selectedNameFilter(), champ ? champ->text() : QString(),
                      d->testOption(QFileDialog::DontConfirmOverwrite),
                      d->acceptMode() == QFileDialog::AcceptSave};
                if (filtre.isEmpty() || !champ) return d->reject();
                d->selectNameFilter(filtre);
                champ->setText(nom);
                // accept is a protected slot in QFileDialog, so it is invoked by name.
                QMetaObject::invokeMethod(d, "accept");
            });
        };
        Vu premier, second;
        std::string nom;
        int index = 0;
        repondre(premier, "GIF Image (*.gif)", dossier.filePath("carte"));
        QVERIFY(reel.Executer(nom, index));
        QCOMPARE(premier.filtres, QStringList({"Bitmaps (*.bmp)", "GIF Image (*.gif)"}));
        QCOMPARE(premier.filtre, QString("Bitmaps (*.bmp)"));
        QCOMPARE(premier.nom, QString("Sans Titre"));
        QVERIFY(premier.sansQuestion);
        QVERIFY(premier.enregistrer);
        QCOMPARE(QString::fromStdString(nom), dossier.filePath("carte"));
        // The index counts from 1, and GIF is the second filter.
        QCOMPARE(index, 2);

        // Empty answers: the dialog is read and then cancelled, so Executer returns false. The
        // name offered is now "carte", without its folder.
        repondre(second, QString(), QString());
        QVERIFY(!reel.Executer(nom, index));
        QCOMPARE(second.filtre, QString("GIF Image (*.gif)"));
        QCOMPARE(second.nom, QString("carte"));
    }

    // The order a user follows: the name typed first, the filter changed after. Qt's own
    // dialog would turn "piste.bmp" into "piste.gif"; the name stays as typed.
    void dialogueGardeLeNomSaisi() {
        QTemporaryDir dossier;
        TDialogueEnregistrementQt reel(form.get());
        QString apresFiltre;
        QTimer::singleShot(5000, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        // Capturing by reference works because Executer does not return, and the locals stay
        // alive, until the dialog closes.
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            auto* champ = d->findChild<QLineEdit*>("fileNameEdit");
            auto* filtres = d->findChild<QComboBox*>("fileTypeCombo");
            if (!champ || !filtres) return d->reject();
            // The name is typed without a folder, so the dialog's folder decides where it ends up.
            d->setDirectory(dossier.path());
            champ->setFocus();
            champ->selectAll();
            QTest::keyClicks(champ, "piste.bmp");
            filtres->setFocus();
            QTest::keyClick(filtres, Qt::Key_Down); // "GIF Image (*.gif)", chosen by the user
            // Read after the filter change and before Return, to catch a rewrite of the field
            // itself.
            apresFiltre = champ->text();
            QTest::keyClick(champ, Qt::Key_Return);
        });
        std::string nom;
        int index = 0;
        QVERIFY(reel.Executer(nom, index));
        QCOMPARE(apresFiltre, QStringLiteral("piste.bmp"));
        QCOMPARE(index, 2);
        // The typed ".bmp" stays and the GIF extension follows it.
        QCOMPARE(QString::fromStdString(NomFichierEnregistre(nom, index)),
                 dossier.filePath("piste.bmp.GIF"));
    }

    // A folder named in Latin-1: Qt shows it with replacement marks (and its dialog cannot
    // list it); a path through it, typed whole, still saves into that very folder.
    void dialogueDansUnDossierEnLatin1() {
        QTemporaryDir dossier;
        // Built from raw bytes, because \xC9 and \xE9 as used here are not valid UTF-8. The letter
        // t is no hex digit, so it ends the first escape.
        const std::string latin1 = QFile::encodeName(dossier.path()).toStdString() + "/\xC9t\xE9";
        QVERIFY(std::filesystem::create_directory(latin1));
        TDialogueEnregistrementQt reel(form.get());
        QTimer::singleShot(5000, [] {
            if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
        });
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!d) return;
            if (auto* champ = d->findChild<QLineEdit*>("fileNameEdit"))
                champ->setText(QFile::decodeName(QByteArray::fromStdString(latin1 + "/piste")));
            QMetaObject::invokeMethod(d, "accept");
        });
        std::string nom;
        int index = 0;
        QVERIFY(reel.Executer(nom, index));
        // Compared as bytes: comparing decoded text could hide a byte replaced on the way.
        QCOMPARE(QByteArray::fromStdString(nom), QByteArray::fromStdString(latin1 + "/piste"));
        EnregistrerBMP(TBitmap(8, 8), NomFichierEnregistre(nom, index));
        QVERIFY(std::filesystem::exists(latin1 + "/piste.BMP"));
        std::filesystem::remove_all(latin1); // QTemporaryDir would not find it
    }

    void dialogueAnnule() {
        QTemporaryDir dossier;
        form->Nouveau1->trigger();
        dialogue->nom = dossier.filePath("carte").toStdString();
        // A refusal must end the save after one call, with no file and no error.
        dialogue->accepte = false;
        form->Enregistrersous1->trigger();
        QCOMPARE(dialogue->appels, 1);
        QVERIFY(QDir(dossier.path()).entryList(QDir::Files).isEmpty());
    }

    // Five terrains side by side between vertical outlines, and a white strip left over.
    void cinqTerrainsRelusApresEnregistrement() {
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        // The lines run from y = -10 to 490, past both edges, so no gap is left at the top or
        // bottom through which a fill could reach the next band.
        for (int x = 100; x <= 500; x += 100)
            Glisser(zone, {{x, -10}, {x, 490}});
        // Expected colours after the GIF is read back. Each byte of a terrain colour moves to the
        // nearest multiple of 51: Falaise 25500 is 0x639C and becomes 0x6699, which is 26265.
        const struct {
            const char* terrain;
            TCouleur gif;
        } bandes[] = {{"Falaise", 26265},
                      {"Herbe", 52224},
                      {"Huile", 6697728},
                      {"Route", 13421772},
                      {"Sable", 52479}};
        for (int i = 0; i < 5; ++i) {
            Choisir(bandes[i].terrain);
            // Clicks at x = 50, 150, 250, 350 and 450, the middle of each band; the strip right of
            // x = 500 is left white.
            QTest::mouseClick(zone, Qt::LeftButton, Qt::NoModifier, QPoint(50 + 100 * i, 240));
        }
        // A copy by value, taken before saving, to compare with both the bitmap file and the
        // drawing afterwards.
        const TBitmap dessin = Image();
        QTemporaryDir dossier;
        dialogue->nom = dossier.filePath("zones").toStdString();
        dialogue->index = 2;
        form->Enregistrersous1->trigger();
        // The bitmap is saved after the GIF, from the same drawing, so colours changed in the
        // drawing by the GIF save would show up in the comparison below.
        dialogue->index = 1;
        form->Enregistrersous1->trigger();

        auto gif = LireGIF(dossier.filePath("zones.GIF").toStdString());
        QVERIFY(gif);
        for (int i = 0; i < 5; ++i)
            for (const int y : {0, 240, 479})
                QCOMPARE(gif->Pixel(50 + 100 * i, y), bandes[i].gif);
        QCOMPARE(gif->Pixel(600, 240), clBlanc);
        QCOMPARE(gif->Pixel(100, 240) == clNoir || gif->Pixel(99, 240) == clNoir, true);
        // Equal black counts show that no outline pixel was lost and no other colour turned black.
        QCOMPARE(CompterCouleur(*gif, clNoir), CompterCouleur(dessin, clNoir));

        auto bmp = LireBMP(dossier.filePath("zones.BMP").toStdString());
        QVERIFY(bmp);
        QVERIFY(bmp->MemesPixels(dessin));
        QVERIFY(Image().MemesPixels(dessin));
    }

    void enregistrementImpossible_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("filtre");
        QTest::addColumn<QString>("fichier");
        QTest::newRow("dossier absent") << "absent/carte" << 1 << "absent/carte.BMP";
        QTest::newRow("un dossier porte le nom") << "pris" << 2 << "pris.GIF";
    }
    // The error reaches the default error box with the full name; drawing and files kept.
    void enregistrementImpossible() {
        QFETCH(QString, nom);
        QFETCH(int, filtre);
        QFETCH(QString, fichier);
        QTemporaryDir dossier;
        // In the second row the target name is already a folder, so no file can be created there.
        // Its inner folder serves to check afterwards that it was left alone.
        QVERIFY(QDir(dossier.path()).mkpath("pris.GIF/dedans"));
        form->Nouveau1->trigger();
        form->ButtonContinu->click();
        Glisser(zone, {{10, 10}, {200, 200}});
        const TBitmap avant = Image();
        // e refers to the live editor, while pointAvant keeps the pen point from before the save.
        const TEditeurCircuit& e = form->Editeur();
        const TPoint pointAvant = e.DernierPoint;

        // Collects the messages during this test, so the error can be read here instead of waiting
        // for a user.
        TBoiteMessageTemporaire boite;
        dialogue->nom = dossier.filePath(nom).toStdString();
        dialogue->index = filtre;
        form->Enregistrersous1->trigger();
        QCOMPARE(boite->messages.size(), size_t(1));
        QCOMPARE(boite->messages[0].genre, TGenreMessage::ErreurNonTraitee);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 QString("Impossible de créer le fichier ") + dossier.filePath(fichier));
        QVERIFY(Image().MemesPixels(avant));
        QCOMPARE(e.DernierPoint, pointAvant);
        QVERIFY(e.ModeTrait);
        // Hidden files are listed too, so a leftover temporary file would also fail the test.
        QCOMPARE(QDir(dossier.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
        QVERIFY(QDir(dossier.filePath("pris.GIF/dedans")).exists());
    }
};

// Supplies main with a QApplication and runs the slots. The .moc file is included below because
// the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestEditeur)
#include "test_editeur_fenetre.moc"
