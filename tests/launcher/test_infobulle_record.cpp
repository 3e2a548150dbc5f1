// The launcher's track tooltip names the track's record of one lap, under its par.
#include "CourseDemarreUnit.h"
#include "OutilsFenetre.h"

#include "Course_Records.h"

#include <QCryptographicHash>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>

// Writes a small records file keyed by the hash of couloir.pcr, then asks a real launcher for that
// track's tooltip; the directories set up first must stay in place until the end.
class TestInfobulleRecord : public QObject {
    Q_OBJECT

    QTemporaryDir dossier_, donnees_;
    QString dossierInitial_;

  private slots:
    void initTestCase() {
        QVERIFY(DonneesDans(donnees_));
        QVERIFY(EntrerDansLeCouloir(dossier_, dossierInitial_));
    }
    void cleanupTestCase() { QDir::setCurrent(dossierInitial_); }

    void leRecordApresLeNom() {
        QFile piste(QStringLiteral("couloir.pcr"));
        QVERIFY(piste.open(QIODevice::ReadOnly));
        // Records name a track by the SHA-256 of its bytes, in hex, not by its file name.
        const QByteArray sha =
            QCryptographicHash::hash(piste.readAll(), QCryptographicHash::Sha256).toHex();
        QDir().mkpath(donnees_.filePath(QStringLiteral("virolac")));
        QFile records(QString::fromStdString(CheminRecords()));
        QVERIFY(records.open(QIODevice::WriteOnly));
        // The two-lap record has fewer strokes (9 against 12), so choosing by strokes alone would
        // show Bruno. The tag in the other name checks HTML escaping.
        records.write(sha + "\t2\t9\t2027-01-03T20:00:00Z\tr.vlr\tBruno\n" + sha +
                      "\t1\t12\t2027-01-03T20:00:00Z\tr.vlr\tZoé <b>\n");
        // Flushes the buffered lines to disk before the tooltip is built.
        records.close();
        TCourseDemarreur d;
        QVERIFY2(d.InfobulleCircuit("couloir.pcr")
                     .contains(QStringLiteral("<br>record 12 coups, Zoé &lt;b&gt;")),
                 qPrintable(d.InfobulleCircuit("couloir.pcr").left(200)));
    }
};

QTEST_MAIN(TestInfobulleRecord)
#include "test_infobulle_record.moc"
