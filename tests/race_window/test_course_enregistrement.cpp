// Saving a race's replay from the real race window: the question before a replay is
// replaced, and a replay that names the track as the race loaded it, even when the track's
// files change during the race.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Rejeu.h"
#include "FabriqueImages.h"
#include "OutilsFenetre.h"

#include <QTemporaryDir>
#include <QtTest>

#include <memory>

class TestCourseEnregistrement : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;
    std::unique_ptr<TCourseMain> fenetre_;

    TCourseMain& Ouvrir() {
        fenetre_ = FenetreActive();
        fenetre_->DemarrerPartie(2, "couloir.pcr");
        QCoreApplication::processEvents();
        return *fenetre_;
    }
    // A press at the centre of the current player's circle: always a move.
    void JouerAuCentre() {
        const TJoueurInfos& j = fenetre_->Partie()->Joueur(fenetre_->Partie()->JoueurCourant);
        QTest::mouseClick(fenetre_->windowHandle(), Qt::LeftButton, {},
                          QPoint(j.Cible.X, j.Cible.Y));
    }
    void Enregistrer(const std::string& nom) {
        fenetre_->DialogueRejeu = std::make_shared<TDialogueFixe>(nom);
        QTest::keyClick(fenetre_.get(), Qt::Key_S, Qt::ControlModifier);
    }
    std::string Chemin(const char* nom) const { return dossier_.filePath(nom).toStdString(); }

  private slots:
    void initTestCase() { QVERIFY(EntrerDansLeCouloir(dossier_, dossierInitial_)); }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() { fenetre_.reset(); }

    // A name typed without its suffix that an existing replay has once ".vlr" is added:
    // the question, "Non" by default, and "Non" keeps the old file to the byte; "Oui"
    // replaces it; a new name asks nothing.
    void laQuestionAvantDeRemplacerUnRejeu() {
        TBoiteMessageTemporaire boite;
        Ouvrir();
        JouerAuCentre();
        JouerAuCentre();
        const std::string ancien = "VIROLAC-REJEU 1\nle rejeu d'une autre course\n";
        EcrireFichier(Chemin("course.vlr"), ancien);
        for (const char* tape : {"course", "course.vlr"}) {
            boite->messages.clear();
            boite->Accord = false;
            Enregistrer(Chemin(tape));
            QCOMPARE(boite->messages.size(), std::size_t{1});
            QCOMPARE(boite->messages[0].genre, TGenreMessage::Confirmation);
            QCOMPARE(boite->messages[0].texte,
                     std::string("Le fichier course.vlr existe déjà. Le remplacer ?"));
            QCOMPARE(LireFichier(Chemin("course.vlr")), ancien);
        }
        QVERIFY(!QDir().exists("course.vlr.vlr"));
        boite->messages.clear();
        boite->Accord = true;
        Enregistrer(Chemin("course"));
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(LireRejeu(Chemin("course.vlr")).Coups.size(), std::size_t{2});

        boite->messages.clear();
        Enregistrer(Chemin("nouvelle"));
        QVERIFY(boite->messages.empty());
        QCOMPARE(LireRejeu(Chemin("nouvelle.vlr")).Coups.size(), std::size_t{2});
    }

    // The track's file and its zone map rewritten during the race: the replay names the
    // track the race was played on. With that track it replays every move; with the
    // rewritten one it is refused for the track, not for a move.
    void unRejeuNommeLaPisteDeLaCourse() {
        TBoiteMessageTemporaire boite;
        Ouvrir();
        JouerAuCentre();
        JouerAuCentre();
        const std::string piste = LireFichier("couloir.pcr"), zones = LireFichier("zones.bmp");
        QVERIFY(EcrireTexte("couloir.pcr", TexteCouloir(100)));
        QImage murs(640, 480, QImage::Format_RGB32);
        murs.fill(QColor(156, 99, 0));
        QVERIFY(murs.save("zones.bmp"));
        JouerAuCentre();
        JouerAuCentre();
        Enregistrer(Chemin("mi-course"));
        QVERIFY(boite->messages.empty());

        try {
            VerifierRejeu(Chemin("mi-course.vlr"));
            QFAIL("rejoué sur une autre piste");
        } catch (const ERejeuRefuse& e) {
            QCOMPARE(e.Ligne, LignePiste);
            QVERIFY(std::string(e.what()).find("la piste a changé") != std::string::npos);
        }
        EcrireFichier("couloir.pcr", piste);
        EcrireFichier("zones.bmp", zones);
        const TRejeuVerifie v = VerifierRejeu(Chemin("mi-course.vlr"));
        QCOMPARE(v.Course.Journal.Taille(), std::size_t{4});
        for (int k = 0; k < 2; ++k)
            QCOMPARE(v.Course.Partie->Joueur(k).Positions, fenetre_->Partie()->Joueur(k).Positions);
    }
};

QTEST_MAIN(TestCourseEnregistrement)
#include "test_course_enregistrement.moc"
