// The race window's guidance, driven for real on the offscreen platform: the ideal line's
// clicks, the board of a finished race, boxes that name their race, take-backs between
// people, the flash of a press that is not a move, and the zoom.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "Course_Aides.h"
#include "Course_Moteur.h"
#include "Course_Sortie.h"
#include "OutilsFenetre.h"
#include "Verifier_Trace.h"

#include <QAbstractButton>
#include <QApplication>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>
#include <vector>

namespace {

// What the window should show: the render buffer (a finished race's board without its aim
// line), with the banner of a race with a computer or a lap target.
TBitmap Attendu(TCourseMain& w) {
    TBitmap r = w.Deroulement().Terminee() ? PlateauSansTrait(*w.Partie()) : *w.Partie()->Rendu;
    if (w.Deroulement().Etendue()) DessinerSuivi(r, *w.Partie(), w.Suivi());
    return r;
}

bool Montre(TCourseMain& w, const TBitmap& attendu) {
    const QImage g = Capture(w);
    if (g.size() != QSize(640, 480)) return false;
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (Couleur(g.pixel(x, y)) != attendu.Pixel(x, y)) return false;
    return true;
}

QPoint Q(TPoint p) {
    return QPoint(p.X, p.Y);
}

} // namespace

class TestCourseGuidage : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;
    std::vector<std::unique_ptr<TCourseMain>> fenetres_;

    TCourseMain& Ouvrir(const TEnteteRejeu& entete, const char* piste = "couloir.pcr") {
        fenetres_.push_back(FenetreActive());
        fenetres_.back()->DemarrerCourse(entete, piste);
        QCoreApplication::processEvents();
        return *fenetres_.back();
    }
    static void Presser(TCourseMain& w, const QPoint& p) {
        QTest::mouseClick(w.windowHandle(), Qt::LeftButton, {}, p);
    }
    static void Touche(TCourseMain& w, Qt::Key k, Qt::KeyboardModifiers m = {}) {
        QTest::keyClick(&w, k, m);
    }

  private slots:
    void initTestCase() {
        QVERIFY(EntrerDansLeDossier(dossier_, dossierInitial_));
        QImage zones = ZonesCouloir();
        // A pixel of a colour of its own, where the zoom's test points.
        zones.setPixelColor(110, 240, QColor(0x12, 0x34, 0x56));
        QVERIFY(zones.save("zones.bmp"));
        QVERIFY(EcrireTexte("couloir.pcr", TexteCouloir()));
        // The corridor again, its first car in the bottom-right corner (where the line's label
        // once stood) or beside the zoom's pixel.
        QImage libre(640, 480, QImage::Format_RGB32);
        libre.fill(Qt::white);
        for (int y = 0; y < 480; ++y)
            for (int x = 170; x <= 173; ++x)
                libre.setPixelColor(x, y, QColor(255, 0, 0));
        QVERIFY(libre.save("libre.bmp"));
        QByteArray coin = TexteCouloir();
        coin.replace("depart 1 130 180", "depart 1 612 462");
        coin.replace("nom Couloir", "nom Coin");
        coin.replace("zones zones.bmp", "zones libre.bmp");
        QVERIFY(EcrireTexte("coin.pcr", coin));
        QByteArray zoom = TexteCouloir();
        zoom.replace("depart 1 130 180", "depart 1 105 236");
        QVERIFY(EcrireTexte("zoom.pcr", zoom));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() {
        // The scale is remembered for the run: the next test starts at 1.
        if (!fenetres_.empty()) fenetres_.back()->DefinirEchelle(1);
        fenetres_.clear();
        DefinirBoiteMessage(nullptr);
    }

    // The car stopped against the cliff: the line's next click, ringed, is inside its circle
    // (its position need not be), and a press on the ringed cross plays the line's move.
    void laCroixCercleeSeJoue() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        for (const QPoint p : {QPoint(130, 172), QPoint(130, 156), QPoint(130, 140)})
            Presser(w, p);
        const TJoueurInfos& j = w.Partie()->Joueur(0);
        QCOMPARE(j.Positions.size(), std::size_t{4});
        QCOMPARE(j.DernierePosition(), (TPoint{130, 150})); // stopped before the cliff
        Touche(w, Qt::Key_G);
        QTRY_VERIFY_WITH_TIMEOUT(w.Ligne().Prete, 20000);
        QVERIFY(w.Ligne().Trace);
        const TTraceLigne ligne = *w.Ligne().Trace; // a move asks for the next line
        QCOMPARE(ligne.Clics.size() + 1, ligne.Positions.size());
        QCOMPARE(ligne.Positions.front(), j.DernierePosition());
        const TPoint clic = ligne.Clics.front();
        QVERIFY(CoupValide(*w.Partie(), 0, clic));
        // Drawn: the white cross, the ring around it, the car not hidden
        // under a start marker.
        const QImage g = Capture(w);
        QCOMPARE(Couleur(g.pixel(Q(clic))), clBlanc);
        QCOMPARE(Couleur(g.pixel(Q(clic) + QPoint(3, 0))), clNoir);
        QCOMPARE(Couleur(g.pixel(clic.X, clic.Y - 5)), clBlanc);
        QCOMPARE(Couleur(g.pixel(clic.X, clic.Y - 7)), clNoir);
        for (int y = 146; y <= 154; ++y)
            for (int x = 126; x <= 134; ++x)
                QVERIFY(Couleur(g.pixel(x, y)) != 0x00C000); // no start's green square
        // A press on the cross's arm plays the line's click itself.
        Presser(w, Q(clic) + QPoint(1, -1));
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{4});
        QCOMPARE(w.Deroulement().Journal()[3].Clic, clic);
        QCOMPARE(w.Partie()->Joueur(0).DernierePosition(), ligne.Positions[1]);
        QVERIFY(boite->messages.empty());
    }

    // The line's label goes where the banner would, never over a car nor the circle of the
    // car to move, nor over the banner: with the car in the bottom-right corner, elsewhere.
    void lEtiquetteEviteLaVoiture_data() {
        QTest::addColumn<int>("tours");
        QTest::newRow("sans bandeau") << 0;
        QTest::newRow("avec bandeau") << 1;
    }
    void lEtiquetteEviteLaVoiture() {
        QFETCH(int, tours);
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, tours), "coin.pcr");
        Touche(w, Qt::Key_G);
        QTRY_VERIFY_WITH_TIMEOUT(w.Ligne().Prete, 20000);
        // What the line and the banner alone draw; what differs beyond them is the label.
        TBitmap ligne = *w.Partie()->Rendu;
        if (w.Ligne().Trace) DessinerLigne(ligne, *w.Ligne().Trace, CouleurJoueur(0, 5), false);
        const QRect bandeau = tours ? DessinerSuivi(ligne, *w.Partie(), w.Suivi()) : QRect();
        QCOMPARE(bandeau.isEmpty(), tours == 0);
        const QImage g = Capture(w);
        QRect etiquette;
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                if (Couleur(g.pixel(x, y)) != ligne.Pixel(x, y))
                    etiquette = etiquette.united(QRect(x, y, 1, 1));
        QVERIFY(!etiquette.isEmpty());
        const TJoueurInfos& j = w.Partie()->Joueur(0);
        const QRect voiture(j.DernierePosition().X - 3, j.DernierePosition().Y - 3, 7, 7);
        const QRect cible(j.Cible.X - j.RayonCible, j.Cible.Y - j.RayonCible, 2 * j.RayonCible + 1,
                          2 * j.RayonCible + 1);
        const TPoint autre = w.Partie()->Joueur(1).DernierePosition();
        QVERIFY2(!etiquette.intersects(voiture) && !etiquette.intersects(cible) &&
                     !etiquette.intersects(QRect(autre.X - 3, autre.Y - 3, 7, 7)) &&
                     !etiquette.intersects(bandeau),
                 qPrintable(QString("%1,%2 %3x%4")
                                .arg(etiquette.x())
                                .arg(etiquette.y())
                                .arg(etiquette.width())
                                .arg(etiquette.height())));
        QCOMPARE(etiquette.height(), 22);
    }

    // Over: no aim line, no circle, no ideal line; the banner keeps the result.
    void unCourseFinieNeMontreRienAJouer() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 1));
        Touche(w, Qt::Key_G);
        for (const int x : {140, 150, 160}) {
            Presser(w, QPoint(x, 180));
            QTRY_VERIFY_WITH_TIMEOUT(w.Ligne().Prete, 20000);
        }
        const TJoueurInfos& j = w.Partie()->Joueur(0);
        const TPoint cible = j.Cible; // (170, 180), radius 10
        const TBitmap avant = *w.Partie()->Rendu;
        QCOMPARE(avant.Pixel(cible.X - j.RayonCible, cible.Y), CouleurJoueur(0, 3));
        QCOMPARE(avant.Pixel(165, 180), CouleurJoueur(0, 2)); // the aim line
        Presser(w, QPoint(170, 180));
        QVERIFY(w.Deroulement().Terminee());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QVERIFY(w.Suivi().Bandeau);
        QVERIFY(w.Suivi().Bandeau->Texte.rfind("Victoire : Joueur 1 (rouge) en 4 coup", 0) == 0);
        // Where the line from the car and the outline of the circle around (180, 180) would
        // be: the picture.
        QCOMPARE(w.Partie()->Joueur(0).Cible, (TPoint{180, 180}));
        QCOMPARE(w.Partie()->Rendu->Pixel(175, 180), CouleurJoueur(0, 2));
        const QImage g = Capture(w);
        for (const QPoint p :
             {QPoint(175, 180), QPoint(189, 180), QPoint(180, 170), QPoint(180, 189)})
            QCOMPARE(g.pixelColor(p), CouleurImage(p.x(), p.y()));
        QVERIFY(Montre(w, Attendu(w)));
        QTest::mouseMove(w.windowHandle(), QPoint(180, 180)); // no hand: nothing to aim at
        QCOMPARE(w.cursor().shape(), Qt::ArrowCursor);
        Touche(w, Qt::Key_G); // off, then on again: still nothing to follow
        Touche(w, Qt::Key_G);
        QVERIFY(Montre(w, Attendu(w)));
    }

    // Each race's boxes name it and are modal to its window alone: the second race of the
    // same track is "(2)", a number freed when its race closes; the original game's lap box
    // stays as it was, and with an aid shown only its title and parent change.
    void lesBoitesNommentLaCourse() {
        TBoiteMessageTemporaire boite;
        TCourseMain& a = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 1));
        TCourseMain& b = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 1));
        QCOMPARE(a.TitreCourse(), std::string("Virolac - Couloir"));
        QCOMPARE(b.TitreCourse(), std::string("Virolac - Couloir (2)"));
        for (TCourseMain* w : {&a, &b})
            for (const int x : {140, 150, 160, 170})
                Presser(*w, QPoint(x, 180));
        QCOMPARE(boite->messages.size(), std::size_t{2});
        QCOMPARE(boite->messages[0].cadre.Titre, std::string("Virolac - Couloir"));
        QCOMPARE(boite->messages[0].cadre.Fenetre, &a);
        QCOMPARE(boite->messages[1].cadre.Titre, std::string("Virolac - Couloir (2)"));
        QCOMPARE(boite->messages[1].cadre.Fenetre, &b);
        a.close();
        TCourseMain& c = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        QCOMPARE(c.TitreCourse(), std::string("Virolac - Couloir"));
        QCOMPARE(Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0), "coin.pcr").TitreCourse(),
                 std::string("Virolac - Coin"));
        // The original game's lap box: no frame, as it always was.
        boite->messages.clear();
        for (const int x : {140, 150, 160, 170})
            Presser(c, QPoint(x, 180));
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte, std::string("Vous avez fait 1 tour(s)."));
        QVERIFY(boite->messages[0].cadre.Titre.empty());
        QVERIFY(!boite->messages[0].cadre.Fenetre);
        // With the help shown, the same box is the race's.
        TCourseMain& d = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        Touche(d, Qt::Key_F1);
        for (const int x : {140, 150, 160, 170})
            Presser(d, QPoint(x, 180));
        QCOMPARE(boite->messages.size(), std::size_t{2});
        QCOMPARE(boite->messages[1].texte, std::string("Vous avez fait 1 tour(s)."));
        QCOMPARE(boite->messages[1].cadre.Titre, std::string("Virolac - Couloir (3)"));
        QCOMPARE(boite->messages[1].cadre.Fenetre, &d);
    }

    // The real box: window-modal to its race, centred on it, under the race's title; the
    // launcher and the other race take presses meanwhile, through the window system.
    void laVraieBoiteEstCelleDeSaFenetre() {
        DefinirBoiteMessage(std::make_shared<TBoiteMessageQt>());
        ReinitialiserChargeur();
        QPushButton lanceur(QStringLiteral("Démarrer"));
        lanceur.resize(200, 80);
        lanceur.show();
        int demarrages = 0;
        connect(&lanceur, &QPushButton::clicked, this, [&] { ++demarrages; });
        const auto ouvrir = [&](int tours) {
            auto f = std::make_unique<TCourseMain>(&lanceur); // owned by the launcher
            f->show();
            [&] { QVERIFY(QTest::qWaitForWindowExposed(f.get())); }();
            f->DemarrerCourse(EnteteCourse(1, 0, TNiveau::Pilote, tours), "couloir.pcr");
            QCoreApplication::processEvents();
            return f;
        };
        const auto autre = ouvrir(0);
        const auto w = ouvrir(1);
        for (const int x : {140, 150, 160})
            Presser(*w, QPoint(x, 180));
        QString titre;
        Qt::WindowModality modalite = Qt::NonModal;
        QWidget* parent = nullptr;
        QPoint ecart(1000, 1000);
        std::size_t coupsAutre = 0;
        int demarragesVus = 0;
        QTimer::singleShot(0, [&] {
            auto* b = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!b) return;
            titre = b->windowTitle();
            modalite = b->windowModality();
            parent = b->parentWidget();
            ecart = b->frameGeometry().center() - w->frameGeometry().center();
            Presser(*autre, QPoint(136, 180));
            coupsAutre = autre->Deroulement().Journal().Taille();
            QTest::mouseClick(lanceur.windowHandle(), Qt::LeftButton, {}, QPoint(100, 40));
            demarragesVus = demarrages;
            b->buttons().first()->click();
        });
        QTimer secours;
        secours.setSingleShot(true);
        QObject::connect(&secours, &QTimer::timeout, [] {
            if (QWidget* m = QApplication::activeModalWidget()) m->close();
        });
        secours.start(10000);
        Presser(*w, QPoint(170, 180)); // the lap that ends the race: its result box
        QVERIFY(w->Deroulement().Terminee());
        QCOMPARE(titre, QStringLiteral("Virolac - Couloir (2)"));
        QCOMPARE(modalite, Qt::WindowModal);
        QCOMPARE(parent, w.get());
        QVERIFY2(ecart.manhattanLength() <= 2,
                 qPrintable(QString("%1, %2").arg(ecart.x()).arg(ecart.y())));
        QCOMPARE(coupsAutre, std::size_t{1});
        QCOMPARE(demarragesVus, 1);
        QCOMPARE(w->parentWidget(), &lanceur);
    }

    // Two people: Ctrl+Z on the second one's turn asks before taking back the first one's
    // move; "Non" keeps it. Alone, or against a computer, one's own move goes back unasked.
    void repriseEntrePersonnes() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        Presser(w, QPoint(136, 180));
        const std::vector<TPoint> positions = w.Partie()->Joueur(0).Positions;
        Touche(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Confirmation);
        QCOMPARE(boite->messages[0].texte, std::string("Reprendre le coup de Joueur 1 (rouge) ?"));
        QCOMPARE(boite->messages[0].cadre.Titre, std::string("Virolac - Couloir"));
        QCOMPARE(boite->messages[0].cadre.Fenetre, &w);
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{1}); // "Non": kept
        QVERIFY(w.Partie()->Joueur(0).Positions == positions);
        QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{1});
        boite->Accord = true;
        Touche(w, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(boite->messages.size(), std::size_t{2});
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{0});
        // Alone, and against a computer: nothing asked.
        boite->messages.clear();
        TCourseMain& seul = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        Presser(seul, QPoint(136, 180));
        Touche(seul, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(seul.Deroulement().Journal().Taille(), std::size_t{0});
        TCourseMain& contre = Ouvrir(EnteteCourse(2, 1, TNiveau::Pilote, 0));
        Presser(contre, QPoint(136, 180));
        QTRY_COMPARE_WITH_TIMEOUT(contre.Deroulement().Journal().Taille(), std::size_t{2}, 20000);
        Touche(contre, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(contre.Deroulement().Journal().Taille(), std::size_t{0});
        QVERIFY(boite->messages.empty());
    }

    // A press outside the circle plays nothing; in a race with additions the circle's
    // outline blinks twice (lit, unlit, lit, done), over the copy of the board.
    void unClicHorsDuCercleClignote() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 1));
        const TJoueurInfos& j = w.Partie()->Joueur(0);
        const QPoint bord(j.Cible.X - j.RayonCible, j.Cible.Y); // the outline's leftmost pixel
        QCOMPARE(w.Partie()->Rendu->Pixel(bord.x(), bord.y()), CouleurJoueur(0, 3));
        const TBitmap rendu = *w.Partie()->Rendu;
        std::vector<int> phases;
        std::vector<TCouleur> bords, dehors;
        QElapsedTimer chrono;
        connect(&w, &TCourseMain::Clignotement, this, [&](int phase) {
            phases.push_back(phase);
            const QImage g = Capture(w);
            bords.push_back(Couleur(g.pixel(bord)));
            dehors.push_back(Couleur(g.pixel(bord - QPoint(1, 0))));
        });
        chrono.start();
        Presser(w, QPoint(300, 200));
        QTRY_COMPARE_WITH_TIMEOUT(phases.size(), std::size_t{4}, 5000);
        const qint64 duree = chrono.elapsed();
        QCOMPARE(phases, (std::vector<int>{1, 2, 3, 0}));
        const TCouleur trait = CouleurJoueur(0, 3), fond = rendu.Pixel(bord.x() - 1, bord.y());
        QCOMPARE(bords, (std::vector<TCouleur>{clBlanc, trait, clBlanc, trait}));
        QCOMPARE(dehors, (std::vector<TCouleur>{clNoir, fond, clNoir, fond}));
        QVERIFY(duree >= 200); // about 300 ms in all
        QVERIFY(w.Deroulement().Journal().Vide());
        QVERIFY(w.Partie()->Rendu->MemesPixels(rendu)); // never into the buffer
        QVERIFY(Montre(w, Attendu(w)));
    }

    // The original game: nothing blinks, the board stays its own pixels.
    void pasDeClignotementDansLeJeuOriginal() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        int phases = 0;
        connect(&w, &TCourseMain::Clignotement, this, [&](int) { ++phases; });
        Presser(w, QPoint(300, 200));
        QVERIFY(Montre(w, *w.Partie()->Rendu));
        QTest::qWait(400);
        QCOMPARE(phases, 0);
        QCOMPARE(w.PhaseClignotement(), 0);
        QVERIFY(Montre(w, *w.Partie()->Rendu));
        QVERIFY(w.Deroulement().Journal().Vide());
    }

    // Ctrl+Plus: the window doubles and each board pixel is a 2 x 2 square; a press at
    // (221, 481) plays board point (110, 240), the caption reads the zone there; Ctrl+0 gives
    // the original window and pixels back.
    void leZoom() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0), "zoom.pcr");
        const TBitmap original = *w.Partie()->Rendu;
        Touche(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.Echelle(), 2);
        QCOMPARE(w.size(), QSize(1280, 960));
        QCOMPARE(w.minimumSize(), QSize(1280, 960));
        QCOMPARE(w.maximumSize(), QSize(1280, 960));
        QImage g = Capture(w);
        QCOMPARE(g.size(), QSize(1280, 960));
        bool carres = true;
        for (int y = 0; y < 960 && carres; ++y)
            for (int x = 0; x < 1280 && carres; ++x)
                carres = Couleur(g.pixel(x, y)) == original.Pixel(x / 2, y / 2);
        QVERIFY(carres);
        QTest::mouseMove(w.windowHandle(), QPoint(221, 481));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("$563412")));
        QCOMPARE(w.Pointeur(), std::optional<QPoint>(QPoint(110, 240)));
        QCOMPARE(w.cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseMove(w.windowHandle(), QPoint(219, 481));
        QVERIFY(w.windowTitle().endsWith(QStringLiteral("$FFFFFF")));
        Presser(w, QPoint(221, 481));
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{1});
        QCOMPARE(w.Deroulement().Journal()[0].Clic, (TPoint{110, 240}));
        // A key moves the pointer by one board pixel.
        Touche(w, Qt::Key_Left);
        QCOMPARE(w.Pointeur(), std::optional<QPoint>(QPoint(109, 240)));
        // 3 at most, 1 at least.
        Touche(w, Qt::Key_Plus, Qt::ControlModifier);
        Touche(w, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(w.Echelle(), 3);
        QCOMPARE(w.size(), QSize(1920, 1440));
        Touche(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.size(), QSize(1280, 960));
        Touche(w, Qt::Key_0, Qt::ControlModifier);
        Touche(w, Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(w.Echelle(), 1);
        QCOMPARE(w.size(), QSize(640, 480));
        QCOMPARE(w.minimumSize(), QSize(640, 480));
        QCOMPARE(w.maximumSize(), QSize(640, 480));
        QVERIFY(Montre(w, *w.Partie()->Rendu));
        QVERIFY(boite->messages.empty());
    }

    // The scale set in a window is the next race's, with a computer or a lap target; the
    // original game opens at 1.
    void laTailleEstRetenue() {
        TBoiteMessageTemporaire boite;
        TCourseMain& a = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 1));
        Touche(a, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(a.Echelle(), 2);
        TCourseMain& b = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 2));
        QCOMPARE(b.Echelle(), 2);
        QCOMPARE(b.size(), QSize(1280, 960));
        QCOMPARE(a.Echelle(), 2);
        Touche(b, Qt::Key_Plus, Qt::ControlModifier);
        QCOMPARE(a.Echelle(), 2); // each window its own
        TCourseMain& original = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        QCOMPARE(original.Echelle(), 1);
        QCOMPARE(original.size(), QSize(640, 480));
        QCOMPARE(Ouvrir(EnteteCourse(2, 1, TNiveau::Pilote, 0)).Echelle(), 3);
    }
};

QTEST_MAIN(TestCourseGuidage)
#include "test_course_guidage.moc"
