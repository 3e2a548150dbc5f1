// The workshop's track save asks before it replaces the picture or the track file of that
// name: "Non" keeps both to the byte, "Oui" replaces them.
#include "BoiteMessage.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "VerifierCircuit.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

struct TDialogueFixe : TDialogueChemin {
    std::string chemin;
    bool Executer(std::string& c) override {
        c = chemin;
        return true;
    }
};

QByteArray Lire(const QString& chemin) {
    QFile f(chemin);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

bool Ecrire(const QString& chemin, const QByteArray& octets) {
    QFile f(chemin);
    return f.open(QIODevice::WriteOnly) && f.write(octets) == octets.size();
}

} // namespace

class TestEditeurRemplacement : public QObject {
    Q_OBJECT

  private slots:
    void laPisteDemandeAvantDeRemplacer() {
        QTemporaryDir dossier;
        TBoiteMessageTemporaire boite;
        TFormEditeurCourse form;
        auto d = std::make_unique<TDialogueFixe>();
        d->chemin = dossier.filePath("anneau").toStdString();
        form.DefinirDialoguePiste(std::move(d));
        TOptionsVerification options;
        options.ChercherTour = false; // the check is not what is looked at here
        form.DefinirOptionsVerification(options);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.PreparerDessin();
        pilote::DessinerAnneau(form);
        pilote::PlacerDeparts(form);
        // Only the picture there: one question, about it.
        QVERIFY(Ecrire(dossier.filePath("anneau.bmp"), "BM mon image"));
        boite->Accord = false;
        form.EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Confirmation);
        QCOMPARE(boite->messages[0].texte,
                 std::string("Le fichier anneau.bmp existe déjà. Le remplacer ?"));
        QCOMPARE(Lire(dossier.filePath("anneau.bmp")), QByteArray("BM mon image"));
        QVERIFY(!QFile::exists(dossier.filePath("anneau.pcr")));
        // Both there: asked in turn, the "Non" to the track file keeps both.
        QVERIFY(Ecrire(dossier.filePath("anneau.pcr"), "nom Ma piste\r\n"));
        boite->messages.clear();
        int reponses = 0;
        boite->SurAffichage = [&](const auto&) { boite->Accord = ++reponses == 1; };
        form.EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{2});
        QCOMPARE(boite->messages[1].texte,
                 std::string("Le fichier anneau.pcr existe déjà. Le remplacer ?"));
        QCOMPARE(Lire(dossier.filePath("anneau.bmp")), QByteArray("BM mon image"));
        QCOMPARE(Lire(dossier.filePath("anneau.pcr")), QByteArray("nom Ma piste\r\n"));
        // "Oui" to both: the track is saved.
        boite->SurAffichage = nullptr;
        boite->Accord = true;
        form.EnregistrerPiste1->trigger();
        QVERIFY(Lire(dossier.filePath("anneau.pcr")).startsWith("; anneau : piste enregistrée"));
        QVERIFY(Lire(dossier.filePath("anneau.bmp")).startsWith("BM"));
        QVERIFY(Lire(dossier.filePath("anneau.bmp")).size() > 900000);
    }
};

QTEST_MAIN(TestEditeurRemplacement)
#include "test_editeur_remplacement.moc"
