// Which way to drive, in the real race window: the way out of the start under the banner
// at the first move, and a car driven against its lap told so, only in a race with
// additions.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_Sens.h"
#include "OutilsFenetre.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// A rectangular ring: road between the outer box (100, 140)-(540, 340) and the inner one
// (180, 200)-(460, 280), cliffs elsewhere; checkpoint 1 across the right side, the finish
// across the bottom at x 318 to 321, the grid just right of it. The lap leaves rightwards.
QImage ZonesAnneau() {
    QImage zones(640, 480, QImage::Format_RGB32);
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            const bool dehors = x < 100 || x > 540 || y < 140 || y > 340;
            const bool dedans = x > 180 && x < 460 && y > 200 && y < 280;
            QColor c = Qt::white;
            if (dehors || dedans)
                c = QColor(156, 99, 0);
            else if (x >= 460 && y >= 238 && y <= 241)
                c = QColor(255, 0, 0);
            else if (y >= 280 && x >= 318 && x <= 321)
                c = QColor(0, 0, 255);
            zones.setPixelColor(x, y, c);
        }
    return zones;
}

QByteArray TexteAnneau() {
    QByteArray texte = "nom Anneau\nimage image.bmp\nzones anneau.bmp\n"
                       "effet $00639C 1 0 0 0\neffet $0000FF 4 1 0 0\neffet $FF0000 4 2 0 0\n"
                       "nb_checkpoints 2\n";
    for (int k = 1; k <= 8; ++k)
        texte +=
            "depart " + QByteArray::number(k) + " 340 " + QByteArray::number(284 + 6 * k) + "\n";
    return texte;
}

// Whether the window shows the render buffer, with what a race with additions shows over it.
bool MontreLePlateau(TCourseMain& w) {
    const QImage g = Capture(w);
    TBitmap r = *w.Partie()->Rendu;
    if (w.Deroulement().Etendue()) DessinerSuivi(r, *w.Partie(), w.Suivi());
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (Couleur(g.pixel(x, y)) != r.Pixel(x, y)) return false;
    return true;
}

} // namespace

class TestCourseSens : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;
    std::unique_ptr<TCourseMain> fenetre_;

    void Presser(int x, int y) {
        QTest::mouseClick(fenetre_->windowHandle(), Qt::LeftButton, {}, QPoint(x, y));
    }

  private slots:
    void initTestCase() {
        QVERIFY(EntrerDansLeDossier(dossier_, dossierInitial_));
        QVERIFY(ZonesAnneau().save("anneau.bmp"));
        QVERIFY(EcrireTexte("anneau.pcr", TexteAnneau()));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() { fenetre_.reset(); }

    // Two moves each way from the grid, in a race with a lap target: driven back, the
    // second move is told "mauvais sens !" for a moment in the player's colour; driven on,
    // nothing. The way out is under the banner until the first move.
    void mauvaisSensEnDeuxCoups_data() {
        QTest::addColumn<int>("x1");
        QTest::addColumn<int>("x2");
        QTest::addColumn<bool>("mauvais");
        QTest::newRow("à reculons") << 331 << 315 << true;
        QTest::newRow("dans le sens") << 349 << 365 << false;
        QTest::newRow("sur place") << 340 << 340 << false;
    }
    void mauvaisSensEnDeuxCoups() {
        QFETCH(int, x1);
        QFETCH(int, x2);
        QFETCH(bool, mauvais);
        TBoiteMessageTemporaire boite;
        TEnteteRejeu entete = EnteteCourse(1, 0, TNiveau::Pilote, 2);
        entete.Joueurs[0].Nom = "Alice";
        fenetre_ = FenetreActive();
        TCourseMain& w = *fenetre_;
        w.DemarrerCourse(entete, "anneau.pcr");
        // The fields are built off the window's thread; the way shows once they are.
        QTRY_VERIFY_WITH_TIMEOUT(w.Suivi().Depart.has_value(), 20000);
        QCOMPARE(w.Suivi().Depart->Texte, std::string("Départ : vers la droite"));
        QCOMPARE(w.Suivi().Depart->Joueur, 0);
        QCOMPARE(w.Suivi().Bandeau->Texte, std::string("À Alice (rouge) · tour 1/2 · coup 1"));
        QVERIFY(MontreLePlateau(w));
        // Its line, under the banner at the top edge, in the player's colour.
        const QImage g = Capture(w);
        QCOMPARE(Couleur(g.pixel(320, 6 + 20 + 4 + 1)), CouleurJoueur(0, 5));
        Presser(x1, 290);
        QVERIFY(!w.Suivi().Depart);
        QVERIFY(w.Suivi().Nouvelles.empty()); // one move is no sign
        Presser(x2, 290);
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{2});
        const std::vector<TLigneAnnonce> attendu =
            mauvais ? std::vector<TLigneAnnonce>{{0, "Alice (rouge) : mauvais sens !"}}
                    : std::vector<TLigneAnnonce>{};
        QVERIFY(w.Suivi().Nouvelles == attendu);
        QVERIFY(MontreLePlateau(w));
        QVERIFY(w.Deroulement().Annonces().empty()); // news of the window, not of the race
        if (mauvais) QTRY_VERIFY_WITH_TIMEOUT(w.Suivi().Nouvelles.empty(), 10000);
        QVERIFY(boite->messages.empty());
    }

    // Driven back at once, maybe before the fields are built: the news comes with them.
    void mauvaisSensAvantLesChamps() {
        TBoiteMessageTemporaire boite;
        fenetre_ = FenetreActive();
        TCourseMain& w = *fenetre_;
        w.DemarrerCourse(EnteteCourse(1, 0, TNiveau::Pilote, 1), "anneau.pcr");
        Presser(331, 290);
        Presser(315, 290);
        const std::vector<TLigneAnnonce> attendu = {{0, "Joueur 1 (rouge) : mauvais sens !"}};
        QTRY_VERIFY_WITH_TIMEOUT(w.Suivi().Nouvelles == attendu, 20000);
        QVERIFY(!w.Suivi().Depart); // moved already
        QVERIFY(boite->messages.empty());
    }

    // The original game: driven back, no news, no banner, no way shown, nothing built for
    // it; the window shows the render buffer as it is.
    void rienSansAjouts() {
        TBoiteMessageTemporaire boite;
        fenetre_ = FenetreActive();
        TCourseMain& w = *fenetre_;
        w.DemarrerPartie(1, "anneau.pcr");
        QVERIFY(!w.Reflechit());
        for (const int x : {331, 315, 292})
            Presser(x, 290);
        QCOMPARE(w.Partie()->Joueur(0).Positions.size(), std::size_t{4});
        QTest::qWait(200);
        QVERIFY(!w.Reflechit());
        const TSuiviCourse s = w.Suivi();
        QVERIFY(!s.Bandeau && !s.Depart && s.Nouvelles.empty());
        const QImage g = Capture(w);
        const TBitmap& r = *w.Partie()->Rendu;
        bool pareil = true;
        for (int y = 0; y < 480 && pareil; ++y)
            for (int x = 0; x < 640 && pareil; ++x)
                pareil = Couleur(g.pixel(x, y)) == r.Pixel(x, y);
        QVERIFY(pareil);
        QVERIFY(boite->messages.empty());
    }
};

QTEST_MAIN(TestCourseSens)
#include "test_course_sens.moc"
