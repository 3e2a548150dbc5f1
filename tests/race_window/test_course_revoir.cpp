// A replay watched in the real race window: played with Space, stepped through, shown at
// its end, and taken over from the move shown as a race whose next move obeys the rules.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_Echelle.h"
#include "Course_Journal.h"
#include "Course_Rejeu.h"
#include "Course_Revoir.h"
#include "FabriqueImages.h"
#include "OutilsFenetre.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The corridor's cars go right, each a little faster every move: the two cars in turn,
// three moves each, from x 130 to 134, 142 and 154.
constexpr int NombreCoups = 6;
TPoint Clic(int coup) {
    const int m = coup / 2 + 1, joueur = coup % 2;
    return TPoint{130 + 2 * m * (m + 1), 180 + 20 * joueur};
}

} // namespace

class TestCourseRevoir : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;
    std::unique_ptr<TCourseMain> fenetre_;

    std::string Chemin(const char* nom) const { return dossier_.filePath(nom).toStdString(); }

    // The replay of the corridor's race, the second car a computer's or a person's.
    void EcrireCourse(const char* nom, bool ordinateur) {
        std::vector<std::string> messages;
        const TRenseignementCircuit circuit = ChargerPisteRejeu("couloir.pcr", messages);
        auto partie = NouvellePartie(circuit, 2);
        TJournalCourse journal;
        for (int k = 0; k < NombreCoups; ++k)
            QVERIFY(journal.Jouer(*partie, Clic(k)) != nullptr);
        EcrireRejeu(Chemin(nom), "couloir.pcr",
                    EnteteCourse(2, ordinateur ? 1 : 0, TNiveau::Pilote, 0), journal);
    }
    TCourseMain& Revoir(const char* nom) {
        fenetre_ = FenetreActive();
        fenetre_->Revoir(Chemin(nom));
        QCoreApplication::processEvents();
        return *fenetre_;
    }
    TRevoirCourse& Rejeu() { return *fenetre_->RejeuVu(); }
    TPoint Position(int joueur) const {
        return fenetre_->Partie()->Joueur(joueur).DernierePosition();
    }
    // The marker's fill just under its centre (the aim line runs through the centre).
    QColor Marqueur(TPoint p) { return Capture(*fenetre_).pixelColor(p.X, p.Y + 1); }
    void Cliquer(TPoint p) {
        QTest::mouseClick(fenetre_->windowHandle(), Qt::LeftButton, {}, QPoint(p.X, p.Y));
    }

  private slots:
    void initTestCase() {
        QVERIFY(EntrerDansLeCouloir(dossier_, dossierInitial_));
        EcrireCourse("personnes.vlr", false);
        EcrireCourse("ordinateur.vlr", true);
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() { fenetre_.reset(); }

    // At its start, titled after the track; presses play nothing. Space plays one move
    // each 0.4 s: the first car's marker leaves its start for its first click, and the
    // replay stops at its last move; Space again pauses.
    void espaceJoueLeRejeu() {
        TBoiteMessageTemporaire boite;
        Revoir("personnes.vlr");
        QCOMPARE(fenetre_->windowTitle(), QStringLiteral("Virolac - Rejeu - Couloir"));
        QCOMPARE(Rejeu().Coup(), std::size_t{0});
        QCOMPARE(Rejeu().NombreCoups(), std::size_t{NombreCoups});
        const QColor rouge = VersQColor(CouleurJoueur(0, 1));
        QCOMPARE(Marqueur(TPoint{130, 180}), rouge);
        Cliquer(Clic(0));
        QCOMPARE(fenetre_->Deroulement().Journal().Taille(), std::size_t{0});
        QCOMPARE(Rejeu().Intervalle(), std::chrono::milliseconds(400));

        QTest::keyClick(fenetre_.get(), Qt::Key_Space);
        QVERIFY(Rejeu().EnLecture());
        QTRY_COMPARE_WITH_TIMEOUT(Rejeu().Coup(), std::size_t{1}, 5000);
        QCOMPARE(Position(0), Clic(0));
        QCOMPARE(Marqueur(Clic(0)), rouge);
        QCOMPARE(Marqueur(TPoint{130, 180}), CouleurImage(130, 181));
        QTRY_COMPARE_WITH_TIMEOUT(Rejeu().Coup(), std::size_t{NombreCoups}, 10000);
        QTRY_VERIFY(!Rejeu().EnLecture());
        QCOMPARE(fenetre_->windowTitle(), QStringLiteral("Virolac - Rejeu - Couloir"));

        QTest::keyClick(fenetre_.get(), Qt::Key_Space); // from the start again
        QCOMPARE(Rejeu().Coup(), std::size_t{0});
        QVERIFY(Rejeu().EnLecture());
        QTest::keyClick(fenetre_.get(), Qt::Key_Space);
        QVERIFY(!Rejeu().EnLecture());
        QVERIFY(boite->messages.empty());
    }

    // The trails (T) and the standings (Tab) over a replay as over a race: on the screen,
    // never in the render buffer.
    void lesAidesCommeDansUneCourse() {
        Revoir("personnes.vlr");
        QTest::keyClick(fenetre_.get(), Qt::Key_End);
        const TPoint trace{132, 180}; // between the first car's start and its first click
        const TCouleur image = fenetre_->Partie()->Rendu->Pixel(trace.X, trace.Y);
        QCOMPARE(Couleur(Capture(*fenetre_).pixel(trace.X, trace.Y)), image);
        QTest::keyClick(fenetre_.get(), Qt::Key_T);
        QCOMPARE(Couleur(Capture(*fenetre_).pixel(trace.X, trace.Y)), CouleurJoueur(0, 5));
        QCOMPARE(fenetre_->Partie()->Rendu->Pixel(trace.X, trace.Y), image);
        QTest::keyPress(fenetre_.get(), Qt::Key_Tab);
        QVERIFY(fenetre_->Aides().Classement);
        QTest::keyRelease(fenetre_.get(), Qt::Key_Tab);
        QVERIFY(!fenetre_->Aides().Classement);
        QVERIFY(fenetre_->RejeuVu() != nullptr);
    }

    // A replay of a race with additions opens at the scale of the last such race; Ctrl and
    // - zoom as in a race, while - alone slows the replay.
    void lEchelleCommeDansUneCourse() {
        RetenirEchelle(2);
        Revoir("ordinateur.vlr");
        RetenirEchelle(1);
        QCOMPARE(fenetre_->size(), QSize(2 * LargeurRendu, 2 * HauteurRendu));
        QTest::keyClick(fenetre_.get(), Qt::Key_Minus, Qt::ControlModifier);
        QCOMPARE(fenetre_->size(), QSize(LargeurRendu, HauteurRendu));
        QCOMPARE(Rejeu().Intervalle(), std::chrono::milliseconds(400));
    }

    // + and - halve and double the time between moves, within their bounds.
    void plusEtMoinsReglentLaVitesse() {
        Revoir("personnes.vlr");
        QTest::keyClick(fenetre_.get(), Qt::Key_Plus);
        QCOMPARE(Rejeu().Intervalle(), std::chrono::milliseconds(200));
        for (int k = 0; k < 6; ++k)
            QTest::keyClick(fenetre_.get(), Qt::Key_Minus);
        QCOMPARE(Rejeu().Intervalle(), std::chrono::milliseconds(1600));
        for (int k = 0; k < 8; ++k)
            QTest::keyClick(fenetre_.get(), Qt::Key_Plus);
        QCOMPARE(Rejeu().Intervalle(), std::chrono::milliseconds(50));
    }

    // End shows the race after its last move, as the replay library replays it; Left
    // steps one move back, Right one forward, Home back to the start.
    void finGaucheDroiteDebut() {
        Revoir("ordinateur.vlr");
        const TRejeuVerifie attendu = VerifierRejeu(Chemin("ordinateur.vlr"));
        QTest::keyClick(fenetre_.get(), Qt::Key_End);
        QCOMPARE(Rejeu().Coup(), std::size_t{NombreCoups});
        for (int k = 0; k < 2; ++k)
            QCOMPARE(fenetre_->Partie()->Joueur(k).Positions,
                     attendu.Course.Partie->Joueur(k).Positions);
        QCOMPARE(Marqueur(Clic(NombreCoups - 1)), VersQColor(CouleurJoueur(1, 1)));

        QTest::keyClick(fenetre_.get(), Qt::Key_Left);
        QCOMPARE(Rejeu().Coup(), std::size_t{NombreCoups - 1});
        QCOMPARE(fenetre_->Deroulement().Journal().Taille(), std::size_t{NombreCoups - 1});
        QCOMPARE(Position(1), Clic(NombreCoups - 3));
        QCOMPARE(int(fenetre_->Partie()->JoueurCourant), 1);
        QCOMPARE(Marqueur(Clic(NombreCoups - 3)), VersQColor(CouleurJoueur(1, 1)));
        QTest::keyClick(fenetre_.get(), Qt::Key_Right);
        QCOMPARE(Position(1), Clic(NombreCoups - 1));
        QTest::keyClick(fenetre_.get(), Qt::Key_Home);
        QCOMPARE(Rejeu().Coup(), std::size_t{0});
        QCOMPARE(Position(1), (TPoint{130, 200}));
        // The computer plays no move of its own while the replay is watched.
        QTest::qWait(300);
        QCOMPARE(fenetre_->Deroulement().Journal().Taille(), std::size_t{0});
    }

    // Ctrl+Enter after the fifth move: a race of its own from there. The second car's
    // circle is its own after two moves: a press where a fresh race would take it is
    // refused, a press inside the circle is played.
    void ctrlEntreeReprendLaCourse() {
        TBoiteMessageTemporaire boite;
        Revoir("personnes.vlr");
        QTest::keyClick(fenetre_.get(), Qt::Key_End);
        QTest::keyClick(fenetre_.get(), Qt::Key_Left);
        // The replay's line at the bottom left is drawn over the board, not into it.
        const TPoint ligne{12, 463};
        QVERIFY(Couleur(Capture(*fenetre_).pixel(ligne.X, ligne.Y)) !=
                fenetre_->Partie()->Rendu->Pixel(ligne.X, ligne.Y));
        QTest::keyClick(fenetre_.get(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(fenetre_->RejeuVu() == nullptr);
        QCOMPARE(fenetre_->windowTitle(), QStringLiteral("Virolac"));
        // A race of people alone without a lap target: the original board, nothing over it.
        const QImage ecran = Capture(*fenetre_);
        for (int y = 440; y < 480; y += 3)
            for (int x = 0; x < 640; x += 7)
                QCOMPARE(Couleur(ecran.pixel(x, y)), fenetre_->Partie()->Rendu->Pixel(x, y));
        QCOMPARE(fenetre_->Deroulement().Journal().Taille(), std::size_t{NombreCoups - 1});
        const TJoueurInfos& second = fenetre_->Partie()->Joueur(1);
        QCOMPARE(second.Cible, (TPoint{150, 200}));
        Cliquer(TPoint{135, 200});
        QCOMPARE(fenetre_->Deroulement().Journal().Taille(), std::size_t{NombreCoups - 1});
        Cliquer(TPoint{152, 203});
        QCOMPARE(fenetre_->Deroulement().Journal().Taille(), std::size_t{NombreCoups});
        QCOMPARE(Position(1), (TPoint{152, 203}));
        QCOMPARE(int(fenetre_->Partie()->JoueurCourant), 0);
        QVERIFY(boite->messages.empty());
        // Taken back as in any race (the player to move agrees), to the replay's own moves.
        boite->Accord = true;
        QTest::keyClick(fenetre_.get(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Confirmation);
        QCOMPARE(Position(1), Clic(NombreCoups - 3));
    }

    // Taken over where the computer is to move, the computer drives on by itself.
    void lesOrdinateursContinuent() {
        ReinitialiserChargeur();
        fenetre_ = FenetreActive();
        fenetre_->DefinirPauseOrdinateurs(std::chrono::milliseconds(0));
        fenetre_->Revoir(Chemin("ordinateur.vlr"));
        QTest::keyClick(fenetre_.get(), Qt::Key_End);
        QTest::keyClick(fenetre_.get(), Qt::Key_Left);
        QVERIFY(fenetre_->OrdinateurAuVolant());
        QTest::keyClick(fenetre_.get(), Qt::Key_Enter, Qt::ControlModifier);
        QVERIFY(fenetre_->RejeuVu() == nullptr);
        QTRY_COMPARE_WITH_TIMEOUT(fenetre_->Deroulement().Journal().Taille(),
                                  std::size_t{NombreCoups}, 20000);
        QCOMPARE(int(fenetre_->Deroulement().Journal()[NombreCoups - 1].Joueur), 1);
        QCOMPARE(fenetre_->windowTitle(), QStringLiteral("Virolac - Joueur 1 (rouge)"));
    }

    // A replay whose track changed is refused with the replay library's reason.
    void unePisteChangeeEstRefusee() {
        const std::string piste = LireFichier("couloir.pcr");
        QVERIFY(EcrireTexte("couloir.pcr", TexteCouloir(120)));
        fenetre_ = FenetreActive();
        try {
            fenetre_->Revoir(Chemin("personnes.vlr"));
            QFAIL("rejeu montré sur une autre piste");
        } catch (const ERejeuRefuse& e) {
            QCOMPARE(e.Ligne, LignePiste);
            QVERIFY(std::string(e.what()).find("la piste a changé") != std::string::npos);
        }
        QVERIFY(fenetre_->RejeuVu() == nullptr);
        EcrireFichier("couloir.pcr", piste);
    }
};

QTEST_MAIN(TestCourseRevoir)
#include "test_course_revoir.moc"
