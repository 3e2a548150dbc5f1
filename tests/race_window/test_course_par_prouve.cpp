// A track's proved par in a race: the ideal line from start slot 1 and the Champion's first
// lap are the proof's, said optimal, with the proof made by the real proof command.
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_ChargementCircuit.h"
#include "Course_Classement.h"
#include "Course_Ordinateurs.h"
#include "Course_PisteLue.h"
#include "OutilsFenetre.h"
#include "PisteVerifiee.h"
#include "PreuveEssai.h"
#include "Verifier_Preuve.h"

#include <QtTest>

#include <memory>
#include <sstream>

class TestCourseParProuve : public QObject {
    Q_OBJECT

    TPisteVerifiee piste_ = PisteAContourner();
    std::string fichier_;
    TFichierPreuve preuve_;

    TEmpreintePreuve Empreinte() const {
        const TPisteLue lue(fichier_);
        return {lue.Sha256SansCommentaires(), lue.Empreinte().Zones.Sha256};
    }

  private slots:
    void initTestCase() {
        fichier_ = piste_.Ecrire();
        std::string messages;
        QVERIFY2(ProuverEnEssai(piste_, fichier_, messages) == 0, messages.c_str());
        std::string erreur;
        std::ifstream f(piste_.Chemin("piste.par"), std::ios::binary);
        const auto lue = LirePreuve(std::string(std::istreambuf_iterator<char>(f), {}), erreur);
        QVERIFY2(lue, erreur.c_str());
        preuve_ = *lue;
        QVERIFY(preuve_.Finie());
    }

    // The computers' team takes the proof's lap from slot 1 even when told to stop at once
    // (no search could give it then), and not from elsewhere nor from a proof that does not
    // hold.
    void lEquipeDonneLeTourProuveSansChercher() {
        TBoiteMessageTemporaire boite;
        ReinitialiserChargeur();
        const TRenseignementCircuit circuit = ChargerCircuit(fichier_);
        const std::atomic<bool> arret{true};
        const auto ligne = [&](const std::string& par, const TEtatVoiture* etat = nullptr) {
            TEquipeOrdinateurs equipe(circuit, EnteteCourse(1, 0, TNiveau::Pilote, 0), 1,
                                      std::chrono::milliseconds(20), par, Empreinte());
            const TEtatVoiture depart = etat ? *etat : TCarteSolveur(circuit).EtatDepart(1);
            bool prouve = false;
            auto clics = equipe.LigneIdeale(depart, &arret, prouve);
            return std::pair{clics, prouve};
        };
        const auto [clics, prouve] = ligne(piste_.Chemin("piste.par"));
        QVERIFY(prouve);
        QVERIFY(clics == preuve_.Clics);
        QVERIFY(!ligne("").second);
        QVERIFY(!ligne(piste_.Chemin("absent.par")).second);
        TEtatVoiture ailleurs = TCarteSolveur(circuit).EtatDepart(2);
        QVERIFY(!ligne(piste_.Chemin("piste.par"), &ailleurs).second);
        piste_.EcrireTexte("autre.par", TextePreuve([&] {
                               TFichierPreuve p = preuve_;
                               p.Zones[0] = p.Zones[0] == 'a' ? 'b' : 'a';
                               return p;
                           }()));
        QVERIFY(!ligne(piste_.Chemin("autre.par")).second);
        QVERIFY(boite->messages.empty());
    }

    // The window's ideal line at the start: the proof's clicks, said optimal.
    void laLigneIdealeEstLaPreuve() {
        TBoiteMessageTemporaire boite;
        const auto w = FenetreActive();
        w->DemarrerCourse(EnteteCourse(1, 0, TNiveau::Pilote, 2), fichier_);
        QTest::keyClick(w.get(), Qt::Key_G);
        QTRY_VERIFY_WITH_TIMEOUT(w->Ligne().Prete, 20000);
        QVERIFY(w->Ligne().Prouvee);
        QVERIFY(w->Ligne().Trace);
        QVERIFY(w->Ligne().Trace->Clics == preuve_.Clics);
        QVERIFY(boite->messages.empty());
    }

    // A Champion computer alone in a race of two laps: its first lap is the proof's.
    void leChampionRouleLaPreuve() {
        TBoiteMessageTemporaire boite;
        const auto w = FenetreActive();
        w->DefinirPauseOrdinateurs(std::chrono::milliseconds(10));
        w->DemarrerCourse(EnteteCourse(1, 1, TNiveau::Champion, 2), fichier_);
        QTRY_VERIFY_WITH_TIMEOUT(w->Partie()->Joueur(0).Tours >= 1, 60000);
        const auto& journal = w->Deroulement().Journal();
        QVERIFY(journal.Taille() >= preuve_.Clics.size());
        for (std::size_t k = 0; k < preuve_.Clics.size(); ++k)
            QVERIFY2(journal[k].Clic == preuve_.Clics[k], qPrintable(QString::number(k)));
    }
};

QTEST_MAIN(TestCourseParProuve)
#include "test_course_par_prouve.moc"
