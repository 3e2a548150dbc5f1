// "Revoir…" on the real launcher and the files of the command line: a replay watched in a
// race window titled after its track, a replay of a changed track refused with
// virolac-rejeu's reason, and the replays and the track that a file manager hands over.
#include "BoiteMessage.h"
#include "Course.h"
#include "CourseDemarreUnit.h"
#include "Course_Journal.h"
#include "Course_Rejeu.h"
#include "Course_Revoir.h"
#include "ExecutionRejeu.h"
#include "FichiersDonnes.h"
#include "PisteFichiers.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <memory>

namespace {

// The open dialog, answering with the name given (nothing: cancelled).
class TDialogueFixe : public TDialogueRevoir {
  public:
    explicit TDialogueFixe(std::optional<std::string> nom) : nom_(std::move(nom)) {}
    std::optional<std::string> Nom(QWidget*, const std::string& dossier) override {
        Dossier = dossier;
        return nom_;
    }
    std::string Dossier;

  private:
    std::optional<std::string> nom_;
};

} // namespace

class TestRevoir : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dossier_;
    QString ancien_;

    std::string Chemin(const QString& nom) const {
        return QDir(dossier_->path()).filePath(nom).toStdString();
    }
    // Four moves of two people on the track "piste.pcr" of the folder.
    void EcrireRejeu(const QString& nom) {
        std::vector<std::string> messages;
        const std::string piste = Chemin("piste.pcr");
        auto partie = NouvellePartie(ChargerPisteRejeu(piste, messages), 2);
        TJournalCourse journal;
        for (int k = 0; k < 4; ++k)
            QVERIFY(journal.Jouer(*partie, TPoint{100 + 4 * (k / 2 + 1) * (k / 2 + 2) / 2,
                                                  40 * (k % 2 + 1)}) != nullptr);
        ::EcrireRejeu(Chemin(nom), piste, EnteteCourse(2, 0, TNiveau::Pilote, 0), journal);
    }

  private slots:
    void init() {
        ancien_ = QDir::currentPath();
        dossier_ = std::make_unique<QTemporaryDir>();
        QVERIFY(dossier_->isValid());
        QDir(dossier_->path()).mkdir("sous");
        QDir(dossier_->path()).mkdir("ailleurs");
        EcrirePiste(QDir(dossier_->path()), "piste.pcr", "Essai");
        EcrireRejeu("course.vlr");
        QDir::setCurrent(dossier_->path());
    }
    void cleanup() {
        QDir::setCurrent(ancien_);
        dossier_.reset();
    }

    // Under "Joueurs…", the same size; the rest stays in place (the tab order, which it
    // joins after "Joueurs…", is the launcher's own test).
    void leBoutonSousJoueurs() {
        TCourseDemarreur d;
        QCOMPARE(d.size(), QSize(165, 504));
        QCOMPARE(d.Revoir->text(), QStringLiteral("Revoir…"));
        QCOMPARE(d.Revoir->geometry(), QRect(8, 420, 145, 25));
        QVERIFY(d.Revoir->toolTip().contains(QStringLiteral("Ctrl+Entrée")));
        QCOMPARE(d.Joueurs->geometry(), QRect(8, 390, 145, 25));
        QCOMPARE(d.LabelAide->pos(), QPoint(8, 484));
    }

    // The file chosen opens in a race window of its own, the dialog starting in the
    // launcher's folder; a cancelled dialog opens nothing.
    void revoirOuvreLeRejeu() {
        TBoiteMessageTemporaire boite;
        TCourseDemarreur d;
        auto dialogue = std::make_shared<TDialogueFixe>(std::nullopt);
        d.DialogueRevoir = dialogue;
        QTest::mouseClick(d.Revoir, Qt::LeftButton);
        QVERIFY(d.Courses().empty());
        QCOMPARE(dialogue->Dossier, d.Dossier());

        d.DialogueRevoir = std::make_shared<TDialogueFixe>(Chemin("course.vlr"));
        QTest::mouseClick(d.Revoir, Qt::LeftButton);
        QCOMPARE(d.Courses().size(), std::size_t{1});
        TCourseMain& f = *d.Courses().front();
        QVERIFY(f.isVisible());
        QCOMPARE(f.windowTitle(), QStringLiteral("Virolac - Rejeu - Essai"));
        QVERIFY(f.RejeuVu() != nullptr);
        QCOMPARE(f.RejeuVu()->NombreCoups(), std::size_t{4});
        QVERIFY(boite->messages.empty());
    }

    // A replay moved away from its track finds it in the launcher's folder.
    void unRejeuDeplaceTrouveSaPiste() {
        TBoiteMessageTemporaire boite;
        QVERIFY(QFile::copy(QString::fromStdString(Chemin("course.vlr")),
                            QString::fromStdString(Chemin("ailleurs/course.vlr"))));
        TCourseDemarreur d;
        QVERIFY(d.RevoirRejeu(Chemin("ailleurs/course.vlr")) != nullptr);
        QVERIFY(boite->messages.empty());
    }

    // The track changed since the race: the box gives virolac-rejeu's reason, and no
    // window opens.
    void unePisteChangeeEstRefusee() {
        EcrirePiste(QDir(dossier_->path()), "piste.pcr", "Essai modifié");
        const std::string rejeu = Chemin("course.vlr");
        const TResultat programme = Executer({rejeu});
        QCOMPARE(programme.code, 1);
        const std::string avant = "virolac-rejeu : " + rejeu + " : ";
        QVERIFY(programme.erreurs.starts_with(avant));
        const std::string raison =
            programme.erreurs.substr(avant.size(), programme.erreurs.size() - avant.size() - 1);
        QVERIFY(raison.find("la piste a changé depuis l'enregistrement") != std::string::npos);

        TBoiteMessageTemporaire boite;
        TCourseDemarreur d;
        d.DialogueRevoir = std::make_shared<TDialogueFixe>(rejeu);
        QTest::mouseClick(d.Revoir, Qt::LeftButton);
        QVERIFY(d.Courses().empty());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QCOMPARE(boite->messages[0].genre, TGenreMessage::Erreur);
        QCOMPARE(boite->messages[0].texte, "Impossible de revoir " + rejeu + " : " + raison);
    }

    // The command line's files, named from the starting folder: the replays (any case of
    // ".vlr") each in a window, the first track's folder listed with it selected, and a
    // box for each file left aside. Options are not files.
    void lesFichiersDeLaLigneDeCommande() {
        const QDir dossier(dossier_->path());
        EcrirePiste(QDir(dossier.filePath("sous")), "autre.pcr", "Autre");
        EcrirePiste(QDir(dossier.filePath("sous")), "zz.cir", "Dernière");
        QVERIFY(QFile::copy(dossier.filePath("course.vlr"), dossier.filePath("BIS.VLR")));
        const TFichiersDonnes f =
            AnalyserFichiers({"course.vlr", "--pistes-utilisateur", "sous/zz.cir", "notes.txt",
                              "absente.pcr", "sous/autre.pcr", "BIS.VLR"},
                             dossier.path().toStdString());
        QCOMPARE(f.Rejeux, (std::vector<std::string>{Chemin("course.vlr"), Chemin("BIS.VLR")}));
        QCOMPARE(f.Piste, Chemin("sous/zz.cir"));
        QCOMPARE(f.Erreurs,
                 (std::vector<std::string>{
                     "notes.txt n'est ni un rejeu (.vlr) ni une piste (.pcr, .cir).",
                     "Piste introuvable : absente.pcr",
                     "Une seule piste à la fois : sous/autre.pcr n'est pas sélectionnée."}));

        TBoiteMessageTemporaire boite;
        TCourseDemarreur d;
        OuvrirFichiers(d, f);
        QCOMPARE(std::filesystem::path(d.Dossier()), std::filesystem::path(Chemin("sous")));
        QCOMPARE(d.Circuits->count(), 2);
        QCOMPARE(d.Circuits->currentItem()->text(), QStringLiteral("zz.cir"));
        QVERIFY(d.Circuits->currentItem()->isSelected());
        QCOMPARE(d.Courses().size(), std::size_t{2});
        for (TCourseMain* c : d.Courses()) {
            QVERIFY(c->isVisible());
            QCOMPARE(c->windowTitle(), QStringLiteral("Virolac - Rejeu - Essai"));
        }
        QCOMPARE(boite->messages.size(), std::size_t{3});
        QCOMPARE(boite->messages[2].texte, f.Erreurs[2]);
    }
};

QTEST_MAIN(TestRevoir)
#include "test_revoir.moc"
