// The editor's saves ask before they replace a file: the workshop's track save for its
// picture and its track file, "Enregistrer sous..." for the drawing once its extension is
// added. "Non" keeps the file to the byte, "Oui" replaces it.
#include "BoiteMessage.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "VerifierCircuit.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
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

struct TDialogueDessinFixe : TDialogueEnregistrement {
    std::string nom;
    int index = 1;
    bool Executer(std::string& n, int& i) override {
        n = nom;
        i = index;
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

    // The name typed without its extension, a file there once ".BMP" or ".GIF" is added: one
    // question; "Non" keeps it and saves nothing; "Oui" replaces it. A folder of
    // that name is not asked about: the save fails with its own error.
    void leDessinDemandeAvantDeRemplacer() {
        QTemporaryDir dossier;
        TBoiteMessageTemporaire boite;
        TFormEditeurCourse form;
        auto d = std::make_unique<TDialogueDessinFixe>();
        TDialogueDessinFixe& dialogue = *d;
        form.DefinirDialogueEnregistrement(std::move(d));
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.PreparerDessin();
        pilote::DessinerAnneau(form);
        dialogue.nom = dossier.filePath("dessin").toStdString();
        for (const auto& [index, nom] : {std::pair{1, "dessin.BMP"}, std::pair{2, "dessin.GIF"}}) {
            dialogue.index = index;
            QVERIFY(Ecrire(dossier.filePath(nom), "mon dessin"));
            boite->messages.clear();
            boite->Accord = false;
            const QString titre = form.windowTitle();
            form.Enregistrersous1->trigger();
            QCOMPARE(boite->messages.size(), std::size_t{1});
            QCOMPARE(boite->messages[0].genre, TGenreMessage::Confirmation);
            QCOMPARE(boite->messages[0].texte,
                     "Le fichier " + std::string(nom) + " existe déjà. Le remplacer ?");
            QCOMPARE(Lire(dossier.filePath(nom)), QByteArray("mon dessin"));
            QCOMPARE(form.windowTitle(), titre); // not saved
            boite->Accord = true;
            form.Enregistrersous1->trigger();
            QCOMPARE(boite->messages.size(), std::size_t{2});
            QVERIFY(Lire(dossier.filePath(nom)).size() > 1000);
            QCOMPARE(form.windowTitle(), "Editeur de Circuit - " + QString(nom));
        }
        QVERIFY(QDir(dossier.path()).mkdir("pris.BMP"));
        dialogue.nom = dossier.filePath("pris").toStdString();
        dialogue.index = 1;
        boite->messages.clear();
        form.Enregistrersous1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::ErreurNonTraitee);
        QVERIFY(QFileInfo(dossier.filePath("pris.BMP")).isDir());
    }
};

QTEST_MAIN(TestEditeurRemplacement)
#include "test_editeur_remplacement.moc"
