// The race window beyond the original game, driven for real on the offscreen platform:
// computer players, races with a lap target, the race's keys and aids, take-backs, replays.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Moteur.h"
#include "Course_Rejeu.h"
#include "Course_Sortie.h"
#include "OutilsFenetre.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

namespace {

// Whether the window shows the race's render buffer pixel for pixel; in a race with a
// computer or a lap target, with the banner, the news and the ring drawn over it (and once
// the race is over, without the aim line and circle).
bool MontreLePlateau(TCourseMain& w) {
    const QImage g = Capture(w);
    TBitmap r = w.Deroulement().Terminee() ? PlateauSansTrait(*w.Partie()) : *w.Partie()->Rendu;
    if (w.Deroulement().Etendue()) DessinerSuivi(r, *w.Partie(), w.Suivi());
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (Couleur(g.pixel(x, y)) != r.Pixel(x, y)) return false;
    return true;
}

// Everything the engine keeps of the players.
QString Etat(const TPartieCourse& p) {
    QString s = QString::number(p.JoueurCourant);
    for (const auto& j : p.Joueurs) {
        s += " |";
        for (const TPoint& q : j->Positions)
            s += QString(" %1,%2").arg(q.X).arg(q.Y);
        s += QString(" c%1,%2 r%3 g%4 f%5 v%6 d%7,%8 k%9 t%10")
                 .arg(j->Cible.X)
                 .arg(j->Cible.Y)
                 .arg(j->RayonCible)
                 .arg(j->ToursEffet)
                 .arg(j->FacteurZone)
                 .arg(j->FacteurVitesse)
                 .arg(j->DeriveX)
                 .arg(j->DeriveY)
                 .arg(j->CheckpointsPasses)
                 .arg(j->Tours);
    }
    return s;
}

} // namespace

class TestCourseAjouts : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;
    std::unique_ptr<TCourseMain> fenetre_;

    TCourseMain& Ouvrir(const TEnteteRejeu& entete, const char* piste = "couloir.pcr") {
        fenetre_ = FenetreActive();
        fenetre_->DemarrerCourse(entete, piste);
        QCoreApplication::processEvents();
        return *fenetre_;
    }
    void Presser(const QPoint& p) {
        QTest::mouseClick(fenetre_->windowHandle(), Qt::LeftButton, {}, p);
    }
    void Touche(Qt::Key k, Qt::KeyboardModifiers m = {}) { QTest::keyClick(fenetre_.get(), k, m); }

    // A person's click on the corridor: along its row, back and forth over the finish bar
    // (x 170 to 173) at 8 pixels a move, inside its circle.
    static TPoint VaEtVient(const TPartieCourse& p, int& sens) {
        const TJoueurInfos& j = p.Joueur(p.JoueurCourant);
        const TPoint ici = j.DernierePosition();
        if (ici.X >= 190) sens = -1;
        if (ici.X <= 150) sens = 1;
        const int x =
            std::clamp(ici.X + 8 * sens, j.Cible.X - j.RayonCible, j.Cible.X + j.RayonCible);
        return TPoint{x, j.Cible.Y};
    }

  private slots:
    void initTestCase() {
        QVERIFY(EntrerDansLeDossier(dossier_, dossierInitial_));
        QImage zones = ZonesCouloir();
        QVERIFY(zones.save("zones.bmp"));
        QByteArray texte = TexteCouloir();
        QVERIFY(EcrireTexte("couloir.pcr", texte));
        // The same corridor whose finish is walled in by cliffs: no lap can be made.
        for (int y = 200; y < 280; ++y)
            for (int x = 400; x < 460; ++x)
                zones.setPixelColor(x, y, QColor(156, 99, 0));
        for (int y = 150; y <= 330; ++y)
            for (int x = 170; x <= 173; ++x)
                zones.setPixelColor(x, y, Qt::white);
        for (int y = 220; y < 260; ++y)
            for (int x = 420; x < 440; ++x)
                zones.setPixelColor(x, y, QColor(255, 0, 0));
        QVERIFY(zones.save("poche.bmp"));
        texte.replace("zones zones.bmp", "zones poche.bmp");
        QVERIFY(EcrireTexte("poche.pcr", texte));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() { fenetre_.reset(); }

    // A person plays, the computer answers through the same path, after its pause; a press
    // while it is to play does nothing.
    void lOrdinateurRepondALaPersonne() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 1, TNiveau::Champion, 0));
        QVERIFY(!w.OrdinateurAuVolant());
        Presser(QPoint(136, 180));
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{1});
        QVERIFY(w.OrdinateurAuVolant());
        Presser(QPoint(130, 200)); // inside the computer's circle: not a person's move
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{1});
        QTRY_COMPARE_WITH_TIMEOUT(w.Deroulement().Journal().Taille(), std::size_t{2}, 20000);
        const TCoupJoue& c = w.Deroulement().Journal()[1];
        QCOMPARE(c.Joueur, std::uint8_t{1});
        QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{0});
        QVERIFY(!w.OrdinateurAuVolant());
        QVERIFY(MontreLePlateau(w));
    }

    // Computers alone race to the lap target, the result box says who won, the race then
    // stops: equal cars from equal starts share the win. Laps are told over the board: the
    // result is the only box.
    void courseDOrdinateursJusquAuBut() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 2, TNiveau::Champion, 2));
        QTRY_VERIFY_WITH_TIMEOUT(w.Deroulement().Terminee(), 60000);
        const std::size_t coups = w.Deroulement().Journal().Taille();
        QVERIFY(!boite->messages.empty());
        const std::string resultat = boite->messages.back().texte;
        QVERIFY2(resultat.rfind("Ex aequo : Ordinateur 1 (rouge) et Ordinateur 2 (bleu), en ", 0) ==
                     0,
                 resultat.c_str());
        QVERIFY(resultat.find("\n\n1. Ordinateur 1 (rouge) : 2 tours, ") != std::string::npos);
        QVERIFY(resultat.find("\n1. Ordinateur 2 (bleu) : 2 tours, ") != std::string::npos);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        const std::vector<TAnnonce> tours = {{0, "Ordinateur 1 (rouge) : tour 1 sur 2"},
                                             {1, "Ordinateur 2 (bleu) : tour 1 sur 2"},
                                             {0, "Ordinateur 1 (rouge) : tour 2 sur 2"},
                                             {1, "Ordinateur 2 (bleu) : tour 2 sur 2"}};
        QVERIFY(w.Deroulement().Annonces() == tours);
        QTest::qWait(1500); // nobody plays any more
        QCOMPARE(w.Deroulement().Journal().Taille(), coups);
        QVERIFY(!w.OrdinateurAuVolant());
        QTest::mouseMove(w.windowHandle(), QPoint(171, 200));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - $0000FF")); // the caption still reads
        // Every computer move was a legal press: replayed by the engine alone.
        auto p = NouvellePartie(w.Partie()->Circuit, 2);
        for (const TCoupJoue& c : w.Deroulement().Journal().Coups()) {
            QVERIFY(CoupValide(*p, p->JoueurCourant, c.Clic));
            JouerCoup(*p, p->JoueurCourant, c.Clic);
        }
        QCOMPARE(Etat(*p), Etat(*w.Partie()));
    }

    // Closing the window while a computer thinks stops it at once; nothing plays later.
    void fermerPendantLaReflexion() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 1, TNiveau::Champion, 0));
        QVERIFY(w.OrdinateurAuVolant());
        w.close();
        QVERIFY(!w.Partie());
        QTest::qWait(1000);
        QVERIFY(!w.Partie());
        QVERIFY(boite->messages.empty());
    }

    // With no aid asked for, the window shows the render buffer as it is; aids go over a
    // copy and leave the board as it was when hidden again.
    void aidesSurUneCopie() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        Presser(QPoint(136, 180));
        Presser(QPoint(136, 200));
        QVERIFY(MontreLePlateau(w));
        const TBitmap avant = *w.Partie()->Rendu;
        for (Qt::Key k : {Qt::Key_F1, Qt::Key_T, Qt::Key_G}) {
            Touche(k);
            QVERIFY(!MontreLePlateau(w));
            QVERIFY(w.Partie()->Rendu->MemesPixels(avant)); // never into the buffer
            Touche(k);
            QVERIFY(MontreLePlateau(w));
        }
        // Tab shows the standings while held.
        QTest::keyPress(&w, Qt::Key_Tab);
        QVERIFY(w.Aides().Classement);
        QVERIFY(!MontreLePlateau(w));
        QTest::keyRelease(&w, Qt::Key_Tab);
        QVERIFY(!w.Aides().Classement);
        QVERIFY(MontreLePlateau(w));
        // Trails: the first car's path from its start to its position, in its colour.
        Touche(Qt::Key_T);
        const QImage g = Capture(w);
        QCOMPARE(Couleur(g.pixel(130, 180)), CouleurJoueur(0, 5)); // its start, under no marker now
        Touche(Qt::Key_T);
        // The ideal line is searched off the window's thread, then drawn with its length.
        Touche(Qt::Key_G);
        QTRY_VERIFY_WITH_TIMEOUT(w.Ligne().Prete, 20000);
        QVERIFY(w.Ligne().Trace.has_value());
        QCOMPARE(w.Ligne().Joueur, 0);
        QVERIFY(!MontreLePlateau(w));
        Touche(Qt::Key_G);
        QVERIFY(MontreLePlateau(w));
    }

    // Keyboard play equals mouse play: arrows move the pointer (caption follows), Space or
    // Enter presses there.
    void clavierCommeSouris() {
        TBoiteMessageTemporaire boite;
        TCourseMain& souris = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        Presser(QPoint(137, 181));
        const QString attendu = Etat(*souris.Partie());
        TCourseMain& w = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        QTest::mouseMove(w.windowHandle(), QPoint(130, 180));
        for (int k = 0; k < 7; ++k)
            Touche(Qt::Key_Right);
        Touche(Qt::Key_Down, Qt::ShiftModifier);
        Touche(Qt::Key_Up);
        Touche(Qt::Key_Down);
        Touche(Qt::Key_Up);
        Touche(Qt::Key_Down, Qt::ShiftModifier);
        Touche(Qt::Key_Up, Qt::ShiftModifier);
        Touche(Qt::Key_Up, Qt::ShiftModifier);
        Touche(Qt::Key_Down);
        Touche(Qt::Key_Down);
        QCOMPARE(w.Pointeur(), std::optional<QPoint>(QPoint(137, 181)));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - $FFFFFF"));
        QCOMPARE(w.cursor().shape(), Qt::PointingHandCursor);
        Touche(Qt::Key_Space);
        QCOMPARE(Etat(*w.Partie()), attendu);
        // The pointer stays inside the board.
        for (int k = 0; k < 200; ++k)
            Touche(Qt::Key_Left, Qt::ShiftModifier);
        QCOMPARE(w.Pointeur()->x(), 0);
        Touche(Qt::Key_Return); // not a move there: nothing
        QCOMPARE(Etat(*w.Partie()), attendu);
    }

    // Ctrl+Z back to the start gives every player its whole state back (each take-back of
    // the other person's move asked and agreed to).
    void reprisesJusquAuDepart() {
        TBoiteMessageTemporaire boite;
        boite->Accord = true;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        const QString depart = Etat(*w.Partie());
        Presser(QPoint(138, 180));
        const QString unCoup = Etat(*w.Partie());
        Presser(QPoint(136, 200));
        Presser(QPoint(156, 180));
        Presser(QPoint(136, 200));
        Presser(QPoint(174, 180)); // over the bar: a lap
        QCOMPARE(w.Partie()->Joueur(0).Tours, std::uint8_t{1});
        QCOMPARE(boite->messages.size(), std::size_t{1});
        Touche(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Partie()->Joueur(0).Tours, std::uint8_t{0}); // the lap goes with its move
        QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{0});
        for (int k = 0; k < 3; ++k)
            Touche(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Etat(*w.Partie()), unCoup);
        Touche(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Etat(*w.Partie()), depart);
        Touche(Qt::Key_Z, Qt::ControlModifier); // nothing more to take back
        QCOMPARE(Etat(*w.Partie()), depart);
        QCOMPARE(boite->messages.size(), std::size_t{6}); // no lap box again
        for (std::size_t k = 1; k < boite->messages.size(); ++k)
            QCOMPARE(boite->messages[k].genre, TGenreMessage::Confirmation);
        QVERIFY(MontreLePlateau(w));
    }

    // Against a computer, a take-back goes back to the person's last move.
    void repriseContreUnOrdinateur() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 1, TNiveau::Pilote, 0));
        const QString depart = Etat(*w.Partie());
        Presser(QPoint(136, 180));
        QTRY_COMPARE_WITH_TIMEOUT(w.Deroulement().Journal().Taille(), std::size_t{2}, 20000);
        Touche(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(Etat(*w.Partie()), depart);
        QVERIFY(!w.OrdinateurAuVolant());
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{0});
    }

    // No key acts while a box is up: here the lap box of a move.
    void aucuneToucheSousUneBoite() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 0));
        Presser(QPoint(140, 180));
        Presser(QPoint(160, 180));
        boite->SurAffichage = [&](const auto&) {
            for (Qt::Key k : {Qt::Key_F1, Qt::Key_T, Qt::Key_G})
                Touche(k);
            Touche(Qt::Key_Z, Qt::ControlModifier);
            Touche(Qt::Key_Right);
            Touche(Qt::Key_Space);
        };
        Presser(QPoint(180, 180)); // crosses the bar
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QVERIFY(w.Aides().Aucune());
        QVERIFY(!w.Pointeur() || *w.Pointeur() == QPoint(180, 180));
        QCOMPARE(w.Partie()->Joueur(0).Positions.size(), std::size_t{4});
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{3});
    }

    // A person against a computer, two laps to do: every lap is told over the board and
    // nothing waits on a box but the result; the caption names the player to move at every
    // turn, the banner too, in its colour.
    void uneSeuleBoiteLeResultat() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 1, TNiveau::Champion, 2));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - Joueur 1 (rouge)"));
        QElapsedTimer garde;
        garde.start();
        int sens = 1;
        QStringList titres;
        while (!w.Deroulement().Terminee() && garde.elapsed() < 60000) {
            if (w.OrdinateurAuVolant()) {
                QTest::qWait(10);
                continue;
            }
            const std::size_t coups = w.Deroulement().Journal().Taille();
            const TPoint clic = VaEtVient(*w.Partie(), sens);
            Presser(QPoint(clic.X, clic.Y));
            QCOMPARE(w.Deroulement().Journal().Taille(), coups + 1);
            if (w.Deroulement().Terminee()) break;
            titres << w.windowTitle();
            QTRY_VERIFY_WITH_TIMEOUT(!w.OrdinateurAuVolant(), 20000);
            if (!w.Deroulement().Terminee()) titres << w.windowTitle();
        }
        QVERIFY(w.Deroulement().Terminee());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        const std::string& resultat = boite->messages[0].texte;
        QVERIFY2(resultat.rfind("Victoire : ", 0) == 0 || resultat.rfind("Ex aequo : ", 0) == 0,
                 resultat.c_str());
        // The laps of both, in the order made, each once.
        std::vector<std::string> personne, ordinateur;
        for (const TAnnonce& a : w.Deroulement().Annonces())
            (a.Joueur == 0 ? personne : ordinateur).push_back(a.Texte);
        QVERIFY(ordinateur.size() <= 2 && personne.size() <= 2);
        QVERIFY(ordinateur.size() == 2 || personne.size() == 2);
        const char* toursPersonne[] = {"Joueur 1 (rouge) : tour 1 sur 2",
                                       "Joueur 1 (rouge) : tour 2 sur 2"};
        const char* toursOrdinateur[] = {"Ordinateur 2 (bleu) : tour 1 sur 2",
                                         "Ordinateur 2 (bleu) : tour 2 sur 2"};
        for (std::size_t i = 0; i < personne.size(); ++i)
            QCOMPARE(personne[i], std::string(toursPersonne[i]));
        for (std::size_t i = 0; i < ordinateur.size(); ++i)
            QCOMPARE(ordinateur[i], std::string(toursOrdinateur[i]));
        // Turn after turn, the caption named the one to move, before the colour under the
        // pointer (where the person last pressed).
        QVERIFY(titres.size() >= 4);
        for (int i = 0; i < titres.size(); ++i)
            QVERIFY2(titres[i].startsWith(i % 2 == 0
                                              ? QStringLiteral("Virolac - Ordinateur 2 (bleu) - $")
                                              : QStringLiteral("Virolac - Joueur 1 (rouge) - $")),
                     qPrintable(titres[i]));
        // Over: the banner gives the result, the caption names nobody.
        QVERIFY(w.Suivi().Bandeau);
        QCOMPARE(w.Suivi().Bandeau->Texte + "\n", resultat.substr(0, resultat.find('\n') + 1));
        QTest::mouseMove(w.windowHandle(), QPoint(171, 200));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - $0000FF"));
    }

    // Three people and one lap to do: without a mouse movement the caption follows the
    // turn; the banner names the one to move at the top of the board, in its colour.
    void leTitreEtLeBandeauSuiventLeTrait() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(3, 0, TNiveau::Pilote, 1));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - Joueur 1 (rouge)"));
        QTest::mouseMove(w.windowHandle(), QPoint(5, 5));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - Joueur 1 (rouge) - $00639C"));
        const char* titres[] = {"Virolac - Joueur 2 (bleu) - $00639C",
                                "Virolac - Joueur 3 (vert) - $00639C",
                                "Virolac - Joueur 1 (rouge) - $00639C"};
        const char* bandeaux[] = {"À Joueur 2 (bleu) · tour 1/1 · coup 1",
                                  "À Joueur 3 (vert) · tour 1/1 · coup 1",
                                  "À Joueur 1 (rouge) · tour 1/1 · coup 2"};
        for (int k = 0; k < 3; ++k) {
            const TPoint ici = w.Partie()->Joueur(k).DernierePosition();
            w.FormMouseDown(ici.X + 6, ici.Y); // no mouse movement
            QCOMPARE(w.windowTitle(), QString::fromUtf8(titres[k]));
            QCOMPARE(w.Suivi().Bandeau->Texte, std::string(bandeaux[k]));
            const int suivant = (k + 1) % 3;
            QCOMPARE(w.Suivi().Bandeau->Joueur, suivant);
            // The banner's panel, centred at the top (above its text): the player's own colour.
            const QImage g = Capture(w);
            QCOMPARE(Couleur(g.pixel(320, 7)),
                     CouleurJoueur(static_cast<std::uint8_t>(suivant), 5));
            QVERIFY(MontreLePlateau(w));
        }
        QVERIFY(boite->messages.empty());
    }

    // A lap is news over the board for a moment, then the board shows again without it.
    void lesNouvellesPassent() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(1, 0, TNiveau::Pilote, 2));
        for (const int x : {140, 150, 160, 170})
            Presser(QPoint(x, 180));
        QCOMPARE(w.Partie()->Joueur(0).Tours, std::uint8_t{1});
        QVERIFY(boite->messages.empty());
        const std::vector<TLigneAnnonce> nouvelles = {{0, "Joueur 1 (rouge) : tour 1 sur 2"}};
        QVERIFY(w.Suivi().Nouvelles == nouvelles);
        QVERIFY(MontreLePlateau(w));
        TBitmap sans = *w.Partie()->Rendu;
        TSuiviCourse banniere = w.Suivi();
        banniere.Nouvelles.clear();
        DessinerSuivi(sans, *w.Partie(), banniere);
        QTRY_VERIFY_WITH_TIMEOUT(w.Suivi().Nouvelles.empty(), 10000);
        QVERIFY(MontreLePlateau(w));
        // What shows now is the board with the banner alone.
        const QImage g = Capture(w);
        bool pareil = true;
        for (int y = 0; y < 480 && pareil; ++y)
            for (int x = 0; x < 640 && pareil; ++x)
                pareil = Couleur(g.pixel(x, y)) == sans.Pixel(x, y);
        QVERIFY(pareil);
        QVERIFY(boite->messages.empty());
    }

    // A computer whose finish is walled in says once that it can make no lap and stops:
    // the person plays on alone, a take-back and a replay skip the same turns.
    void unOrdinateurSansTourEstPasse() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 1, TNiveau::Pilote, 0), "poche.pcr");
        Presser(QPoint(136, 180));
        QTRY_COMPARE_WITH_TIMEOUT(w.Deroulement().Annonces().size(), std::size_t{1}, 20000);
        QCOMPARE(w.Deroulement().Annonces()[0],
                 (TAnnonce{1, "Ordinateur 2 ne peut plus faire de tour sur cette piste."}));
        QVERIFY(w.Suivi().Nouvelles ==
                (std::vector<TLigneAnnonce>{
                    {1, "Ordinateur 2 ne peut plus faire de tour sur cette piste."}}));
        QVERIFY(!w.OrdinateurAuVolant());
        QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{0});
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac - Joueur 1 (rouge) - $FFFFFF"));
        for (const int x : {142, 148, 154}) {
            Presser(QPoint(x, 180));
            QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{0});
        }
        QTest::qWait(700); // longer than a computer's pause: nobody else plays
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{4});
        QCOMPARE(w.Partie()->Joueur(1).Positions.size(), std::size_t{1});
        QCOMPARE(w.Deroulement().Annonces().size(), std::size_t{1}); // said once
        QVERIFY(!w.Deroulement().Terminee());
        // The replay holds the person's moves alone and replays to the same race.
        w.DialogueRejeu = std::make_shared<TDialogueFixe>(dossier_.filePath("poche").toStdString());
        Touche(Qt::Key_S, Qt::ControlModifier);
        std::vector<std::string> messages;
        const TRejeu rejeu = LireRejeu(dossier_.filePath("poche.vlr").toStdString());
        QCOMPARE(rejeu.Coups.size(), std::size_t{4});
        const TCourseRejouee r = RejouerCoups(
            ChargerPisteRejeu(dossier_.filePath("poche.pcr").toStdString(), messages), rejeu);
        QCOMPARE(Etat(*r.Partie), Etat(*w.Partie()));
        QVERIFY(r.Journal.Sorties() == w.Deroulement().Journal().Sorties());
        // Taken back: the computer stays out as long as the move after which it stopped.
        Touche(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{3});
        QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{0});
        QVERIFY(w.Deroulement().Journal().HorsJeu(1));
        for (int k = 0; k < 3; ++k)
            Touche(Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w.Deroulement().Journal().Taille(), std::size_t{0});
        QVERIFY(!w.Deroulement().Journal().HorsJeu(1));
        Presser(QPoint(136, 180));
        QTRY_COMPARE_WITH_TIMEOUT(w.Deroulement().Annonces().size(), std::size_t{2}, 20000);
        QCOMPARE(w.Partie()->JoueurCourant, std::uint8_t{0});
        QVERIFY(boite->messages.empty());
    }

    // Computers alone, none able to make a lap: each says so, and the race ends with its
    // one box.
    void desOrdinateursSansTourFinissent() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 2, TNiveau::Debutant, 0), "poche.pcr");
        QTRY_VERIFY_WITH_TIMEOUT(w.Deroulement().Terminee(), 20000);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Information);
        QCOMPARE(boite->messages[0].texte,
                 std::string("Course terminée : plus aucune voiture ne peut faire de tour.\n\n"
                             "1. Ordinateur 1 (rouge) : 0 tour, 0 coup\n"
                             "1. Ordinateur 2 (bleu) : 0 tour, 0 coup\n"));
        QVERIFY(w.Deroulement().Annonces() ==
                (std::vector<TAnnonce>{
                    {0, "Ordinateur 1 ne peut plus faire de tour sur cette piste."},
                    {1, "Ordinateur 2 ne peut plus faire de tour sur cette piste."}}));
        QVERIFY(w.Deroulement().Journal().Vide());
        QCOMPARE(w.Suivi().Bandeau->Texte,
                 std::string("Course terminée : plus aucune voiture ne peut faire de tour."));
        QVERIFY(MontreLePlateau(w));
        QCOMPARE(w.windowTitle(), QStringLiteral("Virolac"));
    }

    // Ctrl+S writes the replay where the dialog says, ".vlr" added; read back, it holds
    // the moves.
    void enregistrerLeRejeu() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 3));
        w.DialogueRejeu =
            std::make_shared<TDialogueFixe>(dossier_.filePath("ma course").toStdString());
        Presser(QPoint(136, 180));
        Presser(QPoint(136, 200));
        Touche(Qt::Key_S, Qt::ControlModifier);
        QVERIFY(boite->messages.empty());
        const TRejeu r = LireRejeu(dossier_.filePath("ma course.vlr").toStdString());
        QCOMPARE(r.Coups.size(), std::size_t{2});
        QCOMPARE(r.Coups[1].Point, (TPoint{136, 200}));
        QCOMPARE(r.Entete.ToursAFaire, 3);
        QCOMPARE(r.Piste.Fichier, std::string("couloir.pcr"));
        // A folder that cannot be written: a clear error, no crash.
        w.DialogueRejeu = std::make_shared<TDialogueFixe>("/inexistant/dossier/course");
        Touche(Qt::Key_S, Qt::ControlModifier);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        QVERIFY(boite->messages[0].texte.rfind("Impossible d'enregistrer le rejeu : ", 0) == 0);
    }
};

QTEST_MAIN(TestCourseAjouts)
#include "test_course_ajouts.moc"
