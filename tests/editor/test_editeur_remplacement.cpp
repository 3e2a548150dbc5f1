// The editor's saves ask before they replace a file: the workshop's track save once for
// its three files, "Enregistrer sous..." for the drawing once its extension is added. "Non"
// keeps every file to the byte, "Oui" replaces them; a track whose files cannot all be
// written is refused before any of them changes.
#include "BoiteMessage.h"
#include "BoiteMessageQt.h"
#include "Course_Editeur.h"
#include "EditeurPilote.h"
#include "EtatEntree.h"
#include "VerifierCircuit.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <deque>
#include <filesystem>
#include <memory>

namespace {

// Answers with `chemin` as many times as `reponses` says (always when negative), then
// cancels; records the path offered each time.
struct TDialogueFixe : TDialogueChemin {
    std::string chemin;
    int reponses = -1;
    std::vector<std::string> offerts;
    bool Executer(std::string& c) override {
        offerts.push_back(c);
        if (reponses == 0) return false;
        if (reponses > 0) --reponses;
        c = chemin;
        return true;
    }
};

// What a real box showed: its buttons' texts and its default button's.
struct TBoiteVue {
    QStringList boutons;
    QString parDefaut;
    QString texte;
};

// Installs the real boxes for a scope; each box shown is read, then closed with Return
// (its default button) or, without one, with its first button.
class TBoitesReelles {
  public:
    TBoitesReelles() : precedente_(DefinirBoiteMessage(std::make_shared<TBoiteMessageQt>())) {
        minuterie_.setInterval(20);
        QObject::connect(&minuterie_, &QTimer::timeout, [this] {
            auto* boite = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!boite || !boite->isVisible()) return;
            TBoiteVue vue;
            vue.texte = boite->text();
            for (QAbstractButton* b : boite->buttons())
                vue.boutons << b->text();
            if (boite->defaultButton()) vue.parDefaut = boite->defaultButton()->text();
            vues.push_back(vue);
            if (boite->defaultButton())
                QTest::keyClick(boite, Qt::Key_Return);
            else
                boite->buttons().first()->click();
        });
        minuterie_.start();
    }
    ~TBoitesReelles() { DefinirBoiteMessage(precedente_); }
    std::vector<TBoiteVue> vues;

  private:
    std::shared_ptr<TBoiteMessage> precedente_;
    QTimer minuterie_;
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

    std::unique_ptr<QTemporaryDir> dossier;
    std::unique_ptr<TFormEditeurCourse> form;
    TDialogueFixe* dialogue = nullptr;

    QString Chemin(const char* nom) const { return dossier->filePath(nom); }
    std::string Octets(const char* nom) const { return Chemin(nom).toStdString(); }
    // Every entry of the folder, hidden ones included, as it is now.
    std::map<std::string, std::string> Etat() const { return EtatDossier(Octets("")); }

  private slots:
    void init() {
        dossier = std::make_unique<QTemporaryDir>();
        form = std::make_unique<TFormEditeurCourse>();
        auto d = std::make_unique<TDialogueFixe>();
        dialogue = d.get();
        d->chemin = Octets("anneau");
        form->DefinirDialoguePiste(std::move(d));
        TOptionsVerification options;
        options.ChercherTour = false; // the check is not what is looked at here
        form->DefinirOptionsVerification(options);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->PreparerDessin();
        pilote::DessinerAnneau(*form);
        pilote::PlacerDeparts(*form);
    }
    void cleanup() {
        form.reset();
        dossier.reset();
    }

    // One question for the files there, named in it; "Non" keeps them all to the byte.
    void laPisteDemandeUneFoisAvantDeRemplacer() {
        TBoiteMessageTemporaire boite;
        // Only the picture there: the question names it alone.
        QVERIFY(Ecrire(Chemin("anneau.bmp"), "BM mon image"));
        boite->Accord = false;
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Confirmation);
        QCOMPARE(boite->messages[0].texte,
                 std::string("La piste anneau existe déjà (anneau.bmp). La remplacer ?"));
        QCOMPARE(Lire(Chemin("anneau.bmp")), QByteArray("BM mon image"));
        QVERIFY(!QFile::exists(Chemin("anneau.pcr")));
        QVERIFY(!QFile::exists(Chemin("anneau_zones.bmp")));
        // All three there: still one question, the track file first.
        QVERIFY(Ecrire(Chemin("anneau.pcr"), "nom Ma piste\r\n"));
        QVERIFY(Ecrire(Chemin("anneau_zones.bmp"), "BM mes zones"));
        const auto avant = Etat();
        boite->messages.clear();
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte,
                 std::string("La piste anneau existe déjà (anneau.pcr, anneau.bmp, "
                             "anneau_zones.bmp). La remplacer ?"));
        QVERIFY(Etat() == avant);
        // "Oui": the three are written.
        boite->messages.clear();
        boite->Accord = true;
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QVERIFY(Lire(Chemin("anneau.pcr")).startsWith("; anneau : piste enregistrée"));
        QVERIFY(Lire(Chemin("anneau.bmp")).size() > 900000);
        QVERIFY(Lire(Chemin("anneau_zones.bmp")).size() > 900000);
        QCOMPARE(Etat().size(), std::size_t{3}); // no temporary file left
    }

    // The real box of that question: "Oui" and "Non", "Non" the default, so that Return
    // keeps the three files.
    void laQuestionReelleGardeParDefaut() {
        for (const char* nom : {"anneau.pcr", "anneau.bmp", "anneau_zones.bmp"})
            QVERIFY(Ecrire(Chemin(nom), QByteArray("à moi : ") + nom));
        const auto avant = Etat();
        TBoitesReelles boites;
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boites.vues.size(), std::size_t{1});
        QCOMPARE(boites.vues[0].boutons, (QStringList{"Oui", "Non"}));
        QCOMPARE(boites.vues[0].parDefaut, QString("Non"));
        QCOMPARE(boites.vues[0].texte, QString("La piste anneau existe déjà (anneau.pcr, "
                                               "anneau.bmp, anneau_zones.bmp). La remplacer ?"));
        QVERIFY(Etat() == avant);
    }

    // A name that no save may write: refused with its reason before anything is written,
    // whichever of the three files it is, and the dialog comes back with the name typed.
    void unFichierImpossibleRefuseToutAvantDEcrire_data() {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<int>("genre");
        QTest::addColumn<QString>("raison");
        QTest::newRow("tube à la place de la piste") << "anneau.pcr" << 0 << "est un tube";
        QTest::newRow("lien vers rien à la place des zones")
            << "anneau_zones.bmp" << 1 << "est un lien symbolique qui ne mène à rien";
        QTest::newRow("dossier à la place de l'image") << "anneau.bmp" << 2 << "est un dossier";
        QTest::newRow("boucle de liens à la place de la piste")
            << "anneau.pcr" << 3 << "est une boucle de liens symboliques";
    }
    void unFichierImpossibleRefuseToutAvantDEcrire() {
        QFETCH(QString, nom);
        QFETCH(int, genre);
        QFETCH(QString, raison);
        const std::string pris = Chemin(nom.toUtf8().constData()).toStdString();
        switch (genre) {
        case 0:
            QCOMPARE(::mkfifo(pris.c_str(), 0644), 0);
            break;
        case 1:
            std::filesystem::create_symlink("absent.bmp", pris);
            break;
        case 2:
            QVERIFY(QDir(dossier->path()).mkdir(nom));
            break;
        default:
            std::filesystem::create_symlink(nom.toStdString(), pris);
            break;
        }
        // The user's picture or track file beside it is not touched either.
        const char* autre = nom == "anneau.bmp" ? "anneau.pcr" : "anneau.bmp";
        QVERIFY(Ecrire(Chemin(autre), "à moi"));
        const auto avant = Etat();
        TBoiteMessageTemporaire boite;
        boite->Accord = true; // whatever the user would say to a question
        dialogue->reponses = 1;
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Avertissement);
        QCOMPARE(QString::fromStdString(boite->messages[0].texte),
                 "La piste anneau ne peut pas être enregistrée : « " + Chemin(nom.toUtf8()) +
                     " » " + raison + ". Aucun de ses fichiers n'a été modifié.");
        QVERIFY(Etat() == avant);
        QVERIFY(!QFile::exists(Chemin("absent.bmp")));
        QCOMPARE(dialogue->offerts, (std::vector<std::string>{"", Octets("anneau")}));
        QVERIFY(!form->DialogueVerification()); // nothing written, nothing checked
    }

    // The refused name's real box: one button, "OK"; then the dialog again.
    void leRefusAUnSeulBoutonOK() {
        QCOMPARE(::mkfifo(Octets("anneau.pcr").c_str(), 0644), 0);
        dialogue->reponses = 1;
        TBoitesReelles boites;
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boites.vues.size(), std::size_t{1});
        QCOMPARE(boites.vues[0].boutons, QStringList{"OK"});
        QCOMPARE(dialogue->offerts.size(), std::size_t{2});
        QVERIFY(!QFile::exists(Chemin("anneau.bmp")));
    }

    // Links stay links: the file they lead to gets the new content.
    void unLienVersUnFichierResteUnLien() {
        QVERIFY(QDir(dossier->path()).mkdir("ailleurs"));
        QVERIFY(Ecrire(Chemin("ailleurs/vraie.bmp"), "BM ancienne"));
        std::filesystem::create_symlink("ailleurs/vraie.bmp", Octets("anneau.bmp"));
        TBoiteMessageTemporaire boite;
        boite->Accord = true;
        form->EnregistrerPiste1->trigger();
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].texte,
                 std::string("La piste anneau existe déjà (anneau.bmp). La remplacer ?"));
        QVERIFY(QFileInfo(Chemin("anneau.bmp")).isSymLink());
        QVERIFY(Lire(Chemin("ailleurs/vraie.bmp")).size() > 900000);
        QVERIFY(Lire(Chemin("anneau.pcr")).startsWith("; anneau : piste enregistrée"));
    }

    // Writing stopped midway (a file-size limit, as a full disk would): none of the three
    // files changes, none is left half written, and the box says why.
    void uneEcritureInterrompueNeChangeRien() {
        for (const char* nom : {"anneau.pcr", "anneau.bmp", "anneau_zones.bmp"})
            QVERIFY(Ecrire(Chemin(nom), QByteArray("à moi : ") + nom));
        const auto avant = Etat();
        const pid_t pid = ::fork();
        if (pid == 0) {
            // The picture (900 KB) goes beyond the limit; the track file would not.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limite{100000, 100000};
            if (::setrlimit(RLIMIT_FSIZE, &limite) != 0) ::_exit(4);
            TBoiteMessageTemporaire boite;
            boite->Accord = true;
            form->EnregistrerPiste1->trigger();
            if (boite->messages.size() != 2) ::_exit(5);
            const std::string attendu = "La piste anneau ne peut pas être enregistrée : "
                                        "impossible d'écrire « " +
                                        Octets("anneau.bmp") +
                                        " » : fichier trop grand. Aucun de ses fichiers n'a "
                                        "été modifié.";
            ::_exit(boite->messages[1].genre == TGenreMessage::Avertissement &&
                            boite->messages[1].texte == attendu
                        ? 0
                        : 6);
        }
        int statut = 0;
        QCOMPARE(::waitpid(pid, &statut, 0), pid);
        QVERIFY(WIFEXITED(statut));
        QCOMPARE(WEXITSTATUS(statut), 0);
        QVERIFY(Etat() == avant);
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
