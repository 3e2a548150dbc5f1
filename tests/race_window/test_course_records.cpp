// Records and the ghost in the real race window: a record kept at a race's end with its
// replay, the result box's line, the file read back with its damaged lines kept; the
// record's car after k moves at its k-th position, over the board and never in it.
#define QTEST_QPA_MOUSE_HANDLING
#include "Course.h"

#include "BoiteMessage.h"
#include "Course_Journal.h"
#include "Course_Records.h"
#include "Course_Rejeu.h"
#include "Course_Sortie.h"
#include "OutilsFenetre.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <memory>

class TestCourseRecords : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_;
    QString dossierInitial_;
    std::unique_ptr<QTemporaryDir> donnees_;
    std::unique_ptr<TCourseMain> fenetre_;
    std::string sha_;

    TCourseMain& Ouvrir(const TEnteteRejeu& entete) {
        fenetre_ = FenetreActive();
        fenetre_->DemarrerCourse(entete, "couloir.pcr");
        QCoreApplication::processEvents();
        return *fenetre_;
    }
    void Presser(int x, int y) {
        QTest::mouseClick(fenetre_->windowHandle(), Qt::LeftButton, {}, QPoint(x, y));
    }
    static TEnteteRejeu Seul(const std::string& nom, int tours = 1) {
        TEnteteRejeu e = EnteteCourse(1, 0, TNiveau::Pilote, tours);
        e.Joueurs[0].Nom = nom;
        return e;
    }
    // One car on row y 180 from x 130: the bar at x 170 is crossed in 4 moves of 10
    // pixels, or in 3 (140, 160, 180).
    void Courir(const std::string& nom, const std::vector<int>& xs) {
        Ouvrir(Seul(nom));
        for (int x : xs)
            Presser(x, 180);
        QVERIFY(fenetre_->Deroulement().Terminee());
    }
    static std::string Lire(const std::string& chemin) {
        QFile f(QString::fromStdString(chemin));
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll().toStdString();
    }
    static void Ecrire(const std::string& chemin, const std::string& octets) {
        QDir().mkpath(QFileInfo(QString::fromStdString(chemin)).path());
        QFile f(QString::fromStdString(chemin));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(octets.data(), static_cast<qint64>(octets.size()));
    }

  private slots:
    void initTestCase() {
        QVERIFY(EntrerDansLeCouloir(dossier_, dossierInitial_));
        QFile piste(QStringLiteral("couloir.pcr"));
        QVERIFY(piste.open(QIODevice::ReadOnly));
        sha_ = QCryptographicHash::hash(piste.readAll(), QCryptographicHash::Sha256)
                   .toHex()
                   .toStdString();
    }
    void init() {
        // Each test starts with an empty data folder, never the user's own.
        donnees_ = std::make_unique<QTemporaryDir>();
        QVERIFY(DonneesDans(*donnees_));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }
    void cleanup() { fenetre_.reset(); }

    // Alice makes the lap in 4 moves: the record is kept with its replay, which replays;
    // Bruno's 5 moves keep nothing, Carla's 3 beat Alice and the box says so.
    void unRecordGardeEtBattu() {
        TBoiteMessageTemporaire boite;
        Courir("Alice", {140, 150, 160, 170});
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QVERIFY2(
            boite->messages[0].texte.ends_with("\n\nNouveau record de la piste : 4 coups (Alice)."),
            boite->messages[0].texte.c_str());
        const TRecords lus = TRecords::Lire(CheminRecords());
        QCOMPARE(lus.Lignes().size(), std::size_t{1});
        const std::optional<TRecord> r = lus.Meilleur(sha_, 1, false);
        QVERIFY(r);
        QCOMPARE(r->Coups, 4);
        QCOMPARE(r->Nom, std::string("Alice"));
        QVERIFY(QDateTime::fromString(QString::fromStdString(r->Date), Qt::ISODate).isValid());
        // The replay is an ordinary one: replayed on the track, Alice's 4 moves.
        const TRejeuVerifie rejeu = VerifierRejeu(DossierRejeuxRecords() + "/" + r->Rejeu,
                                                  QDir::currentPath().toStdString());
        QCOMPARE(rejeu.Course.Journal.Taille(), std::size_t{4});
        QCOMPARE(rejeu.Rejeu.Entete.Joueurs[0].Nom, std::string("Alice"));

        Courir("Bruno", {140, 150, 160, 165, 175});
        QCOMPARE(boite->messages.size(), std::size_t{2});
        QVERIFY(boite->messages[1].texte.find("record") == std::string::npos);

        Courir("Carla", {140, 160, 180});
        QVERIFY2(boite->messages[2].texte.ends_with(
                     "\nNouveau record de la piste : 3 coups (Carla), le précédent : 4 (Alice)."),
                 boite->messages[2].texte.c_str());
        const TRecords apres = TRecords::Lire(CheminRecords());
        QCOMPARE(apres.Lignes().size(), std::size_t{1});
        QCOMPARE(apres.Meilleur(sha_, 1, false)->Nom, std::string("Carla"));
        // The tooltip's text of the track.
        QCOMPARE(TexteRecordPiste("couloir.pcr", 1), std::string("record 3 coups, Carla"));
        QCOMPARE(TexteRecordPiste("couloir.pcr", 2), std::string());
    }

    // A race without a lap target, or a computer's win, keeps no person's record; the
    // computer's is a line of its own.
    void sansToursNiPersonne() {
        TBoiteMessageTemporaire boite;
        Ouvrir(Seul("Alice", 0));
        for (int x : {140, 150, 160, 170})
            Presser(x, 180);
        QVERIFY(!Existe(CheminRecords()));
        fenetre_->DefinirPauseOrdinateurs(std::chrono::milliseconds(10));
        fenetre_->DemarrerCourse(EnteteCourse(1, 1, TNiveau::Champion, 1), "couloir.pcr");
        QTRY_VERIFY_WITH_TIMEOUT(fenetre_->Deroulement().Terminee(), 20000);
        const TRecords lus = TRecords::Lire(CheminRecords());
        QVERIFY(!lus.Meilleur(sha_, 1, false));
        QVERIFY(lus.Meilleur(sha_, 1, true));
        QVERIFY(lus.Lignes()[0].Texte.starts_with("ordinateur\t" + sha_ + "\t1\t"));
        QVERIFY(boite->messages.back().texte.find("Nouveau record des ordinateurs : ") !=
                std::string::npos);
    }

    // Lines that are not records stay where they were, byte for byte; a record of another
    // track too; the new one is added.
    void lesLignesAbimeesRestent() {
        TBoiteMessageTemporaire boite;
        const std::string autre =
            std::string(64, 'a') + "\t2\t50\t2026-05-01T10:00:00Z\tautre.vlr\tZoé";
        const std::string abime = "ceci n'est pas un record\t\t\xff\xfe";
        const std::string coupe = sha_ + "\t1\t2"; // a cut line: ignored, not a 2-move record
        Ecrire(CheminRecords(), abime + "\n" + autre + "\r\n" + coupe + "\n");
        Courir("Alice", {140, 150, 160, 170});
        QCOMPARE(Lire(CheminRecords()).substr(0, abime.size() + autre.size() + coupe.size() + 4),
                 abime + "\n" + autre + "\r\n" + coupe + "\n");
        const TRecords lus = TRecords::Lire(CheminRecords());
        QCOMPARE(lus.Lignes().size(), std::size_t{4});
        QVERIFY(!lus.Lignes()[0].Record);
        QCOMPARE(lus.Lignes()[1].Record->Nom, std::string("Zoé"));
        QVERIFY(!lus.Lignes()[2].Record);
        QCOMPARE(lus.Meilleur(sha_, 1, false)->Coups, 4);
    }

    // A file beyond its bound is neither read nor rewritten: the box says why.
    void unFichierTropGrandResteIntact() {
        TBoiteMessageTemporaire boite;
        const std::string gros(TailleMaxRecords + 1, 'x');
        Ecrire(CheminRecords(), gros);
        Courir("Alice", {140, 150, 160, 170});
        QVERIFY2(boite->messages[0].texte.ends_with(
                     "\nLe record n'a pas pu être enregistré : le fichier des records ne peut "
                     "pas être lu : il dépasse 1048576 octets"),
                 boite->messages[0].texte.c_str());
        QCOMPARE(Lire(CheminRecords()), gros);
    }

    // What a line must be to be read as a record.
    void lignesDeRecords_data() {
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<bool>("lue");
        const QByteArray sha(64, 'b');
        const QByteArray fin = "\t2027-01-03T20:00:00Z\tr.vlr\tAlice";
        QTest::newRow("record") << sha + "\t1\t33" + fin << true;
        QTest::newRow("ordinateur") << "ordinateur\t" + sha + "\t1\t33" + fin << true;
        QTest::newRow("date avec décalage")
            << sha + "\t1\t33\t2027-01-03T21:00:00+01:00\tr.vlr\tAlice" << true;
        QTest::newRow("majuscules") << QByteArray(64, 'B') + "\t1\t33" + fin << false;
        QTest::newRow("sha court") << QByteArray(63, 'b') + "\t1\t33" + fin << false;
        QTest::newRow("tours 0") << sha + "\t0\t33" + fin << false;
        QTest::newRow("tours 100") << sha + "\t100\t33" + fin << false;
        QTest::newRow("coups négatifs") << sha + "\t1\t-3" + fin << false;
        QTest::newRow("zéro devant") << sha + "\t1\t033" + fin << false;
        QTest::newRow("date") << sha + "\t1\t33\thier\tr.vlr\tAlice" << false;
        QTest::newRow("rejeu dans un dossier")
            << sha + "\t1\t33\t2027-01-03T20:00:00Z\t../r.vlr\tAlice" << false;
        QTest::newRow("rejeu caché") << sha + "\t1\t33\t2027-01-03T20:00:00Z\t.r.vlr\tA" << false;
        QTest::newRow("nom vide") << sha + "\t1\t33\t2027-01-03T20:00:00Z\tr.vlr\t" << false;
        QTest::newRow("nom trop long") << sha + "\t1\t33" + fin + QByteArray(30, 'e') << false;
        QTest::newRow("champ de trop") << sha + "\t1\t33" + fin + "\tx" << false;
        QTest::newRow("marque inconnue") << "personne\t" + sha + "\t1\t33" + fin << false;
    }
    void lignesDeRecords() {
        QFETCH(QByteArray, ligne);
        QFETCH(bool, lue);
        QCOMPARE(AnalyserLigneRecord(ligne.toStdString()).has_value(), lue);
        if (lue)
            QCOMPARE(LigneRecord(*AnalyserLigneRecord(ligne.toStdString())), ligne.toStdString());
    }

    // Too many lines: refused whole.
    void tropDeLignes() {
        QVERIFY_THROWS_EXCEPTION(ERecordsIllisibles,
                                 TRecords::Analyser(std::string(LignesMaxRecords + 1, '\n')));
        QCOMPARE(TRecords::Analyser(std::string(LignesMaxRecords, '\n')).Lignes().size(),
                 LignesMaxRecords);
    }

    // Alice's record is 4 moves of 10 pixels. Bob, to move, drives 5 pixels a move: R shows
    // the record's car after as many moves as Bob's, at (130 + 10 k, 180), translucent in
    // Bob's colour, with its label; the render buffer never holds it, and R hides it.
    void leFantomeApresKCoups() {
        TBoiteMessageTemporaire boite;
        Courir("Alice", {140, 150, 160, 170});
        TEnteteRejeu e = Seul("Bob");
        TCourseMain& w = Ouvrir(e);
        QVERIFY(!w.FantomeMontre());
        const TBitmap plateau0 = *w.Partie()->Rendu;
        QTest::keyClick(&w, Qt::Key_R);
        QVERIFY(w.FantomeMontre());
        QVERIFY(w.Fantome());
        QCOMPARE(w.Fantome()->Positions.size(), std::size_t{5});
        QCOMPARE(TexteFantome(w.Fantome()), std::string("Record : Alice, 4 coups"));
        QVERIFY(w.Partie()->Rendu->MemesPixels(plateau0));
        const QColor voiture = VersQColor(CouleurJoueur(0, 5));
        for (int k = 1; k <= 2; ++k) {
            Presser(130 + 5 * k, 180);
            QCOMPARE(CoupsDuJoueur(w.Deroulement().Journal(), 0), k);
            const QImage vue = Capture(w);
            // Under the marker, off its trail: half the car's colour over the board.
            const int x = 130 + 10 * k, y = 184;
            const QColor fond = VersQColor(w.Partie()->Rendu->Pixel(x, y));
            const QColor vu = vue.pixelColor(x, y);
            const auto melange = [](int a, int b) { return (a * 127 + b * 128) / 255; };
            QVERIFY2(std::abs(vu.red() - melange(fond.red(), voiture.red())) <= 3 &&
                         std::abs(vu.green() - melange(fond.green(), voiture.green())) <= 3 &&
                         std::abs(vu.blue() - melange(fond.blue(), voiture.blue())) <= 3,
                     qPrintable(QString("coup %1 : %2 sur %3").arg(k).arg(vu.name(), fond.name())));
            // Where the ghost was a move earlier, the board shows again (no trail below y 182).
            QCOMPARE(vue.pixelColor(x - 10, 185),
                     VersQColor(w.Partie()->Rendu->Pixel(x - 10, 185)));
            // The render buffer holds the board alone: no ghost colour under the marker.
            QVERIFY(Couleur(vu.rgb()) != w.Partie()->Rendu->Pixel(x, y));
        }
        QTest::keyClick(&w, Qt::Key_R);
        QVERIFY(!w.FantomeMontre());
        const QImage sans = Capture(w);
        QCOMPARE(sans.pixelColor(150, 184), VersQColor(w.Partie()->Rendu->Pixel(150, 184)));
    }

    // A track without a record: R says so; the original race has no ghost key.
    // A race taken over from a replay keeps no record: its moves before the takeover were
    // driven in another race.
    void pasDeRecordApresUneReprise() {
        std::vector<std::string> messages;
        const TRenseignementCircuit circuit = ChargerPisteRejeu("couloir.pcr", messages);
        auto partie = NouvellePartie(circuit, 1);
        TJournalCourse journal;
        for (int x : {140, 150, 160})
            QVERIFY(journal.Jouer(*partie, TPoint{x, 180}) != nullptr);
        EcrireRejeu("trois.vlr", "couloir.pcr", Seul("Alice"), journal);
        TBoiteMessageTemporaire boite;
        fenetre_ = FenetreActive();
        fenetre_->Revoir("trois.vlr");
        QCoreApplication::processEvents();
        QTest::keyClick(fenetre_.get(), Qt::Key_End);
        QTest::keyClick(fenetre_.get(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(fenetre_->RejeuVu() == nullptr);
        Presser(170, 180);
        QVERIFY(fenetre_->Deroulement().Terminee());
        QCOMPARE(boite->messages.size(), std::size_t{1});
        QVERIFY2(boite->messages[0].texte.find("record") == std::string::npos,
                 boite->messages[0].texte.c_str());
        QVERIFY(!QFile::exists(donnees_->filePath("virolac/records.txt")));
        // The same moves in a race of its own are a record.
        Courir("Alice", {140, 150, 160, 170});
        QVERIFY(QFile::exists(donnees_->filePath("virolac/records.txt")));
    }

    void sansRecordEtCourseOriginale() {
        TBoiteMessageTemporaire boite;
        TCourseMain& w = Ouvrir(Seul("Bob"));
        QTest::keyClick(&w, Qt::Key_R);
        QVERIFY(w.FantomeMontre());
        QVERIFY(!w.Fantome());
        QCOMPARE(TexteFantome(w.Fantome()), std::string("Pas encore de record sur cette piste"));
        TCourseMain& o = Ouvrir(EnteteCourse(2, 0, TNiveau::Pilote, 0));
        QTest::keyClick(&o, Qt::Key_R);
        QVERIFY(!o.FantomeMontre());
    }
};

QTEST_MAIN(TestCourseRecords)
#include "test_course_records.moc"
