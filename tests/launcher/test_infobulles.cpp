// The launcher's tooltips: a track's read off the window's thread, cut, or unreadable when its
// files do not answer; the bundled tracks' grade and par; how the two counts combine.
#include "CourseDemarreUnit.h"
#include "Course_ChargementCircuit.h"
#include "Demarreur.h"
#include "InfobullesPistes.h"
#include "PisteFichiers.h"

#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolTip>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace std::chrono_literals;

namespace {

// Generous bounds for what a loaded machine may take; none of them is measured.
constexpr int Patience = 30000;

// Rests the pointer on the entry `fichier` of the launcher's list.
// The launcher shown, its tooltips' reads given all the patience a loaded machine needs.
bool Montrer(TCourseDemarreur& d) {
    d.Infobulles().Delai = std::chrono::milliseconds(Patience);
    d.show();
    return QTest::qWaitForWindowExposed(&d);
}

void Survoler(TCourseDemarreur& d, const QString& fichier) {
    const QList<QListWidgetItem*> entrees = d.Circuits->findItems(fichier, Qt::MatchExactly);
    QVERIFY(!entrees.isEmpty());
    const QPoint centre = d.Circuits->visualItemRect(entrees.front()).center();
    QHelpEvent aide(QEvent::ToolTip, centre, d.Circuits->viewport()->mapToGlobal(centre));
    QApplication::sendEvent(d.Circuits->viewport(), &aide);
}

// Counts the turns of the event loop while it lives.
struct TCompteurBoucle {
    QTimer minuteur;
    int tours = 0;
    TCompteurBoucle() {
        QObject::connect(&minuteur, &QTimer::timeout, [this] { ++tours; });
        minuteur.start(0);
    }
};

// Opens a FIFO for reading the blocking way and waits there for a writer, as a read on a
// file system that does not answer waits; then reads the track as the launcher does.
struct TFifoMuette {
    std::string chemin;
    std::shared_ptr<std::atomic<bool>> finie = std::make_shared<std::atomic<bool>>(false);
    TInfobullesPistes::TLecture Lecture() const {
        return [chemin = chemin, finie = finie](const std::string& dossier,
                                                const std::string& fichier) {
            const int fd = ::open(chemin.c_str(), O_RDONLY);
            if (fd >= 0) ::close(fd);
            const QString texte = TexteInfobullePiste(dossier, fichier);
            *finie = true;
            return texte;
        };
    }
    // A writer comes and goes: the reader's open returns.
    void Liberer() const {
        const int fd = ::open(chemin.c_str(), O_WRONLY | O_NONBLOCK);
        if (fd >= 0) ::close(fd);
    }
};

} // namespace

class TestInfobulles : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dossier_;
    QString ancien_;

    QDir Dossier() const { return QDir(dossier_->path()); }

  private slots:
    void init() {
        dossier_ = std::make_unique<QTemporaryDir>();
        ancien_ = QDir::currentPath();
        QDir::setCurrent(dossier_->path());
        QToolTip::hideText();
    }
    void cleanup() {
        QToolTip::hideText();
        QDir::setCurrent(ancien_);
        dossier_.reset();
    }

    // A name of 4 MB: "…" at once, the window's loop turning, then the name cut to 80
    // characters.
    void nomDeQuatreMegaOctetsCoupe() {
        EcrirePiste(Dossier(), "long.pcr", std::string(4'000'000, 'x') + "é");
        TCourseDemarreur d;
        QVERIFY(Montrer(d));
        TCompteurBoucle boucle;
        Survoler(d, "long.pcr");
        QVERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), QStringLiteral("…"));
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text() != QStringLiteral("…"), Patience);
        QVERIFY(boucle.tours > 0);
        const QString attendu =
            QStringLiteral("<b>") + QString(80, 'x') + QStringLiteral("…</b><br><img");
        QVERIFY2(QToolTip::text().startsWith(attendu), qPrintable(QToolTip::text().left(200)));
        QVERIFY(QToolTip::text().size() < 100'000);
        QCOMPARE(d.Circuits->item(0)->toolTip(), QToolTip::text());
    }

    // A FIFO named as the picture is refused without waiting for a writer: "…", then the
    // name without its picture.
    void imageSurUnTubeSansEcrivain() {
        EcrirePiste(Dossier(), "p.pcr", "Tube");
        QVERIFY(QFile::remove(Dossier().filePath("fond.bmp")));
        QCOMPARE(::mkfifo(Dossier().filePath("fond.bmp").toLocal8Bit().constData(), 0600), 0);
        TCourseDemarreur d;
        QVERIFY(Montrer(d));
        TCompteurBoucle boucle;
        Survoler(d, "p.pcr");
        QCOMPARE(QToolTip::text(), QStringLiteral("…"));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(),
                                  QStringLiteral("<b>Tube</b><br>Image illisible"), Patience);
        QVERIFY(boucle.tours > 0);
    }

    // A read that does not answer: "…" while the loop turns, "Piste illisible" after the
    // delay; the window goes while the read is stuck, and its late answer reaches no one.
    void lectureQuiNeRepondPas() {
        EcrirePiste(Dossier(), "p.pcr", "Muette");
        TFifoMuette fifo{Dossier().filePath("muette").toStdString()};
        QCOMPARE(::mkfifo(fifo.chemin.c_str(), 0600), 0);
        auto d = std::make_unique<TCourseDemarreur>();
        d->Infobulles().DefinirLecture(fifo.Lecture());
        d->show();
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        TCompteurBoucle boucle;
        Survoler(*d, "p.pcr");
        QCOMPARE(QToolTip::text(), QStringLiteral("…"));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Piste illisible"), Patience);
        QVERIFY(boucle.tours > 0);
        QCOMPARE(d->Infobulles().LecturesEnCours(), std::size_t{1});
        QVERIFY(!*fifo.finie);

        // Asked again while the first read is stuck: no second read, the same answer.
        Survoler(*d, "p.pcr");
        QCOMPARE(QToolTip::text(), QStringLiteral("…"));
        QTRY_COMPARE_WITH_TIMEOUT(QToolTip::text(), QStringLiteral("Piste illisible"), Patience);
        QCOMPARE(d->Infobulles().LecturesEnCours(), std::size_t{1});

        d.reset();
        QTRY_VERIFY_WITH_TIMEOUT((fifo.Liberer(), fifo.finie->load()), Patience);
        QTest::qWait(50); // the answer, had it been posted, would come now
    }

    // Whatever cannot be read as a track gives "Piste illisible": a track file over the
    // loader's bound is not read at all, a folder or a pipe is not a track.
    void fichiersIllisibles_data() {
        QTest::addColumn<QString>("genre");
        QTest::newRow("trop gros") << "trop gros";
        QTest::newRow("tube") << "tube";
        QTest::newRow("absent") << "absent";
    }
    void fichiersIllisibles() {
        QFETCH(QString, genre);
        const std::string chemin = Dossier().filePath("p.pcr").toStdString();
        if (genre == "trop gros")
            EcrireTexte(Dossier().filePath("p.pcr"),
                        "nom Gros\r\n" + std::string(TailleMaxCircuit, ';'));
        if (genre == "tube") QCOMPARE(::mkfifo(chemin.c_str(), 0600), 0);
        QCOMPARE(TexteInfobullePiste(Dossier().path().toStdString(), "p.pcr"),
                 QStringLiteral("Piste illisible"));
    }

    // Under the name and the board: grade, par and description, from the file's comments.
    void pisteFournieNiveauEtPar_data() {
        QTest::addColumn<QString>("fichier");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("fiche");
        QTest::newRow("ovale")
            << "ovale.pcr"
            << "Ovale de la plaine"
            << "Facile · par 31 coups, prouvé · circuit facile pour débuter, de deux "
               "à huit joueurs";
        QTest::newRow("hippodrome") << "hippodrome.pcr"
                                    << "L'hippodrome"
                                    << "Difficile · par 27 coups, prouvé · le muret se franchit si "
                                       "le coup finit contre une "
                                       "borne : coupez l'épingle";
    }
    void pisteFournieNiveauEtPar() {
        QFETCH(QString, fichier);
        QFETCH(QString, nom);
        QFETCH(QString, fiche);
        QDir::setCurrent(QStringLiteral(DOSSIER_PISTES));
        TCourseDemarreur d;
        QVERIFY(Montrer(d));
        Survoler(d, fichier);
        QTRY_VERIFY_WITH_TIMEOUT(QToolTip::text() != QStringLiteral("…"), Patience);
        const QString texte = QToolTip::text();
        QVERIFY2(texte.startsWith("<b>" + nom.toHtmlEscaped() + "</b><br><img src=\"data:"),
                 qPrintable(texte.left(100)));
        QVERIFY2(texte.endsWith("\"><br>" + fiche.toHtmlEscaped()), qPrintable(texte.right(200)));
    }

    // A track without comments shows its name and board alone; a proved par says so.
    void ficheAbsenteOuProuvee() {
        EcrirePiste(Dossier(), "p.pcr", "Simple");
        const std::string dossier = Dossier().path().toStdString();
        QVERIFY(TexteInfobullePiste(dossier, "p.pcr").endsWith("\">"));
        QFile f(Dossier().filePath("p.pcr"));
        QVERIFY(f.open(QIODevice::Append));
        f.write("; Par : 23 coups (d\xC3\xA9part 1, prouv\xC3\xA9)\r\n");
        f.close();
        QVERIFY(TexteInfobullePiste(dossier, "p.pcr").endsWith("\"><br>par 23 coups, prouvé"));
    }

    void couperEtLigneFiche() {
        QCOMPARE(CouperTexte("abc", 3), std::string("abc"));
        QCOMPARE(CouperTexte("abcd", 3), std::string("abc…"));
        QCOMPARE(CouperTexte("ééé", 2), std::string("éé…"));
        QCOMPARE(CouperTexte("a\xF0\x9F\x9A\x97z", 2), std::string("a\xF0\x9F\x9A\x97…"));
        QCOMPARE(CouperTexte("", 0), std::string());
        QCOMPARE(LigneFiche({}), std::string());
        QCOMPARE(LigneFiche({"", "moyen", TParPiste{41, 1}}), std::string("Moyen · par 41 coups"));
        QCOMPARE(LigneFiche({"un tour", "", std::nullopt}), std::string("un tour"));
        QCOMPARE(LigneFiche({"", "élevé", std::nullopt}), std::string("élevé"));
    }

    // Both counts tell how they make the race, in the launcher and in the trial's dialog;
    // the launcher's also name its players' dialog.
    void aideDesJoueursEtDesOrdinateurs() {
        TCourseDemarreur d;
        TDialogueEssai essai(nullptr, "p.pcr");
        const QString exemple = QStringLiteral(
            "3 joueurs dont 1 ordinateur : deux personnes et un ordinateur, qui joue en dernier");
        const QString dialogue = QStringLiteral("« Joueurs… »");
        for (QWidget* champ :
             {static_cast<QWidget*>(d.Label2), static_cast<QWidget*>(d.NbJoueurs),
              static_cast<QWidget*>(d.LabelOrdinateurs), static_cast<QWidget*>(d.NbOrdinateurs)}) {
            QVERIFY2(champ->toolTip().contains(exemple), qPrintable(champ->toolTip()));
            QVERIFY(champ->toolTip().contains(dialogue));
            QCOMPARE(champ->toolTip(), d.Label2->toolTip());
        }
        for (QWidget* champ : {static_cast<QWidget*>(essai.Champs.Label2),
                               static_cast<QWidget*>(essai.Champs.NbJoueurs),
                               static_cast<QWidget*>(essai.Champs.LabelOrdinateurs),
                               static_cast<QWidget*>(essai.Champs.NbOrdinateurs)}) {
            QVERIFY2(champ->toolTip().contains(exemple), qPrintable(champ->toolTip()));
            QVERIFY(!champ->toolTip().contains(dialogue));
        }
        // Shown on hover, over the original controls left as they were.
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QCOMPARE(d.Label2->text(), QStringLiteral("Joueur(s)"));
        QCOMPARE(d.NbJoueurs->geometry(), QRect(8, 40, 89, 22));
        const QPoint centre = d.Label2->rect().center();
        QHelpEvent aide(QEvent::ToolTip, centre, d.Label2->mapToGlobal(centre));
        QApplication::sendEvent(d.Label2, &aide);
        QTRY_VERIFY(QToolTip::isVisible());
        QCOMPARE(QToolTip::text(), d.Label2->toolTip());
    }
};

QTEST_MAIN(TestInfobulles)
#include "test_infobulles.moc"
